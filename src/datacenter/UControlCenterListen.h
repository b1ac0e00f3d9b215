// The rows of the data centre's list for each kind of tree node: drivers, cars and tracks from
// the master database, the fixed entries of the configuration centre, the files of a race-screen
// design, the print templates and the files of an add-on package.
//
// Rows come out in the order they are read; the window sorts them. Folder listings hold regular
// files only, sorted by name; a missing folder gives no rows. Stored paths (TControlInfo::Name)
// are relative to the data folder and use "/".
//
// The database routines use a query of their own on DataModul2's master connection; main
// thread only.
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TListenZeile
{
    TControlInfo Info;
    QString Titel;          // caption of the row
    QStringList Spalten;    // texts of the further columns
    QString BildDatei;      // full path of the record's picture when one is named and found
    bool BildFehlt = false; // a picture is named but its file is missing
    bool Inaktiv = false;   // drawn with the inactive mark on the tile
    qint32 Ampel = 0;       // cars: service light drawn on the tile (1, 2, 3)
};

// Column captions of the list for a kind (trailing blanks are part of them); for kind 27 and
// unknown kinds none, with unveraendert true (the columns stay as they are).
QStringList ListenSpalten(qint32 typ, bool* unveraendert = nullptr);

// The statement that lists the drivers, cars or tracks (kind 0, 1, 2), all or those matching
// the category condition.
QString ListenSQL(qint32 typ, const QString& filter);
// The rows of that statement. Each row's Info has the kind, the record's ID, Symbol 0, 1 or 2
// (9, 10, 11 when inactive), Bild -1 (the window gives tiles) and, for tracks, Name = Course.
bool LeseDatensaetze(qint32 typ, const QString& filter, QList<TListenZeile>& zeilen,
                     QString* fehler = nullptr);
// One driver, car or track by its ID, as LeseDatensaetze would list it; gefunden false when
// there is no such row.
bool LeseDatensatz(qint32 typ, qint32 id, TListenZeile& zeile, bool& gefunden,
                   QString* fehler = nullptr);

// The text of the service column (the type columns use the printed lists' texts,
// statistics/UDruckItems.h).
QString ServiceText(qint32 serviceAktiv, qint32 serviceAmpel);

// The fixed entries of the diagnosis (6), the basic settings (8) and the mass actions (25).
QList<TListenZeile> FesteEintraege(qint32 typ);
// The known files of a race-screen design (data folder + "RennBildschirm/" + design).
QList<TListenZeile> RennbildschirmDateien(const QString& datenPfad, const QString& design);
// The "*.xml" print templates of single races (kind 9) or series races (10); Info.ID = id.
QList<TListenZeile> DruckVorlagen(const QString& datenPfad, qint32 typ, qint32 id);
// The known files of an add-on package, or of the group itself for the group "LIB".
QList<TListenZeile> AddOnDateien(const QString& datenPfad, const QString& gruppe,
                                 const QString& paket, qint32 id);
