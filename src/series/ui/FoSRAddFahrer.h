// TFormSRAddFahrer: the modal add-driver dialog of the group assignment and the qualifying: the
// participant picker over a given list; "Speichern" hands the chosen names back.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QStringList>

class TFrameSRTeilnFahrer;

class TFormSRAddFahrer : public TFrmBase
{
    Q_OBJECT
public:
    TFormSRAddFahrer(QWidget* owner, const QStringList& namen);

    void btnSaveClick();
    void btnCancelClick();

    bool Gespeichert = false;
    QStringList Ergebnis; // the chosen names after "Speichern"
    TFrameSRTeilnFahrer* FrameSRTeilnFahrer = nullptr;
};
