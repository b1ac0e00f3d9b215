// Importing add-on packages and race screens from a ZIP file on disk.
//
// A package is a folder of the ZIP file that holds a "Version.xml" (any letter case); its
// "onlinedir" says where below the data folder it goes and must name "AddOn\..." or
// "RennBildschirm\...". Reading compares each package with what is installed; importing
// unpacks the packages through the one safe extractor (UZipPaket.h) and refreshes the add-on
// catalogue. Messages go through core/Meldungen.h.
//
// Threading: ReadZipPackage, Entpacke and Importiere run on the window thread (message boxes,
// the add-on catalogue). The dialog runs the long parts on a thread of its own: LiesPakete,
// EntpackeStill and ScanneKatalog touch no window and no program-wide object (the data
// folder's path is passed in), and report through Fortschritt on the thread they run on;
// Abschliessen then finishes on the window thread. One thread at a time uses an object.
#pragma once

#include "online/UZipPaket.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAddOnRBSManager;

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

// The steps of reading and importing, in their order.
enum class TImportPhase {
    Lesen,       // the packages' "Version.xml" are read (Eintraege: entries looked at)
    Entpacken,   // entries are written beside their targets
    Uebernehmen, // the packages are moved into place (Eintraege: packages)
    Katalog,     // the add-on catalogue is read again (no count)
    Eingaben,    // the input variables of updated add-ons are loaded (Eintraege: add-ons)
};

// How far an import is: entries written of all, bytes written of all. Work counts both, an
// entry as much as 64 KiB (a file costs its own creation however small it is).
struct TImportStand
{
    TImportPhase Phase = TImportPhase::Entpacken;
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

    // ReadZipPackage without messages, for any thread: false with the German message in
    // `fehler` (empty when Fortschritt cancelled).
    bool LiesPakete(const QString& zipDatei, const QString& datenPfad, QString& fehler);
    // Entpacke without messages, for any thread: -1 with the German message in `fehler`.
    int EntpackeStill(const QString& datenPfad, QString& fehler);
    // The add-on catalogue read afresh into an object of its own (any thread: the registry's
    // switches and the system log may be read and written from any), when add-ons came;
    // nullptr otherwise.
    std::unique_ptr<TAddOnRBSManager> ScanneKatalog() const;
    // The rest of Importiere on the window thread, after EntpackeStill gave `anzahl` (and
    // `fehler`) and ScanneKatalog gave `katalog` (which takes the program-wide catalogue's
    // place). Tells Fortschritt, on the window thread, while it loads the input variables of
    // updated add-ons.
    int Abschliessen(int anzahl, const QString& fehler, std::unique_ptr<TAddOnRBSManager> katalog);

    std::vector<TImportItem> Items;
    QString Datei;
    // Rebuilds the race-screen chooser's tree (a window; set by the dialog).
    std::function<void()> RBSImportiert;
    // Progress (set by the dialog), on the thread that does the work: told as a phase starts,
    // and in reading and unpacking after entries and blocks, at most about 200 times a phase
    // and always at its end; false cancels (reading and unpacking only).
    std::function<bool(const TImportStand&)> Fortschritt;
    // Set when the unpacking reached the step that moves the items into place.
    bool Uebernommen = false;

private:
    void Leeren();
};
