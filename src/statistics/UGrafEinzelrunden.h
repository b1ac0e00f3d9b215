// The values of the single-lap chart: one line per driver over the laps, of the fuel level, the
// consumption per lap, the lap time or the position, as read from the cells of the lap list.
//
// Cells are read with "," or "." as decimal separator; a cell that is no number ("XXX" of a
// lap with an empty tank, an empty cell) gives no point.
//
// Pure; any thread.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// One row of the lap list, as text.
struct TGrafRundenZeile
{
    QString Fahrer;
    QString Runde;
    QString Position;
    QString Rundenzeit;
    QString TankStand;
    QString Verbrauch; // worked out by TGrafEinzelrunden
};

enum class TGrafWert { TankStand, Verbrauch, Rundenzeit, Position };

class TGrafEinzelrunden
{
public:
    static constexpr int MaxFahrer = 8;

    // Takes the rows and works out each row's consumption: the fuel of the same driver's row
    // with the lap number one less minus this row's fuel, at least 0, with one decimal ("2,5");
    // "0" without such a row.
    void Setze(QList<TGrafRundenZeile> zeilen);

    const QList<TGrafRundenZeile>& Zeilen() const { return m_Zeilen; }
    // The distinct non-empty drivers in row order, at most MaxFahrer.
    QStringList Fahrer() const { return m_Fahrer; }
    // The highest lap number (0 without rows).
    int HoechsteRunde() const { return m_HoechsteRunde; }
    // The largest lap time in seconds plus 1 (1 without a readable lap time).
    double MaxRundenzeit() const { return m_MaxRundenzeit; }

    // The points of the driver's rows whose lap lies from `von` to `bis`: x the lap, y the
    // chosen value, in lap order.
    QList<QPointF> Punkte(const QString& fahrer, TGrafWert wert, int von, int bis) const;

    // The left axis caption of a value.
    static QString AchsenTitel(TGrafWert wert);
    // The step between the lap axis's ticks over a range of `spanne` laps: a whole number of
    // laps, 1, 2 or 5 times a power of ten, with at most ten steps.
    static int RundenSchritt(int spanne);

private:
    QList<TGrafRundenZeile> m_Zeilen;
    QStringList m_Fahrer;
    int m_HoechsteRunde = 0;
    double m_MaxRundenzeit = 1;
};
