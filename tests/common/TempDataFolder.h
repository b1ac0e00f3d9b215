// Test fixture: a temporary program folder and data folder, as on a freshly installed machine.
//
//   <tmp>/Programm/ExtendedKonfig.xml   names the data folder ("AppDataPath" = <tmp>/Daten)
//   <tmp>/Programm/LapwerkScriptKatalog.txt   the shipped script API catalogue
//   <tmp>/Daten/                       the data folder with its sub-folders
//   <tmp>/Daten/database.sqlite/lwv2stamm, lwv2statistik   made from the shipped schema
//
// Everything is removed when the fixture goes. Use it on the test's main thread.
#pragma once

#include "core/UDatenPfade.h"

#include <QString>
#include <QTemporaryDir>

class TDataModul2;

class TTempDataFolder
{
public:
    TTempDataFolder();
    ~TTempDataFolder();
    TTempDataFolder(const TTempDataFolder&) = delete;
    TTempDataFolder& operator=(const TTempDataFolder&) = delete;

    // False when the folder or a database could not be made; Fehler() says why.
    bool IstBereit() const { return m_Fehler.isEmpty(); }
    QString Fehler() const { return m_Fehler; }

    QString ProgrammPfad() const; // ends with "/"
    QString DatenPfad() const;    // ends with "/"
    QString StammDatei() const;
    QString StatistikDatei() const;
    // The folders and database settings as the program would fix them from ProgrammPfad().
    TDatenPfade Pfade() const;

    // Points `modul` at this data folder (kind "sqlite") and connects it.
    bool Verbinde(TDataModul2& modul) const;
    // Creates the program-wide DataModul2 when there is none, points it at this folder and
    // connects it. A DataModul2 created here is freed again by the destructor.
    bool VerbindeDataModul2();

private:
    QTemporaryDir m_Dir;
    QString m_Fehler;
    bool m_DataModulErzeugt = false;
};
