// The program's folders and database settings, fixed once at start.
//
// The program folder is the folder of the executable; the driver folder is "Treiber" in it; the
// data folder comes from the optional file "ExtendedKonfig.xml" beside the program ("AppDataPath")
// or is the common data folder + "Lapwerk-V2/". The same file names the database kind and the
// MySQL server. Every folder text uses "/" and ends with "/" (the driver folder has no trailing
// "/": callers append "/<name>").
//
// BestimmeDatenPfade is the pure rule (no file access); ErmittleDatenPfade reads the file and
// applies it. Both may be called from any thread; UebernehmeDatenPfade writes the program-wide
// objects and belongs to the start-up on the main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Database settings of the data module, taken from "ExtendedKonfig.xml".
struct TDatenbankEinstellungen
{
    QString Art = QStringLiteral("sqlite"); // "sqlite" or "mysql"; anything else is refused at
                                            // connect time (letter case counts)
    QString Benutzer;                       // "database_user"
    QString Passwort;                       // "database_pw"; never logged
    int Port = 0;                           // "database_port"; 0 = the driver's default
    QString Host;                           // "database_host"
};

// The six values of "ExtendedKonfig.xml" as read from the file (texts as they stand).
struct TExtendedKonfigWerte
{
    QString AppDataPath;
    QString Database;
    QString DatabaseUser;
    QString DatabasePw;
    int DatabasePort = 0;
    QString DatabaseHost;
};

struct TDatenPfade
{
    QString ProgrammPfad; // ends with "/"
    QString TreiberPfad;  // ProgrammPfad + "Treiber"
    QString DatenPfad;    // ends with "/"
    TDatenbankEinstellungen Datenbank;
};

// Name of the settings file beside the program.
inline constexpr const char* ExtendedKonfigDateiName = "ExtendedKonfig.xml";

// The folder rules. `programmPfad` is the program folder (with or without trailing "/");
// `konfig` the values of "ExtendedKonfig.xml" or nothing when the file is missing;
// `allgemeinerDatenOrdner` the common data folder the default data folder lies in.
//
// "AppDataPath" ("\" read as "/"): an absolute text is the data folder; a text beginning with
// "../" is taken from the program folder's parent; any other relative text is taken from the
// program folder. An empty or missing "AppDataPath" gives the default data folder while the
// file's database values still apply. Without the file the kind is "sqlite".
TDatenPfade BestimmeDatenPfade(const QString& programmPfad,
                               const std::optional<TExtendedKonfigWerte>& konfig,
                               const QString& allgemeinerDatenOrdner);

// The common data folder (QStandardPaths::GenericDataLocation), without trailing "/".
QString AllgemeinerDatenOrdner();

// Reads "ExtendedKonfig.xml". Returns nothing when the file does not exist. A file that cannot
// be read or is not well-formed XML gives nothing as well and a German message in `fehler`.
std::optional<TExtendedKonfigWerte> LeseExtendedKonfig(const QString& datei, QString* fehler);

// Result of fixing the folders from the program folder: the folders, plus an error text when
// "ExtendedKonfig.xml" exists but is broken (then the folders are those of a missing file and
// the caller must not go on as if the user's settings applied).
struct TDatenPfadErgebnis
{
    TDatenPfade Pfade;
    QString Fehler;
};
TDatenPfadErgebnis ErmittleDatenPfade(const QString& programmPfad);

// "Datenbanktyp: sqlite", or "Datenbanktyp: " + kind + " " + host for any other kind.
QString DatenbankLabelText(const TDatenbankEinstellungen& einstellungen);

// The folders the program keeps below the data folder.
QStringList DatenUnterordner();

// Creates "Downloads" in the data folder when missing; errors are ignored.
void LegeDownloadsAn(const QString& datenPfad);

// Creates the data folder and every folder of DatenUnterordner() that is missing. Returns false
// with a German message when one cannot be created.
bool LegeDatenOrdnerAn(const QString& datenPfad, QString* fehler);

// Copies every file below `quellOrdner` to the same relative path below `datenPfad` where that
// file is missing; existing files are never overwritten. Returns the number of copied files, or
// -1 with a message when a copy failed (files copied before stay).
int KopiereFehlendeDateien(const QString& quellOrdner, const QString& datenPfad, QString* fehler);

// Writes the folders into the program-wide objects that exist (the log helper's data folder,
// the data module's settings and data folder). Main thread, during start-up.
void UebernehmeDatenPfade(const TDatenPfade& pfade);
