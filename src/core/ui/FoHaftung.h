// The disclaimer shown before add-ons and race screens are fetched from the update service:
// "Ich akzeptiere" (accept) appears only after a ten-second countdown; "Ich akzeptiere nicht"
// rejects at any time.
//
// Main thread only.
#pragma once

#include "core/ui/FBase.h"

class QLabel;
class QPlainTextEdit;
class QTimer;

class TFrmHaftung : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmHaftung(QWidget* parent = nullptr);

    // Seconds left before the accept button appears (0 once it is shown).
    int Restzeit() const { return m_Rest; }
    // One countdown step (the one-second timer calls it).
    void Timer1Timer();

    QPlainTextEdit* Memo = nullptr;
    QLabel* lblCountdown = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_Rest = 10;
};
