// Fixture of the Control Unit driver tests: the kernel fixture's records and recording
// environment, a Control Unit (or lap counter, or sensor rail) emulator on a pseudo-terminal
// opened through the real serial link, the driver over it, and a clock of the test's own for
// the cycles that the tests run one by one.
#pragma once

#include "CuLogOrdner.h"
#include "common/WarteBis.h"
#include "devices/KernelTest.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraCuThread.h"
#include "devices/cu/UCarreraRz.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

// Polls the condition until it holds (true) or `ms` have passed (false), for the thread tests.
class CarreraCuTest : public KernelTest
{
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_Ordner.Richte(true));
    }
    void TearDown() override
    {
        Abbau();
        m_Ordner.Raeume();
        KernelTest::TearDown();
    }

    // A running training on a track timed by the device of that kind: drivers on slots 1..n
    // with the car (or lane) codes 1..n; the device's options as the track load copies them.
    // With `symlink` the link opens the device by that path, which a later emulator can take
    // over (a line that comes back under the same path).
    void Aufbau(tCuGeraeteArt art, int anzahlSlots = 4, const QString& symlink = QString())
    {
        Emu = std::make_unique<TCuPtyEmulator>(art, symlink);
        ASSERT_TRUE(Emu->Laeuft()) << Emu->Fehler().toStdString();
        if (art == tCuGeraeteArt::Rundenzaehler)
            Emu->Einheit().SetzeVersion("3101");
        Link = std::make_unique<TControlUnit>(tBleKitFabrik{});
        Link->Seriell().SetzePortListe([] { return QStringList(); });
        const QString pfad = symlink.isEmpty() ? Emu->Pfad() : symlink;
        ASSERT_TRUE(Link->OeffneSeriell(pfad, false)) << Link->LetzteMeldung().toStdString();
        Treiber = std::make_unique<TCarreraCu>(*Link);

        const int typ = art == tCuGeraeteArt::ControlUnit     ? dtCCU30352
                        : art == tCuGeraeteArt::Rundenzaehler ? dtCRz30342
                                                              : dtFunkAnalog;
        Bahn(typ == dtFunkAnalog ? 0 : 1, anzahlSlots);
        GlobalData->RunTime.CUBahn = typ == dtCCU30352;
        GlobalData->RunTime.ZeitQuelle = quint8(typ);
        Dev = Geraet(typ);
        if (typ == dtCCU30352)
            CU = Dev;
        for (int s = 1; s <= anzahlSlots; ++s)
            Fahrer(s, s, QStringLiteral("Fahrer %1").arg(s));
        tCu30352& o = GlobalData->Cu30352;
        o.CCU_TankInhalt = Dev->CCU_TankInhalt;
        o.CCU_BoxengassePit = Dev->CCU_BoxengassePit;
        o.CCU_Postower = Dev->CCU_Postower;
        GlobalData->Session.OptionenRennen.cbTankSimulationEin = true;
        Sitzung(rnTraining);
        Status(rsLaeuft, 0);
    }

    // Cars of slots get the values the program sets (speed `geschw`, brake `brems`, fuel).
    void Werte(int slot, int geschw, int brems, int tank = 12)
    {
        tControlCenterCU& cu = FahrzeugData[slot].ControlCenterCU;
        cu.CUWerteSetztLapwerk = true;
        cu.CUGeschwindigkeit = geschw;
        cu.CUBremse = brems;
        cu.CUTankInhalt = tank;
    }

    tCarreraCuZyklusOptionen Uhr()
    {
        tCarreraCuZyklusOptionen o;
        o.Uhr = [this] { return Ms; };
        o.Schlafe = [this](int ms) { Ms += ms; };
        return o;
    }
    // The cycles stepped on the test's clock. The emulated device answers at once, so a silent
    // line's poll need not wait the port's full read time-out (a second a poll) for nothing.
    void KurzeAntwortFrist() { Link->Seriell().SetzeAntwortFrist(SchrittAntwortFristMs); }
    static constexpr int SchrittAntwortFristMs = 400;
    TCarreraCuZyklus& Zyklus()
    {
        if (!m_Zyklus) {
            KurzeAntwortFrist();
            m_Zyklus = std::make_unique<TCarreraCuZyklus>(*Treiber, *Dev, Uhr());
        }
        return *m_Zyklus;
    }
    TCarreraRzZyklus& RzZyklus()
    {
        if (!m_RzZyklus) {
            KurzeAntwortFrist();
            tCarreraRzZyklusOptionen o;
            o.Uhr = [this] { return Ms; };
            o.Schlafe = [this](int ms) { Ms += ms; };
            m_RzZyklus = std::make_unique<TCarreraRzZyklus>(*Treiber, *Dev, o);
        }
        return *m_RzZyklus;
    }

    int32_t Jetzt() const
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Jetzt;
    }
    // The programming words the unit received with this command.
    int Worte(int befehl, int adresse = -1) const
    {
        int n = 0;
        for (const tCuEmpfangenesWort& w : Emu->Einheit().Datenworte())
            n += w.Befehl == befehl && (adresse < 0 || w.Adresse == adresse) ? 1 : 0;
        return n;
    }
    QString CuLog() const { return m_Ordner.CuLog(); }
    void LeereCuLog() { m_Ordner.LeereCuLog(); }
    // A file in the test's data folder (where the logs go).
    QString DatenDatei(const QString& name) const { return m_Ordner.Datei(name); }
    QString SystemLog() const { return m_Ordner.SystemLog(); }

    // Everything of the last Aufbau, driver before link before emulator.
    void Abbau()
    {
        m_Zyklus.reset();
        m_RzZyklus.reset();
        Treiber.reset();
        Link.reset();
        Emu.reset();
        Dev = nullptr;
        Ms = 0;
    }

    int64_t Ms = 0; // the test's PC millisecond counter
    std::unique_ptr<TCuPtyEmulator> Emu;
    std::unique_ptr<TControlUnit> Link;
    std::unique_ptr<TCarreraCu> Treiber;
    TDevice* Dev = nullptr;

private:
    TCuLogOrdner m_Ordner;
    std::unique_ptr<TCarreraCuZyklus> m_Zyklus;
    std::unique_ptr<TCarreraRzZyklus> m_RzZyklus;
};
