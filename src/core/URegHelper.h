// Settings that belong to the user's PC rather than to the database: window placement,
// splitters, list columns, the Control Unit port, the speech engine, the skin, device waits.
//
// Stored with QSettings in one INI file under the user's config folder. Keys are written as
// registry-style paths relative to the user's root ("Software\LapwerkV2\Einstellungen", a
// leading "\" is ignored) and become INI group paths ("Software/LapwerkV2/Einstellungen").
// Value names may hold "\" and "/"; they are encoded so that they stay one name.
// Every value is stored as text: integers as decimal digits, booleans as "true"/"false".
//
// Reading follows one pattern: the caller puts its default into the variable and calls a Read
// operation, which changes the variable only when a valid value is stored.
//
// Reads come from a table of the file's values that is read once and kept: a read looks its
// value up there, whatever the length of the file. Before each read the file's state (its
// identity, size and change times) is compared with the one the table was read from, so that a
// file written by another instance or by hand is read again at the next read. A file changed
// so lately that a further change could leave its change time as it is (a file system's clock
// ticks in steps) is read again at every read until it is older than that. The instance's own
// writes go into the table as they reach the file.
//
// Threading: mostly the window thread; device code may read while opening devices. The table
// is guarded by a lock of its own; every write works through its own QSettings object on a copy
// of the file, and the writes of all instances take turns.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <mutex>

class QSettings;

// The program's settings key.
inline const QString RegKeyEinstellungen = QStringLiteral("Software\\LapwerkV2\\Einstellungen");

// Root of a key. Only the current user's settings exist here; other roots read as empty.
enum class TRegRoot { CurrentUser, LocalMachine };

class TRegHelper
{
public:
    // datei: the INI file; empty means StandardDatei().
    explicit TRegHelper(const QString& datei = QString());
    // "<user config folder>/Lapwerk-ZT/registry.ini"
    static QString StandardDatei();
    QString Datei() const { return m_Datei; }

    // Each returns true when it changed the variable. ReadString keeps the variable for a
    // missing or empty value; ReadInteger for a missing value or one that is not a 32-bit
    // decimal integer; ReadBool unless the value is exactly "true" or "false".
    bool ReadString(const QString& key, const QString& name, QString& text) const;
    bool ReadInteger(const QString& key, const QString& name, int& wert) const;
    bool ReadBool(const QString& key, const QString& name, bool& wert) const;
    // Checks once per instance, before the first write, that the file can be read. One that
    // cannot (no access, not an INI file QSettings can parse) is copied to "Backup/" beside it
    // before anything is written over it, and the user is told in German that it could not be
    // read (the box is queued to the window thread's event loop, so at start it appears once
    // the program's windows can show it). When the copy fails, nothing is written to the file.
    // Returns that note; empty when the file is readable or missing.
    // First the copies a cut-off write left beside the file are cleared away, never mixed in:
    // one that was read back whole takes the place of a missing or unreadable file (logged),
    // every other one is removed (logged); a running process's copies are left to it.
    QString PruefeLesbarkeit();

    // True when the value reached the file; a refused write (full disk, no access) is written
    // to the system log.
    bool WriteString(const QString& key, const QString& name, const QString& text);
    bool WriteInteger(const QString& key, const QString& name, int wert);
    bool WriteBool(const QString& key, const QString& name, bool wert);

    // Deletes the subkey name of key, or every subkey when name is "*". When key has no
    // subkeys left afterwards, key itself goes too, values included. False when key does not
    // exist or a deletion failed; a name that is not a subkey changes nothing.
    bool DeleteSubKey(const QString& key, const QString& name);

    // Clears liste and fills it with the strings of a string-list value, up to the first empty
    // one. A key that does not exist is no error. False with a text in fehler when the value is
    // missing ("Cannot Read MULTI_SZ Value/Kann den MULTI_SZ Wert nicht lesen...") or not a
    // string list ("Stringlist expected/ String Liste erwartet...").
    bool ReadMultiSZ(TRegRoot root, const QString& key, const QString& name, QStringList& liste,
                     QString* fehler = nullptr) const;

    // How long after a change of the file its state counts as unsure (above). Tests that give
    // each change a change time of its own set 0.
    static constexpr qint64 StandardUnsicherNs = 2'000'000'000;
    qint64 UnsicherNs = StandardUnsicherNs;

    // The INI group path of a key, and the stored form of a value name.
    static QString GruppenPfad(const QString& key);
    static QString KodiereName(const QString& name);

private:
    bool Geschrieben(bool ok, const QString& grund, const QString& name) const;

    // What identifies a state of the file: another writer's rename gives another inode, a
    // rewrite in place another size or change time.
    struct tDateiStand
    {
        bool Da = false;
        quint64 Geraet = 0;
        quint64 Knoten = 0;
        qint64 Groesse = 0;
        qint64 GeaendertNs = 0;
        qint64 StatusNs = 0;
        bool operator==(const tDateiStand&) const = default;
    };
    static tDateiStand Stand(const QString& datei);
    // The stored value of the key's name (null when missing), from the table; the caller holds
    // m_TabelleSperre.
    QVariant Wert(const QString& key, const QString& name) const;
    // The table current with the file (read again when it changed or its state is not sure).
    void Aktualisiere() const;
    // The table's name of a value, as QSettings normalises it.
    QString Schluessel(const QString& key, const QString& name) const;
    // After a write under m_TabelleSperre: the value into the table when the file held what the
    // table held before it, else the table is read again at the next read.
    void NachSchreiben(const tDateiStand& vorher, const QString& schluessel, const QVariant* wert);

    QString m_Datei;
    std::once_flag m_Geprueft;
    QString m_LeseFehler;          // the note of PruefeLesbarkeit
    bool m_NichtSchreiben = false; // unreadable and not copied: left as it is

    mutable std::mutex m_TabelleSperre;
    mutable QHash<QString, QVariant> m_Werte;  // by "group/name" as QSettings names them
    mutable QHash<QString, QString> m_Gruppen; // key -> its group path, as asked for
    mutable tDateiStand m_Stand;               // of the file the table was read from
    mutable bool m_Gelesen = false;
    mutable bool m_Unsicher = false; // read so soon after a change that its state may hide one
};

// The program-wide instance; nullptr before ErzeugeRegHelper and after FreigebeRegHelper.
// ErzeugeRegHelper checks at once that the file can be read (PruefeLesbarkeit).
extern TRegHelper* RegHelper;
void ErzeugeRegHelper(const QString& datei = QString());
void FreigebeRegHelper();

// Plain routines over RegHelper (they do nothing, or give the empty text or the default,
// while no instance exists).
bool RegSchreibeString(const QString& key, const QString& name, const QString& text);
// The text of the value, empty when it is missing.
QString RegLeseString(const QString& key, const QString& name);
// The value as integer; vorgabe when it is missing or not an integer.
int RegLeseInteger(const QString& key, const QString& name, int vorgabe);
