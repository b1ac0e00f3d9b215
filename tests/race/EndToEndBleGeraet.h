// The Control Unit over Bluetooth LE for the end-to-end race tests: an emulated unit behind the
// fake Bluetooth LE kit in place of QtBluetooth, under the program's real link, driver and
// threads, found through "CuComPort" = "BTLEAPP" and entered as the digital track's timing
// device (with its start lights, fuel and pit lane). The pairing agent's bus is one that is
// not there, so no test reaches the machine's BlueZ.
#pragma once

#include "EndToEndDigitalGeraet.h"

#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/cu/UCuVerbindungsWache.h"
#include "devices/emulators/FakeBleKit.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <memory>
#include <mutex>
#include <vector>

class TBleCuGeraet
{
public:
    TBleCuGeraet() : m_Ble(std::make_shared<TFakeBle>(m_Einheit)) {}

    void Starte()
    {
        ErzeugeControlUnit(m_Ble->Fabrik());
        ControlUnit->Seriell().SetzePortListe([] { return QStringList(); });
        ControlUnit->Btle().KopplungsBus = QStringLiteral("unix:path=/gibt/es/nicht/bus");
        ErzeugeCarreraCu();
        ErzeugeCarreraRz();
        CU_SchreibeCuComPort(CuBtleWert);
    }

    void Beende()
    {
        FreigebeCarreraRz();
        FreigebeCarreraCu();
        FreigebeControlUnit();
    }

    // The unit as the timing device of `liste`, reconnected when its link ends; its start
    // lights run the start when `startampel` is set (else the race window's own do).
    void TrageEin(TDevList& liste, bool startampel) const
    {
        GlobalData->RunTime.CUBahn = true;
        GlobalData->RunTime.ZeitQuelle = dtCCU30352;
        TDevice* cu = liste.AddDevice(dtCCU30352, -1);
        cu->SetzeCUTankOptionen();
        cu->ReconnectCOMPort = true;
        tCu30352& o = GlobalData->Cu30352;
        o.CCU_Startampel = startampel && cu->CCU_Startampel;
        o.CCU_TankInhalt = cu->CCU_TankInhalt;
        o.CCU_BoxengassePit = cu->CCU_BoxengassePit;
    }

    TCuEinheit& Einheit() { return m_Einheit; }
    TFakeBle& Ble() { return *m_Ble; }

private:
    TCuEinheit m_Einheit;
    std::shared_ptr<TFakeBle> m_Ble;
};

// A race over the unit: the cars pass on the unit's clock and every timer is kept, so that the
// stored laps can be checked to the unit's millisecond.
class EndToEndBleRennen : public GeraeteRennenTest
{
protected:
    void SetUp() override
    {
        GeraeteRennenTest::SetUp();
        Geraet.Starte();
        DigitaleBahn();
    }
    void BeendeGeraet() override { Geraet.Beende(); }

    TCuEinheit& Unit() { return Geraet.Einheit(); }
    TFakeBle& Ble() { return Geraet.Ble(); }

    static qint32 Runden(int slot)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[slot].Runde;
    }
    static tSlotData Slot(int s)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[s];
    }

    // A car passes now, on the unit's clock; `zaehlt` off: the pass is not expected to count
    // (its answer was lost on the link).
    void Pass(int kode, bool zaehlt = true)
    {
        const uint32_t t = Unit().Ereignis(kode, 1);
        m_Letzter[kode] = t;
        if (zaehlt)
            m_Timer[kode].push_back(t);
    }
    // The unit's clock reaches `ms` after the car's last pass (a lap is longer than the
    // track's SecurityTime).
    bool WarteUnitUhr(int kode, uint32_t ms)
    {
        const uint32_t ziel = m_Letzter[kode] + ms;
        return WarteBis([&] { return Unit().Uhr() >= ziel; });
    }
    // Both cars' start pass and first lap, read as they happen. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void StartUndErsteRunde()
    {
        Pass(1);
        Pass(2);
        ASSERT_TRUE(WarteUnitUhr(1, 1500));
        Pass(1);
        Pass(2);
        ASSERT_TRUE(WarteBis([] { return Runden(1) == 1 && Runden(2) == 1; }))
            << Runden(1) << " " << Runden(2);
    }
    // Both cars drive on until each has three laps counted. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void FahreDreiRunden()
    {
        while (m_Timer[1].size() < 4 || m_Timer[2].size() < 4)
            for (int k = 1; k <= 2; ++k) {
                if (m_Timer[k].size() >= 4)
                    continue;
                ASSERT_TRUE(WarteUnitUhr(k, 1500));
                Pass(k);
            }
    }
    // Waits until a poll found the unit's queue empty: a pass made now is read as it happens.
    bool WarteLeereAbfrage()
    {
        if (!WarteBis([this] { return Unit().Wartend() == 0; }))
            return false;
        const int polls = Unit().Polls();
        return WarteBis([&] { return Unit().Polls() > polls + 1; });
    }

    // The lap rows the drivers should have: the differences of the counted timers.
    QStringList Erwartet() const { return RundenAusTimern(m_Timer); }
    // The race's stored laps equal Erwartet(); waits for them to be written.
    void PruefeRunden()
    {
        QStringList runden;
        EXPECT_TRUE(WarteBis([&] {
            runden =
                StatistikZeilen("Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID "
                                "= (Select max(ID) from EinzelRundenDef where RennMode = 'r') "
                                "order by Fahrer, Runden");
            return runden == Erwartet();
        })) << runden.join(' ').toStdString()
            << " / " << Erwartet().join(' ').toStdString() << "\n"
            << LogZeilen().join('\n').toStdString();
    }
    bool RennenBeendet()
    {
        return WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; });
    }

    TBleCuGeraet Geraet;
    std::vector<uint32_t> m_Timer[3];
    uint32_t m_Letzter[3] = {};
};
