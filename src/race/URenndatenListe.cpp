/*
 * Turns the recorded laps of up to eight lanes into a table of plain text cells. A first pass over
 * the laps finds out which speed and intermediate stations have a value in at least one of them.
 * Header and rows are then built from the same flags in the same order, which is what keeps each
 * cell under its heading; a column added to one must be added to the other at the same place.
 */
#include "race/URenndatenListe.h"

#include "core/UKonvertierung.h"
#include "devices/URoundData.h"

#include <algorithm>

namespace {

QString PositiveZeitOderLeer(qint32 ms)
{
    return ms > 0 ? MsZuSekText(ms) : QString();
}

} // namespace

TRenndatenTabelle BaueRenndaten(int rennStatus, int anzahl,
                                const LkArray<TRenndatenSpur, 1, 8>& spuren)
{
    // spuren is indexed 1 to 8, so a larger lane count would read past it; 0 or less gives a table
    // with headings and no rows.
    anzahl = std::clamp(anzahl, 0, 8);
    const bool rennen = rennStatus == 2;

    LkArray<bool, 1, 4> topSpeed;
    LkArray<bool, 1, 8> station;
    for (int s = 1; s <= anzahl; ++s)
        for (const TRoundData* r : spuren[s].Runden) {
            for (int i = 1; i <= 4; ++i)
                topSpeed[i] = topSpeed[i] || r->TopSpeed[i].Geschw > 0;
            for (int i = 1; i <= 8; ++i)
                station[i] = station[i] || r->Zwischenzeit[i] > 0;
        }

    TRenndatenTabelle t;
    t.Spalten << QStringLiteral("Fahrer") << QStringLiteral("Fahrzeug");
    if (rennen)
        t.Spalten << QStringLiteral("Position") << QStringLiteral("Gesamtzeit");
    t.Spalten << QStringLiteral("Runde") << QStringLiteral("Rundenzeit")
              << QStringLiteral("Geschw.") << QStringLiteral("TankStand")
              << QStringLiteral("Tankzeit");
    for (int i = 1; i <= 4; ++i)
        if (topSpeed[i])
            t.Spalten << QStringLiteral("ToppSpeed(%1)").arg(i);
    for (int i = 1; i <= 8; ++i)
        if (station[i])
            t.Spalten << QStringLiteral("Zwischenzeit(%1)").arg(i);
    // Sector columns hang on the intermediate time flags: a value at station 2 alone gives
    // Zwischenzeit(2) and Sektorzeit(2), and a lap without a positive time there gets empty cells.
    for (int i = 1; i <= 8; ++i)
        if (station[i])
            t.Spalten << QStringLiteral("Sektorzeit(%1)").arg(i);

    for (int s = 1; s <= anzahl; ++s) {
        const TRenndatenSpur& spur = spuren[s];
        for (auto it = spur.Runden.crbegin(); it != spur.Runden.crend(); ++it) {
            const TRoundData& r = **it;
            QStringList z{spur.Fahrer, spur.Fahrzeug};
            if (rennen)
                z << QString::number(r.Position) << MsZuMinSekText(r.GesamtZeit, 3);
            const bool leer = r.RundeTankLeer != 0;
            z << QString::number(r.Runde)
              << (leer ? QStringLiteral("XXX") : MsZuSekText(r.Rundenzeit))
              << (leer ? QStringLiteral("XXX") : FloatZuText(r.DurchGeschw))
              << MsZuSekText(r.TankStand1000) << MsZuSekText(r.AktTankZeit);
            for (int i = 1; i <= 4; ++i)
                if (topSpeed[i])
                    z << (r.TopSpeed[i].Geschw > 0 ? FloatZuText(r.TopSpeed[i].Geschw) : QString());
            for (int i = 1; i <= 8; ++i)
                if (station[i])
                    z << PositiveZeitOderLeer(r.Zwischenzeit[i]);
            for (int i = 1; i <= 8; ++i)
                if (station[i])
                    z << PositiveZeitOderLeer(r.Sektorzeit[i]);
            t.Zeilen << z;
        }
    }
    return t;
}
