// The laps of the Control Unit and the lap counter through their real threads against the
// emulated devices, over many generated races: cars that cross in one millisecond, passes the
// device queues out of order by up to 300 ms, line cuts whose queue the device hands over
// afterwards (1 to about 200 passes, cuts of more than half a minute), the device switched off
// and on at any moment (a young line or an old one, right after a pass or long after it, twice
// within a second, inside such a queue, while it is read or after it before the next pass read
// as it happens), stretches without any pass (also most of a minute after a restart), and a queue
// on a new timer that nothing read as it happens places for half a minute (laid blindly, then
// brought to the clock by the next pass read as it happens: that lap is long by no more than
// was open and short by no more than the poll period), and races that end while a restarted
// line's passes are held. The device's oscillator runs off the PC's counter by as much as the
// race clock allows for (TCuRennUhr::GangPpm), either way: the test's `timer()` applies that
// drift to each pass's timer before it hands the pass to the emulator, which reports it as
// given. Each race runs on a clock that goes `Zeitraffer` times faster than the wall clock: the
// threads' PC counter and pauses, and the device's timers.
//
// What must hold in every race: every pass counts (also with a security time of 1000 ms), no
// lap is zero or negative, a lap between two passes on one device timer is exactly the
// timer's difference (for a car named approximate, below, within what was named), a lap across
// a restart is the time that passed within the poll period as the thread actually polled, or
// within how late the thread read the new line's passes
// where they all waited in the device's queue (plus, where a line has no pass read as it
// happens, the time the device stayed on after its last pass: nothing read tells it), or, for
// a car or lane the program named "Runde über den Neustart nur ungefähr (±n ms)", within n;
// the race clock never goes back nor runs ahead of the PC, and the running lap is never below
// minus that poll period, less what a fast device's clock ran ahead of the PC's since the first
// pass on the line of the car's last pass (the stamps keep the device's time).
//
// The seed is printed; LW_UHR_SEED repeats a run (LW_UHR_SEED=zufall draws one), LW_UHR_FAELLE
// sets the number of races (besides one long queue) per device, LW_UHR_AB the first race to run
// (0 is the long queue). A race that fails writes the record of its race clock's calls (replayed
// by CuRennUhrWiedergabe) to the temporary folder; LW_UHR_AUFZEICHNEN=1 writes every race's.
// Without LW_UHR_SEED, seed 1 runs and then the races of earlier searches
// kept in ZufallFunde.
#include "CarreraCuTest.h"

#include "devices/UAudioEreignisNummern.h"
#include "devices/cu/UCuRennUhr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int64_t Zeitraffer = 8;

int64_t GerafftMs(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count() *
           Zeitraffer / 1000;
}

int64_t GerafftJetzt()
{
    return GerafftMs(std::chrono::steady_clock::now());
}

void SchlafeGerafft(int ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(int64_t(ms) * 1000 / Zeitraffer));
}

struct tZufallSpanne
{
    int64_t Von;
    int64_t Bis;
};

// Races of earlier searches that showed a fault of the program: device, seed and race.
struct tZufallFund
{
    tCuGeraeteArt Art;
    uint64_t Seed;
    int Rennen;
};
const tZufallFund ZufallFunde[] = {
    {tCuGeraeteArt::Rundenzaehler, 3330459172u, 3},
    // The line cut right after the start: the first pass read had waited 48 s in the device.
    {tCuGeraeteArt::ControlUnit, 3495205753u, 8},
    // Two restarts in a cut of 42 s with two cars: how long the device stayed on after each
    // line's last pass is not read, and an even share of it made a lap across one restart
    // shorter than the security time.
    {tCuGeraeteArt::ControlUnit, 3472094318u, 2},
    // Switched off and on three times within a second as the queue of a cut was read, each new
    // timer above the one before: a car's lap on one line came out at -108 ms.
    {tCuGeraeteArt::Rundenzaehler, 2124634333u, 9},
    // Five restarts, three of them 450 ms apart in one cut whose timers rose: the queue was split
    // at the wrong pass, or a pass read as it happens joined it with a lap of half a lap.
    {tCuGeraeteArt::ControlUnit, 3886069496u, 10},
    // A car's only lap before a cut ran through a pause: its next lap, read in the cut's queue,
    // was less than half of it, and taking that for a restart gave a lap of 798 s.
    {tCuGeraeteArt::Rundenzaehler, 4135875407u, 4},
    // Switched off and on twice in a cut, the second time right after the first new timer's
    // only pass: the batch's fall from 437 to 40 is the second restart, not passes queued
    // 400 ms late (laps on one timer came out 941 ms long).
    {tCuGeraeteArt::ControlUnit, 1840558668u, 4},
    // A restart after three queued passes on a new timer and a pass read as it happens 31 s
    // later whose timer rose: one line or two, nothing read tells; named approximate.
    {tCuGeraeteArt::ControlUnit, 3633097689u, 6},
    // Two restarts in a cut whose timers rose, and a third before a pause: named approximate.
    {tCuGeraeteArt::Rundenzaehler, 1747783778u, 4},
    // Two passes queued in a cut on a young line, two restarts while nobody drove, the next
    // pass read as it happens 30 s later: the queued passes were laid on its timer (laps of
    // 5402 ms for 1612).
    {tCuGeraeteArt::ControlUnit, 622896991u, 10},
    // Three restarts in a cut before either car had a lap on one timer: a car's pass below its
    // own last one was taken for the same line (laps of -232 ms).
    {tCuGeraeteArt::ControlUnit, 3521528358u, 3},
    // A restart told by a car's too short lap in a cut's queue, laid one pass late: a lap on one
    // timer came out 2718 ms for 1796.
    {tCuGeraeteArt::ControlUnit, 3004494212u, 4},
    // Four restarts in a cut of 2.4 s, each fall under a second; a car with one lap on one timer
    // made a lap of 901 ms, below the security time.
    {tCuGeraeteArt::Rundenzaehler, 1641750458u, 4},
    {tCuGeraeteArt::Rundenzaehler, 766141867u, 6},
    // A queued pass on a new timer fitted the line before it as well: taken for its continuation,
    // a car's lap across the restart came out 678 ms for 1558.
    {tCuGeraeteArt::ControlUnit, 3074414178u, 1},
    // Two passes queued in a cut fitted the line before it; the pass read as it happens after
    // them, on a new timer, came one lap after one of them: laps came out 3 s off.
    {tCuGeraeteArt::Rundenzaehler, 3419801929u, 1},
    // Two restarts in a cut, the second timer above the first: a car with no lap of its own on
    // one timer made a lap of 401 ms.
    {tCuGeraeteArt::Rundenzaehler, 1092796313u, 3},
    // Four restarts in a cut, two of them 141 ms apart: a restart moved to where one car's lap
    // fitted gave a line its readings exclude (laps of 6486 ms for 3256).
    {tCuGeraeteArt::Rundenzaehler, 778928637u, 7},
    // Restarts in a cut whose timers rose or fell by less than a second, before any car had two
    // laps on one timer: taken for one line, laps of 936 to 1018 ms were refused by the security
    // time.
    {tCuGeraeteArt::ControlUnit, 982154483u, 10},
    {tCuGeraeteArt::Rundenzaehler, 3091279820u, 2},
    // Two restarts in a cut, the second timer above the first: split where the line before the
    // restart could not end before the newer line's switch-on, the newer line lay past its own
    // readings and its stamps ran 231 ms ahead of the clock.
    {tCuGeraeteArt::ControlUnit, 3229231510u, 7},
    {tCuGeraeteArt::Rundenzaehler, 3229231510u, 7},
    // A long queue on one timer of a device whose clock runs several hundred ppm fast: its
    // stamps lay up to 55 ms ahead of the race clock, which never runs ahead of the PC.
    {tCuGeraeteArt::Rundenzaehler, 1936392555u, 8},
    // Each car one pass before restarts in a cut and one on the queued line, then 39 s without a
    // pass: the line laid blindly right after the line before made a lap of 669 ms, refused by
    // the security time.
    {tCuGeraeteArt::ControlUnit, 2394975868u, 6},
    {tCuGeraeteArt::Rundenzaehler, 2394975868u, 6},
    // Three restarts in quick succession, the passes of the last three lines queued in a cut: a
    // car's lap of 78 % of its pace on one timer made the queue's split fall one restart late
    // (laps of 5.2 s for 1.7 s, not named approximate).
    {tCuGeraeteArt::ControlUnit, 353231548u, 4},
};

// One generated race; times in ms of the race's clock from its start.
struct tZufallPlan
{
    int Fahrzeuge = 2;
    std::vector<int64_t> Rundenzeit;     // per car 1.., its usual lap
    int64_t Dauer = 0;                   // passes are planned until here, then until all is read
    std::vector<tZufallSpanne> Schnitte; // the line is cut (the device keeps its queue)
    std::vector<tZufallSpanne> Pausen;   // no car passes
    std::vector<int64_t> Neustarts;      // switched off and on after the next pass from here
    double Fotofinish = 0;
    double Umordnung = 0;
    int Sicherheit = 0;
    // The race ends (its thread stops) once the queue was read, while passes of a restarted
    // line wait for a pass read as it happens: nobody drives from before the cut's end on.
    bool EndeGehalten = false;
    // The device's oscillator against the PC's counter, in millionths.
    int64_t GangPpm = 0;

    std::string Text() const
    {
        std::ostringstream o;
        o << Fahrzeuge << " cars, " << Dauer << " ms, SecurityTime " << Sicherheit
          << ", the device's clock " << GangPpm << " ppm off, cuts";
        for (const tZufallSpanne& s : Schnitte)
            o << " " << s.Von << "-" << s.Bis;
        o << ", pauses";
        for (const tZufallSpanne& s : Pausen)
            o << " " << s.Von << "-" << s.Bis;
        o << ", restarts from";
        for (int64_t t : Neustarts)
            o << " " << t;
        if (EndeGehalten)
            o << ", ends with passes held";
        return o.str();
    }
};

// The kinds of generated races besides the mixed ones: a line cut for longer than the program
// holds a queue blindly, and a queue that has to be laid blindly (the device switched off and on
// in a cut that ends while nobody drives, and nobody drives for longer than that).
// Besides, races that end while a restarted line's passes wait for their place.
enum class tZufallArt { Gemischt, LangerSchnitt, BlindGelegt, EndeGehalten };

tZufallArt ZufallArt(int fall)
{
    return fall % 6 == 2   ? tZufallArt::LangerSchnitt
           : fall % 6 == 5 ? tZufallArt::BlindGelegt
                           : tZufallArt::Gemischt;
}

tZufallPlan ErzeugeZufallPlan(std::mt19937& rng, bool lang, int sicherheit,
                              tZufallArt art = tZufallArt::Gemischt)
{
    const auto zahl = [&](int64_t von, int64_t bis) {
        return std::uniform_int_distribution<int64_t>(von, bis)(rng);
    };
    tZufallPlan p;
    p.Sicherheit = sicherheit;
    p.Fahrzeuge = lang ? 6 : int(zahl(2, 6));
    p.Rundenzeit.assign(std::size_t(p.Fahrzeuge) + 1, 0);
    for (int c = 1; c <= p.Fahrzeuge; ++c)
        p.Rundenzeit[std::size_t(c)] = lang ? zahl(1450, 1600) : zahl(1450, 2300);
    p.Fotofinish = 0.15;
    p.Umordnung = 0.15;
    if (lang) {
        // A club's line cut for most of a minute: about 200 passes wait in the device, which
        // is switched off and on twice meanwhile and once after.
        p.Dauer = 52000;
        p.Schnitte.push_back({3000, 46000});
        p.Neustarts = {12000, 30000, 47000};
        return p;
    }
    const int64_t halten = TCuRennUhr::HalteLeerHoechstensMs;
    if (art == tZufallArt::LangerSchnitt) {
        // Cut for half a minute and more, restarts in it or not, a short cut after it.
        const int64_t von = zahl(1500, 6000);
        p.Schnitte.push_back({von, von + zahl(halten + 500, halten + 15000)});
        const int64_t bis = p.Schnitte.back().Bis;
        p.Dauer = bis + zahl(3000, 8000);
        if (zahl(0, 1) == 1) {
            const int64_t v2 = zahl(bis + 300, p.Dauer);
            p.Schnitte.push_back({v2, v2 + zahl(200, 5000)});
        }
        const int neustarts = int(zahl(0, 3));
        for (int i = 0; i < neustarts; ++i)
            p.Neustarts.push_back(zahl(0, 2) < 2 ? zahl(von, bis) : zahl(2500, p.Dauer));
        std::sort(p.Neustarts.begin(), p.Neustarts.end());
        return p;
    }
    if (art == tZufallArt::EndeGehalten) {
        // Switched off and on early in a cut; nobody drives from shortly before its end, and
        // the race ends soon after the queue was read.
        const int64_t von = zahl(2500, 4000);
        const int64_t bis = von + zahl(3000, 6000);
        p.Schnitte.push_back({von, bis});
        p.Neustarts.push_back(von + zahl(200, 1500));
        p.Pausen.push_back({bis - zahl(300, 1500), INT64_MAX / 8});
        p.Dauer = bis + zahl(300, 2000);
        p.EndeGehalten = true;
        return p;
    }
    if (art == tZufallArt::BlindGelegt) {
        // Switched off and on early in a cut; nobody drives from shortly before its end until
        // well after the held queue was read and the device answered empty for half a minute.
        const int64_t von = zahl(3500, 6000);
        const int64_t bis = von + zahl(7000, 20000);
        p.Schnitte.push_back({von, bis});
        p.Neustarts.push_back(von + zahl(200, 1500));
        const int64_t ruhe = bis - zahl(1000, 3000);
        p.Pausen.push_back({ruhe, bis + halten + zahl(6000, 12000)});
        p.Dauer = p.Pausen.back().Bis + zahl(3000, 8000);
        if (zahl(0, 1) == 1)
            p.Neustarts.push_back(zahl(p.Pausen.back().Bis + 1000, p.Dauer));
        return p;
    }
    p.Dauer = zahl(6000, 14000);
    const int schnitte = int(zahl(0, 4)) % 3; // mostly one, some none or two
    for (int i = 0; i < schnitte; ++i) {
        const int64_t von = zahl(1500, p.Dauer - 1000);
        p.Schnitte.push_back({von, von + zahl(200, 7000)});
    }
    std::sort(p.Schnitte.begin(), p.Schnitte.end(),
              [](const tZufallSpanne& a, const tZufallSpanne& b) { return a.Von < b.Von; });
    // A cut moved past the one before keeps 200 ms at least (a restart drawn in it needs a span).
    for (std::size_t i = 1; i < p.Schnitte.size(); ++i) {
        p.Schnitte[i].Von = std::max(p.Schnitte[i].Von, p.Schnitte[i - 1].Bis + 300);
        p.Schnitte[i].Bis = std::max(p.Schnitte[i].Bis, p.Schnitte[i].Von + 200);
    }
    if (zahl(0, 99) < 35) {
        const int64_t von = zahl(1500, p.Dauer);
        p.Pausen.push_back({von, von + zahl(1000, 11000)});
    }
    const int neustarts = int(zahl(0, 3));
    for (int i = 0; i < neustarts; ++i) {
        // Restarts at any moment: some fall into a cut, where the device's queue holds them,
        // some right after a cut, while its queue is read or before the first pass read as it
        // happens; some come twice within a second.
        const int64_t wo = zahl(0, 5);
        if (!p.Schnitte.empty() && wo <= 2) {
            const tZufallSpanne& s =
                p.Schnitte[std::size_t(zahl(0, int64_t(p.Schnitte.size()) - 1))];
            p.Neustarts.push_back(wo < 2 ? zahl(s.Von, s.Bis) : s.Bis + zahl(0, 1200));
        } else {
            p.Neustarts.push_back(zahl(300, p.Dauer));
        }
        if (zahl(0, 2) == 0)
            p.Neustarts.push_back(p.Neustarts.back() + zahl(50, 1000));
    }
    // Now and then nobody drives for most of a minute after a restart.
    if (!p.Neustarts.empty() && p.Pausen.empty() && zahl(0, 5) == 0) {
        const int64_t von = p.Neustarts[std::size_t(zahl(0, int64_t(p.Neustarts.size()) - 1))];
        p.Pausen.push_back({von, von + zahl(20000, 40000)});
    }
    std::sort(p.Neustarts.begin(), p.Neustarts.end());
    return p;
}

// A pass as it happened.
struct tZufallDurchfahrt
{
    int Linie; // the device's timer line: each restart starts the next
    uint32_t Timer;
    int64_t Zeit; // on the race's clock
};

// What one race showed.
struct tZufallErgebnis
{
    std::vector<std::vector<tZufallDurchfahrt>> ProFahrzeug;
    int Durchfahrten = 0;
    int Neustarts = 0;
    int64_t NachlaufSumme = 0;        // the device stayed on after a line's last pass, summed
    std::vector<int64_t> Nachlauf{0}; // per line 1..: after the last pass of the line before
    // Every pass in the order the device queued it: car and index into its passes.
    std::vector<std::pair<int, std::size_t>> Reihenfolge;
    int GroessteWarteschlange = 0;
    int Rueckwaerts = 0;
    int Voraus = 0;
    // The lowest running lap, plus what a fast device's clock ran ahead of the PC's on the
    // line of the car's last pass since that line's first pass: the race clock never runs
    // ahead of the PC, while the stamps keep the device's own time.
    int32_t MinLaufend = INT32_MAX;
    std::string MinLaufendBei;    // where it was seen: slot, clock, last pass, race time, drift
    std::vector<int64_t> LinieAb; // per line: its first pass
    std::vector<tZufallSpanne> Schnitte; // as they happened
    int64_t Start = 0;                   // the race's clock at 0, on the fast clock
};

class CuUhrZufallThreads : public CarreraCuTest
{
protected:
    void TearDown() override
    {
        CU_UhrAufzeichnung = nullptr;
        Rz.reset();
        if (Treiber)
            Treiber->BeendeThread();
        CarreraCuTest::TearDown();
    }

    // The race on the device, its thread running on the fast clock.
    void Starte(tCuGeraeteArt art, const tZufallPlan& plan)
    {
        Aufbau(art, plan.Fahrzeuge);
        ASSERT_FALSE(HasFatalFailure());
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->SecurityTime = plan.Sicherheit;
        }
        if (art == tCuGeraeteArt::ControlUnit) {
            ASSERT_TRUE(Treiber->OpenCU(Dev));
            tCarreraCuZyklusOptionen o;
            o.Uhr = GerafftJetzt;
            o.Schlafe = SchlafeGerafft;
            Treiber->StartThread(o);
            ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Rennstarts() == 2; }));
        } else {
            Rz = std::make_unique<TCarreraRz>(*Treiber);
            tCarreraRzZyklusOptionen o;
            o.Uhr = GerafftJetzt;
            o.Schlafe = SchlafeGerafft;
            Rz->Starte(*Dev, o);
            ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Polls() >= 3; }));
        }
        std::lock_guard lock(*RealTimeCriticalSection);
        Umgebung.Runden.clear();
        Umgebung.Audios.clear();
    }

    void Beende()
    {
        if (Rz)
            Rz->Beende();
        else
            Treiber->BeendeThread();
        Rz.reset();
    }

    // Drives the race of the plan on the emulated device until every pass has been read, with
    // the device's queue empty and passes read as they happen afterwards.
    tZufallErgebnis Fahre(const tZufallPlan& plan, std::mt19937& rng, int64_t vorStart)
    {
        TCuEinheit& unit = Emu->Einheit();
        const int n = plan.Fahrzeuge;
        const auto zufall = [&] { return std::uniform_real_distribution<double>(0, 1)(rng); };
        const auto runde = [&](int c) {
            return int64_t(double(plan.Rundenzeit[std::size_t(c)]) *
                           std::uniform_real_distribution<double>(0.95, 1.05)(rng));
        };
        tZufallErgebnis e;
        e.ProFahrzeug.resize(std::size_t(n) + 1);
        const int64_t t0 = GerafftJetzt();
        e.Start = t0;
        const auto jetzt = [&] { return GerafftJetzt() - t0; };
        constexpr int64_t Nie = INT64_MAX / 4;

        int linie = 0;
        int64_t an = -std::uniform_int_distribution<int64_t>(100000, 900000)(rng);
        // The device's timer at `j` of the race's clock, on its own oscillator.
        const auto timer = [&](int64_t j) {
            const int64_t ms = j - an;
            return uint32_t(ms + ms * plan.GangPpm / 1000000);
        };
        std::vector<int64_t> naechste(std::size_t(n) + 1, Nie), letzte(std::size_t(n) + 1, -Nie);
        for (int c = 1; c <= n; ++c)
            naechste[std::size_t(c)] =
                std::uniform_int_distribution<int64_t>(200, plan.Rundenzeit[std::size_t(c)])(rng);
        std::size_t schnitt = 0, pause = 0, neustart = 0;
        bool geschnitten = false;
        int64_t neustartUm = -1;
        struct tZurueck
        {
            int Fahrzeug;
            int64_t Zeit; // when it passed; the device queues it after the next car's pass
        };
        std::optional<tZurueck> zurueck;
        bool geleert = false;      // the queue was read after the last cut
        int pollsLeer = 0;         // the device's polls when it was
        int nachLeer = 0;          // passes since, and since the last restart
        int64_t beobachtet = -Nie; // last look at the kernel
        int64_t zuletzt = 0;       // the last pass

        const auto zeichne = [&](std::vector<TCuEinheit::tDurchfahrt>& neu, int c, uint32_t timer,
                                 int64_t zeit) {
            neu.push_back({c, 1, timer});
            e.ProFahrzeug[std::size_t(c)].push_back({linie, timer, zeit});
            if (e.LinieAb.size() <= std::size_t(linie))
                e.LinieAb.resize(std::size_t(linie) + 1, zeit);
            e.Reihenfolge.emplace_back(c, e.ProFahrzeug[std::size_t(c)].size() - 1);
            zuletzt = zeit;
            letzte[std::size_t(c)] = zeit;
            naechste[std::size_t(c)] = zeit + runde(c);
            ++e.Durchfahrten;
            ++nachLeer;
        };
        int32_t vorher = INT32_MIN;
        const auto schaue = [&] {
            int32_t j;
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                j = TimerData->Jetzt;
                for (int s = 1; s <= n; ++s) {
                    const int runden = TimerData->Slot[s].Runde;
                    const auto& p = e.ProFahrzeug[std::size_t(s)];
                    if (runden < 0 || std::size_t(runden) >= p.size())
                        continue;
                    const tZufallDurchfahrt& d = p[std::size_t(runden)];
                    const int64_t gang =
                        plan.GangPpm <= 0
                            ? 0
                            : std::max<int64_t>(0, d.Zeit - e.LinieAb[std::size_t(d.Linie)]) *
                                      plan.GangPpm / 1000000 +
                                  TCuRennUhr::GangRundungMs;
                    const int64_t laufend = TimerData->Slot[s].LaufendeRunde + gang;
                    if (laufend < e.MinLaufend) {
                        e.MinLaufend = int32_t(laufend);
                        e.MinLaufendBei = "slot " + std::to_string(s) + ", clock " +
                                          std::to_string(TimerData->Jetzt) + ", last pass " +
                                          std::to_string(TimerData->Slot[s].LetzteDurchfahrt) +
                                          ", at " + std::to_string(jetzt()) + ", drift " +
                                          std::to_string(gang) + " ms";
                    }
                }
            }
            e.Rueckwaerts += j < vorher ? 1 : 0;
            e.Voraus += j > GerafftJetzt() - vorStart ? 1 : 0;
            vorher = j;
        };

        for (;;) {
            const int64_t t = jetzt();
            if (t - beobachtet >= 2 * Zeitraffer) {
                schaue();
                beobachtet = t;
            }
            e.GroessteWarteschlange = std::max(e.GroessteWarteschlange, unit.Wartend());
            // The line.
            if (schnitt < plan.Schnitte.size()) {
                const tZufallSpanne& s = plan.Schnitte[schnitt];
                if (!geschnitten && t >= s.Von) {
                    unit.SetzeFehler(cfStumm, true);
                    geschnitten = true;
                    e.Schnitte.push_back({t, Nie});
                } else if (geschnitten && t >= s.Bis) {
                    unit.SetzeFehler(cfStumm, false);
                    geschnitten = false;
                    e.Schnitte.back().Bis = t;
                    ++schnitt;
                }
            }
            // A pause without end waits for a pass the device queues after the next car's.
            if (pause < plan.Pausen.size() && t >= plan.Pausen[pause].Von &&
                (!plan.EndeGehalten || !zurueck)) {
                for (int c = 1; c <= n; ++c)
                    naechste[std::size_t(c)] =
                        std::max(naechste[std::size_t(c)],
                                 plan.Pausen[pause].Bis +
                                     std::uniform_int_distribution<int64_t>(0, 500)(rng));
                ++pause;
            }
            // A restart due, whatever the line's age and however near a pass (a pass the device
            // still has to queue behind the next car's goes first).
            if (neustartUm < 0 && neustart < plan.Neustarts.size() &&
                t >= plan.Neustarts[neustart] && !zurueck) {
                neustartUm = t;
                ++neustart;
            }
            // Switched off and on: the timer starts at 0 and the queue stays.
            if (neustartUm >= 0 && t >= neustartUm) {
                // This loop may notice the planned time late: the device stayed on as long as
                // it really did.
                an = t;
                e.NachlaufSumme += t - zuletzt;
                e.Nachlauf.push_back(t - zuletzt);
                nachLeer = 0;
                ++linie;
                ++e.Neustarts;
                neustartUm = -1;
            }
            // The end: everything planned happened, the queue was read and passes came as they
            // happened afterwards.
            const bool leer =
                !geschnitten && schnitt == plan.Schnitte.size() && unit.Wartend() == 0;
            if (leer && !geleert) {
                geleert = true;
                nachLeer = 0;
                pollsLeer = unit.Polls();
            }
            // A planned restart that found no place (no pass left the new line's first timer far
            // enough below the old one's) is left out once the race has run well past its plan.
            if (t >= plan.Dauer + 20000 && neustartUm < 0)
                neustart = plan.Neustarts.size();
            if (t >= plan.Dauer && geleert && leer && neustart == plan.Neustarts.size() &&
                neustartUm < 0 && !zurueck && pause == plan.Pausen.size() &&
                (plan.EndeGehalten ? unit.Polls() >= pollsLeer + 3 : nachLeer >= n + 1))
                break;
            // A race that cannot end (the queue never read empty, passes never read as they
            // happen) fails with its state instead of holding the test program.
            if (t > plan.Dauer + 10 * 60 * 1000) {
                ADD_FAILURE() << "the race does not end: " << unit.Wartend() << " passes waiting, "
                              << "queue read empty " << (geleert ? "yes" : "no") << ", " << nachLeer
                              << " passes read since, restarts " << neustart << " of "
                              << plan.Neustarts.size() << ", cuts " << schnitt << " of "
                              << plan.Schnitte.size();
                break;
            }

            int c = 1;
            for (int k = 2; k <= n; ++k)
                if (naechste[std::size_t(k)] < naechste[std::size_t(c)])
                    c = k;
            const int64_t faellig = naechste[std::size_t(c)];
            if (faellig > t || (neustartUm >= 0 && faellig >= neustartUm)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            // Another car due within `ms` after this pass whose previous pass lies at least
            // `mindestRunde` back.
            const auto partner = [&](int64_t ms, int64_t mindestRunde) {
                for (int d = 1; d <= n; ++d)
                    if (d != c && naechste[std::size_t(d)] - faellig <= ms &&
                        naechste[std::size_t(d)] >= faellig &&
                        t - letzte[std::size_t(d)] >= mindestRunde &&
                        (!zurueck || zurueck->Fahrzeug != d))
                        return d;
                return 0;
            };
            // A pass happens when the device queues it: the time is read under the unit's lock,
            // so this loop falling behind (a loaded machine) cannot put a pass before a poll
            // that found the queue empty.
            if (zurueck && zurueck->Fahrzeug != c) {
                // The device queues the earlier pass after this one, on its own timer.
                const tZurueck frueher = *zurueck;
                unit.EreignisseJetzt([&](std::vector<TCuEinheit::tDurchfahrt>& neu) {
                    const int64_t j = jetzt();
                    zeichne(neu, c, timer(j), j);
                    const int64_t z = std::max(std::max(frueher.Zeit, an), j - 300);
                    zeichne(neu, frueher.Fahrzeug, timer(z), z);
                });
                zurueck.reset();
            } else if (int d = zufall() < plan.Fotofinish ? partner(400, 1400) : 0) {
                // Both cars in the same millisecond of the device, in either order.
                const bool tausch = zufall() < 0.5;
                unit.EreignisseJetzt([&](std::vector<TCuEinheit::tDurchfahrt>& neu) {
                    const int64_t j = jetzt();
                    zeichne(neu, tausch ? d : c, timer(j), j);
                    zeichne(neu, tausch ? c : d, timer(j), j);
                });
            } else if (int d2 = !zurueck && zufall() < plan.Umordnung ? partner(300, 0) : 0) {
                (void)d2;
                zurueck = tZurueck{c, t};
                naechste[std::size_t(c)] = Nie;
                continue;
            } else {
                unit.EreignisseJetzt([&](std::vector<TCuEinheit::tDurchfahrt>& neu) {
                    const int64_t j = jetzt();
                    zeichne(neu, c, timer(j), j);
                });
            }
        }
        return e;
    }

    // Races of generated plans on the device, one long queue first; stops at the first race
    // that fails. With `nur`, races 1.. of that kind alone, without the races of earlier
    // searches.
    void PruefeAlleRennen(tCuGeraeteArt art, std::optional<tZufallArt> nur = {}, int faelle = 10)
    {
        // A fixed seed by default, so every run of the test suite checks the same races, and
        // the races of earlier searches that showed a fault of the program; LW_UHR_SEED=zufall
        // draws a new seed (printed) for a search.
        struct tLauf
        {
            uint64_t Seed;
            int Von;
            int Bis;
        };
        std::vector<tLauf> laeufe;
        if (const char* f = std::getenv("LW_UHR_FAELLE"))
            faelle = std::atoi(f);
        int ab = nur ? 1 : 0;
        if (const char* a = std::getenv("LW_UHR_AB"))
            ab = std::max(0, std::atoi(a));
        if (const char* s = std::getenv("LW_UHR_SEED")) {
            laeufe.push_back({std::string_view(s) == "zufall" ? uint64_t(std::random_device{}())
                                                              : std::strtoull(s, nullptr, 10),
                              ab, faelle});
        } else {
            laeufe.push_back({1, ab, faelle});
            for (const tZufallFund& f : ZufallFunde)
                if (f.Art == art && !nur)
                    laeufe.push_back({f.Seed, f.Rennen, f.Rennen});
        }
        bool erstes = true;
        for (const tLauf& lauf : laeufe)
            for (int fall = lauf.Von; fall <= lauf.Bis && !HasFailure(); ++fall) {
                if (fall == lauf.Von)
                    std::cout << "[ seed     ] LW_UHR_SEED=" << lauf.Seed << std::endl;
                PruefeRennen(art, lauf.Seed, fall, !erstes, nur ? *nur : ZufallArt(fall));
                erstes = false;
            }
    }

    // One generated race on the device; `neu`: after another one.
    void PruefeRennen(tCuGeraeteArt art, uint64_t seed, int fall, bool neu, tZufallArt zufallArt)
    {
        const bool cu = art == tCuGeraeteArt::ControlUnit;
        const int64_t periode = cu ? 50 : 20;
        {
            std::mt19937 rng(uint32_t(seed + uint64_t(fall)));
            tZufallPlan plan =
                ErzeugeZufallPlan(rng, fall == 0, fall % 2 == 0 ? 1000 : 0, zufallArt);
            // The device's clock drifts against the PC's as far as the race clock allows for;
            // drawn apart from the race, so a seed's races stay as they were.
            std::mt19937 gang(uint32_t(seed * 31 + uint64_t(fall)));
            plan.GangPpm = std::uniform_int_distribution<int64_t>(-TCuRennUhr::GangPpm,
                                                                  TCuRennUhr::GangPpm)(gang);
            SCOPED_TRACE(testing::Message()
                         << "LW_UHR_SEED=" << seed << " race " << fall << ": " << plan.Text());
            if (neu)
                Neu();
            const int64_t vorStart = GerafftJetzt();
            // The thread's race clock records its calls, to be replayed where the race fails.
            Aufzeichnung.Leere();
            CU_UhrAufzeichnung = &Aufzeichnung;
            Starte(art, plan);
            CU_UhrAufzeichnung = nullptr;
            ASSERT_FALSE(HasFatalFailure());
            const qsizetype logVorher = SystemLog().size();
            TCuEinheit& unit = Emu->Einheit();
            unit.ZeichnePollsAuf(true);
            const tZufallErgebnis e = Fahre(plan, rng, vorStart);
            std::size_t erwartet = 0;
            for (const auto& p : e.ProFahrzeug)
                erwartet += p.empty() ? 0 : p.size() - 1;
            const auto gezaehlt = [&] {
                std::lock_guard lock(*RealTimeCriticalSection);
                return Umgebung.Runden.size();
            };
            std::size_t vorEnde = 0;
            if (plan.EndeGehalten) {
                // The race ends with the queue read and the restarted line's passes held:
                // they count when the thread stops.
                vorEnde = gezaehlt();
                Beende();
                EXPECT_EQ(gezaehlt(), erwartet) << "passes held when the thread stopped are lost; "
                                                << vorEnde << " laps counted before";
                GehaltenAmEnde += erwartet - std::min(vorEnde, erwartet);
            } else {
                EXPECT_TRUE(WarteBis([&] { return unit.Wartend() == 0 && gezaehlt() >= erwartet; }))
                    << gezaehlt() << " of " << erwartet << " laps counted; "
                    << Emu->SpaeteAntworten() << " polls the emulator answered too late";
                Beende();
            }

            // The poll period as the thread polled: the longest wait from a poll that found
            // the queue empty to the next answer, outside the cuts.
            int64_t luecke = periode;
            const std::vector<TCuEinheit::tPoll> polls = unit.Pollaufzeichnung();
            const auto pollZeit = [&](std::size_t i) { return GerafftMs(polls[i].Zeit) - e.Start; };
            // The line was cut between these two polls.
            const auto geschnitten = [&](std::size_t i, std::size_t j) {
                bool ja = false;
                for (const tZufallSpanne& s : e.Schnitte)
                    ja = ja || (pollZeit(i) < s.Bis && pollZeit(j) > s.Von);
                return ja;
            };
            for (std::size_t i = 0; i + 1 < polls.size(); ++i)
                if (!polls[i].Ereignis && !geschnitten(i, i + 1))
                    luecke = std::max(luecke, pollZeit(i + 1) - pollZeit(i));
            // Where the program had to lay a held queue without a pass read as it happens: the
            // device answered for half a minute with an empty queue. The first pass read as it
            // happens after such a stretch (the poll before it empty, no cut between) brings
            // the line to the clock, and each car's lap across it may move (below). Positions
            // in the order the passes were read.
            std::vector<std::size_t> umgelegt;
            {
                const int64_t stille = TCuRennUhr::HalteLeerHoechstensMs - 2 * periode;
                int64_t leerAb = -1;
                bool blind = false;
                std::size_t k = 0;
                for (std::size_t i = 0; i < polls.size(); ++i) {
                    const bool anschluss = i > 0 && !geschnitten(i - 1, i);
                    if (!polls[i].Ereignis) {
                        if (leerAb < 0 || !anschluss)
                            leerAb = pollZeit(i);
                        blind = blind || pollZeit(i) - leerAb >= stille;
                        continue;
                    }
                    if (blind && anschluss && !polls[i - 1].Ereignis) {
                        umgelegt.push_back(k);
                        blind = false;
                    }
                    leerAb = -1;
                    ++k;
                }
            }
            std::vector<std::vector<std::size_t>> gelesenAls(e.ProFahrzeug.size());
            for (std::size_t k = 0; k < e.Reihenfolge.size(); ++k) {
                const auto [c, j] = e.Reihenfolge[k];
                gelesenAls[std::size_t(c)].resize(e.ProFahrzeug[std::size_t(c)].size());
                gelesenAls[std::size_t(c)][j] = k;
            }
            // How late the thread surely had each line's passes: a pass is read before the
            // poll after the one that handed it over. A line all of whose passes waited in the
            // queue lies anywhere from the end of the line before to its earliest such
            // reading, or to the latest switch-on of the next line less its own passes, so a
            // lap into it is open by that much (the device's time after the last pass comes on
            // top), however it is placed.
            std::vector<int64_t> spaetGelesen(std::size_t(e.Neustarts) + 1, 0);
            {
                std::vector<int64_t> gelesen(std::size_t(e.Neustarts) + 1, INT64_MAX);
                std::size_t k = 0;
                for (std::size_t i = 0; i < polls.size() && k < e.Reihenfolge.size(); ++i) {
                    if (!polls[i].Ereignis)
                        continue;
                    const auto [c, j] = e.Reihenfolge[k++];
                    const tZufallDurchfahrt& d = e.ProFahrzeug[std::size_t(c)][j];
                    const int64_t bis =
                        i + 1 < polls.size() ? pollZeit(i + 1) : pollZeit(i) + luecke;
                    gelesen[std::size_t(d.Linie)] =
                        std::min(gelesen[std::size_t(d.Linie)], bis - d.Zeit);
                }
                for (std::size_t l = gelesen.size(); l-- > 0;) {
                    spaetGelesen[l] = gelesen[l];
                    if (l + 1 < gelesen.size())
                        spaetGelesen[l] =
                            std::min(spaetGelesen[l], spaetGelesen[l + 1] + e.Nachlauf[l + 1]);
                }
                for (int64_t& o : spaetGelesen)
                    o = o == INT64_MAX ? 0 : o;
            }
            const auto toleranzBis = [&](int vonLinie, int bisLinie) {
                int64_t offen = luecke;
                for (int l = vonLinie + 1; l <= bisLinie; ++l)
                    offen = std::max(offen, spaetGelesen[std::size_t(l)]);
                return offen + e.NachlaufSumme;
            };
            // Cars (lanes) whose laps across a restart the program named only approximate, and
            // by how much.
            const std::vector<int64_t> ungefaehr =
                UngefaehrGenannt(SystemLog().mid(logVorher), e.ProFahrzeug.size());
            int64_t toleranz = luecke + e.NachlaufSumme;
            std::lock_guard lock(*RealTimeCriticalSection);
            int64_t groessterFehler = 0;
            int ueberNeustart = 0;
            int verschoben = 0;
            // Each lap's bounds as this race allows them, for the record's replay.
            std::ostringstream runden;
            const auto grenzen = [&](const auto& r, int64_t von, int64_t bis) {
                runden << "R " << r.Slot << ' ' << r.Runde << ' ' << von << ' ' << bis << '\n';
            };
            for (const auto& r : Umgebung.Runden) {
                EXPECT_GT(r.Rundenzeit, 0) << "slot " << r.Slot << " lap " << r.Runde;
                const auto& p = e.ProFahrzeug[std::size_t(r.Slot)];
                const std::size_t k = std::size_t(r.Runde);
                if (k < 1 || k >= p.size())
                    continue;
                const std::vector<std::size_t>& als = gelesenAls[std::size_t(r.Slot)];
                bool ueberUmlegung = false;
                for (std::size_t u : umgelegt)
                    ueberUmlegung = ueberUmlegung || (als[k - 1] < u && u <= als[k]);
                if (p[k - 1].Linie == p[k].Linie && ueberUmlegung) {
                    // The line laid blindly lay early by what nothing read told; the pass read
                    // as it happens puts it within its poll period.
                    ++verschoben;
                    const int64_t soll = int64_t(p[k].Timer - p[k - 1].Timer);
                    grenzen(r, soll - luecke, soll + toleranzBis(0, p[k].Linie) + luecke);
                    const int64_t fehler = int64_t(r.Rundenzeit) - soll;
                    EXPECT_GE(fehler, -luecke)
                        << "a lap shortened by more than a poll period where a line laid blindly "
                           "came to the clock, slot "
                        << r.Slot << " lap " << r.Runde << ": " << r.Rundenzeit << " ms";
                    EXPECT_LE(fehler, toleranzBis(0, p[k].Linie) + luecke)
                        << "a lap lengthened beyond what was open where a line laid blindly "
                           "came to the clock, slot "
                        << r.Slot << " lap " << r.Runde << ": " << r.Rundenzeit << " ms";
                    continue;
                }
                if (p[k - 1].Linie == p[k].Linie) {
                    // Exact, unless the program named the car's laps approximate: a pass whose
                    // readings fit a restarted timer's line as well as its own may be laid on the
                    // other one.
                    const int64_t soll = int64_t(p[k].Timer - p[k - 1].Timer);
                    const int64_t genannt = ungefaehr[std::size_t(r.Slot)];
                    grenzen(r, soll - genannt, soll + genannt);
                    if (genannt > 0)
                        EXPECT_LE(std::abs(int64_t(r.Rundenzeit) - soll), genannt)
                            << "a lap on one timer named approximate, slot " << r.Slot << " lap "
                            << r.Runde << ": " << r.Rundenzeit << " ms";
                    else
                        EXPECT_EQ(r.Rundenzeit, int32_t(soll))
                            << "the device's own lap time, slot " << r.Slot << " lap " << r.Runde;
                    continue;
                }
                ++ueberNeustart;
                const int64_t fehler = int64_t(r.Rundenzeit) - (p[k].Zeit - p[k - 1].Zeit);
                groessterFehler = std::max(groessterFehler, std::abs(fehler));
                const int64_t erlaubt = std::max(toleranzBis(p[k - 1].Linie, p[k].Linie),
                                                 ungefaehr[std::size_t(r.Slot)]);
                toleranz = std::max(toleranz, erlaubt);
                grenzen(r, p[k].Zeit - p[k - 1].Zeit - erlaubt,
                        p[k].Zeit - p[k - 1].Zeit + erlaubt);
                EXPECT_LE(std::abs(fehler), erlaubt)
                    << "lap across a restart against the time that passed, slot " << r.Slot
                    << " lap " << r.Runde << ": " << r.Rundenzeit << " ms";
            }
            for (int s = 1; s <= plan.Fahrzeuge; ++s) {
                EXPECT_EQ(TimerData->Slot[s].Runde, int(e.ProFahrzeug[std::size_t(s)].size()) - 1)
                    << "every pass of car " << s << " counts";
                EXPECT_EQ(Umgebung.AnzahlAudio(auSicherheitsrundenzeit, s), 0)
                    << "passes refused by the security time, slot " << s;
            }
            EXPECT_GE(e.MinLaufend, -luecke)
                << "the running lap went negative: " << e.MinLaufendBei;
            EXPECT_EQ(e.Rueckwaerts, 0) << "the race clock went back";
            EXPECT_EQ(e.Voraus, 0) << "the race clock ran ahead of the PC";
            std::cout << "[ figures  ] " << (cu ? "Control Unit" : "lap counter") << " race "
                      << fall << ": " << e.Durchfahrten << " passes, " << e.Neustarts
                      << " restarts, queue up to " << e.GroessteWarteschlange << ", "
                      << ueberNeustart << " laps across a restart off by up to " << groessterFehler
                      << " ms (allowed " << toleranz << "), " << umgelegt.size()
                      << " lines laid blindly brought to the clock (" << verschoben
                      << " laps), lowest running lap " << e.MinLaufend << " ms, poll period "
                      << luecke << " ms";
            const auto genannt = std::count_if(ungefaehr.begin(), ungefaehr.end(),
                                               [](int64_t ms) { return ms > 0; });
            if (genannt > 0)
                std::cout << ", " << genannt << " cars named approximate (up to "
                          << *std::max_element(ungefaehr.begin(), ungefaehr.end()) << " ms)";
            if (plan.EndeGehalten)
                std::cout << ", " << erwartet - std::min(vorEnde, erwartet)
                          << " laps held when the thread stopped";
            std::cout << std::endl;
            // No pass may be refused by the security time: no lap comes out below it.
            if (HasFailure() || std::getenv("LW_UHR_AUFZEICHNEN"))
                SchreibeAufzeichnung(seed, fall, cu,
                                     "S " + std::to_string(plan.Sicherheit) + "\n" + runden.str() +
                                         WieGefahren(e));
            Abbau();
            LeereCuLog();
        }
    }

    // The race as it was driven, as comments a replay skips: every pass in the order the device
    // queued it (car, timer line, timer, time on the race's clock) and how long the device stayed
    // on after each line's last pass, to tell where a replayed race went wrong.
    static std::string WieGefahren(const tZufallErgebnis& e)
    {
        std::ostringstream o;
        o << "# as driven: car line timer time\n";
        for (const auto& [c, j] : e.Reihenfolge) {
            const tZufallDurchfahrt& d = e.ProFahrzeug[std::size_t(c)][j];
            o << "# " << c << ' ' << d.Linie << ' ' << d.Timer << ' ' << d.Zeit << '\n';
        }
        o << "# on after each line's last pass:";
        for (std::size_t l = 1; l < e.Nachlauf.size(); ++l)
            o << ' ' << e.Nachlauf[l];
        o << '\n';
        return o.str();
    }

    // Per car or lane 1..: the largest amount by which a notice "… Runde über den Neustart nur
    // ungefähr (±n ms)" in `log` said its lap across a restart may be off.
    static std::vector<int64_t> UngefaehrGenannt(const QString& log, std::size_t anzahl)
    {
        std::vector<int64_t> ms(anzahl, 0);
        static const QRegularExpression hinweis(
            QStringLiteral("(?:Fahrzeuge?|Spuren?) ([0-9, ]+): Runde über den Neustart nur "
                           "ungefähr \\(±([0-9]+) ms\\)"));
        for (auto it = hinweis.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (const QString& n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const auto i = std::size_t(n.trimmed().toInt());
                if (i < anzahl)
                    ms[i] = std::max(ms[i], int64_t(m.captured(2).toLongLong()));
            }
        }
        return ms;
    }

    // The failed race's record of the race clock's calls and its laps' bounds, into a file that
    // outlives the test (a replay case starts from it).
    void SchreibeAufzeichnung(uint64_t seed, int fall, bool cu, const std::string& runden) const
    {
        const QString pfad = QDir::temp().filePath(QStringLiteral("lapwerk-uhr-%1-%2-%3-%4.txt")
                                                       .arg(cu ? "cu" : "rz")
                                                       .arg(seed)
                                                       .arg(fall)
                                                       .arg(QCoreApplication::applicationPid()));
        QFile datei(pfad);
        if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::cout << "[ record   ] cannot write " << pfad.toStdString() << std::endl;
            return;
        }
        const std::string text = "# LW_UHR_SEED=" + std::to_string(seed) + " race " +
                                 std::to_string(fall) + (cu ? " Control Unit" : " lap counter") +
                                 (Aufzeichnung.Voll() ? ", record full" : "") + "\n" +
                                 Aufzeichnung.Text() + runden;
        datei.write(text.data(), qint64(text.size()));
        std::cout << "[ record   ] the race clock's calls: " << pfad.toStdString() << " ("
                  << Aufzeichnung.Aufrufe().size() << " calls)" << std::endl;
    }

    std::unique_ptr<TCarreraRz> Rz;
    TCuUhrAufzeichnung Aufzeichnung;
    std::size_t GehaltenAmEnde = 0; // laps counted only when the thread stopped
};

} // namespace

TEST_F(CuUhrZufallThreads, ControlUnitLapsAreTrueInEveryOrderOfEvents)
{
    PruefeAlleRennen(tCuGeraeteArt::ControlUnit);
}

TEST_F(CuUhrZufallThreads, LapCounterLapsAreTrueInEveryOrderOfEvents)
{
    PruefeAlleRennen(tCuGeraeteArt::Rundenzaehler);
}

// The race ends (the window closes, the device is switched) while passes of a restarted line
// wait for a pass read as it happens to place them: they are laid when the thread stops, as
// early as their readings allow, and count.
TEST_F(CuUhrZufallThreads, ControlUnitPassesHeldWhenTheThreadStopsCount)
{
    PruefeAlleRennen(tCuGeraeteArt::ControlUnit, tZufallArt::EndeGehalten, 3);
    EXPECT_GT(GehaltenAmEnde, 0u) << "no race ended with passes held";
}

TEST_F(CuUhrZufallThreads, LapCounterPassesHeldWhenTheThreadStopsCount)
{
    PruefeAlleRennen(tCuGeraeteArt::Rundenzaehler, tZufallArt::EndeGehalten, 3);
    EXPECT_GT(GehaltenAmEnde, 0u) << "no race ended with passes held";
}
