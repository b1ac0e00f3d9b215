// Test fixture for the start centre's frames: a session with its settings file and the driver
// and car cache of 30 drivers and 25 cars.
#pragma once

#include "core/SessionUmgebung.h"
#include "core/UDBCache.h"
#include "core/URegHelper.h"

class SessionMitCache : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        SessionUmgebung::SetUp();
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("registry.ini"));
        ErzeugeDBCache(30, 25);
    }
    void TearDown() override
    {
        FreigebeDBCache();
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }
};
