// What the participant picker of a series does without widgets: the active drivers it offers,
// the search over them and the moves between "Liste aller Fahrer" and "Ausgewählt".
//
// The search is matched here and not in SQL: SQLite's UPPER folds ASCII letters only, so
// "jä" would never find "Jäger", and a pattern built from the user's text would turn "%" and
// "_" into wildcards. The database is asked only for the active drivers (with the race
// options' driver categories as bound ids).
//
// Threading: main thread (master database).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// At most this many participants in a series.
inline constexpr int MaxSerienTeilnehmer = 250;

// The message shown when the chosen list is full.
inline const QString TextMaxTeilnehmer =
    QStringLiteral("Die Anzahl der max. möglichen Anzahl Fahrer wurde erreicht !");

// The names of the active drivers (Activ = 1), limited to the driver categories of the race
// options when they hold any, sorted by their upper-case form. False on a database error (the
// list is then empty and the reason is in the system log).
bool HoleAktiveSerienFahrer(QStringList& namen);

// True when an active driver has this name (compared in upper case, umlauts included).
bool IstAktiverSerienFahrer(const QString& name);

// The entries of `alle` whose upper-case form contains the upper-case search text and that are
// not in `gewaehlt` (compared exactly), in the order of `alle`.
QStringList FiltereSerienFahrer(const QStringList& alle, const QString& suche,
                                const QStringList& gewaehlt);

// Moves the entries at `indizes` of `von` to the end of `nach`, walking from the bottom of
// `von` upwards (so they arrive in reverse order). Stops as soon as `nach` holds
// MaxSerienTeilnehmer entries: false then (the entry that filled it was moved; into a list
// that is full already nothing moves).
bool VerschiebeTeilnehmer(QStringList& von, QList<int> indizes, QStringList& nach);

// Removes the entries at `indizes` of `gewaehlt`, bottom up, and returns them in that order.
QStringList EntferneTeilnehmer(QStringList& gewaehlt, QList<int> indizes);
