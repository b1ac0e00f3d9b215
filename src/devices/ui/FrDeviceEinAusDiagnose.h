// One input or output row of the box diagnosis: "Eingang <n>  <terminal>" with its state
// "EIN" (red) or "AUS" (yellow) and, while the IR diagnosis is on, the analogue value; or
// "Ausgang <n>  <terminal>" with its state and the button "Aus/Ein".
//
// Window thread only.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TFrameDeviceEinAusDiagnose : public QWidget
{
    Q_OBJECT
public:
    TFrameDeviceEinAusDiagnose(QWidget* parent, bool ausgang, int nummer);

    void SetzeName(const QString& anschluss);
    void SetzeZustand(bool an);
    bool Zustand() const { return m_An; }
    // -1 hides the value.
    void SetzeAnalogwert(int wert);

    QLabel* lblName = nullptr;
    QLabel* lblZustand = nullptr;
    QLabel* lblAnalog = nullptr;
    QPushButton* btnAusEin = nullptr; // outputs only

private:
    bool m_Ausgang = false;
    int m_Nummer = 0;
    bool m_An = false;
};
