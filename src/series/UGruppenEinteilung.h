// How the new-heat dialog divides the listed drivers into groups, without widgets. A layout is
// a list of groups (group k at index k - 1), each the names in its order.
//
// Threading: main thread; UebernehmeGruppen changes the series under SerieLock.
#pragma once

#include <QList>
#include <QStringList>

class TSerie;

using TGruppenLayout = QList<QStringList>;

// "Default setzen": G = drivers div lanes groups of `spuren` drivers in list order, the rest
// appended to group G, and one empty group after them. Fewer drivers than lanes give one group
// with all of them (and the empty one). No lanes: no layout.
TGruppenLayout StandardGruppen(const QStringList& fahrer, int spuren);
// "Maximal Anzahl Einträge pro Gruppe": groups of `proGruppe` drivers in list order until the
// list ends, and one empty group after them. `proGruppe` below 1: no layout.
TGruppenLayout GruppenNachGroesse(const QStringList& fahrer, int proGruppe);
// "Anzahl leere Gruppen": n empty groups (at least one).
TGruppenLayout LeereGruppen(int anzahl);

// The series' groups from the layout: with groups, every group with an entry becomes series
// group k (its position, from 1); when none has an entry, or without groups, every listed
// driver goes into group 0.
void UebernehmeGruppen(TSerie& serie, const TGruppenLayout& layout, const QStringList& fahrer,
                       bool mitGruppen);
