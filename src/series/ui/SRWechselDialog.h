// Base of the windows shown between the races of a heat (after-race dialog, single mode
// window): registered as the open change dialog (the target of ChaosChanged, whose wParam
// reaches ChaosGeaendert), the race window back on top when the window closes, and no
// "Speichern"/"Abbrechen" of the base form.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class TSRWechselDialog : public TFrmBase
{
    Q_OBJECT
public:
    explicit TSRWechselDialog(QWidget* owner);
    ~TSRWechselDialog() override;

    // wParam 1: chaos on; 0: off; another value: the buttons only.
    virtual void ChaosGeaendert(qintptr wParam) = 0;

protected:
    bool event(QEvent* e) override;
    void done(int r) override;
};
