// The data of a node of the data centre's tree and of a row of its list: which record,
// category, fixed entry or file it stands for.
//
// Plain value; any thread.
#pragma once

#include <QString>

// Kinds of nodes and rows (TControlInfo::Typ).
enum TControlInfoTyp : qint32 {
    ciFahrer = 0,
    ciFahrzeug = 1,
    ciRennbahn = 2,
    ciKonfiguration = 3,
    ciDiagnose = 6,
    ciRennbildschirm = 7,
    ciBasisEinstellungen = 8,
    ciDruckEinfachesRennen = 9,
    ciDruckSerienRennen = 10,
    ciMassenAktionen = 25,
    ciAddOn = 26,
    ciAddOnVerwaltung = 27
};

// Ids of the fixed nodes.
inline constexpr qint32 IDFahrerWurzel = -1;
inline constexpr qint32 IDFahrzeugWurzel = -2;
inline constexpr qint32 IDRennbahnWurzel = -3;
inline constexpr qint32 IDRennbildschirmDesign = -9;

// Drivers, cars and tracks: the kinds whose rows are records of the master database.
inline bool IstDatensatzTyp(qint32 typ)
{
    return typ == ciFahrer || typ == ciFahrzeug || typ == ciRennbahn;
}

struct TControlInfo
{
    // Record id (drivers, cars, tracks), category id, entry number of a fixed list, add-on
    // group index, or a negative number for the fixed nodes.
    qint32 ID = 0;
    qint32 Typ = 0;
    qint32 ParentID = 0; // parent category (categories only)
    qint32 Symbol = 0;   // icon of the small views
    qint32 Bild = -1;    // tile of the miniature view (-1: none)
    bool ImBaum = false; // the category was hung into the tree
    QString Name;        // record or category name, or a path below the data folder
    qint32 Anzahl = -1;  // records in the category and below it; -1 while not counted
};
