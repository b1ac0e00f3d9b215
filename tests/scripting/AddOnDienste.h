// The add-on runtime's services for a test, made in the program's order and freed in reverse:
// the shipped script catalogue, the variable store, the IO configuration, with packages also
// the add-on input variables and the add-on and race-screen manager, and the runtime itself.
// Use it as a member reset in TearDown before the test's own surroundings go.
#pragma once

#include "ScriptApiUmgebung.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"

#include <optional>

class TAddOnDienste
{
public:
    explicit TAddOnDienste(bool mitPaketen = false) : m_MitPaketen(mitPaketen)
    {
        SetzeGeliefertenScriptKatalog();
        ErzeugefsVariablenManager();
        if (m_MitPaketen)
            ErzeugefsAddOnEingabeVariablen();
        ErzeugefsConfigManager();
        ErzeugeEventThreadManager();
        if (m_MitPaketen)
            ErzeugeAddOnRBSManager();
    }
    ~TAddOnDienste()
    {
        if (m_MitPaketen)
            FreigebeAddOnRBSManager();
        FreigebeEventThreadManager();
        FreigebefsConfigManager();
        if (m_MitPaketen)
            FreigebefsAddOnEingabeVariablen();
        FreigebefsVariablenManager();
        FreigebeScriptKatalog();
    }
    TAddOnDienste(const TAddOnDienste&) = delete;
    TAddOnDienste& operator=(const TAddOnDienste&) = delete;

private:
    bool m_MitPaketen;
};
