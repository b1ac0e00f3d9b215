/*
 * Fills the settings records of a series from plain values: the lane table, the default race rules
 * and the limited number of places.
 */
#include "series/USerieEinstellungen.h"

#include "core/ULkData.h"

#include <QtGlobal>

#include <algorithm>

void SetzeSerienSpuren(tAllgemeinDaten& daten, QList<int> spuren)
{
    std::sort(spuren.begin(), spuren.end());
    // unique only drops neighbouring duplicates, so the sort must come first. An input of 5, 0, 3,
    // 5, 9 ends as lanes 3 and 5 on positions 1 and 2, with a count of 2.
    spuren.erase(std::unique(spuren.begin(), spuren.end()), spuren.end());
    daten.AktiveSlots.Fuelle(0);
    int platz = 0;
    // At most eight different lanes pass the check, so platz stays within the table.
    for (int spur : spuren)
        if (spur >= 1 && spur <= 8)
            daten.AktiveSlots[++platz] = spur;
    daten.AnzahlAktiveSlots = platz;
}

void SetzeSerienSpurenBis(tAllgemeinDaten& daten, int anzahl)
{
    QList<int> spuren;
    for (int s = 1; s <= qBound(0, anzahl, 8); ++s)
        spuren << s;
    SetzeSerienSpuren(daten, spuren);
}

tRennDaten StandardRennDaten(const tSession& session)
{
    tRennDaten r;
    r.rbRennenZeit = true;
    r.rbRennenTeilStrecke = false;
    r.ZeitAuswertung.edRennRunden = QString::number(session.RennRunden);
    r.ZeitAuswertung.edRennZeit = QString::number(session.RennZeit);
    r.ZeitAuswertung.rbZeitSek = false;
    r.ZeitAuswertung.rbZeitMin = true;
    // Exactly one of the two race-end rules is set: RennEnde 0 picks the first, any other value
    // the second.
    r.ZeitAuswertung.cbWennAlleImZielSind = session.RennEnde == 0;
    r.ZeitAuswertung.cbWennSiegerImZielAndereRundeZuEnde = session.RennEnde != 0;
    r.TeilStreckeAuswertung.edRennZeit = QStringLiteral("10");
    r.TeilStreckeAuswertung.rbZeitSek = false;
    r.TeilStreckeAuswertung.rbZeitMin = true;
    r.TeilStreckeAuswertung.cbRennStartStartZiel = true;
    r.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren = false;
    r.AutomatikModus = false;
    r.AutomatikModusPausenzeit = 60;
    r.NachJedemEinzelrennenPunkte = false;
    r.TankEinzelRennenSet100 = false;
    return r;
}

int BegrenzePunktePlaetze(int anzahl)
{
    return qBound(MinPunktePlaetze, anzahl, MaxPunktePlaetze);
}
