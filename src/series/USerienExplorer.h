// The series explorer's tree as an item model: the series with its race days and heats, under
// every heat the entries for its training, qualifying and race results, its points list or
// interim standings and, in team mode, its teams; and the reduced tree of the completed heats
// with their points lists that the heat take-over offers. Also what the explorer does to the
// series: the start state of a heat and deleting heats and race days with renumbering.
//
// Items carry their icon number (RolleBild), their kind (RolleArt) and the index of their heat
// in the series (RolleIndex, -1 for the root). Main thread; the builders hold SerieLock while
// they read the series.
#pragma once

#include <Qt>

class QStandardItem;
class QStandardItemModel;
class QString;
class TRennList;
class TSerie;
struct TTeamTabelle;

enum TExplorerArt {
    eaWurzel = 0,
    eaRenntag,
    eaDurchgang,
    eaPunkteliste, // points list or interim standings
    eaRennErgebnisse,
    eaQualiErgebnisse,
    eaTrainingErgebnisse,
    eaTeams,            // "Teams" of a heat
    eaTeam,             // one team
    eaTeamFahrer,       // a driver of a team
    eaTeilnehmer,       // a participant under a points list of the reduced tree
    eaAlleFahrerSumme,  // team overview: "Alle Fahrer (Aufsummiert)"
    eaAlleEinzellaeufe, // team overview: "Alle Fahrer (Einzelläufe)"
};

inline constexpr int RolleBild = Qt::UserRole + 1;
inline constexpr int RolleArt = Qt::UserRole + 2;
inline constexpr int RolleIndex = Qt::UserRole + 3;

// "3. Durchgang 4/2 (offen/gefahren)".
QString DurchgangText(const TRennList& durchgang);

// Rebuilds the explorer's tree for the series named `name`.
void BaueExplorerBaum(QStandardItemModel& modell, const TSerie& serie, const QString& name,
                      bool teamModus);
// Rebuilds the reduced tree: only heats whose races are all driven (and at least one), each with
// "Punkteliste anzeigen" and the participants in result order with their points.
void BaueEinfachenExplorerBaum(QStandardItemModel& modell, TSerie& serie, const QString& name);

// The team overview's tree of the heat (none: empty): "Teams" with the teams and their drivers,
// then "Alle Fahrer (Aufsummiert)" and "Alle Fahrer (Einzelläufe)".
void BaueTeamUebersichtBaum(QStandardItemModel& modell, const TRennList* durchgang);
// The table a team node stands for (kinds eaTeams .. eaTeamFahrer, eaAlleFahrerSumme,
// eaAlleEinzellaeufe); false for other nodes. The two "Alle Fahrer" views take the node's text
// as their info.
bool TeamTabelleZuKnoten(const QStandardItem& knoten, const TRennList& durchgang,
                         TTeamTabelle& tabelle);

// Whether a heat can be started and whether the single mode may be offered for it. A heat
// numbered 0 or one whose races are all driven cannot be started; the single mode needs races
// and a track that is not analogue.
struct TStartZustand
{
    bool Start = false;
    bool EinzelModus = false;
};
TStartZustand StartZustand(const TRennList& durchgang);

// Deletes the heat and renumbers the other heats of its race day 1..n. False (nothing renumbered)
// when the heat is not one of the series'.
bool LoescheDurchgangNummeriert(TSerie& serie, TRennList* durchgang);
// Deletes every heat of the race day, from the last to the first; the number deleted.
int LoescheRenntagDurchgaenge(TSerie& serie, const QString& renntag);
