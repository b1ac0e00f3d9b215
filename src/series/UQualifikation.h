// The qualifying: a series of its own holding the heat "Quali" (heat 1), its run plan, the
// entries copied from the series heat before each run and back into it after, the run that a
// driver selection stands for, and the random lane. The active track's lanes changed for a
// qualifying on all lanes of a series heat are put back by QualiBeendet.
//
// Main thread; model changes under SerieLock, track lanes under the kernel's lock.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TSerie;
class TRennList;

struct TQualiDaten
{
    TSerie* Serie = nullptr;        // the qualifying's own series (never AktuelleSerie)
    TRennList* Durchgang = nullptr; // its heat "Quali"
    qint32 LetzterLauf = 0;         // run just driven; 0 none; -1 drivers differ from the plan
    qint32 NaechsterLauf = 0;       // run chosen next (set by the run-list view)
};

// The program's qualifying data; its series exists from the first call on.
TQualiDaten& QualiDaten();

// A series race is active (its heat is SerieDaten.AktuelleRennList).
bool QualiMitSerie();

// Sets up the qualifying heat before the first run.
void QualiInitialStart();
// Entries (and runs on all lanes) of the series heat into the qualifying heat.
void QualiUebernehmeAusSerie();
// Entries, runs and settings of the qualifying heat back into the series heat.
void QualiZurueckInSerie();
// Rebuilds the run plan; with one lane the qualifying drives on `spur`. `mischen` shuffles
// the starters with the series' random source.
void ErzeugeQualiLaeufe(qint32 spur, bool mischen);
// Rebuilds the run plan of another heat "Quali" (its first lane, no shuffle) with the
// qualifying's own series as planner, so that no series' driver groups are touched.
void ErzeugeQualiLaeufeFuer(TRennList& durchgang);
// First lane of the qualifying heat (0 without heat).
qint32 QualiErsteSpur();
// The run the drivers now in the slots stand for (after the selection was taken over):
// on one lane the last open run of the driver in slot 1; without a lane option and team mode
// -1 when a slot's driver differs from the plan of LetzterLauf.
void QualiBestimmeLetztenLauf(bool teamModus);
// Moves the qualifying heat and all its starts to a lane drawn from the track's active lanes;
// `zufall(von, bis)` gives a whole number in von..bis. False without active lane.
bool QualiZufallsSpur(const std::function<int(int von, int bis)>& zufall);
// Removes a driver's entry (or resets its time); the plan follows where the mode needs it.
void QualiLoescheFahrer(const QString& fahrer);
void QualiLoescheZeit(const QString& fahrer);
// Drivers added during the qualifying: the entries go back into the series heat, each new
// driver gets an empty entry there and in the qualifying heat, and the runs are planned again.
void QualiFuegeFahrerHinzu(const QStringList& namen);
// A run ended: every slot 1..CountOfSlots with a driver enters driver, car, tank, fastest lap
// and lane (its FahrerID) into `liste`; on all lanes of an analogue track a slot without a
// counted lap gets 20000 ms, elsewhere it keeps its entry. The race records are copied
// under the kernel's lock first.
void QualiUebernehmeLauf(TRennList& liste);
// Marks the run just driven (LetzterLauf above 0) of the qualifying heat as driven.
void QualiSetzeLaufGefahren();
// Deletes the qualifying heat (the qualifying of a series ended: its entries are back in the
// series heat).
void QualiLoescheDurchgang();
// A complete qualifying list to be driven again: every entry loses its time and the runs on
// all lanes go.
void QualiZeitenZuruecksetzen(TRennList& liste);
// Puts the active track's lanes back as they were before the qualifying.
void QualiBeendet();
