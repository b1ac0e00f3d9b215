// TFrameControlCenterCU ("CU-ControlCenter"): the Control Unit values of a car, or the global
// ones, on three tabs: the car settings, the program's own refuelling and the value curves.
// Embedded in the car editor (mode 1, a car's own values), the start centre and the driver
// change dialog (mode 2, the global values); the mode is passed on to the car settings and the
// refuelling options.
//
// Window thread only.
#pragma once

#include <QWidget>

class QTabWidget;
class TFrameFahrzeugEinstellungenCU;
class TFrameLapwerkTanken;
class TFrameProfileCU;
struct tControlCenterCU;

class TFrameControlCenterCU : public QWidget
{
    Q_OBJECT
public:
    TFrameControlCenterCU(QWidget* parent, int modus);

    // The first tab; on a Control Unit track the refuelling tab only with the program's own
    // refuelling and the profiles tab only with profiles switched on; the car settings' panels
    // and the refuelling options' groups refreshed.
    void InitAnzeige();
    // Both optional tabs shown (car editor).
    void ZeigeAlleSeiten();
    void SetDaten(const tControlCenterCU& daten);
    void GetDaten(tControlCenterCU& daten) const;
    // Values 0, the car's own settings off, default curves and refuelling options.
    void Leeren();

    int Modus() const { return m_Modus; }

    QTabWidget* pcControlCenter = nullptr;
    QWidget* tsFahrzeug = nullptr;
    QWidget* tsTanken = nullptr;
    QWidget* tsProfile = nullptr;
    TFrameFahrzeugEinstellungenCU* FrameFahrzeugEinstellungen = nullptr;
    TFrameLapwerkTanken* FrameLapwerkTanken = nullptr;
    TFrameProfileCU* FrameProfile = nullptr;

private:
    void ZeigeSeite(QWidget* seite, bool sichtbar);

    int m_Modus = 0;
};
