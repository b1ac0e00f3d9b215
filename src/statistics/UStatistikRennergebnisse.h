// The race results pages (page kinds 41 to 46): the saves of one result kind of StRennResults
// as groups "Heute", "Letzte 7 Tage" and one per month, the single results of chosen saves, the
// results summed over chosen saves, and the delete of whole saves.
//
// Kinds 41/44 training (RennArt 2), 42/45 qualifying (3), 43/46 race (4); 41 to 43 show single
// results, 44 to 46 sums. Track, dates and master IDs are bound parameters.
//
// The readers use the calling thread's statistics connection (StatistikVerbindung): a page's
// reader thread or the main thread. Deletes: main thread (the program-wide data module).
#pragma once

#include "statistics/UStatistikListe.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// The result kind of a page kind (2, 3 or 4; 0 for another kind) and whether it sums.
int RennergebnisArt(int seitenArt);
inline bool RennergebnisSummiert(int seitenArt)
{
    return seitenArt >= 44 && seitenArt <= 46;
}

// One save: its master ID and the text of its tree node.
struct TErgebnisSpeicherung
{
    qint64 MasterID = 0;
    QString Text;
};

// A group node ("Heute", "Letzte 7 Tage", "YYYY-MM") with its saves.
struct TErgebnisGruppe
{
    QString Text;
    std::vector<TErgebnisSpeicherung> Speicherungen;
};

// The groups of the page kind and track (all tracks when blank), `heute` being today: "Heute"
// with the saves of today (HH:MM:SS), "Letzte 7 Tage" with those of the eight days before
// (day.month.year HH:MM:SS), then one group per month, newest first, with the older saves
// (day.month.year HH:MM). Empty groups are left out. False with a German text in fehler.
bool LeseErgebnisBaum(int seitenArt, const QString& rennbahn, const QDate& heute,
                      std::vector<TErgebnisGruppe>& gruppen, QString* fehler = nullptr);

// The single results of the saves, in date and time order. No saves: the columns, no rows.
bool LeseEinzelergebnisse(int seitenArt, const QString& rennbahn, const QList<qint64>& saves,
                          TStatistikListe& liste, QString* fehler = nullptr);
// The results summed over the saves per driver (and car with `kombination`); qualifying and
// race also count the runs and give places: with several saves the rank by laps, then time,
// with one save the stored place.
bool LeseSummierteErgebnisse(int seitenArt, const QString& rennbahn, const QList<qint64>& saves,
                             bool kombination, TStatistikListe& liste, QString* fehler = nullptr);

// Deletes every row of the saves (master rows and result rows of all kinds) in one transaction.
bool LoescheErgebnisse(const QList<qint64>& saves, QString* fehler = nullptr);

// A total time as the lists show it ("01:23,456" or "1:23.456") back in ms; 0 when the text
// is none.
qint32 MinSekTextZuMs(const QString& text);
