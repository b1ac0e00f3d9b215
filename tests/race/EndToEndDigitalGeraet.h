// The digital timing devices of the end-to-end race tests: the Control Unit or the lap counter,
// emulated on a pseudo-terminal behind the program's real unit objects and threads, entered as
// the track's timing device; the cars pass the finish line by their codes. With them the
// fixture's start and end of a race on a timing device and the lap rows the cars' timers give.
#pragma once

#include "RennScreenTest.h"

#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/cu/UCuVerbindungsWache.h"
#include "devices/emulators/CuPtyEmulator.h"
#include "statistics/UStatistikModul.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

enum class tE2EGeraet { Box, ControlUnit, Rundenzaehler };

// How the message of a failed device names it.
inline QString GeraeteNameInMeldung(tE2EGeraet geraet)
{
    switch (geraet) {
    case tE2EGeraet::Box:
        return QStringLiteral("USB");
    case tE2EGeraet::ControlUnit:
        return QStringLiteral("Carrera CU 30352");
    case tE2EGeraet::Rundenzaehler:
        break;
    }
    return QStringLiteral("C-Rundenzähler 30342");
}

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

    bool IstBox() const { return m_Geraet == tE2EGeraet::Box; }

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
    // the race clock held them as a line that may have restarted. Returns the unit's time the
    // passes count from.
    uint32_t Fahre(std::vector<std::pair<uint32_t, int>> passe) const
    {
        TCuEinheit& unit = Emulator->Einheit();
        const uint32_t t0 = unit.Uhr();
        std::sort(passe.begin(), passe.end());
        for (const auto& [ms, kode] : passe)
            unit.Durchfahrt(kode, 1, t0 + ms);
        return t0;
    }

    // The unit's emulator anew under a port name of the test's own, a link in `ordner` that goes
    // with the unplugging and comes back when the unit is plugged back under that name; the
    // machine's ports list it while it is plugged in. Call through ASSERT_NO_FATAL_FAILURE after
    // the device is entered in `liste`.
    void EigenerPort(const QString& ordner, TDevList& liste)
    {
        const bool rz = m_Geraet == tE2EGeraet::Rundenzaehler;
        const QString port = ordner + QStringLiteral("ttyLapwerkCU");
        Emulator = std::make_unique<TCuPtyEmulator>(
            rz ? tCuGeraeteArt::Rundenzaehler : tCuGeraeteArt::ControlUnit, port);
        ASSERT_TRUE(Emulator->Laeuft()) << Emulator->Fehler().toStdString();
        if (rz)
            Emulator->Einheit().SetzeVersion("3101");
        SetzePort(port, liste);
        ControlUnit->Seriell().SetzePortListe([this] {
            std::lock_guard lock(m_PfadSperre);
            return m_Pfad.isEmpty() ? QStringList() : QStringList{m_Pfad};
        });
    }

    // The machine's ports list the unit's terminal wherever it is plugged in now (on its
    // device path now, and where AnsteckenAnderswo plugs it).
    void PortListeAmEmulator()
    {
        {
            std::lock_guard lock(m_PfadSperre);
            m_Pfad = Emulator->Pfad();
        }
        ControlUnit->Seriell().SetzePortListe([this] {
            std::lock_guard lock(m_PfadSperre);
            return QStringList{m_Pfad};
        });
    }
    // Plugged back on another device path, which the machine's ports list; the program is not
    // told. Call through ASSERT_NO_FATAL_FAILURE.
    void AnsteckenAnderswo()
    {
        ASSERT_TRUE(Emulator->Anstecken(false)) << Emulator->Fehler().toStdString();
        std::lock_guard lock(m_PfadSperre);
        m_Pfad = Emulator->Pfad();
    }

    // Unplugged: gone from the machine's ports.
    void Abstecken()
    {
        Emulator->Abstecken();
        std::lock_guard lock(m_PfadSperre);
        m_Pfad.clear();
    }

    // Plugged back on another device path, or on the port name it had (`gleicherPfad`), which
    // the program is told as the user would enter it. Call through ASSERT_NO_FATAL_FAILURE.
    void Anstecken(bool gleicherPfad, TDevList& liste)
    {
        ASSERT_TRUE(Emulator->Anstecken(gleicherPfad)) << Emulator->Fehler().toStdString();
        SetzePort(gleicherPfad ? Emulator->Symlink() : Emulator->Pfad(), liste);
    }

    std::unique_ptr<TCuPtyEmulator> Emulator;

private:
    void SetzePort(const QString& port, TDevList& liste)
    {
        {
            std::lock_guard lock(m_PfadSperre);
            m_Pfad = port;
        }
        CU_SchreibeCuComPort(port);
        for (int i = 0; i < liste.Count(); ++i)
            if (liste.GetDevice(i)->DeviceType == dtCRz30342)
                liste.GetDevice(i)->ComPort = port;
    }

    tE2EGeraet m_Geraet = tE2EGeraet::Box;
    std::mutex m_PfadSperre;
    QString m_Pfad;
};

// The lap rows Anna (car 1) and Bernd (car 2) should have, "driver|lap|time": the differences of
// each car's counted pass timers.
inline QStringList RundenAusTimern(const std::vector<uint32_t> (&timer)[3])
{
    QStringList r;
    const QString namen[] = {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")};
    for (int k = 1; k <= 2; ++k)
        for (std::size_t i = 1; i < timer[k].size(); ++i)
            r << QStringLiteral("%1|%2|%3").arg(namen[k]).arg(i).arg(timer[k][i] - timer[k][i - 1]);
    return r;
}

// A race through the race window on a timing device: the statistics helper stores the results
// without asking; at the end the window closes as the user closes it, the wait for a lost unit
// is the program's again, and the device's objects go last (BeendeGeraet), after the fixture's
// own end.
class GeraeteRennenTest : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
    }
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        CU_AusfallMs = CU_AusfallStandardMs;
        FreigebeStatistikHelper();
        RennScreenTest::TearDown();
        BeendeGeraet();
    }

    virtual void BeendeGeraet() = 0;
};
