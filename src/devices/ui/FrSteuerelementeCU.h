// TFrameSteuerelementeCU: one Control Unit value 0..15 as a gauge (a dial or a bar) with its
// number, its percentage (value x 100 / 15) and "+" / "-" buttons.
//
// Window thread only.
#pragma once

#include <QGroupBox>

class QDial;
class QLabel;
class QProgressBar;
class QPushButton;

class TFrameSteuerelementeCU : public QGroupBox
{
    Q_OBJECT
public:
    enum TArt { Rundinstrument, Balkeninstrument };
    TFrameSteuerelementeCU(QWidget* parent, const QString& titel, TArt art);

    int Wert() const { return m_Wert; }
    // Held to 0..15.
    void SetzeWert(int wert);
    // The gauge, its number and its buttons shown or hidden (the caption stays).
    void ZeigeInstrument(bool sichtbar);

    QDial* Rund = nullptr;          // dial gauges only
    QProgressBar* Balken = nullptr; // bar gauges only
    QLabel* lbWert = nullptr;
    QLabel* lbProzent = nullptr;
    QPushButton* btnPlus = nullptr;
    QPushButton* btnMinus = nullptr;
    // The change-settings button ("Einstellungen ändern"), hidden until the panel refresh
    // shows it.
    QPushButton* btnEinstellung = nullptr;

private:
    void Zeige();

    int m_Wert = 0;
};
