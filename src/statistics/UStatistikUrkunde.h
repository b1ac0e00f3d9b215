// The race records of a winner certificate: the listed results go into the slots, so that the
// print templates, which are race screens, show them.
//
// Drivers and cars are looked up through the master-data cache first (it takes the kernel's
// lock only for its own writes); the slot values are then written under the kernel's lock in
// one step. Main thread.
#pragma once

#include <QList>
#include <QString>

// One listed result, as the list shows it.
struct TUrkundenZeile
{
    QString Fahrer;
    QString Fahrzeug;
    QString Runden;
    QString Gesamtzeit; // "01:23,456"
    QString BesteRunde; // "12,345"
    QString Platz;
};

// Empties all slots, then puts the first eight rows into slots 1 to 8 (driver record id 1):
// laps, total time read back to ms (0 when it cannot be read), best lap with "." and ","
// removed as ms, position; the slot count becomes the number of rows taken, the running order
// follows the places and the race state is "race". Returns the rows taken.
int SetzeUrkundenSlots(const QList<TUrkundenZeile>& zeilen);
