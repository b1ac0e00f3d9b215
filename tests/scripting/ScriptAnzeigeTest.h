// Fixture of the tests of script forms: the add-on runtime's surroundings with the program's
// own display of script forms installed (forms become real windows on the window thread).
#pragma once

#include "AddOnLaufzeitTest.h"
#include "scripting/ui/UScriptAnzeigeFenster.h"

class ScriptAnzeigeTest : public AddOnLaufzeitTest
{
protected:
    void SetUp() override
    {
        AddOnLaufzeitTest::SetUp();
        InstalliereScriptAnzeige(&Anzeige);
    }
    void TearDown() override
    {
        AddOnLaufzeitTest::TearDown();
        InstalliereScriptAnzeige(nullptr);
    }

    TScriptAnzeigeFenster Anzeige;
};
