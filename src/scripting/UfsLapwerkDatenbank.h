// The database reads of the script object "Lapwerk": the statistics counters of a driver and
// the check of the user database.
//
// Threading: the thread that runs the script; the counters use that run's own statistics
// connection, the user database is opened by the data module on the window thread.
#pragma once

#include <QString>

class TfsDbVerbindungen;

// Column `spalte` ("AnzahlSiege" or "AnzahlRennen", never text from a script) of the
// "StWinnerItems" row with TypID 0 and the driver's name (bound); 0 without a row. A failing
// connection or statement throws a script error with the database's text.
int StatistikZaehlerVonFahrer(TfsDbVerbindungen& verbindungen, const QString& fahrer,
                              const QString& spalte);

// 1 when the user database file ("database.sqlite/lwanwender" in the data folder) exists;
// otherwise it is created empty and the data module opens it: 2 when that worked, else 0.
int PruefeAnwenderDB();
