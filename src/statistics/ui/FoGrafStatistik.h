// The single-lap chart ("Grafik Statistik Einzelrunden"): one line per checked driver over the
// laps RundeVon to RundeBis, of the fuel level, the consumption per lap, the lap time or the
// position, taken from the lap list of the single-lap page. "3D Ansicht" draws the series as
// bands in depth between walls (statistics/ui/Grafik3D.h); printing prints the view shown.
// The legend names each driver in the colour of his line; numbers (axis labels, value marks)
// are written in German form.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"
#include "statistics/UGrafEinzelrunden.h"

#include <QList>

class QAbstractItemView;
class QChartView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QSpinBox;
class QValueAxis;
class TGrafik3D;

class TFormGrafStatistik : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormGrafStatistik(QWidget* parent = nullptr);

    // Reads the list's rows (columns found by caption), offers its first eight drivers, sets
    // the lap range to all laps, chooses "Rundenzeit" and draws.
    void Prepare(const QString& titel, QAbstractItemView* liste);
    // "Grafik aktualisieren": with RundeVon above RundeBis the error box and the chart stays;
    // otherwise one line per checked driver. False after the error box.
    bool Zeichne();
    // Prints the chart fitted into the page.
    void Drucke(QPagedPaintDevice& geraet);

    const TGrafEinzelrunden& Daten() const { return m_Daten; }
    TGrafWert GewaehlterWert() const;

    QList<QCheckBox*> cbFahrer; // cbFahrer1 .. cbFahrer8
    QSpinBox* RundeVon = nullptr;
    QSpinBox* RundeBis = nullptr;
    QComboBox* cbWert = nullptr; // "TankStand", "Verbrauch pro Runde", "Rundenzeit", "Position"
    QCheckBox* cb3D = nullptr;
    QCheckBox* cbWerte = nullptr;
    QLabel* lblRz = nullptr;
    QDoubleSpinBox* sEditRz = nullptr;
    QPushButton* btnAktualisieren = nullptr;
    QPushButton* btnDrucken = nullptr;
    QChartView* Grafik = nullptr;
    TGrafik3D* Grafik3D = nullptr; // the depth of the 3-D view

private:
    void WertGewaehlt();

    TGrafEinzelrunden m_Daten;
    QString m_Titel;
    QValueAxis* m_AchseX = nullptr; // owned by the chart
    QValueAxis* m_AchseY = nullptr;
};
