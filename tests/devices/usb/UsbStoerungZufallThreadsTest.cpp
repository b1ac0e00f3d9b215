// Generated races on emulated boxes through the real read-cycle thread, merge and kernel, with
// the faults a box shows in the field: garbled answers (noise, or noise behind a ">" echo), cut
// answers, a box that stays connected but stops answering, a box unplugged and plugged back on
// its own or another device path (or that stays away until the read cycle gives up), slow
// answers, box timers that wrap during the race, and a box whose timer starts afresh (on its
// own, with a garbled or cut answer right after, or as it is plugged back).
//
// What must hold in every race: each lane's laps are exactly the laps its box timed, unless the
// race director was told that a lap of that lane may be missing (only a box that sent a garbled
// or cut answer may lose one; each stored lap still runs between two timed passes, a pass whose
// own record was lost then being timed by a later record no later than its notice says) or that
// its lap across a restart of its box's timer is only
// approximate (then only that lap differs, by no more than the readings allow: the boxes run on
// the emulator's shared clock, which the read cycle takes for the PC's, and the restart is read
// at a standing clock, so the lap is placed to the rounding); no lap is longer than the time
// that passed; a box that fails is named to the race director at its first failed exchange; a
// box that comes back while the read cycle still tries is read again and its lanes go on; one
// that stays away ends the race through the error state.
//
// Time-outs run fast: the emulator waits a fiftieth of a command's time-out, and the read cycle
// pauses 30 ms instead of 100 ms after a failed exchange. An outage is given as failing passes,
// 10 per second as in the program: 0.5 to 1.5 s ends while the read cycle still tries (15
// passes leave it room on a loaded machine), 3 to 10 s ends the race.
//
// The seed is printed. RC_PARAMS="seed=..." repeats a run (and sets RapidCheck's other
// parameters: max_success, noshrink); LW_USB_FAELLE sets the number of races otherwise.
#include "UsbTestUmgebung.h"
#include "common/LogUmleitung.h"
#include "core/ULogFileHelper.h"
#include "devices/KernelTest.h"
#include "devices/URealTimeKernel.h"
#include "devices/usb/UUSBReadZyklus.h"
#include "devices/usb/UUSBZugriff.h"

#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

constexpr int ImpulsMs = 40;        // a car holds its input high this long
constexpr int SicherheitMs = 1000;  // the track's security time
constexpr int ErsteFehlerMax = 15;  // an outage of up to this many failing passes ends in time
constexpr int FehlerPauseMs = 30;   // pause after a failed exchange (the program: 100 ms)
constexpr double Zeitfaktor = 0.02; // 5 s time-outs last 100 ms
constexpr int WarteSekunden = 30;   // for what takes milliseconds, on a loaded machine

enum class tArt { Rauschen, RauschenMitEcho, Gekuerzt, Stumm, Abgesteckt, Langsam, Neustart };

// What comes with a timer restart.
enum tNeustartArt : int { nsAllein, nsMitRauschen, nsMitKuerzung, nsBeimAnstecken, nsAnzahl };

const char* ArtName(tArt a)
{
    switch (a) {
    case tArt::Rauschen:
        return "garbled answer";
    case tArt::RauschenMitEcho:
        return "garbled answer behind a '>'";
    case tArt::Gekuerzt:
        return "cut answer";
    case tArt::Stumm:
        return "silent box";
    case tArt::Abgesteckt:
        return "unplugged";
    case tArt::Langsam:
        return "slow answers";
    case tArt::Neustart:
        return "timer restart";
    }
    return "?";
}

struct tStoerung
{
    int VorFlanke = 0; // applied before this edge of the race
    tArt Art = tArt::Rauschen;
    int Box = 0;
    int Wert = 0;     // failing passes (silent, unplugged), bytes (cut), ms (slow), tNeustartArt
    int Waehrend = 0; // edges fed while a box is away
    bool NeuerPfad = false;     // plugged back on another device path
    std::vector<uint8_t> Bytes; // the garbled answer
};

struct tFlanke
{
    int Ms = 0;
    int Spur = 0;
    bool Hoch = false;
};

struct tPlan
{
    int Boxen = 1;
    int Spuren = 1;
    uint64_t StartSekunde = 0;       // box time at the race's release, whole seconds
    std::vector<int> BoxVonSpur;     // index lane - 1
    std::vector<int> EingangVonSpur; // input 1..8 of its box
    std::vector<tFlanke> Flanken;    // in time order
    std::vector<tStoerung> Stoerungen;

    std::string Text() const
    {
        std::ostringstream s;
        s << Boxen << " box(es), " << Spuren << " lane(s), start at box second " << StartSekunde
          << ", " << Flanken.size() << " edges;";
        for (const tStoerung& st : Stoerungen)
            s << " [" << ArtName(st.Art) << " box " << st.Box << " before edge " << st.VorFlanke
              << " value " << st.Wert << " during " << st.Waehrend
              << (st.NeuerPfad ? " new path" : "") << "]";
        return s.str();
    }
};

// The log of the race under way (test thread only). RapidCheck builds its report of a failing
// race by running it once more and shows that run's log and result: a race on threads that
// failed once may pass then, and the report would name no failure. So each race keeps its own.
std::ostringstream* g_RennProtokoll = nullptr;

std::ostream& Protokoll()
{
    return *g_RennProtokoll;
}

uint64_t TicksErweitert(const tPlan& p, int ms)
{
    return p.StartSekunde * USB_TICKS_PRO_SEKUNDE +
           (uint64_t(ms) * USB_TICKS_PRO_SEKUNDE + 999) / 1000;
}

tPlan ErzeugePlan()
{
    tPlan p;
    p.Boxen = *rc::gen::inRange(1, 3);
    p.Spuren = *rc::gen::inRange(1, 9);
    // Now and then a race across the wrap of the 32-bit box timer (after 91625.97 s).
    p.StartSekunde = *rc::gen::element(true, false) ? *rc::gen::inRange(91600, 91626)
                                                    : *rc::gen::inRange(1, 5000);
    std::vector<int> belegt(static_cast<std::size_t>(p.Boxen), 0);
    for (int s = 0; s < p.Spuren; ++s) {
        const int box = *rc::gen::inRange(0, p.Boxen);
        p.BoxVonSpur.push_back(box);
        p.EingangVonSpur.push_back(++belegt[static_cast<std::size_t>(box)]);
    }
    for (int s = 1; s <= p.Spuren; ++s) {
        int t = *rc::gen::inRange(300, 3000);
        const int paesse = *rc::gen::inRange(3, 7);
        for (int i = 0; i < paesse; ++i) {
            p.Flanken.push_back({t, s, true});
            p.Flanken.push_back({t + ImpulsMs, s, false});
            t += *rc::gen::inRange(SicherheitMs + 300, 6000);
        }
    }
    std::stable_sort(p.Flanken.begin(), p.Flanken.end(),
                     [](const tFlanke& a, const tFlanke& b) { return a.Ms < b.Ms; });

    const int anzahl = *rc::gen::inRange(0, 5);
    for (int i = 0; i < anzahl; ++i) {
        tStoerung st;
        // Not before the first edge: the first record after the ring reset sets the box time.
        st.VorFlanke = *rc::gen::inRange(1, static_cast<int>(p.Flanken.size()) + 1);
        st.Art =
            *rc::gen::element(tArt::Rauschen, tArt::RauschenMitEcho, tArt::Gekuerzt, tArt::Stumm,
                              tArt::Abgesteckt, tArt::Langsam, tArt::Neustart, tArt::Neustart);
        st.Box = *rc::gen::inRange(0, p.Boxen);
        switch (st.Art) {
        case tArt::Neustart:
            st.Wert = *rc::gen::inRange(0, static_cast<int>(nsAnzahl));
            // Edges fed after the restart (while unplugged, for a restart as it is plugged back)
            // before the box's new time is taken.
            st.Waehrend = *rc::gen::inRange(0, 5);
            st.NeuerPfad = *rc::gen::arbitrary<bool>();
            [[fallthrough]];
        case tArt::Rauschen:
        case tArt::RauschenMitEcho:
            // A lone ">" is an answer without records, as a box gives it.
            st.Bytes = *rc::gen::container<std::vector<uint8_t>>(
                static_cast<std::size_t>(*rc::gen::inRange(2, USB_MAX_ANTWORT + 1)),
                rc::gen::arbitrary<uint8_t>());
            if (st.Art != tArt::Rauschen)
                st.Bytes[0] = '>';
            else if (st.Bytes[0] == '>')
                st.Bytes[0] = '<';
            break;
        case tArt::Gekuerzt:
            // Broken off inside a record (a whole record lost at the end of an answer looks
            // like a shorter answer: only the box's next event tells it).
            st.Wert = *rc::gen::inRange(1, USB_RECORD_LAENGE);
            break;
        case tArt::Stumm:
            st.Wert = *rc::gen::inRange(1, 5);
            st.Waehrend = *rc::gen::inRange(0, 6);
            break;
        case tArt::Abgesteckt:
            // At the program's 10 failing passes a second; from 3 s on the read cycle gives
            // up (30 passes).
            st.Wert = *rc::gen::element(*rc::gen::inRange(5, ErsteFehlerMax + 1),
                                        *rc::gen::inRange(USB_MAX_FEHLER_IN_FOLGE, 101));
            st.Waehrend = *rc::gen::inRange(0, 6);
            st.NeuerPfad = *rc::gen::arbitrary<bool>();
            break;
        case tArt::Langsam:
            st.Wert = *rc::gen::inRange(1, 40);
            st.Waehrend = *rc::gen::inRange(1, 8);
            break;
        }
        p.Stoerungen.push_back(st);
    }
    std::stable_sort(
        p.Stoerungen.begin(), p.Stoerungen.end(),
        [](const tStoerung& a, const tStoerung& b) { return a.VorFlanke < b.VorFlanke; });
    return p;
}

// The kernel as the thread's sink, and what the race director was told. Any thread.
class TBeobachtendeSenke final : public TUsbZyklusSenke
{
public:
    explicit TBeobachtendeSenke(int boxen) : m_Gesehen(static_cast<std::size_t>(boxen), 0) {}

    void Zyklus(TDevice& d, const tRingEintrag& e) override
    {
        RTVerarbeiteZyklus();
        std::lock_guard lock(m_Mutex);
        uint64_t& gesehen = m_Gesehen[static_cast<std::size_t>(d.ListIndex)];
        gesehen = std::max(gesehen, e.Timer);
        m_Bedingung.notify_all();
    }
    void NachZyklus() override { RTSchreibeLogZeilen(); }
    void Hinweis(const QString& text) override
    {
        std::lock_guard lock(m_Mutex);
        m_Hinweise << text;
        m_Bedingung.notify_all();
    }

    uint64_t Gesehen(int box)
    {
        std::lock_guard lock(m_Mutex);
        return m_Gesehen[static_cast<std::size_t>(box)];
    }
    QStringList Hinweise()
    {
        std::lock_guard lock(m_Mutex);
        return m_Hinweise;
    }
    // Waits until the box's events up to `ticks` reached the kernel.
    bool WarteAufBox(int box, uint64_t ticks)
    {
        std::unique_lock lock(m_Mutex);
        return m_Bedingung.wait_for(lock, std::chrono::seconds(WarteSekunden), [&] {
            return m_Gesehen[static_cast<std::size_t>(box)] >= ticks;
        });
    }
    // Waits for a hint with `teil` among those after the first `ab`.
    bool WarteAufHinweis(const QString& teil, int ab)
    {
        std::unique_lock lock(m_Mutex);
        return m_Bedingung.wait_for(lock, std::chrono::seconds(WarteSekunden), [&] {
            return std::any_of(m_Hinweise.begin() + std::min<int>(ab, m_Hinweise.size()),
                               m_Hinweise.end(),
                               [&](const QString& h) { return h.contains(teil); });
        });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Bedingung;
    std::vector<uint64_t> m_Gesehen;
    QStringList m_Hinweise;
};

bool WarteAuf(const std::function<bool()>& bedingung)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(WarteSekunden);
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The lanes ("Spur 3", "Spuren 1, 4") of the hints that say `was`.
std::vector<int> GenannteSpuren(const QStringList& hinweise, const QString& was)
{
    std::vector<int> spuren;
    for (const QString& h : hinweise) {
        if (!h.contains(was))
            continue;
        const int von = h.indexOf(QStringLiteral("Spur"));
        const int bis = h.indexOf(QLatin1Char(':'), von);
        if (von < 0 || bis < 0)
            continue;
        for (const QString& teil :
             h.mid(von, bis - von).split(QRegularExpression("[^0-9]+"), Qt::SkipEmptyParts))
            spuren.push_back(teil.toInt());
    }
    return spuren;
}

std::vector<int> SpurenMitFehlenderRunde(const QStringList& hinweise)
{
    return GenannteSpuren(hinweise, QStringLiteral("evtl. fehlt eine Runde"));
}
std::vector<int> SpurenMitUngefaehrerRunde(const QStringList& hinweise)
{
    return GenannteSpuren(hinweise, QStringLiteral("Runde über den Neustart nur ungefähr"));
}

// How late a pass of the lane may be timed after a lost event (its notice's bound, ms; 0 = none
// told).
int SpaetGrenzeMs(const QStringList& hinweise, int spur)
{
    static const QRegularExpression bis(QStringLiteral("bis (\\d+) ms zu spät"));
    int grenze = 0;
    for (const QString& h : hinweise) {
        const std::vector<int> spuren =
            GenannteSpuren({h}, QStringLiteral("Durchfahrt nur ungefähr"));
        const QRegularExpressionMatch m = bis.match(h);
        if (m.hasMatch() && std::count(spuren.begin(), spuren.end(), spur) > 0)
            grenze = std::max(grenze, m.captured(1).toInt());
    }
    return grenze;
}

// The box's garbled or cut answers may lose a pass; nothing else may.
bool DarfVerlieren(const tPlan& p, int box)
{
    return std::any_of(p.Stoerungen.begin(), p.Stoerungen.end(), [&](const tStoerung& st) {
        return st.Box == box && (st.Art == tArt::Rauschen || st.Art == tArt::RauschenMitEcho ||
                                 st.Art == tArt::Gekuerzt ||
                                 (st.Art == tArt::Neustart &&
                                  (st.Wert == nsMitRauschen || st.Wert == nsMitKuerzung)));
    });
}

// One generated race: fresh records, kernel, emulator and device list.
class TStoerungsRennen
{
public:
    explicit TStoerungsRennen(const tPlan& plan) : m_Plan(plan), m_Senke(plan.Boxen)
    {
        ErzeugeLogFileHelper();
        LogFileHelper->SetzeDatenPfad(m_LogOrdner.path());
        ErzeugeLkData();
        InstalliereKernelUmgebung(&m_Umgebung);
        GlobalData->Rennbahn.DevList = &m_Liste;
        auto emulator = std::make_unique<TBoxEmulator>();
        m_Emu = emulator.get();
        ErzeugeUsbZugriff(std::move(emulator));
        m_Emu->SetzeZeitfaktor(Zeitfaktor);
        for (int b = 0; b < plan.Boxen; ++b)
            m_Emu->NeueBox(dtSensorModul, static_cast<uint8_t>(b + 1));
        RC_ASSERT(USB_Enumeriere() == plan.Boxen);
        for (int b = 0; b < plan.Boxen; ++b) {
            TDevice* box = m_Liste.AddDevice(dtSensorModul, b);
            box->Boxnummer = b + 1;
        }
        tTimerData& td = *TimerData;
        td.CourseTyp = 0;
        td.CountOfSlots = quint8(plan.Spuren);
        for (int i = 1; i <= 8; ++i)
            td.Spuren[i] = i <= plan.Spuren ? i : 0;
        td.SecurityTime = SicherheitMs;
        td.Len = 1000;
        td.Relation = 32;
        td.ZielRunden = 1000;
        td.RennEnde = 0;
        for (int s = 1; s <= plan.Spuren; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QStringLiteral("Fahrer %1").arg(s);
            FahrerData[s].InBenutzung = true;
            FahrzeugData[s].InBenutzung = true;
            TDevice* box = m_Liste.GetDevice(plan.BoxVonSpur[std::size_t(s - 1)]);
            tEingang& e = box->Eingang[plan.EingangVonSpur[std::size_t(s - 1)]];
            e.StartZiel = 1;
            e.Slot = s;
        }
        m_Liste.BaueSchaltTabellen();
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->RennStatus = rnRennen;
            InitAlleSlots();
            TimerData->Jetzt = static_cast<qint32>(USB_TimerZuMs(TicksErweitert(plan, 0)));
            SetzeRealTimeStatus(rsFreigabe);
        }
        m_Port.assign(static_cast<std::size_t>(plan.Boxen), 0);
        m_Emu->SetzeWeltzeit(TicksErweitert(plan, 0));
    }
    ~TStoerungsRennen()
    {
        USB_BeendeReadZyklusThread();
        FreigebeUsbZugriff();
        InstalliereKernelUmgebung(nullptr);
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeLkData();
        FreigebeLogFileHelper();
    }

    // The end of the system log, for a failing race.
    std::string LogEnde() const
    {
        const QStringList zeilen =
            QString::fromUtf8(LiesLogDatei(m_LogOrdner.filePath(QStringLiteral("LogSystem.txt"))))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return zeilen.mid(std::max<int>(0, int(zeilen.size()) - 40)).join('\n').toStdString();
    }

    void Fahre()
    {
        tUSBReadZyklusOptionen o;
        o.Senke = &m_Senke;
        o.FehlerPauseMs = FehlerPauseMs;
        o.HoechstePrioritaet = false;
        o.SyncWartezeiten = {0, 0, 0};
        o.PcUhrUs = [emu = m_Emu] { return emu->WeltUs(); };
        RC_ASSERT(USB_StarteReadZyklusThread(m_Liste, o) == USB_OK);
        // As at a race start: the boxes have told their time before the first car passes.
        for (int b = 0; b < m_Plan.Boxen; ++b)
            RC_ASSERT(m_Senke.WarteAufBox(b, TicksErweitert(m_Plan, 0)));

        std::size_t st = 0;
        for (std::size_t f = 0; f < m_Plan.Flanken.size() && !m_Beendet; ++f) {
            while (st < m_Plan.Stoerungen.size() &&
                   m_Plan.Stoerungen[st].VorFlanke <= static_cast<int>(f) && !m_Beendet)
                f = Stoere(m_Plan.Stoerungen[st++], f);
            if (!m_Beendet && f < m_Plan.Flanken.size())
                Fuettere(f);
        }
        if (!m_Beendet) {
            // The boxes' time runs past the last edge: every event is released.
            const int ende = m_Plan.Flanken.back().Ms + 500;
            m_Emu->SetzeWeltzeit(TicksErweitert(m_Plan, ende));
            for (int b = 0; b < m_Plan.Boxen; ++b) {
                const bool gesehen = m_Senke.WarteAufBox(b, TicksErweitert(m_Plan, ende));
                if (!gesehen)
                    Protokoll() << "box " << b << " stopped at " << m_Senke.Gesehen(b) << " of "
                             << TicksErweitert(m_Plan, ende) << "; hints:\n"
                             << m_Senke.Hinweise().join('\n').toStdString() << "\nlog:\n"
                             << LogEnde() << "\n";
                RC_ASSERT(gesehen);
            }
        }
        USB_BeendeReadZyklusThread();
    }

    void Pruefe()
    {
        const QStringList hinweise = m_Senke.Hinweise();
        const std::vector<int> gewarnt = SpurenMitFehlenderRunde(hinweise);
        const std::vector<int> ungefaehr = SpurenMitUngefaehrerRunde(hinweise);
        const auto genannt = [](const std::vector<int>& spuren, int s) {
            return std::count(spuren.begin(), spuren.end(), s) > 0;
        };
        std::map<int, std::vector<int>> durchfahrten;
        for (std::size_t f = 0; f < m_Gefuettert; ++f)
            if (m_Plan.Flanken[f].Hoch)
                durchfahrten[m_Plan.Flanken[f].Spur].push_back(m_Plan.Flanken[f].Ms);
        for (int s = 1; s <= m_Plan.Spuren; ++s) {
            const int box = m_Plan.BoxVonSpur[std::size_t(s - 1)];
            std::vector<int> erwartet;
            const std::vector<int>& d = durchfahrten[s];
            for (std::size_t i = 1; i < d.size(); ++i)
                erwartet.push_back(d[i] - d[i - 1]);
            std::vector<int> gezaehlt;
            for (const TAufzeichnendeUmgebung::Runde& r : m_Umgebung.Runden)
                if (r.Slot == s)
                    gezaehlt.push_back(r.Rundenzeit);
            const int gefahren = d.size() > 1 ? d.back() - d.front() : 0;
            const auto melde = [&](const char* was) {
                Protokoll() << "lane " << s << " (box " << box << "): " << was << "; laps "
                         << rc::toString(gezaehlt) << ", timed " << rc::toString(erwartet)
                         << "; hints:\n"
                         << hinweise.join('\n').toStdString() << "\nlog:\n"
                         << LogEnde() << "\n";
            };
            // A pass timed late after a lost event may end a lap that long after the last one.
            const int spaet = SpaetGrenzeMs(hinweise, s);
            for (int runde : gezaehlt) {
                if (runde <= 0 || runde > gefahren + spaet)
                    melde("a lap of no time or longer than the race");
                RC_ASSERT(runde > 0);
                RC_ASSERT(runde <= gefahren + spaet);
            }
            if (genannt(gewarnt, s) && !DarfVerlieren(m_Plan, box))
                melde("told a lap may be missing, but nothing could lose one");
            RC_ASSERT(!genannt(gewarnt, s) || DarfVerlieren(m_Plan, box));
            if (genannt(gewarnt, s)) {
                // Passes may be missing, but each stored lap still runs from one timed pass to
                // another: exact, across a restart to the rounding, and a pass whose own record
                // was lost no later than its notice allows.
                const int rundung = genannt(ungefaehr, s) ? 2 : 0;
                const int64_t null = int64_t(m_Plan.StartSekunde) * 1000;
                const auto getimt = [&](int64_t ms) {
                    return std::any_of(d.begin(), d.end(), [&](int p) {
                        return ms >= p - rundung && ms <= p + rundung + spaet;
                    });
                };
                for (const TAufzeichnendeUmgebung::Runde& r : m_Umgebung.Runden) {
                    if (r.Slot != s)
                        continue;
                    const int64_t ende = r.Sensorzeit - null;
                    if (!getimt(ende) || !getimt(ende - r.Rundenzeit))
                        melde(("a lap from " + std::to_string(ende - r.Rundenzeit) + " to " +
                               std::to_string(ende) + " ms, not between timed passes")
                                  .c_str());
                    RC_ASSERT(getimt(ende));
                    RC_ASSERT(getimt(ende - r.Rundenzeit));
                }
                continue;
            }
            if (gezaehlt == erwartet)
                continue;
            // Only the laps across a restart of the box's timer may differ, and the lane must
            // have been named for them.
            if (!genannt(ungefaehr, s) || gezaehlt.size() != erwartet.size())
                melde("laps differ");
            RC_ASSERT(genannt(ungefaehr, s));
            RC_ASSERT(gezaehlt.size() == erwartet.size());
            for (std::size_t i = 0; i < erwartet.size(); ++i) {
                const bool ueberNeustart =
                    std::any_of(m_Neustarts.begin(), m_Neustarts.end(), [&](const auto& n) {
                        return n.first == box && d[i] <= n.second && n.second < d[i + 1];
                    });
                if (std::abs(gezaehlt[i] - erwartet[i]) > (ueberNeustart ? 2 : 0))
                    melde("a lap differs by more than the readings allow");
                RC_ASSERT(std::abs(gezaehlt[i] - erwartet[i]) <= (ueberNeustart ? 2 : 0));
            }
        }
    }

private:
    // Feeds edge `f`: the box records it, every other box's time reaches it.
    void Fuettere(std::size_t f)
    {
        const tFlanke& fl = m_Plan.Flanken[f];
        const int box = m_Plan.BoxVonSpur[std::size_t(fl.Spur - 1)];
        const uint8_t bit = uint8_t(1 << (m_Plan.EingangVonSpur[std::size_t(fl.Spur - 1)] - 1));
        uint8_t& port = m_Port[std::size_t(box)];
        port = fl.Hoch ? uint8_t(port | bit) : uint8_t(port & ~bit);
        RC_ASSERT(m_Emu->Weltereignis(box, TicksErweitert(m_Plan, fl.Ms), port));
        m_Gefuettert = f + 1;
    }

    // Every edge fed so far has reached the kernel (on the boxes that answer).
    void WarteAufGefuetterte(int ausser = -1)
    {
        if (m_Gefuettert == 0)
            return;
        const uint64_t bis = TicksErweitert(m_Plan, m_Plan.Flanken[m_Gefuettert - 1].Ms);
        for (int b = 0; b < m_Plan.Boxen; ++b) {
            if (b == ausser)
                continue;
            const bool gesehen = m_Senke.WarteAufBox(b, bis);
            if (!gesehen)
                Protokoll() << "box " << b << " stopped at " << m_Senke.Gesehen(b) << " of " << bis
                         << "; hints:\n"
                         << m_Senke.Hinweise().join('\n').toStdString() << "\nlog:\n"
                         << LogEnde() << "\n";
            RC_ASSERT(gesehen);
        }
    }

    // The box has been read at the clock's time: an exchange began after every garbled answer
    // was sent and after this call.
    void WarteAufLesung(int box)
    {
        RC_ASSERT(WarteAuf([&] { return m_Emu->AusstehendeVerfaelschungen(box) == 0; }));
        const int vorher = m_Emu->Anfragen(box, '>');
        RC_ASSERT(WarteAuf([&] { return m_Emu->Anfragen(box, '>') >= vorher + 2; }));
    }

    int JetztMs() const { return m_Gefuettert == 0 ? 0 : m_Plan.Flanken[m_Gefuettert - 1].Ms; }

    // Whether a restart of a timer read last at `gelesen` and now at `jetzt` can be told. One
    // that has not run since it last started changes nothing. One that reached its wrap since
    // its last reading (while unplugged) reads as the wrap, as does one restarted less than the
    // PC clock's margin before it; the test keeps 100 ms clear of that margin.
    static bool NeustartErkennbar(uint32_t gelesen, uint32_t jetzt)
    {
        return jetzt > 0 && jetzt >= gelesen && jetzt < UINT32_MAX - USB_TICKS_PRO_SEKUNDE / 10;
    }

    // The box's timer starts afresh; returns the next edge to feed.
    std::size_t StarteNeu(const tStoerung& st, std::size_t f)
    {
        const QString box = QStringLiteral("USB-Box SensorModul%1").arg(st.Box);
        WarteAufGefuetterte();
        WarteAufLesung(st.Box);
        const int vorher = static_cast<int>(m_Senke.Hinweise().size());
        const uint32_t gelesen = m_Emu->Zeit(st.Box);
        Protokoll() << "restart of box " << st.Box << " at its timer " << gelesen << ", edge " << f
                 << "\n";
        if (st.Wert != nsBeimAnstecken && !NeustartErkennbar(gelesen, gelesen)) {
            Protokoll() << "restart of box " << st.Box << " left out: it cannot be told\n";
            return f;
        }
        if (st.Wert == nsBeimAnstecken) {
            // Unplugged; what the boxes time meanwhile (this one on its old timer, with its own
            // power) is fed; plugged back, it starts afresh.
            m_Emu->Abstecken(st.Box);
            RC_ASSERT(m_Senke.WarteAufHinweis(box + QStringLiteral(" ist nicht mehr erreichbar"),
                                              vorher));
            for (int i = 0; i < st.Waehrend && f < m_Plan.Flanken.size(); ++i)
                Fuettere(f++);
            WarteAufGefuetterte(st.Box);
            const bool erkennbar = NeustartErkennbar(gelesen, m_Emu->Zeit(st.Box));
            m_Emu->Anstecken(st.Box, st.NeuerPfad, erkennbar);
            RC_ASSERT(m_Senke.WarteAufHinweis(box + QStringLiteral(" antwortet wieder"), vorher));
            if (!erkennbar) {
                Protokoll() << "restart of box " << st.Box << " left out: it cannot be told\n";
                WarteAufGefuetterte();
                return f;
            }
        } else {
            m_Emu->Neustart(st.Box);
            if (st.Wert == nsMitRauschen)
                m_Emu->Verfaelsche(st.Box, st.Bytes);
            else if (st.Wert == nsMitKuerzung)
                m_Emu->Kuerze(st.Box, 1 + int(st.Bytes.size()) % (USB_RECORD_LAENGE - 1));
            // Read on its new timer at the standing clock first: then the readings place the
            // restart to the rounding. (A box read within two seconds, after its new time
            // passed its old one, cannot be told from a box whose time went on.)
            WarteAufLesung(st.Box);
        }
        m_Neustarts.emplace_back(st.Box, JetztMs());
        for (int i = 0; st.Wert != nsBeimAnstecken && i < st.Waehrend && f < m_Plan.Flanken.size();
             ++i)
            Fuettere(f++);
        const bool erkannt =
            m_Senke.WarteAufHinweis(box + QStringLiteral(": Boxzeit neu gestartet"), vorher);
        if (!erkannt)
            Protokoll() << "restart not told; hints:\n"
                     << m_Senke.Hinweise().join('\n').toStdString() << "\nlog:\n"
                     << LogEnde() << "\n";
        RC_ASSERT(erkannt);
        WarteAufGefuetterte();
        return f;
    }

    // Applies the fault before edge `f`; returns the next edge to feed (edges fed while a box
    // is away are passed over).
    std::size_t Stoere(const tStoerung& st, std::size_t f)
    {
        const QString box = QStringLiteral("USB-Box SensorModul%1").arg(st.Box);
        switch (st.Art) {
        case tArt::Neustart:
            return StarteNeu(st, f);
        case tArt::Rauschen:
        case tArt::RauschenMitEcho:
            m_Emu->Verfaelsche(st.Box, st.Bytes);
            return f;
        case tArt::Gekuerzt:
            m_Emu->Kuerze(st.Box, st.Wert);
            return f;
        case tArt::Langsam: {
            m_Emu->SetzeVerzoegerung(st.Box, st.Wert);
            for (int i = 0; i < st.Waehrend && f < m_Plan.Flanken.size(); ++i)
                Fuettere(f++);
            WarteAufGefuetterte();
            m_Emu->SetzeVerzoegerung(st.Box, 0);
            return f;
        }
        case tArt::Stumm:
        case tArt::Abgesteckt:
            break;
        }
        WarteAufGefuetterte();
        const int vorher = static_cast<int>(m_Senke.Hinweise().size());
        if (st.Art == tArt::Stumm)
            m_Emu->SetzeFehler(st.Box, TBoxEmulator::efStumm, true);
        else
            m_Emu->Abstecken(st.Box);
        // Told at the box's first failed exchange, while the read cycle still tries.
        RC_ASSERT(m_Senke.WarteAufHinweis(
            box + (st.Art == tArt::Stumm ? QStringLiteral(" antwortet nicht")
                                         : QStringLiteral(" ist nicht mehr erreichbar")),
            vorher));
        RC_ASSERT(UsbFehlerStatus() == 0);
        if (st.Wert >= USB_MAX_FEHLER_IN_FOLGE) {
            // Stays away: the read cycle gives up and the race ends by the error state.
            RC_ASSERT(WarteAuf([] { return UsbFehlerStatus() == USB_ERROR_ALLGEMEIN; }));
            // The message that ends the race names it.
            RC_ASSERT(USB_FehlerBoxen().split(QStringLiteral(", ")).contains(box));
            m_Beendet = true;
            return f;
        }
        // What the other boxes time meanwhile reaches the kernel while this one is away.
        for (int i = 0; i < st.Waehrend && f < m_Plan.Flanken.size(); ++i)
            Fuettere(f++);
        WarteAufGefuetterte(st.Box);
        RC_ASSERT(WarteAuf([&] { return UsbFehlerInFolge() >= st.Wert; }));
        RC_ASSERT(UsbFehlerStatus() == 0);
        if (st.Art == tArt::Stumm)
            m_Emu->SetzeFehler(st.Box, TBoxEmulator::efStumm, false);
        else
            m_Emu->Anstecken(st.Box, st.NeuerPfad);
        RC_ASSERT(m_Senke.WarteAufHinweis(box + QStringLiteral(" antwortet wieder"), vorher));
        WarteAufGefuetterte();
        RC_ASSERT(UsbFehlerStatus() == 0);
        return f;
    }

    QTemporaryDir m_LogOrdner;
    const tPlan& m_Plan;
    TDevList m_Liste;
    TAufzeichnendeUmgebung m_Umgebung;
    TBeobachtendeSenke m_Senke;
    TBoxEmulator* m_Emu = nullptr;
    std::vector<uint8_t> m_Port;
    std::size_t m_Gefuettert = 0;                 // edges fed
    std::vector<std::pair<int, int>> m_Neustarts; // box, race ms of its timer's restart
    bool m_Beendet = false;                       // the read cycle gave up
};

// Races that once failed, as RapidCheck printed them to repeat them (each string is one race of
// this property): a pass whose own record was lost with a garbled or cut answer and that showed
// only in a later record of another lane, after a token gap, in the first records after the
// race's start (before any token), and in a cut answer held while a restart was in question;
// a box plugged back with its timer restarted right after its last restart, whose old time
// ran on in the same answer (its new idle record behind that answer's events, less than a second);
// a garbled answer behind a ">" that ended inside a record near the box's time: seconds ahead
// of the box's queued records shortly after a restart, so that those read as a second restart;
// and right after a restart (an event record, or an idle record), so that the restart was placed
// behind it; and a garbled answer of one event record and no idle record that carried every
// pass of the race before any token was taken, lost without a word.
const char* const FesteRennen[] = {
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5G3"
    "BAAAAAAAAwdAAAAAAAAAcHAAAAAAAAA3BAAAAAAAAAIgCAAE+AAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5mA"
    "AAAAAAAAAIAAAAAAAAAACAAAAAAAAAgAAAAAAAAAAAIgASAAYoDAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5mQ"
    "tPZKAAAAAIU7TmCAAAAAC1+kpAAAAAgQtPZKAAAAAAIgACoAA4hSAAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5W5"
    "D4PCAAAAAU+A+jAAAAAAlPg_IAAAAAQ5D4PCAAAAAAIgACIEAEiUAAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5m5"
    "48BOAAAAAYOOfgDAAAAAmjzH4AAAAAg548BOAAAAAAIgACIgEAgJeBAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5m3"
    "vBtJAAAAA49bQbCAAAAAe_G0mAAAAAg3vBtJAAAAAAIgACIgQAAKkBAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5mg"
    "M5MJAAAAAIITOTCAAAAACykzkAAAAAggM5MJAAAAAAIgQAwEuAAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5mJ"
    "FjBEAAAAAYSxYABAAAAAmUMGQAAAAAgJFjBEAAAAAAIgQAwEuAAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5WQ"
    "ryXlAAAAAE0q8VJAAAAABtKfVCAAAAQQryXlAAAAAAICAsQKAAAAAA",
    "BIUVzJ2U09WZyVnbnpVdmFGbsRFayVWYkN3LFZXZylHVp1WZkxUYwNFdvJXZk9kcU9GbkFkbkRFalJVYjV2RvV2cP5WY"
    "aVgOAAAAAEmWFoDAAAAAhpVB6AAAAAQYaVgOAAAAAACAGQBAAAAA",
};

// Listens to nothing: the result tells what failed.
class TStilleHoerer final : public rc::detail::TestListener
{
public:
    void onTestCaseFinished(const rc::detail::CaseDescription&) override {}
    void onShrinkTried(const rc::detail::CaseDescription&, bool) override {}
    void onTestFinished(const rc::detail::TestMetadata&, const rc::detail::TestResult&) override {}
};

rc::detail::TestParams PruefParameter(uint64_t seed, int faelle)
{
    rc::detail::TestParams p = rc::detail::configuration().testParams;
    if (!std::getenv("RC_PARAMS")) {
        // Fixed seeds, so that every run of the suite checks the same races; failing races
        // are printed whole rather than shrunk (each try runs a race on threads).
        p.seed = seed;
        p.maxSuccess = faelle;
        p.disableShrinking = true;
    }
    return p;
}

// The first race that failed in a check: which (counted from 1), why, and its log.
struct tFehlschlag
{
    int Fall = 0;
    std::string Grund;
    std::string Protokoll;
    int Wieder = 0; // races that failed after it
};

// Runs one generated race as a RapidCheck case; a failure (an assertion, a wait that timed out,
// an exception) is kept in `erster` when it is the check's first, with the race's log, before it
// goes on to RapidCheck. `fall` counts the races run.
void FahreFall(int& fall, std::optional<tFehlschlag>& erster)
{
    ++fall;
    std::ostringstream protokoll;
    g_RennProtokoll = &protokoll;
    const auto merke = [&](const std::string& grund) {
        if (erster)
            ++erster->Wieder;
        else
            erster = tFehlschlag{fall, grund, protokoll.str()};
        RC_LOG() << protokoll.str();
        g_RennProtokoll = nullptr;
    };
    try {
        const tPlan plan = ErzeugePlan();
        Protokoll() << plan.Text() << "\n";
        TStoerungsRennen lauf(plan);
        lauf.Fahre();
        lauf.Pruefe();
    } catch (const rc::detail::CaseResult& ergebnis) {
        if (ergebnis.type == rc::detail::CaseResult::Type::Failure)
            merke(ergebnis.description);
        throw;
    } catch (const rc::GenerationFailure&) {
        throw;
    } catch (const std::exception& fehler) {
        merke(std::string("exception: ") + fehler.what());
        throw;
    } catch (...) {
        merke("exception of an unknown type");
        throw;
    }
    g_RennProtokoll = nullptr;
}

// Runs the races of the seed (RC_PARAMS overrides it), or the one race `wiederhole` names, and
// fails the test with the seed, the failing race and why it failed.
void PruefeRennen(const rc::detail::TestParams& parameter, const char* wiederhole = nullptr)
{
    rc::detail::TestMetadata metadata;
    metadata.id = "UsbStoerungZufallThreads/EveryTimedLapStoredOrToldAndTheRaceGoesOn";
    int fall = 0;
    std::optional<tFehlschlag> erster;
    const rc::detail::Property rennen =
        rc::detail::toProperty([&fall, &erster] { FahreFall(fall, erster); });
    if (!wiederhole)
        std::cout << "[ seed     ] RC_PARAMS=\"seed=" << parameter.seed
                  << " max_success=" << parameter.maxSuccess << "\"" << std::endl;
    TStilleHoerer hoerer;
    const rc::detail::TestResult ergebnis =
        wiederhole
            ? rc::detail::checkProperty(
                  rennen, metadata, parameter, hoerer,
                  rc::detail::configFromString(std::string("reproduce=") + wiederhole).reproduce)
            : rc::detail::checkProperty(rennen, metadata, parameter);
    // RapidCheck reports a repeated race that now holds as an error of its own.
    rc::detail::Error fehler;
    const bool gehalten = !erster && (ergebnis.is<rc::detail::SuccessResult>() ||
                                      (wiederhole && ergebnis.match(fehler) &&
                                       fehler.description == "Reproduced result is not a failure"));
    if (gehalten)
        return;
    std::ostringstream text;
    if (wiederhole)
        text << "repeated race " << wiederhole;
    else
        text << "seed " << parameter.seed << " (RC_PARAMS=\"seed=" << parameter.seed
             << " max_success=" << parameter.maxSuccess << "\")";
    if (erster) {
        text << ", race " << erster->Fall << " failed: " << erster->Grund << "\n"
             << erster->Protokoll;
        if (fall > erster->Fall)
            text << "\nRapidCheck ran it again for its report: "
                 << (erster->Wieder > 0 ? "it failed again" : "it passed (it fails only at times)");
    } else {
        text << ": ";
        rc::detail::printResultMessage(ergebnis, text);
        if (ergebnis.match(fehler))
            text << "RapidCheck: " << fehler.description;
    }
    FAIL() << text.str();
}

} // namespace

TEST(UsbStoerungZufallThreads, EveryTimedLapStoredOrToldAndTheRaceGoesOn)
{
    const char* faelle = std::getenv("LW_USB_FAELLE");
    PruefeRennen(PruefParameter(20261217, faelle ? std::atoi(faelle) : 25));
}

TEST(UsbStoerungZufallThreads, RacesThatOnceFailed)
{
    rc::detail::TestParams parameter = rc::detail::configuration().testParams;
    parameter.disableShrinking = true;
    for (const char* rennen : FesteRennen) {
        SCOPED_TRACE(rennen);
        PruefeRennen(parameter, rennen);
    }
}
