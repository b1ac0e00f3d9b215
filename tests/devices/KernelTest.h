// Fixture of the kernel tests: fresh records, a device list of the test's own, a recording
// environment and helpers that feed events through the kernel's entry.
#pragma once

#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"
#include "devices/UTankenBelegt.h"

#include <gtest/gtest.h>

// The Control Unit inputs the kernel tests use as the pit lane's entry and exit.
inline constexpr int Einfahrt = 6;
inline constexpr int Ausfahrt = 7;

#include <mutex>
#include <set>
#include <vector>

// Records everything the kernel hands out.
class TAufzeichnendeUmgebung : public TKernelUmgebung
{
public:
    struct Audio
    {
        int Event;
        int Slot;
        bool operator==(const Audio&) const = default;
    };
    struct Runde
    {
        int Slot;
        qint32 Runde;
        qint32 Rundenzeit;
        qint32 Sensorzeit;
        quint8 RundeTankLeer;
    };

    std::vector<Audio> Audios;
    std::vector<Runde> Runden;
    std::set<int> OhneItems; // audio events without any assigned item
    std::vector<int> CUStartZiel;
    int CUResets = 0;
    std::vector<Audio> Sofort;  // played at once, bypassing the queue
    std::vector<Audio> Stopps;  // sounds stopped
    std::vector<Audio> Symbole; // status symbols switched without a sound
    TTankenBelegtHelper Tankstelle;

    void AudioEvent(int event, int slot) override { Audios.push_back({event, slot}); }
    void AudioEventSofort(int event, int slot) override { Sofort.push_back({event, slot}); }
    void AudioStopEvent(int event, int slot) override { Stopps.push_back({event, slot}); }
    void SchalteSymbole(int event, int slot) override { Symbole.push_back({event, slot}); }
    void TankenAnmelden(int eingang, int fahrerID) override
    {
        Tankstelle.Anmelden(eingang, fahrerID);
    }
    void TankenAbmelden(int fahrerID) override { Tankstelle.Abmelden(fahrerID); }
    bool DarfTanken(int fahrerID) override { return Tankstelle.DarfTanken(fahrerID); }
    void TankenLeeren() override { Tankstelle.Leeren(); }
    bool AudioEventHatItems(int event, int) override { return !OhneItems.count(event); }
    void CUStartZielPassiert(int fahrzeug) override { CUStartZiel.push_back(fahrzeug); }
    void CUResetAnforderungen() override { ++CUResets; }
    void RundeAbgeschlossen(int slot) override
    {
        const tSlotData& s = TimerData->Slot[slot];
        Runden.push_back({slot, s.Runde, s.Rundenzeit, s.Sensorzeit, s.RundeTankLeer});
    }
    QString HeuteText() override { return QStringLiteral("01.02.2024"); }

    // The audio events other than the pass sound (event 1), in order.
    std::vector<Audio> OhneDurchfahrt() const
    {
        std::vector<Audio> r;
        for (const Audio& a : Audios)
            if (a.Event != 1)
                r.push_back(a);
        return r;
    }
    // How often the event was queued for the slot.
    int AnzahlAudio(int event, int slot) const
    {
        int n = 0;
        for (const Audio& a : Audios)
            n += a.Event == event && a.Slot == slot ? 1 : 0;
        return n;
    }
};

class KernelTest : public ::testing::Test
{
protected:
    TDevList Liste;
    TAufzeichnendeUmgebung Umgebung;
    TDevice* CU = nullptr;
    qint32 m_Takt = 0; // time of the last cycle of TakteBis / PassNachTakten

    void SetUp() override
    {
        m_Takt = 0;
        ErzeugeLkData();
        InstalliereKernelUmgebung(&Umgebung);
        GlobalData->Rennbahn.DevList = &Liste;
    }
    void TearDown() override
    {
        InstalliereKernelUmgebung(nullptr);
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeLkData();
    }
    // Fresh records, devices and recordings for the next case of a table.
    void Neu()
    {
        TearDown();
        Liste.Clear();
        CU = nullptr;
        Umgebung = TAufzeichnendeUmgebung();
        SetUp();
    }

    // Track: kind (0 analogue, 1 Control Unit, 2 digital), anzahlSlots, security time, length in cm
    // and scale.
    void Bahn(quint8 courseTyp, int anzahlSlots, qint32 securityTime = 0, qint32 len = 1000,
              qint32 relation = 32)
    {
        tTimerData& td = *TimerData;
        td.CourseTyp = courseTyp;
        td.CountOfSlots = quint8(anzahlSlots);
        for (int i = 1; i <= 8; ++i)
            td.Spuren[i] = i <= anzahlSlots ? i : 0;
        td.SecurityTime = securityTime;
        td.Len = len;
        td.Relation = relation;
    }

    // A driver with car on the slot; code = FahrerID (lane or car code).
    void Fahrer(int slot, int code, const QString& name)
    {
        FahrerData[slot].FahrerID = code;
        FahrerData[slot].FahrerName = name;
        FahrerData[slot].InBenutzung = true;
        FahrzeugData[slot].FahrzeugName = name + QStringLiteral("s Wagen");
        FahrzeugData[slot].InBenutzung = true;
    }

    TDevice* Geraet(int typ)
    {
        TDevice* d = Liste.AddDevice(typ, -1);
        if (typ == dtCCU30352)
            d->SetzeCUTankOptionen();
        return d;
    }

    // Control Unit track with the unit as device 1.
    void CUBahn(int anzahlSlots, qint32 securityTime = 0)
    {
        Bahn(1, anzahlSlots, securityTime);
        GlobalData->RunTime.CUBahn = true;
        CU = Geraet(dtCCU30352);
    }

    // Builds the switching tables and resets the session as the race window does.
    void Sitzung(quint8 rennStatus)
    {
        Liste.BaueSchaltTabellen();
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->RennStatus = rennStatus;
        InitAlleSlots();
    }

    void Status(quint8 code, qint32 zeit)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Jetzt = zeit;
        SetzeRealTimeStatus(code);
    }

    // One event of a device (ms = raw timer unless given).
    void Ereignis(TDevice* d, qint32 ms, quint8 code, int eingaenge = -1, qint64 roh = -1)
    {
        TKernelEreignis e;
        e.Geraet = d;
        e.EreignisCode = code;
        e.EreignisZeit = ms;
        e.EreignisTimer = quint32(roh < 0 ? ms : roh);
        if (eingaenge >= 0) {
            e.MitEingaengen = true;
            e.Eingaenge = {quint8(eingaenge & 0xFF), quint8((eingaenge >> 8) & 0xFF)};
        }
        RTVerarbeiteEreignis(e);
    }

    // A Control Unit detection of the car at the unit's input (1 = start/finish).
    void CUPass(qint32 ms, int fahrzeug, int eingang = 1)
    {
        Ereignis(CU, ms, quint8((eingang << 4) | fahrzeug));
    }
    // A Control Unit cycle without a detection.
    void CUTakt(qint32 ms) { Ereignis(CU, ms, 0); }

    // Control Unit cycles every 200 ms from the last one up to `bis`, so that each runs the
    // kernel's 100 ms step once (refuelling, pit-lane standing, continuous consumption).
    void TakteBis(qint32 bis)
    {
        while (m_Takt + 200 <= bis) {
            m_Takt += 200;
            CUTakt(m_Takt);
        }
    }
    // The cycles up to just before `zeit`, then a detection of the car at the unit's input.
    void PassNachTakten(qint32 zeit, int fahrzeug, int eingang = 1)
    {
        TakteBis(zeit - 1);
        m_Takt = zeit;
        CUPass(zeit, fahrzeug, eingang);
    }
    // Imposes a penalty as the race window does.
    bool Verhaenge(int slot, const tBestrafung& strafe)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return VerhaengeStrafe(slot, strafe);
    }

    tSlotData& Slot(int s) { return TimerData->Slot[s]; }

    std::vector<tScriptEvent> HoleScriptEvents()
    {
        std::vector<tScriptEvent> r;
        tScriptEvent e;
        while (HoleEvent(e))
            r.push_back(e);
        return r;
    }
    // The parameters of the "ChangeRealTimeStatus" events among them.
    static std::vector<int> StatusWechsel(const std::vector<tScriptEvent>& events)
    {
        std::vector<int> r;
        for (const tScriptEvent& e : events)
            if (e.Event == seChangeRealTimeStatus)
                r.push_back(e.Parameter);
        return r;
    }
    static int Anzahl(const std::vector<tScriptEvent>& events, quint8 event)
    {
        int n = 0;
        for (const tScriptEvent& e : events)
            n += e.Event == event ? 1 : 0;
        return n;
    }
};
