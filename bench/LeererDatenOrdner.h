// A freshly installed, empty data folder for the benchmarks that run the program's own start:
// "ExtendedKonfig.xml" in the program folder names "../Daten" (SQLite), and the install step
// puts the shipped data there.
#pragma once

#include "core/UDatabase2Schema.h"
#include "core/UDatenInstallation.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

// Creates the program folder and installs the data folder beside it; false (with the reason on
// stderr) when either fails.
inline bool LegeLeerenDatenOrdnerAn(const QString& programmPfad)
{
    QDir().mkpath(programmPfad);
    QFile konfig(programmPfad + QStringLiteral("/ExtendedKonfig.xml"));
    if (!konfig.open(QIODevice::WriteOnly))
        return false;
    konfig.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items>\n"
                 "  <AppDataPath>../Daten</AppDataPath>\n  <database>sqlite</database>\n"
                 "</items>\n");
    konfig.close();
    const TDatenInstallation installation =
        InstalliereDatenOrdner(StandardQuellOrdner(), programmPfad);
    if (!installation.Fehler.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(installation.Fehler));
        return false;
    }
    return true;
}
