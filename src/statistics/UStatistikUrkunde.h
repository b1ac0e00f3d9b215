// The race records of a winner certificate: the listed results go into the slots of a copy of
// the race records, which the print templates (race screens) then show. The race records
// themselves stay as they are: a race may be loaded or running while a certificate is printed.
//
// Drivers and cars are read from the master data (read only). Main thread.
#pragma once

#include <QList>
#include <QString>

struct TLwScreenDaten;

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

// Takes a copy of the race records as they stand (FuelleDruckDaten), empties its slots and
// puts the first eight rows into slots 1 to 8 (driver record id 1): driver and car with their
// master data, laps, total time read back to ms (0 when it cannot be read), best lap with "."
// and "," removed as ms, position; the slot count becomes the number of rows taken, the
// running order follows the places and the race state is "race". Returns the rows taken.
int FuelleUrkundenDaten(TLwScreenDaten& daten, const QList<TUrkundenZeile>& zeilen);
