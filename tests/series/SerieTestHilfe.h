// Heats built from short tables for the series tests.
#pragma once

#include "series/UPunkteList.h"
#include "series/URennList.h"

#include <initializer_list>

// One start as the race operation leaves it after the race.
struct TTestStart
{
    int Rennen;
    const char* Fahrer;
    int Runden;
    int Restzeit = 0;
    int TeilStrecke = 0;
    int SchnellsteRunde = 0;
    bool Gefahren = true;
    int RennNummerAktuell = 0;
};

// A heat of `rennen` races on four lanes; each start takes the next lane position of its race.
inline void FuelleDurchgang(TRennList& d, int rennen, std::initializer_list<TTestStart> starts)
{
    d.AnzahlRennen = rennen;
    d.AnzahlSlots = 4;
    for (int p = 1; p <= 4; ++p)
        d.AktiveSlots[p] = p;
    LkArray<int, 1, 250> belegt;
    for (const TTestStart& s : starts) {
        const int platz = ++belegt[s.Rennen];
        const QString name = QString::fromLatin1(s.Fahrer);
        d.AddStart(s.Rennen, 0, platz, QStringLiteral("Auto"), name, platz);
        TRennSet& r = *d.GetRennSet(d.AnzahlRennSets() - 1);
        r.Runden = s.Runden;
        r.Restzeit = s.Restzeit;
        r.TeilStrecke = s.TeilStrecke;
        r.SchnellsteRunde = s.SchnellsteRunde;
        r.Gefahren = s.Gefahren;
        r.RennNummerAktuell = s.RennNummerAktuell ? s.RennNummerAktuell : s.Rennen;
    }
}

// A points table with these points for places 1, 2, ...
struct Tabelle : TPunkteList
{
    Tabelle(std::initializer_list<double> punkte)
    {
        for (double w : punkte)
            AddPunkte(w);
    }
};
