/*
 * Stores the race settings as named values of one XML element and reads them back. The two nested
 * records are flattened into the same element, their names prefixed with ZeitAuswertung or
 * TeilStreckeAuswertung. Writer and reader spell out each name separately, so a new or renamed
 * setting has to be changed in both, and a renamed one is no longer found in documents stored
 * earlier.
 */
#include "series/URennDatenXml.h"

#include "core/ULkData.h"
#include "series/USerieXmlWerte.h"

using namespace seriexml;

// The node is passed by value, but a pugixml node is only a handle, so the values still land in
// the caller's document.
void SchreibeRennDaten(pugi::xml_node e, const tRennDaten& r)
{
    const tZeitAuswertung& z = r.ZeitAuswertung;
    const tTeilStreckeAuswertung& t = r.TeilStreckeAuswertung;
    SetzeBool(e, "rbRennenZeit", r.rbRennenZeit);
    SetzeText(e, "ZeitAuswertungedRennRunden", z.edRennRunden);
    SetzeText(e, "ZeitAuswertungedRennZeit", z.edRennZeit);
    SetzeBool(e, "ZeitAuswertungrbZeitSek", z.rbZeitSek);
    SetzeBool(e, "ZeitAuswertungrbZeitMin", z.rbZeitMin);
    SetzeBool(e, "ZeitAuswertungcbWennAlleImZielSind", z.cbWennAlleImZielSind);
    SetzeBool(e, "ZeitAuswertungcbWennSiegerImZielAndereRundeZuEnde",
              z.cbWennSiegerImZielAndereRundeZuEnde);
    SetzeBool(e, "rbRennenTeilStrecke", r.rbRennenTeilStrecke);
    // Both records have an edRennZeit, rbZeitSek and rbZeitMin; only the prefix keeps them from
    // overwriting each other in the shared element.
    SetzeText(e, "TeilStreckeAuswertungedRennZeit", t.edRennZeit);
    SetzeBool(e, "TeilStreckeAuswertungrbZeitSek", t.rbZeitSek);
    SetzeBool(e, "TeilStreckeAuswertungrbZeitMin", t.rbZeitMin);
    SetzeBool(e, "TeilStreckeAuswertungcbRennStartStartZiel", t.cbRennStartStartZiel);
    SetzeBool(e, "TeilStreckeAuswertungcbLetzteRundeImLetztenLaufZuEndeFahren",
              t.cbLetzteRundeImLetztenLaufZuEndeFahren);
    SetzeBool(e, "AutomatikModus", r.AutomatikModus);
    SetzeInt(e, "AutomatikModusPausenzeit", r.AutomatikModusPausenzeit);
    SetzeBool(e, "NachJedemEinzelrennenPunkte", r.NachJedemEinzelrennenPunkte);
    SetzeBool(e, "TankEinzelRennenSet100", r.TankEinzelRennenSet100);
}

// Assigns each listed setting whatever `r` held before, so earlier settings do not shine through;
// the race length and times stay texts and are not converted here.
void LeseRennDaten(const pugi::xml_node& e, tRennDaten& r)
{
    tZeitAuswertung& z = r.ZeitAuswertung;
    tTeilStreckeAuswertung& t = r.TeilStreckeAuswertung;
    r.rbRennenZeit = LiesBool(e, "rbRennenZeit");
    z.edRennRunden = LiesText(e, "ZeitAuswertungedRennRunden");
    z.edRennZeit = LiesText(e, "ZeitAuswertungedRennZeit");
    z.rbZeitSek = LiesBool(e, "ZeitAuswertungrbZeitSek");
    z.rbZeitMin = LiesBool(e, "ZeitAuswertungrbZeitMin");
    z.cbWennAlleImZielSind = LiesBool(e, "ZeitAuswertungcbWennAlleImZielSind");
    z.cbWennSiegerImZielAndereRundeZuEnde =
        LiesBool(e, "ZeitAuswertungcbWennSiegerImZielAndereRundeZuEnde");
    r.rbRennenTeilStrecke = LiesBool(e, "rbRennenTeilStrecke");
    t.edRennZeit = LiesText(e, "TeilStreckeAuswertungedRennZeit");
    t.rbZeitSek = LiesBool(e, "TeilStreckeAuswertungrbZeitSek");
    t.rbZeitMin = LiesBool(e, "TeilStreckeAuswertungrbZeitMin");
    t.cbRennStartStartZiel = LiesBool(e, "TeilStreckeAuswertungcbRennStartStartZiel");
    t.cbLetzteRundeImLetztenLaufZuEndeFahren =
        LiesBool(e, "TeilStreckeAuswertungcbLetzteRundeImLetztenLaufZuEndeFahren");
    r.AutomatikModus = LiesBool(e, "AutomatikModus");
    r.AutomatikModusPausenzeit = LiesInt(e, "AutomatikModusPausenzeit");
    r.NachJedemEinzelrennenPunkte = LiesBool(e, "NachJedemEinzelrennenPunkte");
    r.TankEinzelRennenSet100 = LiesBool(e, "TankEinzelRennenSet100");
}
