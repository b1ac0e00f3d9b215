// The series winner certificate: the context the print templates read (SerieDaten's
// SerieSiegerurkunde: race day, heat, active flag) and the per-slot certificate mark of the car
// data. The templates take place, driver and points from the series value sources
// (USerieWertQuellen.h).
//
// Main thread.
#pragma once

#include <QString>

// Sets the context (empty race day: whole series; heat 0: whole race day) and marks slots 1..8
// (under the kernel's lock), then computes the standings of the context. True when a driver
// has points above 0; the context stays active either way until BeendeSerienUrkunde.
bool BereiteSerienUrkundeVor(const QString& renntag, int durchgang);
void BeendeSerienUrkunde();
