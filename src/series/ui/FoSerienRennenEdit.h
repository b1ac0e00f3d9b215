// TFrmSerienRennenEdit: the modal dialog in which the start centre's list of series creates a
// new series or edits a stored one: the series editor in its dialog layout. "Speichern" sets
// `Gespeichert`; the caller then writes the pages back and stores the series.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

struct tSerienEditAuftrag;
class TFrameSerienRennen;

class TFrmSerienRennenEdit : public TFrmBase
{
    Q_OBJECT
public:
    // mode 1: a new series, 0: a stored one.
    TFrmSerienRennenEdit(QWidget* owner, int mode);

    void SetzeStandardwerte();
    void LadeWerte();
    void SpeichereWerte();
    void btnSaveClick();
    void btnCancelClick();

    const int Mode;
    QString SerienName;
    bool Gespeichert = false;
    TFrameSerienRennen* SerienRennenEdit = nullptr;
};

// The whole edit of the start centre's series list: the dialog for the order (a new series
// from the defaults unless it has a basis), shown modally; on "Speichern" the pages are written
// into the series records. True when confirmed; the caller stores the series.
bool BearbeiteSerie(const tSerienEditAuftrag& auftrag, QWidget* owner);
