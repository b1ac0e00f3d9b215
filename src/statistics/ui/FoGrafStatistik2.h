// The bar chart of the record lists "Die schnellsten Fahrer", "Die schnellsten Fahrzeuge" and
// "Die schnellsten Slotzeiten": for the track chosen in cbRennbahn one bar per list row (the
// driver, or the car, with " Spur " and the slot when the list shows one) with its lap time,
// the fastest first, at most seMax bars ("Maximal Anzahl Säulen", 1 to 50, default 15).
// "Grafik drucken" prints the chart fitted into the page.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QChartView;
class QComboBox;
class QPagedPaintDevice;
class QPushButton;
class QSpinBox;

class TFormGrafStatistik2 : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormGrafStatistik2(QWidget* parent = nullptr);

    // Takes the rows of the list (its columns found by caption), lists their tracks and draws
    // the first.
    void Prepare(const QString& titel, QAbstractItemView* liste);
    // Draws the bars of the chosen track (only for the three lists named above).
    void Zeichne();
    // Prints the chart fitted into the page, keeping its proportions.
    void Drucke(QPagedPaintDevice& geraet);

    // The bars drawn: labels and lap times in seconds, fastest first.
    QStringList Beschriftungen() const { return m_Beschriftungen; }
    QList<double> Werte() const { return m_Werte; }

    QComboBox* cbRennbahn = nullptr;
    QSpinBox* seMax = nullptr;
    QChartView* Grafik = nullptr;
    QPushButton* btnDrucken = nullptr;

private:
    struct TBalkenZeile
    {
        QString Rennbahn, Fahrer, Fahrzeug, Spur;
        double Sekunden = 0;
    };
    void DruckeMitDialog();

    QList<TBalkenZeile> m_Zeilen;
    QStringList m_Beschriftungen;
    QList<double> m_Werte;
};
