// Test data for a race from the start centre: drivers, cars and three tracks in the master
// database of a connected data module (TTempDataFolder::VerbindeDataModul2).
//
//   "Analogbahn"   analogue, 2 lanes, one USB box ("SensorModul"): inputs 1 and 2 count the
//                  laps of lanes 1 and 2, outputs 1..7 carry the start-light functions 0..6
//   "Digitalbahn"  digital ("PRO-X", kind 2, codes 1..8), 4 lanes, the same box
//   "CU Bahn"      Control Unit track (kind 1), 6 lanes, a Control Unit with its start light
//
// Drivers "Anna", "Bernd", "Clara", "Dieter"; cars "Anna Wagen", "Bernd Wagen" (for every
// track kind) and "Digital Flitzer" (PRO-X tracks only). Every track: length 1000, security
// time 1000 ms, relation 32.
//
// Used on the test's main thread.
#pragma once

#include <QString>

namespace TestRennbahnDaten {

inline const QString Analogbahn = QStringLiteral("Analogbahn");
inline const QString Digitalbahn = QStringLiteral("Digitalbahn");
inline const QString CUBahn = QStringLiteral("CU Bahn");

// Writes the rows; false with the database's reason when one could not be written.
bool Fuelle(QString* fehler = nullptr);

// Fuelle, then the master-data cache that the lists and the race window read (pictures of
// 30 x 25 pixels); free it with FreigebeDBCache.
bool FuelleMitCache(QString* fehler = nullptr);

} // namespace TestRennbahnDaten
