// Importing add-on packages and race screens from a ZIP file on disk.
//
// A package is a folder of the ZIP file that holds a "Version.xml" (any letter case); its
// "onlinedir" says where below the data folder it goes and must name "AddOn\..." or
// "RennBildschirm\...". Reading compares each package with what is installed; importing
// unpacks the packages through the one safe extractor (UZipPaket.h) and refreshes the add-on
// catalogue. Messages go through core/Meldungen.h.
//
// Threading: main thread (message boxes, the add-on catalogue).
#pragma once

#include "online/UZipPaket.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TImportItem
{
    QString Art;     // "AddOn" or "RBS"
    QString Ordner;  // package folder inside the ZIP file ("/" separated), the key
    QString Gruppe;  // add-ons: the online folder without "AddOn\"
    QString Version; // texts of the packaged "Version.xml"
    QString Entwickler;
    QString Build;
    QString OnlineDir; // as written in "Version.xml"
    QString Schnellstart;
    QString Status; // "Neu" or "Update", set while unpacking
    // Derived while reading: the online folder spelt for this disk ("AddOn/Tools") and the
    // comparison suffix shown in the tree (" (Neu)" ...).
    QString Ziel;
    QString Suffix;
    // Tree text: online folder + "\" + folder + suffix.
    QString Knotentext() const;
};

// How far an import is: entries written of all, bytes written of all. Work counts both, an
// entry as much as 64 KiB (a file costs its own creation however small it is).
struct TImportStand
{
    qint64 Eintraege = 0;
    qint64 EintraegeGesamt = 0;
    qint64 Bytes = 0;
    qint64 BytesGesamt = 0;
    static constexpr qint64 BytesJeEinheit = 64 * 1024;
    qint64 Arbeit() const { return Eintraege + Bytes / BytesJeEinheit; }
    qint64 ArbeitGesamt() const { return EintraegeGesamt + BytesGesamt / BytesJeEinheit; }
};

class TZipImport
{
public:
    // Reads the packages of the ZIP file. False after an error box (unreadable file, hostile
    // entry, broken "Version.xml", online folder not allowed); Items is then empty.
    bool ReadZipPackage(const QString& zipDatei);
    // Unpacks every item, all of them or none: returns the number of items, or -1 after an
    // error box when the package cannot be written (too large, damaged, ...), and then what was
    // installed stays as it was.
    int Entpacke();
    // The whole import: unpack, the info box (only when every item was written), reload the
    // input variables of updated add-ons, rescan the catalogue, set its change marks; calls
    // RBSImportiert when a race screen came. Returns what Entpacke returned.
    int Importiere();

    std::vector<TImportItem> Items;
    QString Datei;
    // Rebuilds the race-screen chooser's tree (a window; set by the dialog).
    std::function<void()> RBSImportiert;
    // Progress of the unpacking (set by the dialog): told after every entry and every block
    // written, at most about 200 times in all; false cancels.
    std::function<bool(const TImportStand&)> Fortschritt;
    // Set when the unpacking reached the step that moves the items into place.
    bool Uebernommen = false;

private:
    void Leeren();
};
