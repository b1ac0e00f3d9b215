// Race lists of a heat prepared in a spreadsheet (CSV): column 1 the race number; when the
// second column is named "GRUPPE" (any case) column 2 is the group and the drivers follow from
// column 3, else from column 2; one driver per lane position 1..lane count, where an empty
// cell, "---" and " " leave the position free.
//
// The file is read whole before anything changes: a bad number, a name that is no participant
// of the series, a race number on a second line, a name twice in one race or a name beyond the
// lane count is named (file and line) in a German message and the heat keeps its starts. Race
// numbers left out between others are races without starts; empty rows are passed over. The
// file may be UTF-8 (with or without byte order mark) or windows-1252 (TCSVBase).
//
// Threading: main thread (the participant lookup reads the series data).
#pragma once

#include "series/USerieResultat.h"

#include <QList>
#include <QStringList>

#include <functional>

class TRennList;

struct TImportStart
{
    qint32 Rennen = 0;
    qint32 Gruppe = 0;
    qint32 SteckPlatz = 0;
    QString Fahrer;
};

struct TImportierteRennliste
{
    QList<TImportStart> Starts;
    qint32 AnzahlRennen = 0; // the highest race number
    QStringList Fahrer;      // each driver once, in the order of first appearance
    bool Leer = true;        // the file held no record: nothing is to change
};

// The stored spelling of a driver's name, or an empty text when there is no such driver.
using TFahrerNachschlag = std::function<QString(const QString& name)>;

// The participants of the series in use (team names in team mode), looked up without regard to
// letter case (umlauts included).
TFahrerNachschlag SerienTeilnehmerNachschlag();

// Reads the file for a heat with `anzahlSlots` lane positions; `teams`: the names are teams
// (only the wording of the messages changes).
TSerieResultat LeseRennlistenCsv(const QString& datei, int anzahlSlots,
                                 const TFahrerNachschlag& fahrer, TImportierteRennliste& liste,
                                 bool teams = false);

// The heat's starts, number of races and qualifying (entries and runs) replaced by the list:
// every driver gets an empty qualifying entry. Lane position p drives on the heat's lane p.
void UebernehmeRennliste(TRennList& durchgang, const TImportierteRennliste& liste);
