// Prepares the data folder of the program beside which it is installed: creates the folder and
// its sub-folders, creates the two databases where they are missing ("database.sqlite/" files
// for the kind "sqlite", the schema in a 0-byte file found there, tables in empty server
// databases for "mysql") and copies the shipped files of data/Datenordner/ where the user has
// no file of that name, and those of data/Programmordner/ (the variable help) beside the
// program, and writes the program's own default sounds into "Sounds" where they are missing.
// Nothing else that exists is changed. Run by `make install-data` and `make run`.
//
//   lapwerk-install-data [--quelle <shipped data folder>] [--programm-pfad <program folder>]
#include "core/UDatabase2Schema.h"
#include "core/UDatenPfade.h"
#include "sound/UStandardSounds.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

void Ausgabe(const QString& text)
{
    std::fprintf(stdout, "lapwerk-install-data: %s\n", qUtf8Printable(text));
}

int Fehler(const QString& text)
{
    std::fprintf(stderr, "lapwerk-install-data: %s\n", qUtf8Printable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lapwerk-ZT"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption quelleOpt(QStringLiteral("quelle"),
                                       QStringLiteral("Ordner der ausgelieferten Daten"),
                                       QStringLiteral("ordner"), StandardQuellOrdner());
    const QCommandLineOption programmOpt(
        QStringLiteral("programm-pfad"), QStringLiteral("Programmordner (mit ExtendedKonfig.xml)"),
        QStringLiteral("ordner"), QCoreApplication::applicationDirPath());
    parser.addOption(quelleOpt);
    parser.addOption(programmOpt);
    parser.process(app);
    const QString quelle = QDir(parser.value(quelleOpt)).absolutePath();
    const QString programm = QDir(parser.value(programmOpt)).absolutePath();

    const TDatenPfadErgebnis ergebnis = ErmittleDatenPfade(programm);
    if (!ergebnis.Fehler.isEmpty())
        return Fehler(ergebnis.Fehler);
    const TDatenPfade& pfade = ergebnis.Pfade;
    Ausgabe(QStringLiteral("Datenverzeichnis %1").arg(pfade.DatenPfad));

    QString fehler;
    if (!LegeDatenOrdnerAn(pfade.DatenPfad, &fehler))
        return Fehler(fehler);

    const QString art = pfade.Datenbank.Art;
    if (art != QLatin1String("sqlite") && art != QLatin1String("mysql"))
        return Fehler(
            QStringLiteral("Unbekannter Datenbanktyp \"%1\" in ExtendedKonfig.xml").arg(art));
    for (const char* name : {"lwv2stamm", "lwv2statistik"}) {
        const QString datenbank = QLatin1String(name);
        const QString schema = SchemaDatei(quelle, datenbank);
        const TAnlegeErgebnis e =
            art == QLatin1String("mysql")
                ? LegeMySqlDatenbankAn(pfade.Datenbank, datenbank, schema, &fehler)
                : LegeSqliteDatenbankAn(pfade.DatenPfad + QStringLiteral("database.sqlite/") +
                                            datenbank,
                                        schema, &fehler);
        if (e == TAnlegeErgebnis::Fehler)
            return Fehler(fehler);
        Ausgabe(QStringLiteral("Datenbank %1 %2")
                    .arg(datenbank, e == TAnlegeErgebnis::Angelegt ? QStringLiteral("angelegt")
                                                                   : QStringLiteral("vorhanden")));
    }

    const int kopiert =
        KopiereFehlendeDateien(quelle + QStringLiteral("/Datenordner"), pfade.DatenPfad, &fehler);
    if (kopiert < 0)
        return Fehler(fehler);
    Ausgabe(QStringLiteral("%1 Dateien kopiert").arg(kopiert));

    const int sounds = LegeStandardSoundsAn(pfade.DatenPfad + QStringLiteral("Sounds"), &fehler);
    if (sounds < 0)
        return Fehler(fehler);
    Ausgabe(QStringLiteral("%1 Standard-Sounds angelegt").arg(sounds));

    const int beimProgramm = KopiereFehlendeDateien(quelle + QStringLiteral("/Programmordner"),
                                                    pfade.ProgrammPfad, &fehler);
    if (beimProgramm < 0)
        return Fehler(fehler);
    Ausgabe(QStringLiteral("%1 Dateien beim Programm kopiert").arg(beimProgramm));
    return 0;
}
