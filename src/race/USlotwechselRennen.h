// The simple race with lane change: outside a series, on an analogue track, the single race is
// driven as a heat of the race day "MitSlotwechsel" in the series in use, so that every driver
// drives once on every lane, and the after-race dialog runs it race by race.
//
// The heat is planned in a scratch series of its own and only then moved into the series in
// use: the loaded series keeps its groups, lanes and plan settings (the race window's heat is
// scratch too and never stored, see SpeichereSerieTSerie).
//
// Threading: window thread. The race records are copied under RealTimeCriticalSection, the
// series is changed under SerieLock.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TRennList;
class TSerie;

// Replaces the race day "MitSlotwechsel" of `serie` by one heat on lanes 1..spuren (1..8) of a
// track of kind `kursTyp`, with `fahrer` planned over every lane in the given order (empty
// names are skipped). nullptr, the race day gone and the German reason in `fehler` when no
// race could be planned.
TRennList* ErzeugeSlotwechselRennen(TSerie& serie, int spuren, quint8 kursTyp,
                                    const QStringList& fahrer, QString* fehler = nullptr);

// The session asks for it: option set, analogue track, no series race running.
bool SlotwechselRennenGewaehlt();
// The lane-change heat is the race list being driven.
bool SlotwechselRennenAktiv();
// Builds the heat from the drivers of lanes 1..CountOfSlots in the series in use, makes it
// the current race list and sets RennenMitSpurwechsel. False (flag cleared) with the German
// reason in `fehler`.
bool StarteSlotwechselRennen(QString* fehler = nullptr);
// Deletes the race day "MitSlotwechsel" and clears the flag and the race list pointing at it.
void BeendeSlotwechselRennen();
