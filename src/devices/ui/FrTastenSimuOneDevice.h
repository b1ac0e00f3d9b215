// One device in the key-simulation window: a button per input ("E n") that passes a car over
// that input, a button per output ("A n") that shows the output as the device was last told,
// and for a refuelling power supply the last voltages of its four channels.
//
// Window thread only; every call into the kernel's records holds RealTimeCriticalSection. The
// device belongs to the race's device list, which outlives the window.
#pragma once

#include <QFrame>
#include <QList>
#include <QTimer>

#include <array>

class QLabel;
class QPushButton;
class TDevice;

class TFrameTastenSimuOneDevice : public QFrame
{
    Q_OBJECT
public:
    // `index` is the device's position in the list (0 ...).
    TFrameTastenSimuOneDevice(QWidget* parent, TDevice& device, int index);

    // The car code a click passes (digital tracks; analogue tracks use the input's own slot).
    void SetzeKodierung(int code) { m_Kodierung = code; }
    int Kodierung() const { return m_Kodierung; }

    // A click on input j (1 ...), as the button does.
    void KlickEingang(int eingang);
    // Shows the outputs and voltages now (the timers do it every 500 ms).
    void AktualisiereAusgaenge();
    void AktualisiereSpannungen();

    TDevice& Geraet() const { return m_Device; }
    QList<QPushButton*> EingangsKnoepfe() const { return m_Eingaenge; }
    QList<QPushButton*> AusgangsKnoepfe() const { return m_Ausgaenge; }
    QList<QLabel*> SpannungsLabels() const { return m_Spannungen; }
    // The toggle state of a key input (1 after an odd number of clicks).
    int TasterZustand(int eingang) const;

    static constexpr int Hoehe = 76;

private:
    QString EingangsHinweis(int eingang) const;
    QString AusgangsHinweis(int ausgang) const;

    TDevice& m_Device;
    int m_Index = 0;
    int m_Kodierung = 1;
    std::array<quint8, 17> m_Taster{}; // per input 1..16
    QList<QPushButton*> m_Eingaenge;
    QList<QPushButton*> m_Ausgaenge;
    QList<QLabel*> m_Spannungen;
    QTimer m_AusgangsTimer;
    QTimer m_SpannungsTimer;
};
