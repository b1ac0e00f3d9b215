// TFormUebernahmeDurchgang: picks a completed heat of the series in use whose result order
// becomes the driver list of a new heat. "Übernahme" is enabled while a heat is chosen; a
// double click takes it at once.
//
// This version lists the completed heats (race day / heat) itself, in place of the series
// explorer's simple view.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QListWidget;
class TRennList;

class TFormUebernahmeDurchgang : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormUebernahmeDurchgang(QWidget* owner);

    void btnSaveClick();
    void btnCancelClick();

    bool Uebernommen = false;
    TRennList* Durchgang = nullptr;
    QListWidget* lbDurchgaenge = nullptr;

private:
    QList<TRennList*> m_Durchgaenge;
};
