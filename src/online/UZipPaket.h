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
// Sizes are outside input too: the declared sizes and each entry's packing ratio are checked
// against TZipGrenzen before anything is written, every entry is streamed to its file (never
// held whole), and an entry that inflates to more than it declared is refused while it is
// read. Entries go to a temporary folder beside the target first and are moved into place
// only when every one of them was written, so a damaged package leaves what is installed as
// it was. Such a folder that an unpacking cut off by a crash left is removed (and logged) when
// the next unpacking works in that folder (core/UVerwaisteReste.h). An installed entry that an
// update cut off by a crash left set aside is dealt with then too: it goes back to its name, or
// is removed when the new entry already took its place. Sound files (by name) pass the sound
// gate once written, so a package never brings a sound the player would refuse.
//
// Threading: one TZipPaket per thread; the routines touch no program-wide state but the system
// log (the limits' defaults come from the settings, read by TZipGrenzen::AusEinstellungen).
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QTemporaryDir;
struct zip;

// How large a package may unpack. Settings (under the program's settings key): "ZipMaxMB",
// all entries together in MB, "ZipMaxVerhaeltnis", unpacked to packed size of one entry, and
// "ZipMaxEintraege", the number of entries (files and folders): a small file of many tiny
// entries costs a file each on disk and must not hold the window for minutes.
struct TZipGrenzen
{
    static constexpr qint64 MB = 1024 * 1024;
    qint64 MaxBytes = 200 * MB;
    qint64 MaxVerhaeltnis = 100;
    qint64 MaxEintraege = 20000;
    // Entries below this size are not held to the ratio (small texts pack very well).
    qint64 VerhaeltnisAb = MB;
    // Packages from this size, or with this many entries, show their progress.
    qint64 FortschrittAb = 10 * MB;
    qint64 FortschrittAbEintraege = 500;
    static TZipGrenzen AusEinstellungen();
};

// Progress of an extraction: bytes written so far of all; false cancels.
using TEntpackFortschritt = std::function<bool(qint64 geschrieben, qint64 gesamt)>;

class TZipPaket
{
public:
    TZipPaket() = default;
    ~TZipPaket();
    TZipPaket(const TZipPaket&) = delete;
    TZipPaket& operator=(const TZipPaket&) = delete;

    // Opens the file read-only; false with a German reason. An archive whose end record claims
    // more entries than the limit allows is refused before its directory is read.
    bool Oeffne(const QString& datei, QString& fehler,
                const TZipGrenzen& grenzen = TZipGrenzen::AusEinstellungen());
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
    // Unpacked and packed size as the archive declares them (0 when it tells none).
    qint64 Groesse(int index) const;
    qint64 GepackteGroesse(int index) const;
    // The whole content of a small file entry (at most `max` bytes); false with a German reason.
    bool Lies(int index, QByteArray& daten, QString& fehler, qint64 max = TZipGrenzen::MB) const;
    // Streams a file entry into `ziel`, refusing it once it grows past its declared size.
    // `weiter` gets the bytes of each block written (false cancels). False with a German reason.
    bool Schreibe(int index, QIODevice& ziel, const std::function<bool(qint64)>& weiter,
                  QString& fehler) const;

private:
    zip* m_Zip = nullptr;
    QString m_Datei;
};

// The entry name as a relative path with "/" (a trailing "/" of a folder dropped); false for
// an empty, absolute, drive-lettered name or one with a ".." step.
bool NormalisiereZipPfad(const QString& name, QString& pfad);

// A hostile entry of the package: its stored name, or empty when every entry is harmless.
QString FindeUnzulaessigenEintrag(const TZipPaket& paket);

// The number of the entries and their declared sizes against the limits; false with a German
// reason.
bool PruefeGroessen(const TZipPaket& paket, const QList<int>& eintraege, const TZipGrenzen& grenzen,
                    QString& fehler);

// Extracts entries of one package in two steps: Bereite checks a job and writes it into a
// temporary folder beside its target, Uebernehme moves every prepared job into place. What
// was not taken over is removed with the object, so nothing of a failed job stays.
//
// Taking over works per top-level name of the entries below the target: a file replaces the
// installed file; a folder replaces the installed folder, keeping the installed files that the
// package does not bring (copied into the new folder while preparing), by two renames.
class TZipEntpacker
{
public:
    explicit TZipEntpacker(const TZipPaket& paket,
                           const TZipGrenzen& grenzen = TZipGrenzen::AusEinstellungen());
    ~TZipEntpacker();
    TZipEntpacker(const TZipEntpacker&) = delete;
    TZipEntpacker& operator=(const TZipEntpacker&) = delete;

    // Extracts the entries (indexes into the package) for `ziel`, each keeping its path.
    // `wurzel` is the folder no target may leave (ziel lies inside it or is it). False with
    // `fehler` (German, naming the entry) when an entry is hostile, too large, damaged or
    // cannot be written, or its target would leave the root; the job then leaves nothing.
    // ".ilc" entries are passed over.
    bool Bereite(const QList<int>& eintraege, const QString& ziel, const QString& wurzel,
                 QString& fehler);
    // Moves the prepared jobs into place. False with `fehler` when one could not be moved;
    // that one is left as it was.
    bool Uebernehme(QString& fehler);

    TEntpackFortschritt Fortschritt;
    // Told after each entry of a job was written (files and folders); false cancels.
    std::function<bool()> EintragFertig;
    // Told by Uebernehme after each job was moved into place and its temporary folder removed:
    // jobs done, of all. Moving cannot be cancelled (what is moved stays).
    std::function<void(qint64 fertig, qint64 gesamt)> UebernahmeFortschritt;

private:
    struct TAuftrag;
    const TZipPaket& m_Paket;
    TZipGrenzen m_Grenzen;
    std::vector<std::unique_ptr<TAuftrag>> m_Auftraege;
    QSet<QString> m_Geraeumt;         // folders whose leftovers of unfinished unpackings are gone
    QSet<QString> m_BeiseiteGeprueft; // targets whose entries set aside by a crash are dealt with
};

// Bereite and Uebernehme of one job: every entry written, or nothing.
bool EntpackeSicher(const TZipPaket& paket, const QList<int>& eintraege, const QString& ziel,
                    const QString& wurzel, QString& fehler,
                    const TEntpackFortschritt& fortschritt = {});

// The online folder of a package checked and spelt for this disk: it must name "AddOn\..." or
// "RennBildschirm\..." (first part in any letter case, at least one folder below it, no ".."
// step, not absolute). `relativ` becomes e.g. "AddOn/Tools", `istAddOn` tells which of the two.
bool PruefeOnlineDir(const QString& onlineDir, QString& relativ, bool& istAddOn);

// Reads the entry as a package's "Version.xml" without writing into the data folder (the
// texts as TAddOnRBSManager::ReadVersionXML gives them). False with a German reason.
// `arbeitsOrdner` (may be empty: a temporary one of its own) is an existing folder the entry
// may be written to for reading.
bool LiesVersionXmlAusZip(const TZipPaket& paket, int index, QString& version, QString& entwickler,
                          QString& build, QString& onlineDir, QString& schnellstart,
                          QString& fehler, const QString& arbeitsOrdner = {});
