// Prepares the data folder of the program beside which it is installed: creates the folder and
// its sub-folders, creates the two databases where they are missing ("database.sqlite/" files
// for the kind "sqlite", the schema in a 0-byte file found there, tables in empty server
// databases for "mysql") and copies the shipped files of data/Datenordner/ where the user has
// no file of that name, and those of data/Programmordner/ (the variable help) beside the
// program, writes the program's own default sounds into "Sounds" where they are missing;
// where the current race session names no race screen for the main monitor, the
// shipped default screen becomes the chosen one (core/UDatenInstallation.h). Nothing else that
// exists is changed. Run by `make install-data` and `make run`.
//
//   lapwerk-install-data [--quelle <shipped data folder>] [--programm-pfad <program folder>]
#include "core/UDatabase2Schema.h"
#include "core/UDatenInstallation.h"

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

    const TDatenInstallation ergebnis = InstalliereDatenOrdner(quelle, programm);
    for (const QString& zeile : ergebnis.Ausgaben)
        Ausgabe(zeile);
    if (!ergebnis.Fehler.isEmpty())
        return Fehler(ergebnis.Fehler);
    return 0;
}
