/*
 * Works out the program, driver and data folders, creates and fills the data folder, and hands the
 * result to the program-wide objects. ErmittleDatenPfade reads the settings file through
 * LeseExtendedKonfig and passes the values, or nothing, to BestimmeDatenPfade, which applies the
 * rules without touching the disk. A broken file still yields folders, so callers have to look at
 * Fehler before using them. UebernehmeDatenPfade comes last and reaches only the objects that
 * exist by then.
 */
#include "core/UDatenPfade.h"

#include "core/UDatabase2.h"
#include "core/UDateiUtils.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// "/a/b/../c/" -> "/a/c/"; keeps the trailing "/".
QString Bereinigt(const QString& pfad)
{
    // cleanPath drops the trailing separator, so it is put back; the root "/" already ends in one
    // and stays as it is.
    return MitEndSchraegstrich(QDir::cleanPath(pfad));
}

// The folder that holds `ordner` ("/Rennen/Zeit/" -> "/Rennen/"); the root stays the root.
QString ElternOrdner(const QString& ordner)
{
    QString ohne = ordner;
    // Trailing separators go first, otherwise the search below would find the last one and return
    // the folder itself. "/Rennen/Zeit/" becomes "/Rennen/Zeit", the last "/" is at index 7, and
    // left(8) gives "/Rennen/". The size check keeps the root from becoming empty.
    while (ohne.size() > 1 && ohne.endsWith(QLatin1Char('/')))
        ohne.chop(1);
    const qsizetype pos = ohne.lastIndexOf(QLatin1Char('/'));
    if (pos < 0)
        return ordner;
    return ohne.left(pos + 1);
}

QString StandardDatenPfad(const QString& allgemeinerDatenOrdner)
{
    return MitEndSchraegstrich(allgemeinerDatenOrdner) + QStringLiteral("Lapwerk-V2/");
}

} // namespace

TDatenPfade BestimmeDatenPfade(const QString& programmPfad,
                               const std::optional<TExtendedKonfigWerte>& konfig,
                               const QString& allgemeinerDatenOrdner)
{
    TDatenPfade e;
    e.ProgrammPfad = MitEndSchraegstrich(programmPfad);
    e.TreiberPfad = e.ProgrammPfad + QStringLiteral("Treiber");

    if (konfig) {
        // Only an empty kind falls back to "sqlite"; any other text is passed on unchecked for the
        // caller to refuse.
        e.Datenbank.Art = konfig->Database.isEmpty() ? QStringLiteral("sqlite") : konfig->Database;
        e.Datenbank.Benutzer = konfig->DatabaseUser;
        e.Datenbank.Passwort = konfig->DatabasePw;
        e.Datenbank.Port = konfig->DatabasePort;
        e.Datenbank.Host = konfig->DatabaseHost;

        // The file is written by hand, often copied from a Windows machine.
        QString text = konfig->AppDataPath.trimmed();
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!text.isEmpty()) {
            // The separator is added before the tests so that a bare ".." becomes "../" and is
            // taken from the parent folder like "../Daten".
            text = MitEndSchraegstrich(text);
            if (text.startsWith(QLatin1Char('/')))
                e.DatenPfad = Bereinigt(text);
            else if (text.startsWith(QLatin1String("../")))
                e.DatenPfad = Bereinigt(ElternOrdner(e.ProgrammPfad) + text.mid(3));
            else if (QDir::isAbsolutePath(text))
                e.DatenPfad = Bereinigt(text);
            else
                e.DatenPfad = Bereinigt(e.ProgrammPfad + text);
        }
    }

    // Reached without a settings file as well as with a blank AppDataPath.
    if (e.DatenPfad.isEmpty())
        e.DatenPfad = StandardDatenPfad(allgemeinerDatenOrdner);
    return e;
}

QString AllgemeinerDatenOrdner()
{
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // writableLocation returns an empty text when the system cannot name a location.
    if (ordner.isEmpty())
        ordner = QDir::homePath() + QStringLiteral("/.local/share");
    return ordner;
}

std::optional<TExtendedKonfigWerte> LeseExtendedKonfig(const QString& datei, QString* fehler)
{
    // fehler stays untouched here, which is how callers tell a missing file, which is fine, from a
    // broken one.
    if (!QFileInfo::exists(datei))
        return std::nullopt;

    TXMLHelper xml;
    if (!xml.LoadFromFile(datei)) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\n%2")
                          .arg(datei, xml.Fehlertext());
        return std::nullopt;
    }

    TExtendedKonfigWerte w;
    xml.GetValue(QStringLiteral("AppDataPath"), w.AppDataPath);
    xml.GetValue(QStringLiteral("database"), w.Database);
    xml.GetValue(QStringLiteral("database_user"), w.DatabaseUser);
    xml.GetValue(QStringLiteral("database_pw"), w.DatabasePw);
    xml.GetValue(QStringLiteral("database_host"), w.DatabaseHost);
    // The return value decides: a port that is missing or not a number becomes 0.
    if (!xml.GetValueInt(QStringLiteral("database_port"), w.DatabasePort))
        w.DatabasePort = 0;
    return w;
}

TDatenPfadErgebnis ErmittleDatenPfade(const QString& programmPfad)
{
    TDatenPfadErgebnis e;
    const QString datei =
        MitEndSchraegstrich(programmPfad) + QLatin1String(ExtendedKonfigDateiName);
    const auto konfig = LeseExtendedKonfig(datei, &e.Fehler);
    // Computed even after a read error; konfig is then empty and the default folders result, with
    // the message in e.Fehler.
    e.Pfade = BestimmeDatenPfade(programmPfad, konfig, AllgemeinerDatenOrdner());
    return e;
}

QString DatenbankLabelText(const TDatenbankEinstellungen& einstellungen)
{
    if (einstellungen.Art == QLatin1String("sqlite"))
        return QStringLiteral("Datenbanktyp: sqlite");
    return QStringLiteral("Datenbanktyp: ") + einstellungen.Art + QLatin1Char(' ') +
           einstellungen.Host;
}

QStringList DatenUnterordner()
{
    // Relative names without a leading "/", since LegeDatenOrdnerAn appends them to the data
    // folder. "database.sqlite", "Sounds" and "Backup" are also written out where they are used,
    // so a rename must be made there too.
    return {QStringLiteral("database.sqlite"),
            QStringLiteral("Bilder"),
            QStringLiteral("Bilder/FahrerLib"),
            QStringLiteral("Bilder/FahrzeugLib"),
            QStringLiteral("Flaggen"),
            QStringLiteral("Skins"),
            QStringLiteral("Sounds"),
            QStringLiteral("RennBildschirm"),
            QStringLiteral("RennBildschirm/Anwender"),
            QStringLiteral("DruckVorlagen"),
            QStringLiteral("DruckVorlagen/EinfachesRennen"),
            QStringLiteral("DruckVorlagen/Serie"),
            QStringLiteral("AddOn"),
            QStringLiteral("AddOn/Lib"),
            QStringLiteral("Online"),
            QStringLiteral("Backup"),
            QStringLiteral("Downloads")};
}

void LegeDownloadsAn(const QString& datenPfad)
{
    QDir().mkpath(MitEndSchraegstrich(datenPfad) + QStringLiteral("Downloads"));
}

bool LegeDatenOrdnerAn(const QString& datenPfad, QString* fehler)
{
    const QString basis = MitEndSchraegstrich(datenPfad);
    QStringList ordner{basis};
    for (const QString& unter : DatenUnterordner())
        ordner << basis + unter;
    for (const QString& o : ordner) {
        // A plain file of the same name is not skipped; mkpath then fails and the message names
        // the path.
        if (QFileInfo(o).isDir())
            continue;
        if (!QDir().mkpath(o)) {
            if (fehler)
                *fehler = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(o);
            return false;
        }
    }
    return true;
}

int KopiereFehlendeDateien(const QString& quellOrdner, const QString& datenPfad, QString* fehler)
{
    const QDir quelle(quellOrdner);
    if (!quelle.exists())
        return 0;
    const QString ziel = MitEndSchraegstrich(datenPfad);
    int kopiert = 0;
    // Hidden files are included, so shipped dot files are copied too.
    QDirIterator it(quelle.absolutePath(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString datei = it.next();
        // The path below the source folder is kept: "<quelle>/Skins/a.png" goes to
        // "<datenPfad>/Skins/a.png".
        const QString zielDatei = ziel + quelle.relativeFilePath(datei);
        // Checked first because QFile::copy refuses an existing target, which would turn a file
        // the user already has into a failure.
        if (QFileInfo::exists(zielDatei))
            continue;
        // The result is not needed: without the folder the copy below fails and reports the target
        // path.
        QDir().mkpath(QFileInfo(zielDatei).absolutePath());
        if (!QFile::copy(datei, zielDatei)) {
            if (fehler)
                *fehler = QStringLiteral("Die Datei \"%1\" kann nicht nach \"%2\" kopiert werden.")
                              .arg(datei, zielDatei);
            return -1;
        }
        ++kopiert;
    }
    return kopiert;
}

void UebernehmeDatenPfade(const TDatenPfade& pfade)
{
    // Objects that do not exist yet are passed over and not caught up later, so they have to be
    // created before this call.
    if (GlobalData) {
        GlobalData->ProgrammPfad = pfade.ProgrammPfad;
        GlobalData->TreiberPfad = pfade.TreiberPfad;
        GlobalData->DatenPfad = pfade.DatenPfad;
    }
    if (LogFileHelper)
        LogFileHelper->SetzeDatenPfad(pfade.DatenPfad);
    // Folder deletion is confined to the data folder.
    SetzeLoeschWurzel(pfade.DatenPfad);
    if (DataModul2) {
        DataModul2->Einstellungen = pfade.Datenbank;
        DataModul2->DatenPfad = pfade.DatenPfad;
    }
}
