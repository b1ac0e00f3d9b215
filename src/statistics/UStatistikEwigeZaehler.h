// The lists of the all-time counters (page kinds 21 drivers, 22 cars; StRennCounter) and of
// the races and wins (page kind 11; StWinnerItems). Both are kept per driver and car, not per
// track.
//
// The readers use the calling thread's statistics connection (StatistikVerbindung): a page's
// reader thread or the main thread.
#pragma once

#include "statistics/UStatistikListe.h"

// typid 0 drivers, 1 cars: name, driven time "h:mm", distance in km, laps, date of the last
// run; in driven-time order. False with a German text in fehler when the database refused.
bool LeseEwigeZaehler(int typid, TStatistikListe& liste, QString* fehler = nullptr);
// Drivers in name order with their races and wins.
bool LeseEwigeSiege(TStatistikListe& liste, QString* fehler = nullptr);
