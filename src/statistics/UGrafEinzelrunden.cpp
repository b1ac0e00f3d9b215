/*
 * Prepares the rows of the lap list for a line chart. Setze must run first: it stores the rows,
 * fills in their consumption and gathers the drivers, the highest lap and the time maximum. Punkte
 * then filters the stored rows by driver and lap range and turns one cell of each into a point,
 * while the static methods supply the axis caption and tick step.
 */
#include "statistics/UGrafEinzelrunden.h"

#include "core/UKonvertierung.h"

#include <QHash>

#include <algorithm>

namespace {

// Blank cells are refused before the conversion, so they never count as a value.
bool GrafZahl(const QString& text, double& wert)
{
    return !text.trimmed().isEmpty() && TextZuFloat(text, wert);
}

} // namespace

void TGrafEinzelrunden::Setze(QList<TGrafRundenZeile> zeilen)
{
    m_Zeilen = std::move(zeilen);
    m_Fahrer.clear();
    m_HoechsteRunde = 0;
    double maxZeit = 0;
    // Fuel of each driver's lap, so that the previous lap is found in one step.
    QHash<QString, QHash<int, QString>> tank;
    // This first pass must see every row before any consumption is worked out, as the rows may
    // come in any lap order. If a driver has two rows for one lap, the later row's fuel replaces
    // the earlier.
    for (const TGrafRundenZeile& z : std::as_const(m_Zeilen)) {
        const int runde = StrToIntSicher(z.Runde);
        m_HoechsteRunde = std::max(m_HoechsteRunde, runde);
        tank[z.Fahrer].insert(runde, z.TankStand);
        double sekunden = 0;
        if (GrafZahl(z.Rundenzeit, sekunden))
            maxZeit = std::max(maxZeit, sekunden);
        // Drivers beyond MaxFahrer are left out of this list only; their rows stay and still get a
        // consumption.
        if (!z.Fahrer.isEmpty() && !m_Fahrer.contains(z.Fahrer) && m_Fahrer.size() < MaxFahrer)
            m_Fahrer << z.Fahrer;
    }
    m_MaxRundenzeit = maxZeit + 1;
    for (TGrafRundenZeile& z : m_Zeilen) {
        const QHash<int, QString>& eigene = tank[z.Fahrer];
        const auto vorher = eigene.constFind(StrToIntSicher(z.Runde) - 1);
        double alt = 0, neu = 0;
        // Fuel 80 on lap 4 and 77.5 on lap 5 give lap 5 a consumption of 2.5. A rise from 20 to 90
        // would be negative and becomes 0.
        if (vorher == eigene.cend() || !GrafZahl(*vorher, alt) || !GrafZahl(z.TankStand, neu))
            z.Verbrauch = QStringLiteral("0");
        else
            z.Verbrauch = FloatZuText(std::max(0.0, alt - neu));
    }
}

QList<QPointF> TGrafEinzelrunden::Punkte(const QString& fahrer, TGrafWert wert, int von,
                                         int bis) const
{
    QList<QPointF> punkte;
    for (const TGrafRundenZeile& z : m_Zeilen) {
        if (z.Fahrer != fahrer)
            continue;
        int runde = 0;
        // A row whose lap is no whole number has no place on the x axis and is skipped.
        if (!TextZuInt(z.Runde.trimmed(), runde) || runde < von || runde > bis)
            continue;
        const QString& text = wert == TGrafWert::TankStand    ? z.TankStand
                              : wert == TGrafWert::Verbrauch  ? z.Verbrauch
                              : wert == TGrafWert::Rundenzeit ? z.Rundenzeit
                                                              : z.Position;
        double y = 0;
        if (GrafZahl(text, y))
            punkte << QPointF(runde, y);
    }
    // The sort is stable, so points of the same lap keep their row order.
    std::stable_sort(punkte.begin(), punkte.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return punkte;
}

QString TGrafEinzelrunden::AchsenTitel(TGrafWert wert)
{
    switch (wert) {
    case TGrafWert::TankStand:
        return QStringLiteral("Tankstand in %");
    case TGrafWert::Verbrauch:
        return QStringLiteral("Verbrauch pro Runde");
    case TGrafWert::Rundenzeit:
        return QStringLiteral("Rundenzeit in Sec");
    case TGrafWert::Position:
        return QStringLiteral("Position");
    }
    return {};
}

// The smallest step that covers the range in ten steps is taken: for 37 laps, 1 and 2 reach only
// 10 and 20, so the result is 5. For 101 laps it is 20, and a range of 0 gives 1.
int TGrafEinzelrunden::RundenSchritt(int spanne)
{
    // 1, 2, 5, 10, 20, 50, ... laps: at most ten steps across the range.
    for (int zehner = 1;; zehner *= 10)
        for (int faktor : {1, 2, 5})
            if (spanne <= 10 * faktor * zehner || zehner > 100000000)
                return faktor * zehner;
}
