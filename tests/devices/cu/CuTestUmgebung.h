// Test fixture of the Control Unit link: settings and logs in a temporary folder (the Control
// Unit log switched on), and a TControlUnit whose Bluetooth LE side is the fake kit serving
// an emulated unit.
#pragma once

#include "CuLogOrdner.h"
#include "devices/cu/UControlUnit.h"
#include "devices/emulators/CuPtyEmulator.h"
#include "devices/emulators/FakeBleKit.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

class CuTestUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Ordner.Richte(true));
        Ble = std::make_shared<TFakeBle>(BleEinheit);
        Cu = NeueControlUnit();
        // No test scans the machine's own serial ports.
        Cu->Seriell().SetzePortListe([this] {
            ++Scans;
            return PortListe;
        });
        CUErsterRennstart = true;
    }
    void TearDown() override
    {
        Cu.reset();
        m_Ordner.Raeume();
    }

    // A Control Unit whose Bluetooth LE side is the fake kit. The fake unit reports every step
    // of the link and the tests' stand-in BlueZ answers the pairing agent, so the link waits
    // for them far beyond the program's limits: a starved machine under the sanitizers is not
    // taken for a silent unit or bus. A test that lets one of these limits run out (a silent
    // unit, a silent bus) sets the program's own value for it (tCuBtleFristen{}).
    std::unique_ptr<TControlUnit> NeueControlUnit() const
    {
        auto cu = std::make_unique<TControlUnit>(Ble->Fabrik());
        tCuBtleFristen& f = cu->Btle().Fristen;
        f.VerbindenMs = f.GattMs = f.VersionMs = f.AntwortMs = f.KopplungMs = AttrappenFristMs;
        return cu;
    }
    static constexpr int AttrappenFristMs = 60000;

    static void SetzeCuComPort(const QString& wert) { CU_SchreibeCuComPort(wert); }
    static QString CuComPort() { return CU_LeseCuComPort(); }
    QString Meldung() const { return Cu->LetzteMeldung(); }
    QString CuLog() const { return m_Ordner.CuLog(); }
    QString SystemLog() const { return m_Ordner.SystemLog(); }

    TCuEinheit BleEinheit;
    std::shared_ptr<TFakeBle> Ble;
    std::unique_ptr<TControlUnit> Cu;
    QStringList PortListe;
    int Scans = 0;

private:
    TCuLogOrdner m_Ordner;
};

// Milliseconds a call took.
template <typename F> long long DauerMs(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}
