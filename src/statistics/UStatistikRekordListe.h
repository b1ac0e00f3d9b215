// The lists of the record pages (page kinds 1 to 6): lap records of StRoundtime, top-speed and
// sector records of StMoreRecords, for one track or for all.
//
// Kinds 2 to 4 keep per track and driver (kind 3: and slot; kind 4: per track and car) the row
// of the best lap; of several rows with that time the first written (lowest ID) counts. They
// are read with one statement in time order and the first row of each group taken, rather than
// one statement per group.
//
// The readers use the calling thread's statistics connection (StatistikVerbindung): a page's
// reader thread or the main thread.
#pragma once

#include "statistics/UStatistikListe.h"

#include <QString>

#include <vector>

// One lap-record row.
struct TRundenrekordZeile
{
    qint64 ID = 0;
    QString Rennbahn, Fahrzeug, Fahrer, Datum;
    qint32 Rundenzeit = 0;
    qint32 Slot = 0;
};

// Which best laps to keep: every row, or the best row per track and driver, per track, driver
// and slot, or per track and car.
enum class TBestzeitGruppe { Alle, Fahrer, FahrerSlot, Fahrzeug };

// The lap-record rows of the track (all tracks when empty or blank) in lap-time order (ties by
// ID), reduced to the best row per group. False with a German text in fehler when the
// database refused the statement.
bool LeseBestzeiten(TBestzeitGruppe gruppe, const QString& rennbahn,
                    std::vector<TRundenrekordZeile>& zeilen, QString* fehler = nullptr);

// The list of a record page kind 1..6 with its columns; false with a German text in fehler
// for another kind or a refused statement (liste then holds no rows).
bool LeseRekordListe(int art, const QString& rennbahn, TStatistikListe& liste,
                     QString* fehler = nullptr);
