// Test fixture of the box layer: an emulator installed as the program's transport and the
// log files in a temporary folder.
#pragma once

#include "BoxEmulator.h"
#include "common/LogUmleitung.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UUSBZugriff.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

// The box read-cycle thread's failing passes in a row and its error state (the race window
// watches it), read under the kernel's lock.
inline int32_t UsbFehlerInFolge()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->USBFehlerInFolge;
}

inline int32_t UsbFehlerStatus()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->USBFehlerStatus;
}

class UsbTestUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_Ordner.path());
        auto emulator = std::make_unique<TBoxEmulator>();
        Emu = emulator.get();
        ErzeugeUsbZugriff(std::move(emulator));
    }
    void TearDown() override
    {
        FreigebeUsbZugriff();
        FreigebeLogFileHelper();
    }

    // Adds boxes of the given types and opens them into slots 0..
    void Boxen(std::initializer_list<uint8_t> typen)
    {
        for (uint8_t typ : typen)
            Emu->NeueBox(typ);
        ASSERT_EQ(USB_Enumeriere(), static_cast<int>(typen.size()));
    }

    QStringList LogZeilen(const QString& datei = QStringLiteral("LogSystem.txt")) const
    {
        return QString::fromUtf8(LiesLogDatei(m_Ordner.filePath(datei)))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TBoxEmulator* Emu = nullptr;

private:
    QTemporaryDir m_Ordner;
};

// One event as the kernel saw it.
struct tGesehenesEreignis
{
    int Geraet = -1;    // list position
    uint64_t Timer = 0; // box timer extended across its wrap
    int32_t Zeit = 0;   // EreignisZeit
    int32_t Jetzt = 0;  // TimerData->Jetzt
    uint8_t Code = 0;   // EreignisCode
    uint8_t Port1 = 0;  // Eingaenge[0]

    bool operator==(const tGesehenesEreignis&) const = default;
};

// Stands in for the kernel: records every cycle. Any thread.
class TAufzeichnendeSenke final : public TUsbZyklusSenke
{
public:
    TAufzeichnendeSenke() { m_Ereignisse.reserve(100000); }

    void Zyklus(TDevice& d, const tRingEintrag& e) override
    {
        tGesehenesEreignis g;
        g.Geraet = d.ListIndex;
        g.Timer = e.Timer;
        g.Zeit = d.EreignisZeit;
        g.Jetzt = TimerData->Jetzt;
        g.Code = d.EreignisCode;
        g.Port1 = d.Eingaenge[0].load();
        {
            std::lock_guard lock(m_Mutex);
            if (m_Ereignisse.size() < m_Ereignisse.capacity())
                m_Ereignisse.push_back(g);
        }
        m_Bedingung.notify_all();
    }

    std::vector<tGesehenesEreignis> Ereignisse()
    {
        std::lock_guard lock(m_Mutex);
        return m_Ereignisse;
    }
    // Events that are not idle records: these tests give every sensor event a digital value.
    std::vector<tGesehenesEreignis> Sensorereignisse()
    {
        std::vector<tGesehenesEreignis> r;
        for (const tGesehenesEreignis& e : Ereignisse())
            if (e.Code != 0)
                r.push_back(e);
        return r;
    }
    // Waits until `n` sensor events were seen; false after `ms`.
    bool WarteAufSensorereignisse(std::size_t n, int ms)
    {
        std::unique_lock lock(m_Mutex);
        return m_Bedingung.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            std::size_t k = 0;
            for (const tGesehenesEreignis& e : m_Ereignisse)
                k += e.Code != 0 ? 1 : 0;
            return k >= n;
        });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Bedingung;
    std::vector<tGesehenesEreignis> m_Ereignisse;
};

// Boxes in the emulator and, in a device list, one device per box with its slot; the race
// records exist.
class UsbGeraeteUmgebung : public UsbTestUmgebung
{
protected:
    void SetUp() override
    {
        UsbTestUmgebung::SetUp();
        ErzeugeLkData();
    }
    void TearDown() override
    {
        USB_BeendeReadZyklusThread();
        FreigebeLkData();
        UsbTestUmgebung::TearDown();
    }

    void Geraete(std::initializer_list<uint8_t> typen)
    {
        Boxen(typen);
        int slot = 0;
        for (uint8_t typ : typen)
            ASSERT_NE(Liste.AddDevice(typ, slot++), nullptr);
        Liste.ResetRinge();
        for (int i = 0; i < Liste.Count(); ++i)
            Liste.GetDevice(i)->ListIndex = i;
    }

    tUSBReadZyklusOptionen Optionen()
    {
        tUSBReadZyklusOptionen o;
        o.Senke = &Senke;
        o.FehlerPauseMs = 1;
        o.HoechstePrioritaet = false;
        o.SyncWartezeiten = {0, 0, 0};
        return o;
    }
    // The boxes' shared clock as the PC's: box times move only when the test moves them.
    tUSBReadZyklusOptionen OptionenMitWeltuhr()
    {
        tUSBReadZyklusOptionen o = Optionen();
        o.PcUhrUs = [emu = Emu] { return emu->WeltUs(); };
        return o;
    }

    uint8_t TokenFehler()
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->USBTokenFehler;
    }

    TDevList Liste;
    TAufzeichnendeSenke Senke;
};
