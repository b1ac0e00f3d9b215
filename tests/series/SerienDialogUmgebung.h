// Test fixture of the series dialogs: the program's service objects over a temporary data
// folder with the test tracks and drivers, the series objects and the driver cache. Dialogs
// shown through ZeigeSerienDialogModal run the test's function instead of a loop.
#pragma once

#include "common/TestRennbahnDaten.h"
#include "core/ProgrammUmgebung.h"
#include "core/UDBCache.h"
#include "series/USerie.h"
#include "series/ui/SerienDialogModal.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <functional>

class SerienDialogUmgebung : public ::testing::Test
{
protected:
    SerienDialogUmgebung()
    {
        QString fehler;
        EXPECT_TRUE(TestRennbahnDaten::Fuelle(&fehler)) << fehler.toStdString();
        ErzeugeSerienObjekte();
        ErzeugeDBCache(30, 25);
        m_AlterDialog = SetzeSerienDialogModal([this](QDialog& d) {
            ++Dialoge;
            if (ImDialog)
                ImDialog(d);
            return d.result();
        });
    }
    ~SerienDialogUmgebung() override
    {
        SetzeSerienDialogModal(std::move(m_AlterDialog));
        FreigebeRennbahnDevList();
        FreigebeDBCache();
        FreigebeSerienObjekte();
    }

    static TSerie& AktuelleSerie() { return *GlobalData->SerieDaten.AktuelleSerie; }

    TProgrammUmgebung m_Umgebung{true};
    // What the user does while a series dialog is open (it ends it with a button).
    std::function<void(QDialog&)> ImDialog;
    int Dialoge = 0;

private:
    std::function<int(QDialog&)> m_AlterDialog;
};
