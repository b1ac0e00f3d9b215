// The series settings the editor's pages compute without widgets: the active lanes, the race
// rules of a new series and the number of places with points.
//
// Threading: main thread (they change the session records).
#pragma once

#include <QList>

struct tAllgemeinDaten;
struct tRennDaten;
struct tSession;

// Number of places a points table offers at least and at most.
inline constexpr int MinPunktePlaetze = 4;
inline constexpr int MaxPunktePlaetze = 49;

// The lanes (1..8, each once) in ascending order from the first position on, the rest 0, and
// their count. Numbers outside 1..8 are left out.
void SetzeSerienSpuren(tAllgemeinDaten& daten, QList<int> spuren);
// Lanes 1..anzahl (held to 0..8).
void SetzeSerienSpurenBis(tAllgemeinDaten& daten, int anzahl);

// The race rules of a new series from the session: laps and time of the session, time in
// minutes, race end from RennEnde, partial distance 10 minutes starting at start/finish,
// automatic mode off with 60 s pause.
tRennDaten StandardRennDaten(const tSession& session);

// The number of places with points as entered, held to 4..49.
int BegrenzePunktePlaetze(int anzahl);
