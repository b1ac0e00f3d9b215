// Loading and storing the heats of the series in use (SerieDaten.AktuelleSerie) as the object
// of type 5 ("otSerieTSerie") named after the series.
//
// Threading: main thread (object store); the series is changed under SerieLock.
#pragma once

#include "series/USerieResultat.h"

#include <QStringList>

class QSqlDatabase;
class TXMLHelper;

// Reads the heats stored under the series name into the series in use and records the name as
// the current series name; an object without a document frees the heats. An empty name does
// nothing. A database that cannot be read changes nothing in memory (the current name
// included) and gives the German reason (also in the system log). Damaged values, and a
// document that does not parse to its end (read as far as it parses), give a German note in
// Hinweis, which the window that opens the series shows once.
TSerieResultat LadeSerieTSerie(const QString& serienName);
TSerieResultat LadeSerieTSerie(const QString& serienName, const QSqlDatabase& verbindung);

// Stores the heats of the series in use under the current series name, writing the backup file
// "Backup/<name>_SerieTSerie.xml" on the way (a failure there is logged and the database write
// goes on). Nothing is stored during a simple race with lane change, which uses the series only
// as scratch. A series without a name, or a write the database refuses, gives the German reason.
// A heat read damaged and unchanged since is stored as it was stored (TRennList::Schaden).
// A value that cannot be written again (a character XML cannot carry, read from a damaged row)
// is written without it, the row as stored before is copied beside the backup, and Hinweis
// names each such value; when the document still cannot be written, nothing is stored and the
// German reason says so. A save never stores an empty or shortened document as a success.
TSerieResultat SpeichereSerieTSerie();
TSerieResultat SpeichereSerieTSerie(const QSqlDatabase& verbindung);

// The text the save stores for the built heat document: the document as written, or, when a
// value cannot be written, made writable (MacheXmlSchreibbar) with one German line per change
// in `geaendert`, naming its heat. False with the writer's German reason when it still cannot
// be written.
bool SerieRundenText(TXMLHelper& xml, QString& text, QStringList& geaendert, QString& fehler);

// Shows the answer of a save to the user: the reason as an error, a note as a warning.
void ZeigeSpeicherResultat(const TSerieResultat& ergebnis);
