// The catalogue of installed add-on packages and the user's switches for add-ons and
// race-screen designs.
//
// Add-ons live in the data folder's "AddOn" folder: every sub-folder not beginning with "_" is
// a group ("Lib", the scripts' include folder, is listed as a group without packages), every
// sub-folder of a group beginning neither with "_" nor with "." is a package. A package's add-on
// name is group + "." + package (catalogue, activation list, race session), its add-on path
// group + "\" + package (the registry switch). Names whose parts hold ".", "/" or "\" cannot be
// told apart from other names and are left out of the catalogue.
//
// The registry switches are the sibling keys "DeAktivAddOn" (value name: add-on path) and
// "DeAktivRBS" (value name: the design folder's full path, "\" taken as "/") of the program's
// settings key; "true" switches off, anything else or nothing counts as on.
//
// Threading: main thread only (start-up, ZIP import, update service, add-on page, data centre).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TfsAddOnEingabeVariablen;

struct TAddOnItem
{
    QString Paket;     // package folder name
    QString Gruppe;    // group folder name
    bool Aktiv = true; // not switched off in the registry
    // The texts of "Version.xml" (Schnellstart upper-cased); empty without the file.
    QString Version;
    QString Entwickler;
    QString Build;
    QString OnlineDir;
    QString Schnellstart;
    // Shown beside the package: set when its "Version.xml" cannot be read (the texts above
    // then stay empty).
    QString Hinweis;
};

class TAddOnRBSManager
{
public:
    TAddOnRBSManager();
    ~TAddOnRBSManager();
    TAddOnRBSManager(const TAddOnRBSManager&) = delete;
    TAddOnRBSManager& operator=(const TAddOnRBSManager&) = delete;

    // The data folder's "AddOn" folder (no trailing "/").
    static QString AddOnOrdner();
    // Exactly two non-empty parts around one ".", neither holding "/" or "\".
    static bool IstGueltigerAddOnName(const QString& addOnName);

    // Rebuilds Items and Gruppen from the add-on folder: the group "LAPWERK" (any case) first,
    // then the others. A package with a bad name or a broken "Version.xml" is left out with a
    // line in the system log.
    void ScanAddOns();
    // The item of that add-on name (case ignored); nullptr when none.
    TAddOnItem* FindeItem(const QString& addOnName) const;
    // The item of that name, created when there is none; nullptr for an invalid name.
    TAddOnItem* HoleItem(const QString& addOnName);
    int Count() const { return int(m_Items.size()); }
    // Add-on name and item at a position (scan order); empty / nullptr outside.
    QString ItemName(int index) const;
    TAddOnItem* Item(int index) const;

    // False, outputs untouched, when the file does not exist. Otherwise Version, Entwickler,
    // Build, OnlineDir and Schnellstart become the elements' texts (empty when missing,
    // Schnellstart upper-cased) and Reserve "0"; false with the reason in `fehler` when the
    // file cannot be read or is no well-formed XML (the texts are empty then).
    static bool ReadVersionXML(const QString& datei, QString& version, QString& entwickler,
                               QString& build, QString& reserve, QString& onlineDir,
                               QString& schnellstart, QString* fehler = nullptr);
    // The input variables of the package folder's "ConfigPackage.xml" into the program's list
    // (fsAddOnEingabeVariablen); an unreadable file is shown ("Package: " + folder + ...).
    static void LoadConfigPackage(const QString& ordner, const QString& addOnName);
    // The value "Info" of "ConfigPackage.xml" (sub-values "Version" and "Entwickler"); false
    // when the file is missing or unreadable.
    static bool ReadConfigInfo(const QString& ordner, QString& version, QString& entwickler);
    // The add-on name is in the session's activation list (case ignored).
    static bool IstAddOnAktiv(const QString& addOnName);

    QStringList Ordner;              // folders below the add-on folder (working list of the scan)
    QStringList Pakete;              // package folders of the group being scanned (working list)
    QStringList Gruppen;             // the group names, in folder order
    bool AddOnSeiteVeraltet = false; // packages were installed: the add-on page rebuilds
    bool ControlCenterVeraltet = false; // the same for the data centre's tree

private:
    void ScanGruppe(const QString& gruppe);

    std::vector<std::pair<QString, std::unique_ptr<TAddOnItem>>> m_Items; // key: add-on name
};

// Reads the "Variable" elements of "ConfigPackage.xml" in the package folder into `ziel`
// (AddVariable; "set" only for "COMBO"). A missing file gives true and nothing; a file that
// cannot be read gives false and the reason in `fehler` (the variables read so far stay).
bool LeseConfigPackageVariablen(const QString& ordner, const QString& addOnName,
                                TfsAddOnEingabeVariablen& ziel, QString& fehler);

// Registry switches (see above).
bool IstAddOnDeAktiv(const QString& addOnPfad);
void SetzeAddOnDeAktiv(const QString& addOnPfad, bool wert);
bool IstRBSDeAktiv(const QString& designOrdner);
void SetzeRBSDeAktiv(const QString& designOrdner, bool wert);

// The program-wide catalogue; nullptr before ErzeugeAddOnRBSManager and after
// FreigebeAddOnRBSManager.
extern TAddOnRBSManager* AddOnRBSManager;
void ErzeugeAddOnRBSManager();
void FreigebeAddOnRBSManager();
