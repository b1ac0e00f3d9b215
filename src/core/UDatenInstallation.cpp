/*
 * Prepares a data folder for the program and settles which race screen the main monitor starts
 * with. InstalliereDatenOrdner works in an order in which later steps lean on earlier ones: paths,
 * folders, databases, shipped files and sounds, and last the race screen, which needs a connected
 * database. The first step that fails leaves its reason in Fehler and ends the run; what was
 * created before stays. The default screen reaches the user by two routes: written into a stored
 * session by SetzeStandardRennBildschirm, or set in memory by LadeStartSession when there is none.
 */
#include "core/UDatenInstallation.h"

#include "core/UDatabase2.h"
#include "core/UDatabase2Schema.h"
#include "core/UDatenPfade.h"
#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "race/URennScreenWahl.h"
#include "sound/UStandardSounds.h"

#include <QDir>

namespace {

// The session's group of the race screens and the main monitor's entry in it.
const char* const InstRennenGruppe = "sessionScreenAuswahlR";
const char* const InstScreenName0 = "ScreenName0";

} // namespace

bool SetzeStandardRennBildschirm(const QSqlDatabase& stamm, bool* gesetzt, QString* fehler)
{
    if (gesetzt)
        *gesetzt = false;
    TObjectDB store(stamm);
    const QString name = QLatin1String(AktuelleSessionName);
    QString text;
    store.Laden(otRennSession, name, text);
    // Only the error text tells a failed read from a session that was never stored; in both cases
    // text may be empty.
    if (!store.LetzterFehler().isEmpty()) {
        if (fehler)
            *fehler = store.LetzterFehler();
        return false;
    }
    // Without a stored session the program's first start chooses the shipped screen itself: a
    // session written here would have to hold every value (a missing number reads as 0).
    if (text.isEmpty())
        return true;
    TXMLHelper xml;
    if (!xml.LoadXML(text)) {
        // A session the program cannot read either is left to the program's own report.
        return true;
    }
    pugi::xml_node wurzel = xml.Dokument().document_element();
    pugi::xml_node gruppe = wurzel.child(InstRennenGruppe);
    if (!gruppe)
        gruppe = wurzel.append_child(InstRennenGruppe);
    pugi::xml_node eintrag = gruppe.child(InstScreenName0);
    // A name of blanks counts as empty and is replaced, while any other name ends the call with
    // gesetzt still false.
    if (eintrag && !QString::fromUtf8(eintrag.text().get()).trimmed().isEmpty())
        return true;
    if (!eintrag)
        eintrag = gruppe.append_child(InstScreenName0);
    eintrag.text().set(RennBildschirmStandard.toUtf8().constData());
    // The whole parsed document goes back, so the session's other values are stored as they were
    // read.
    if (!store.SpeichernXML(otRennSession, name, xml)) {
        if (fehler)
            *fehler = store.LetzterFehler();
        return false;
    }
    if (gesetzt)
        *gesetzt = true;
    return true;
}

bool LadeStartSession()
{
    if (TObjRennSession().LadeAktuelleSession())
        return true;
    // Changes the record in memory only, nothing is stored. A screen name already there is kept.
    if (GlobalData && GlobalData->Session.sessionScreenAuswahlR.ScreenName[0].trimmed().isEmpty())
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = RennBildschirmStandard;
    return false;
}

TDatenInstallation InstalliereDatenOrdner(const QString& quelle, const QString& programmPfad)
{
    TDatenInstallation e;
    const TDatenPfadErgebnis pfadErgebnis = ErmittleDatenPfade(programmPfad);
    // A broken settings file stops the run before anything is created: Pfade then holds the
    // default folders, and the installation would land in a place the user did not choose.
    if (!pfadErgebnis.Fehler.isEmpty()) {
        e.Fehler = pfadErgebnis.Fehler;
        return e;
    }
    const TDatenPfade& pfade = pfadErgebnis.Pfade;
    e.Ausgaben << QStringLiteral("Datenverzeichnis %1").arg(pfade.DatenPfad);

    if (!LegeDatenOrdnerAn(pfade.DatenPfad, &e.Fehler))
        return e;

    const QString art = pfade.Datenbank.Art;
    // The loop below treats every kind but "mysql" as SQLite, so an unknown one must be refused
    // here. Letter case counts: "MySQL" is refused.
    if (art != QLatin1String("sqlite") && art != QLatin1String("mysql")) {
        e.Fehler = QStringLiteral("Unbekannter Datenbanktyp \"%1\" in ExtendedKonfig.xml").arg(art);
        return e;
    }
    for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
        const QString datenbank = QLatin1String(name);
        const QString schema = SchemaDatei(quelle, datenbank);
        // The SQLite path, such as "<DatenPfad>database.sqlite/lwv2stamm", lies in a folder that
        // LegeDatenOrdnerAn made above.
        const TAnlegeErgebnis a =
            art == QLatin1String("mysql")
                ? LegeMySqlDatenbankAn(pfade.Datenbank, datenbank, schema, &e.Fehler)
                : LegeSqliteDatenbankAn(pfade.DatenPfad + QStringLiteral("database.sqlite/") +
                                            datenbank,
                                        schema, &e.Fehler);
        if (a == TAnlegeErgebnis::Fehler)
            return e;
        e.Ausgaben << QStringLiteral("Datenbank %1 %2").arg(
            datenbank, a == TAnlegeErgebnis::Angelegt ? QStringLiteral("angelegt")
                                                      : QStringLiteral("vorhanden"));
    }

    const int kopiert =
        KopiereFehlendeDateien(quelle + QStringLiteral("/Datenordner"), pfade.DatenPfad, &e.Fehler);
    // Only a negative count is a failure; 0 is normal when the files are already there or the
    // source folder is missing.
    if (kopiert < 0)
        return e;
    e.Ausgaben << QStringLiteral("%1 Dateien kopiert").arg(kopiert);

    const int sounds = LegeStandardSoundsAn(pfade.DatenPfad + QStringLiteral("Sounds"), &e.Fehler);
    if (sounds < 0)
        return e;
    e.Ausgaben << QStringLiteral("%1 Standard-Sounds angelegt").arg(sounds);

    const int beimProgramm = KopiereFehlendeDateien(quelle + QStringLiteral("/Programmordner"),
                                                    pfade.ProgrammPfad, &e.Fehler);
    if (beimProgramm < 0)
        return e;
    e.Ausgaben << QStringLiteral("%1 Dateien beim Programm kopiert").arg(beimProgramm);

    // The race screen of a fresh install: the program connects (and upgrades) the databases as
    // at its start.
    TDataModul2 modul;
    // Settings and folder must be set before Verbinden(), as the local module starts without the
    // program-wide values.
    modul.Einstellungen = pfade.Datenbank;
    modul.DatenPfad = pfade.DatenPfad;
    if (!modul.Verbinden()) {
        e.Fehler = QStringLiteral("Datenbank nicht erreichbar: ") + modul.LetzterFehler();
        return e;
    }
    bool gesetzt = false;
    if (!SetzeStandardRennBildschirm(modul.ZConnection(), &gesetzt, &e.Fehler))
        return e;
    if (gesetzt)
        e.Ausgaben << QStringLiteral("Rennbildschirm %1 gewählt").arg(RennBildschirmStandard);
    return e;
}
