// The start centre's single-race page set up as the race tests start their races: the track,
// the race screen "Test" chosen through the screen dialog's hook, Anna and Bernd with their
// cars on the first two rows.
#pragma once

#include "common/TempDataFolder.h"
#include "common/TestRennbahnDaten.h"
#include "core/UDatenPfade.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/UXMLWriter.h"
#include "statistics/UStatistikModul.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrRennen2.h"
#include "race/ui/FrStartRennen.h"
#include "screens/ui/FrScreenAuswahl.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

// The program's helpers and data as the main window's race tests start from: logs, the XML
// writer, the data folder, speech through the stand-in engine, the test tracks with their
// drivers and cars, the statistics. Call through ASSERT_NO_FATAL_FAILURE.
inline void ProgrammdatenFuerRennen(const TTempDataFolder& ordner)
{
    ErzeugeLogFileHelper();
    ErzeugeXMLWriter();
    UebernehmeDatenPfade(ordner.Pfade());
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("SprachEngine"), QStringLiteral("2"));
    QString fehler;
    ASSERT_TRUE(TestRennbahnDaten::Fuelle(&fehler)) << fehler.toStdString();
    ErzeugeStatistikHelper();
}

// Call through ASSERT_NO_FATAL_FAILURE.
inline void WaehleTestRennen(TFrameRennen2& seite, const QString& bahn)
{
    seite.FrameStartRennen->cbRennbahn->setCurrentText(bahn);
    ASSERT_EQ(GlobalData->Rennbahn.RennbahnName, bahn);
    TFrameScreenAuswahl* rennen = seite.FrameRennbildschirm->ScreenAuswahlR;
    rennen->HoleNeuenScreen = [] { return QStringLiteral("Test"); };
    rennen->btnAuswahl->click();
    const QString fahrer[] = {QStringLiteral("Anna"), QStringLiteral("Bernd")};
    for (int n = 1; n <= 2; ++n) {
        TFrameAuswahlOneFahrer* z = seite.FrameAuswahlFahrer->Zeilen[std::size_t(n)];
        z->SetzeFahrer(fahrer[n - 1]);
        z->SetzeFahrzeug(fahrer[n - 1] + QStringLiteral(" Wagen"));
        ASSERT_EQ(z->FahrerText(), fahrer[n - 1]);
    }
}
