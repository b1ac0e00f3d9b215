// Fixture of the race control tests: a temporary data folder with the master database and
// its penalty catalogue, settings in a temporary file, fresh race records of an analogue
// track of three lanes (Anna, Bernd, Carla with the codes 1..3) and an empty points list.
#pragma once

#include "common/TempDataFolder.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "race/UStrafPunkteFahrerList.h"

#include <gtest/gtest.h>

class RennleitungTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Ordner.VerbindeDataModul2()) << Ordner.Fehler().toStdString();
        ErzeugeRegHelper(Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        ErzeugeLkData();
        ErzeugeStrafPunkteFahrerList();
        tTimerData& t = *TimerData;
        t.CourseTyp = 0;
        t.CountOfSlots = 3;
        const char* namen[] = {"", "Anna", "Bernd", "Carla"};
        for (int s = 1; s <= 3; ++s) {
            t.Spuren[s] = s;
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QString::fromUtf8(namen[s]);
            FahrerData[s].FullName = FahrerData[s].FahrerName + QStringLiteral(" Muster");
            FahrzeugData[s].FahrzeugName = QStringLiteral("Wagen %1").arg(s);
        }
        for (const auto& [name, punkte] :
             {std::pair{"Abdrängen", 3}, std::pair{"CHAOS SLOT Auslöser", 1},
              std::pair{"Chaos Slot verursacht", 2}, std::pair{"Zu schnell in der Box", 1}})
            ASSERT_TRUE(DataModul2->ExecStamm(
                "INSERT INTO StrafpunkteItems (Name, Strafpunkte) VALUES (:Name, :Punkte)",
                {{"Name", QString::fromUtf8(name)}, {"Punkte", punkte}}));
    }
    void TearDown() override
    {
        FreigebeStrafPunkteFahrerList();
        FreigebeLkData();
        FreigebeRegHelper();
    }

    static void Rennstatus(quint8 status) { TimerData->RennStatus = status; }

    TTempDataFolder Ordner;
};
