// Reading ZIP packages (add-ons, race screens, program updates) and the one extractor that
// writes their entries to disk.
//
// ZIP files come from the update service and from the user's disk, so every entry name is
// outside input: "\" is read as "/", and a name that is absolute, holds a drive letter or a
// ".." step, or an entry that is no regular file or folder (a link, a device), is hostile.
// EntpackeSicher checks all entries it is given before it writes the first byte; one hostile
// entry, or a target that would leave the allowed root folder (also through an existing link
// on disk), refuses the whole job. Compiled script caches (".ilc") are never extracted: what
// runs is the source that came with the package.
//
// Threading: one TZipPaket per thread; the routines touch no program-wide state.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct zip;

class TZipPaket
{
public:
    TZipPaket() = default;
    ~TZipPaket();
    TZipPaket(const TZipPaket&) = delete;
    TZipPaket& operator=(const TZipPaket&) = delete;

    // Opens the file read-only; false with a German reason.
    bool Oeffne(const QString& datei, QString& fehler);
    void Schliesse();
    QString Datei() const { return m_Datei; }

    int Anzahl() const;
    // The entry's name as stored ("\" not yet turned into "/").
    QString Name(int index) const;
    // The index of the entry with exactly that stored name; -1 when none.
    int Finde(const QString& name) const;
    bool IstOrdner(int index) const;
    // Regular file or folder (links, devices and the like are not).
    bool IstGewoehnlich(int index) const;
    // The whole content of a file entry; false with a German reason.
    bool Lies(int index, QByteArray& daten, QString& fehler) const;

private:
    zip* m_Zip = nullptr;
    QString m_Datei;
};

// The entry name as a relative path with "/" (a trailing "/" of a folder dropped); false for
// an empty, absolute, drive-lettered name or one with a ".." step.
bool NormalisiereZipPfad(const QString& name, QString& pfad);

// A hostile entry of the package: its stored name, or empty when every entry is harmless.
QString FindeUnzulaessigenEintrag(const TZipPaket& paket);

// Extracts the entries (indexes into paket) below `ziel`, each keeping its path. `wurzel` is
// the folder that no target may leave (ziel lies inside it or is it). Returns false and sets
// `fehler` (naming the entry) without writing anything when an entry is hostile or its target
// would leave the root. Otherwise writes each file completely or not at all; a file that
// cannot be written adds "Unzip Probleme mit Datei: " + entry to `probleme` and the others go
// on. ".ilc" entries are passed over.
bool EntpackeSicher(const TZipPaket& paket, const QList<int>& eintraege, const QString& ziel,
                    const QString& wurzel, QStringList& probleme, QString& fehler);

// The online folder of a package checked and spelt for this disk: it must name "AddOn\..." or
// "RennBildschirm\..." (first part in any letter case, at least one folder below it, no ".."
// step, not absolute). `relativ` becomes e.g. "AddOn/Tools", `istAddOn` tells which of the two.
bool PruefeOnlineDir(const QString& onlineDir, QString& relativ, bool& istAddOn);

// Reads the entry as a package's "Version.xml" without writing into the data folder (the
// texts as TAddOnRBSManager::ReadVersionXML gives them). False with a German reason.
bool LiesVersionXmlAusZip(const TZipPaket& paket, int index, QString& version, QString& entwickler,
                          QString& build, QString& onlineDir, QString& schnellstart,
                          QString& fehler);
