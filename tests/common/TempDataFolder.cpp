/*
 * Builds a throwaway installation in the constructor, where each step relies on the ones before it
 * and the first failure ends the work with its reason in m_Fehler. An empty m_Fehler is therefore
 * the sole sign of success, to be checked before the paths or databases are used. Connecting takes
 * its settings from the configuration file written here, through Pfade(), instead of from the path
 * helpers.
 */
#include "common/TempDataFolder.h"

#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "scripting/UScriptKatalog.h"

#include <QDir>
#include <QFile>

TTempDataFolder::TTempDataFolder()
{
    if (!m_Dir.isValid()) {
        m_Fehler = QStringLiteral("Kein temporärer Ordner: ") + m_Dir.errorString();
        return;
    }
    if (!QDir().mkpath(ProgrammPfad())) {
        m_Fehler = QStringLiteral("Programmordner nicht angelegt");
        return;
    }
    QFile konfig(ProgrammPfad() + QLatin1String(ExtendedKonfigDateiName));
    if (!konfig.open(QIODevice::WriteOnly)) {
        m_Fehler = konfig.errorString();
        return;
    }
    // The relative path leads from Programm/ to its sibling Daten/, so it must keep matching
    // DatenPfad().
    konfig.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items>\n  <AppDataPath>../Daten"
                 "</AppDataPath>\n  <database>sqlite</database>\n</items>\n");
    // Flushes the buffered text, so that Pfade() later finds the complete file.
    konfig.close();
    // The installer puts the script API catalogue beside the program.
    const QString katalog = QLatin1String(ScriptKatalogDateiName);
    if (!QFile::copy(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/") + katalog,
                     ProgrammPfad() + katalog)) {
        m_Fehler = QStringLiteral("Katalog der Script-Funktionen nicht kopiert");
        return;
    }

    if (!LegeDatenOrdnerAn(DatenPfad(), &m_Fehler))
        return;
    const QString quelle = QStringLiteral(LW_SHIPPED_DATA_DIR);
    const struct
    {
        QString Datei;
        const char* Name;
    } datenbanken[] = {{StammDatei(), "lwv2stamm"}, {StatistikDatei(), "lwv2statistik"}};
    for (const auto& db : datenbanken) {
        if (LegeSqliteDatenbankAn(db.Datei, SchemaDatei(quelle, QLatin1String(db.Name)),
                                  &m_Fehler) != TAnlegeErgebnis::Angelegt) {
            // A result other than Angelegt may come without a message; left empty, m_Fehler would
            // make IstBereit() return true.
            if (m_Fehler.isEmpty())
                m_Fehler = QStringLiteral("Datenbank nicht angelegt: ") + db.Datei;
            return;
        }
    }
}

TTempDataFolder::~TTempDataFolder()
{
    // Runs before the member m_Dir is destroyed, so the module goes before its database files do.
    if (m_DataModulErzeugt)
        FreigebeDataModul2();
}

QString TTempDataFolder::ProgrammPfad() const
{
    return m_Dir.path() + QStringLiteral("/Programm/");
}

QString TTempDataFolder::DatenPfad() const
{
    return m_Dir.path() + QStringLiteral("/Daten/");
}

QString TTempDataFolder::StammDatei() const
{
    return DatenPfad() + QStringLiteral("database.sqlite/lwv2stamm");
}

QString TTempDataFolder::StatistikDatei() const
{
    return DatenPfad() + QStringLiteral("database.sqlite/lwv2statistik");
}

TDatenPfade TTempDataFolder::Pfade() const
{
    return ErmittleDatenPfade(ProgrammPfad()).Pfade;
}

bool TTempDataFolder::Verbinde(TDataModul2& modul) const
{
    const TDatenPfade pfade = Pfade();
    modul.Einstellungen = pfade.Datenbank;
    modul.DatenPfad = pfade.DatenPfad;
    return modul.Verbinden();
}

bool TTempDataFolder::VerbindeDataModul2()
{
    if (!DataModul2) {
        ErzeugeDataModul2();
        // Set before connecting, so a module whose connection fails is still freed; one that
        // already existed is redirected here but stays its creator's to free.
        m_DataModulErzeugt = true;
    }
    return Verbinde(*DataModul2);
}
