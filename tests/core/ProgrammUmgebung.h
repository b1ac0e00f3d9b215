// Test fixture for windows of the program: the service objects the main window and the centres
// need, over a temporary data folder (TTempDataFolder) and a temporary settings file. Messages
// go to the recorder (no box is shown), the speech engine is off.
//
// Use it on the test's main thread; it frees everything it created.
#pragma once

#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDatabase2.h"
#include "core/UDatenPfade.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "devices/URoundData.h"

#include <QTemporaryDir>

class TProgrammUmgebung
{
public:
    // verbinden: connect DataModul2 now (the main window connects it itself).
    explicit TProgrammUmgebung(bool verbinden)
    {
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
        ErzeugeLogFileHelper();
        ErzeugeRegHelper(m_Einstellungen.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        ErzeugeXMLWriter();
        ErzeugeExtendedKonfig();
        ErzeugeDataModul2();
        ErzeugeRoundDataHelper();
        UebernehmeDatenPfade(Daten.Pfade());
        RegSchreibeString(RegKeyEinstellungen, QStringLiteral("SprachEngine"), QStringLiteral("2"));
        if (verbinden)
            DataModul2->Verbinden();
    }
    ~TProgrammUmgebung()
    {
        FreigebeRennbahnDevList(); // the loaded track's device list, as the program ends
        FreigebeRoundDataHelper();
        FreigebeDataModul2();
        FreigebeExtendedKonfig();
        FreigebeXMLWriter();
        FreigebeLkData();
        FreigebeRegHelper();
        FreigebeLogFileHelper();
        LoescheAufgezeichneteMeldungen();
    }
    TProgrammUmgebung(const TProgrammUmgebung&) = delete;
    TProgrammUmgebung& operator=(const TProgrammUmgebung&) = delete;

    bool IstBereit() const { return Daten.IstBereit() && m_Einstellungen.isValid(); }

    TTempDataFolder Daten;

private:
    QTemporaryDir m_Einstellungen;
};
