// The digital timing devices of the end-to-end race tests: the Control Unit or the lap counter,
// emulated on a pseudo-terminal behind the program's real unit objects and threads, entered as
// the track's timing device; the cars pass the finish line by their codes.
#pragma once

#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

enum class tE2EGeraet { Box, ControlUnit, Rundenzaehler };

class TDigitalesGeraet
{
public:
    // The unit objects and the emulated device of kind `geraet` (nothing for the box). Call
    // through ASSERT_NO_FATAL_FAILURE.
    void Starte(tE2EGeraet geraet)
    {
        m_Geraet = geraet;
        if (geraet == tE2EGeraet::Box)
            return;
        ErzeugeControlUnit();
        ControlUnit->Seriell().SetzePortListe([] { return QStringList(); });
        ErzeugeCarreraCu();
        ErzeugeCarreraRz();
        const bool rz = geraet == tE2EGeraet::Rundenzaehler;
        Emulator = std::make_unique<TCuPtyEmulator>(rz ? tCuGeraeteArt::Rundenzaehler
                                                       : tCuGeraeteArt::ControlUnit);
        ASSERT_TRUE(Emulator->Laeuft()) << Emulator->Fehler().toStdString();
        if (rz)
            Emulator->Einheit().SetzeVersion("3101");
        CU_SchreibeCuComPort(Emulator->Pfad());
    }

    void Beende()
    {
        if (m_Geraet == tE2EGeraet::Box)
            return;
        FreigebeCarreraRz();
        FreigebeCarreraCu();
        FreigebeControlUnit();
        Emulator.reset();
    }

    // The device as the track's timing device in `liste`; the Control Unit's start lights
    // leave the start to the race window's own.
    void TrageEin(TDevList& liste) const
    {
        if (m_Geraet == tE2EGeraet::Rundenzaehler) {
            GlobalData->RunTime.ZeitQuelle = dtCRz30342;
            liste.AddDevice(dtCRz30342, -1)->ComPort = Emulator->Pfad();
        } else if (m_Geraet == tE2EGeraet::ControlUnit) {
            GlobalData->RunTime.CUBahn = true;
            GlobalData->RunTime.ZeitQuelle = dtCCU30352;
            liste.AddDevice(dtCCU30352, -1)->SetzeCUTankOptionen();
            GlobalData->Cu30352.CCU_Startampel = 0;
        }
    }

    // The cars pass the line: (ms from the unit's time now, car code), in any order. The unit
    // reports each pass when it happens, as on a track: passes handed over before their time
    // (timers ahead of the unit's clock, several in one batch) are no pass a unit reports, and
    // the race clock held them as a line that may have restarted.
    void Fahre(std::vector<std::pair<uint32_t, int>> passe) const
    {
        TCuEinheit& unit = Emulator->Einheit();
        const uint32_t t0 = unit.Uhr();
        std::sort(passe.begin(), passe.end());
        for (const auto& [ms, kode] : passe)
            unit.Durchfahrt(kode, 1, t0 + ms);
    }

    std::unique_ptr<TCuPtyEmulator> Emulator;

private:
    tE2EGeraet m_Geraet = tE2EGeraet::Box;
};
