// Test fixture for script hosts: the program's records with a temporary data folder (its
// "AddOn/Lib" include folder made), the shipped catalogue as the program's catalogue, and
// messages going to the recorder. Use it on the test's main thread.
#pragma once

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "scripting/UScriptKatalog.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The shipped catalogue as the program's catalogue, as the main window reads it at start.
inline void SetzeGeliefertenScriptKatalog()
{
    auto k = std::make_shared<TScriptKatalog>();
    QString fehler;
    EXPECT_TRUE(LeseScriptKatalog(QStringLiteral(LW_SHIPPED_DATA_DIR "/Programmordner/") +
                                      QLatin1String(ScriptKatalogDateiName),
                                  *k, &fehler))
        << fehler.toStdString();
    SortiereScriptKatalog(*k);
    SetzeScriptKatalog(std::move(k));
}

struct TScriptApiUmgebung
{
    TScriptApiUmgebung()
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = Daten.path() + QLatin1Char('/');
        QDir().mkpath(GlobalData->DatenPfad + QStringLiteral("AddOn/Lib"));
        SetzeGeliefertenScriptKatalog();
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
    }
    ~TScriptApiUmgebung()
    {
        LoescheAufgezeichneteMeldungen();
        FreigebeScriptKatalog();
        FreigebeLkData();
    }
    TScriptApiUmgebung(const TScriptApiUmgebung&) = delete;
    TScriptApiUmgebung& operator=(const TScriptApiUmgebung&) = delete;

    QTemporaryDir Daten;
};
