// The single-lap pages (page kinds 31 training, 32 qualifying, 33 race): the sessions of
// "EinzelRundenDef" by race day, the laps of one session read back from "EinzelRunden" into lap
// snapshots, the lap list with its measured station columns, and the deletes of a session or a
// whole race day.
//
// Every value from the page (track, day, session ID) is bound; the mode condition is one of
// three constants.
//
// The readers use the calling thread's statistics connection (StatistikVerbindung): a page's
// reader thread or the main thread. Deletes: main thread (the program-wide data module).
#pragma once

#include "statistics/UStatistikListe.h"

#include <QString>

#include <vector>

struct TRoundData;

// The sessions of one page kind with at least one lap, each with its number of laps.
struct TEinzelrundenSitzung
{
    qint64 ID = 0;
    QString Uhrzeit; // HHMMSS
    bool Analog = false;
    int Runden = 0;
};

struct TEinzelrundenTag
{
    QString Datum; // YYYYMMDD
    std::vector<TEinzelrundenSitzung> Sitzungen;
};

// "RennMode='t'" (31), "RennMode='q'" (32), "RennMode='r'" (33); empty for any other kind.
QString EinzelrundenModus(int art);

// The race days of the kind and track (all tracks when blank), newest first, each with its
// sessions that have laps in time order; a day without such a session is left out. One
// statement. False with a German text in fehler when the database refused it.
bool LeseEinzelrundenTage(int art, const QString& rennbahn, std::vector<TEinzelrundenTag>& tage,
                          QString* fehler = nullptr);

// A session node's text: "HH:MM:SS (laps)".
QString EinzelrundenSitzungText(const TEinzelrundenSitzung& sitzung);
// The page title of a session: "Trainingsdaten vom ", "Qualidaten vom " or "Renndaten vom ",
// the day as day.month.year, a blank and HH:MM:SS.
QString EinzelrundenTitel(int art, const QString& dbDatum, const QString& dbUhrzeit);

// The laps of a session, newest first. A lap whose XMLData cannot be read keeps the values of
// its columns. False with a German text in fehler when the database refused the statement.
bool LeseEinzelrunden(qint64 sitzung, std::vector<TRoundData>& runden, QString* fehler = nullptr);
// The attributes of a lap row's XMLData into the snapshot; false (snapshot unchanged) when the
// text is no document with a "data" element. Speeds are read with "." or ",".
bool LeseRundenXMLDaten(const QString& xml, TRoundData& runde);

// The lap list of a session: "Spur" only for an analogue session, "Position" and "Gesamtzeit"
// only on the race page, top-speed, intermediate and sector columns only for stations that
// measured in some lap; one row per lap in the given order, numbered from 1.
TStatistikListe EinzelrundenListe(const std::vector<TRoundData>& runden, bool analog, bool rennen);

// Deletes the laps of every session of the kind and track on that day (YYYYMMDD) and the
// sessions themselves, in one transaction. False with a German text in fehler.
bool LoescheEinzelrundenTag(int art, const QString& rennbahn, const QString& dbDatum,
                            QString* fehler = nullptr);
// Deletes the laps of one session (its row stays and, lapless, is no longer listed).
bool LoescheEinzelrundenSitzung(qint64 sitzung, QString* fehler = nullptr);
