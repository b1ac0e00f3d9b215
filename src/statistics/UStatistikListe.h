// The rows a statistics page shows, as read from the statistics database, and the delete of
// chosen rows.
//
// The readers (UStatistikRekordListe.h, UStatistikEwigeZaehler.h) fill a TStatistikListe; the
// page only puts it into its list. Every value read from the user or a row goes into the
// statements as a bound parameter; table names come from this unit's own constants.
//
// The rows and their sorting: any thread. The delete: main thread (the program-wide data
// module).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The tables whose rows the pages may delete.
enum class TStatistikTabelle { Roundtime, MoreRecords, RennCounter, WinnerItems };
QString TabellenName(TStatistikTabelle tabelle);

// One shown row: the cells, a value per cell to sort by (a number for numeric columns, so
// "9,000" comes before "10,000"; the text otherwise) and the ID of its database row.
struct TStatistikZeile
{
    QStringList Zellen;
    QVariantList Sortierung;
    qint64 ID = 0;
};

struct TStatistikListe
{
    QStringList Spalten;
    QList<int> Breiten; // pixels per column; -1 sizes the column to its caption
    TStatistikTabelle Tabelle = TStatistikTabelle::Roundtime;
    std::vector<TStatistikZeile> Zeilen;
};

// Whether row x sorts before row y by column c, as the lists sort: the sort values compared
// where both rows have one (texts case-sensitively, other values by QVariant::compare; a row
// without a value last), the cells' texts otherwise.
bool StatistikZeileKleiner(const TStatistikZeile& x, const TStatistikZeile& y, int c);
// Puts the rows in the order of column c (stable: rows of equal values keep their order), the
// order the list shows when sorted by c. The readers' threads sort long lists so, and the list
// then finds them in order.
void SortiereStatistikZeilen(std::vector<TStatistikZeile>& zeilen, int c, Qt::SortOrder richtung);

// A track name of a page: empty or a single blank means all tracks.
inline bool AlleRennbahnen(const QString& rennbahn)
{
    return rennbahn.trimmed().isEmpty();
}

// Deletes the rows with these IDs from the table, all in one transaction: either every row
// goes or none (false with the database's text in German in fehler).
bool LoescheStatistikZeilen(TStatistikTabelle tabelle, const QList<qint64>& ids,
                            QString* fehler = nullptr);
