// TFormUebernahmeDurchgang: picks a completed heat of the series in use whose result order
// becomes the driver list of a new heat, in the series explorer's reduced tree. "Übernahme" is
// enabled while a heat is chosen; a double click on a heat takes it at once.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class TFrameSRSerienExplorerSimple;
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
    TFrameSRSerienExplorerSimple* FrameSRSerienExplorerSimple1 = nullptr;
};
