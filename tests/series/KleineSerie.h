// A small series for the report and list view tests: lanes 1, 2 and 4 of an analogue track,
// race day "Tag1" with a driven heat of two races and a qualifying, race day "Tag2" with a
// heat whose one race is still open and a qualifying on all lanes.
#pragma once

#include "series/SerieTestHilfe.h"
#include "series/USerie.h"

struct TKleinerStart
{
    int Rennen;
    const char* Fahrer;
    const char* Fahrzeug;
    int Slot;
    int Runden;
    int Restzeit;
    int Schnellste;
    bool Gefahren = true;
};

// Appends starts; the lane position is the lane's index among the heat's active lanes.
inline void SetzeStarts(TRennList& d, std::initializer_list<TKleinerStart> starts)
{
    for (const TKleinerStart& s : starts) {
        int platz = 1;
        while (platz < d.AnzahlSlots && d.AktiveSlots[platz] != s.Slot)
            ++platz;
        d.AddStart(s.Rennen, 0, platz, QString::fromUtf8(s.Fahrzeug), QString::fromUtf8(s.Fahrer),
                   s.Slot);
        TRennSet& r = *d.GetRennSet(d.AnzahlRennSets() - 1);
        r.Runden = s.Runden;
        r.Restzeit = s.Restzeit;
        r.SchnellsteRunde = s.Schnellste;
        r.Gefahren = s.Gefahren ? 1 : 0;
        r.RennNummerAktuell = s.Rennen;
    }
}

// Points 10, 8, 6; 2 for the fastest lap, 1 for the pole.
struct TKleinePunkte : Tabelle
{
    TKleinePunkte() : Tabelle{10, 8, 6}
    {
        ZpSchnellsteRunde = 2;
        ZpPoleQuali = 1;
    }
};

inline void BaueKleineSerie(TSerie& serie)
{
    serie.CourseTyp = 0;
    serie.AktiveSlots[1] = 1;
    serie.AktiveSlots[2] = 2;
    serie.AktiveSlots[3] = 4;

    TRennList& tag1 = *serie.NeuerDurchgang(QStringLiteral("Tag1"));
    tag1.AnzahlRennen = 2;
    SetzeStarts(tag1, {{1, "Anna", "Rot", 1, 10, 1500, 5100},
                       {1, "Bert", "Blau", 2, 9, 300, 5300},
                       {1, "Cora", "Gelb", 4, 10, 2500, 5200},
                       {2, "Anna", "Rot", 2, 11, 700, 5050},
                       {2, "Bert", "Blau", 4, 10, 900, 5400},
                       {2, "Cora", "Gelb", 1, 10, 100, 5150}});
    tag1.AddUpdateQuali(QStringLiteral("Anna"), QStringLiteral("Rot"), 4900, 95000, 1);
    tag1.AddUpdateQuali(QStringLiteral("Bert"), QStringLiteral("Blau"), 5000, 100000, 2);
    tag1.AddUpdateQuali(QStringLiteral("Cora"), QStringLiteral("Gelb"), 0, 0, 0);

    TRennList& tag2 = *serie.NeuerDurchgang(QStringLiteral("Tag2"));
    tag2.AnzahlRennen = 1;
    tag2.QualiEinstellungen.QualiAufAllenSpuren = true;
    SetzeStarts(tag2, {{1, "Anna", "Rot", 1, 0, 0, 0, false},
                       {1, "Bert", "Blau", 2, 0, 0, 0, false},
                       {1, "Cora", "Gelb", 4, 0, 0, 0, false}});
    tag2.AddUpdateQuali(QStringLiteral("Anna"), QStringLiteral("Rot"), 10050, 90000, 0);
    tag2.AddQualiLauf(1, QStringLiteral("Anna"), true, 5000, 1, 1);
    tag2.AddQualiLauf(1, QStringLiteral("Bert"), true, 5100, 2, 2);
    tag2.AddQualiLauf(1, QStringLiteral("Cora"), false, 0, 4, 3);
    tag2.AddQualiLauf(2, QStringLiteral("Anna"), true, 5050, 2, 2);
    tag2.AddQualiLauf(2, QStringLiteral("Bert"), true, 5200, 4, 3);
}
