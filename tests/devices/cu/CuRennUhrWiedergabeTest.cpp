// Races of the Control Unit and lap-counter threads replayed on the race clock alone: a record
// holds every call the cycle made into its clock and every value of the PC's counter the clock
// read, and the bounds the race allowed each lap (written by CuUhrZufallThreads for a race that
// failed, or for every race with LW_UHR_AUFZEICHNEN=1; kept under uhr-aufzeichnungen/).
// Played back, the clock reads the same counter values and stamps the same passes, so a fault
// of the clock's rule shows the same way on every run.
#include "devices/cu/UCuRennUhr.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tUhrArt = TCuUhrAufzeichnung::tArt;

// A lap's bounds as the race allowed them: slot, lap number (1 = from the first pass to the
// second) and the range.
struct tWiedergabeRunde
{
    int Slot = 0;
    int Runde = 0;
    int64_t Von = 0;
    int64_t Bis = 0;
};

struct tWiedergabe
{
    std::vector<TCuUhrAufzeichnung::tAufruf> Aufrufe;
    std::vector<tWiedergabeRunde> Runden;
    int64_t Sicherheit = 0; // the race's security time: no lap below it
};

// Reads a record: lines of a call's letter and numbers ("E 12345 3 1"), lap bounds
// ("R slot lap from to"), the security time ("S ms"), comments after "#". Empty text on success,
// else what was wrong.
std::string LiesWiedergabe(const std::string& text, tWiedergabe& w)
{
    std::istringstream ein(text);
    std::string zeile;
    int nr = 0;
    while (std::getline(ein, zeile)) {
        ++nr;
        if (zeile.empty() || zeile[0] == '#')
            continue;
        std::istringstream z(zeile.substr(1));
        const char art = zeile[0];
        bool ok = true;
        if (art == 'S') {
            ok = bool(z >> w.Sicherheit);
        } else if (art == 'R') {
            tWiedergabeRunde r;
            ok = bool(z >> r.Slot >> r.Runde >> r.Von >> r.Bis);
            w.Runden.push_back(r);
        } else if (art == char(tUhrArt::LegeGehaltene)) {
            w.Aufrufe.push_back({tUhrArt::LegeGehaltene});
        } else if (art == char(tUhrArt::Ereignis)) {
            TCuUhrAufzeichnung::tAufruf a{tUhrArt::Ereignis};
            ok = bool(z >> a.A >> a.B >> a.C);
            w.Aufrufe.push_back(a);
        } else if (art == char(tUhrArt::Beginn) || art == char(tUhrArt::Neustart) ||
                   art == char(tUhrArt::Pc) || art == char(tUhrArt::Weiter) ||
                   art == char(tUhrArt::Nichts)) {
            TCuUhrAufzeichnung::tAufruf a{tUhrArt(art)};
            ok = bool(z >> a.A);
            w.Aufrufe.push_back(a);
        } else {
            ok = false;
        }
        if (!ok)
            return "line " + std::to_string(nr) + " unreadable: " + zeile;
    }
    return {};
}

// The clock's stamps per car or detector, in the order of its passes, as the record's calls
// give them. `genau`: the clock must read the counter within each call as often as recorded. A
// record of a race the rule then got wrong may hold more readings within a call than the mended
// rule makes (a pass it held is stamped now, or the other way round): those of a call that are
// left over are dropped, and a call that reads more than recorded reads the last value again.
// `ungefaehr`: per car or detector, the most the clock named its laps across a restart off by.
// `sicherheit`: the race's security time, as its cycle handed it to the clock.
std::vector<std::vector<int64_t>> SpieleAb(const std::vector<TCuUhrAufzeichnung::tAufruf>& aufrufe,
                                           bool genau = false,
                                           std::vector<int64_t>* ungefaehr = nullptr,
                                           int64_t sicherheit = 0)
{
    std::deque<int64_t> pcWerte;
    int64_t pcZuletzt = 0;
    std::size_t i = 0;
    if (!aufrufe.empty() && aufrufe[0].Art == tUhrArt::Beginn)
        pcWerte.push_back(aufrufe[i++].A);
    TCuRennUhr uhr([&] {
        if (!pcWerte.empty()) {
            pcZuletzt = pcWerte.front();
            pcWerte.pop_front();
        }
        return pcZuletzt;
    });
    uhr.SetzeSicherheitszeit(sicherheit);
    std::vector<std::vector<int64_t>> stempel;
    int gesehen = 0;
    while (i < aufrufe.size()) {
        const TCuUhrAufzeichnung::tAufruf& a = aufrufe[i++];
        EXPECT_NE(a.Art, tUhrArt::Pc) << "a reading of the counter outside a call, entry " << i;
        if (a.Art == tUhrArt::Neustart)
            pcWerte.push_back(a.A);
        while (i < aufrufe.size() && aufrufe[i].Art == tUhrArt::Pc)
            pcWerte.push_back(aufrufe[i++].A);
        switch (a.Art) {
        case tUhrArt::Neustart:
            uhr.Neustart();
            stempel.clear();
            gesehen = 0;
            break;
        case tUhrArt::Weiter:
            uhr.Weiter(a.A);
            gesehen = 0;
            break;
        case tUhrArt::LegeGehaltene:
            uhr.LegeGehaltene();
            gesehen = 0;
            break;
        case tUhrArt::Ereignis:
            uhr.Ereignis(uint32_t(a.A), int(a.B), int(a.C));
            break;
        case tUhrArt::Nichts:
            uhr.NichtsAnstehend(a.A);
            break;
        default:
            break;
        }
        if (genau) {
            EXPECT_TRUE(pcWerte.empty())
                << "the clock read the counter otherwise than recorded, entry " << i;
        }
        pcWerte.clear();
        if (ungefaehr && uhr.UngefaehrMs() > 0)
            for (int n : uhr.UngefaehrNummern()) {
                if (ungefaehr->size() <= std::size_t(n))
                    ungefaehr->resize(std::size_t(n) + 1, 0);
                (*ungefaehr)[std::size_t(n)] =
                    std::max((*ungefaehr)[std::size_t(n)], uhr.UngefaehrMs());
            }
        for (; gesehen < uhr.AnzahlGestempelt(); ++gesehen) {
            const TCuRennUhr::tEreignis& e = uhr.Gestempelt(gesehen);
            if (e.Nummer < 0)
                continue;
            if (stempel.size() <= std::size_t(e.Nummer))
                stempel.resize(std::size_t(e.Nummer) + 1);
            stempel[std::size_t(e.Nummer)].push_back(e.Stempel);
        }
    }
    return stempel;
}

std::string LiesWiedergabeDatei(const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    return datei.readAll().toStdString();
}

// `name` in uhr-aufzeichnungen/, or a path of its own.
void PruefeWiedergabe(const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const std::string text = LiesWiedergabeDatei(
        name.startsWith(QLatin1Char('/'))
            ? name
            : QStringLiteral(LW_SOURCE_DIR "/tests/devices/cu/uhr-aufzeichnungen/") + name);
    ASSERT_FALSE(text.empty()) << "no record " << name.toStdString();
    tWiedergabe w;
    const std::string fehler = LiesWiedergabe(text, w);
    ASSERT_EQ(fehler, "");
    ASSERT_FALSE(w.Runden.empty());
    std::vector<int64_t> ungefaehr;
    const std::vector<std::vector<int64_t>> stempel =
        SpieleAb(w.Aufrufe, false, &ungefaehr, w.Sicherheit);
    // Every pass counts: none lies less than the security time after the car's last one.
    for (std::size_t slot = 0; slot < stempel.size(); ++slot)
        for (std::size_t k = 1; k < stempel[slot].size(); ++k)
            EXPECT_GE(stempel[slot][k] - stempel[slot][k - 1], std::max<int64_t>(w.Sicherheit, 1))
                << "slot " << slot << " lap " << k;
    for (const tWiedergabeRunde& r : w.Runden) {
        const auto slot = std::size_t(r.Slot);
        const auto k = std::size_t(r.Runde);
        ASSERT_TRUE(slot < stempel.size() && k >= 1 && k < stempel[slot].size())
            << "slot " << r.Slot << " has no lap " << r.Runde;
        const int64_t runde = stempel[slot][k] - stempel[slot][k - 1];
        EXPECT_GT(runde, 0) << "slot " << r.Slot << " lap " << r.Runde;
        // A car the clock named approximate: its lap within the named amount of the time that
        // passed (the middle of the race's bounds), as the generated race allows it.
        const int64_t genannt = slot < ungefaehr.size() ? ungefaehr[slot] : 0;
        EXPECT_TRUE((r.Von <= runde && runde <= r.Bis) ||
                    std::abs(runde - (r.Von + r.Bis) / 2) <= genannt)
            << "slot " << r.Slot << " lap " << r.Runde << ": " << runde << " ms, allowed " << r.Von
            << " to " << r.Bis << ", named approximate by " << genannt << " ms";
    }
}

} // namespace

// A record of a few calls reads back as written, and a line it cannot read is named.
TEST(CuRennUhrWiedergabe, ARecordReadsBackAsWritten)
{
    TCuUhrAufzeichnung a(8);
    a.Trage(tUhrArt::Beginn, 5);
    a.Trage(tUhrArt::Weiter, 10);
    a.Trage(tUhrArt::Pc, 17);
    a.Trage(tUhrArt::Ereignis, 4000000000, 3, 1);
    a.Trage(tUhrArt::Nichts, 12);
    a.Trage(tUhrArt::LegeGehaltene);
    tWiedergabe w;
    ASSERT_EQ(LiesWiedergabe(a.Text() + "S 1000\nR 3 1 100 200\n", w), "");
    EXPECT_EQ(w.Sicherheit, 1000);
    ASSERT_EQ(w.Aufrufe.size(), a.Aufrufe().size());
    for (std::size_t i = 0; i < w.Aufrufe.size(); ++i) {
        EXPECT_EQ(w.Aufrufe[i].Art, a.Aufrufe()[i].Art);
        EXPECT_EQ(w.Aufrufe[i].A, a.Aufrufe()[i].A);
        EXPECT_EQ(w.Aufrufe[i].B, a.Aufrufe()[i].B);
        EXPECT_EQ(w.Aufrufe[i].C, a.Aufrufe()[i].C);
    }
    ASSERT_EQ(w.Runden.size(), 1u);
    EXPECT_EQ(w.Runden[0].Bis, 200);
    // Full: later calls are left out and it says so.
    for (int i = 0; i < 3; ++i)
        a.Trage(tUhrArt::Weiter, i);
    EXPECT_EQ(a.Aufrufe().size(), 8u);
    EXPECT_TRUE(a.Voll());
    tWiedergabe kaputt;
    EXPECT_NE(LiesWiedergabe("W 10\nE 5 x\n", kaputt).find("line 2"), std::string::npos);
}

// A clock that records while a cycle drives it, played back, stamps every pass as it did.
TEST(CuRennUhrWiedergabe, APlayedBackRecordStampsAsTheClockDid)
{
    TCuUhrAufzeichnung aufzeichnung;
    int64_t pc = 1000;
    std::vector<std::vector<int64_t>> live(4);
    CU_UhrAufzeichnung = &aufzeichnung;
    {
        TCuRennUhr uhr([&] { return pc; });
        CU_UhrAufzeichnung = nullptr;
        uhr.Neustart();
        // Two cars, a restart of the device's timer after 3 s, a few polls that found nothing.
        int64_t null = pc - 100000; // the device's timer 0 on the PC's counter
        for (int schritt = 0; schritt < 200; ++schritt) {
            const int64_t d = uhr.MsZaehler();
            pc += 50;
            const int64_t gesendet = uhr.MsZaehler();
            uhr.Weiter(d);
            if (schritt == 60)
                null = pc - 20; // switched off and on: the timer starts near 0
            if (schritt % 31 == 7 || schritt % 37 == 11)
                uhr.Ereignis(uint32_t(pc - null), schritt % 31 == 7 ? 1 : 2);
            else
                uhr.NichtsAnstehend(gesendet);
            for (int i = 0; i < uhr.AnzahlGestempelt(); ++i)
                live[std::size_t(uhr.Gestempelt(i).Nummer)].push_back(uhr.Gestempelt(i).Stempel);
        }
    }
    EXPECT_FALSE(aufzeichnung.Voll());
    tWiedergabe w;
    ASSERT_EQ(LiesWiedergabe(aufzeichnung.Text(), w), "");
    std::vector<std::vector<int64_t>> gespielt = SpieleAb(w.Aufrufe, true);
    gespielt.resize(live.size());
    EXPECT_EQ(gespielt, live);
    EXPECT_FALSE(live[1].empty());
    EXPECT_FALSE(live[2].empty());
}

// The record LW_UHR_WIEDERGABE names (one a failed generated race wrote), to find the fault.
TEST(CuRennUhrWiedergabe, TheRecordNamedInTheEnvironment)
{
    const char* pfad = std::getenv("LW_UHR_WIEDERGABE");
    if (!pfad)
        GTEST_SKIP() << "LW_UHR_WIEDERGABE names no record";
    PruefeWiedergabe(QString::fromLocal8Bit(pfad));
}

// A race of the Control Unit's thread (three restarts, two within a second) played back: every
// lap within what the race allowed.
TEST(CuRennUhrWiedergabe, ARecordedRaceKeepsItsLaps)
{
    PruefeWiedergabe(QStringLiteral("cu-drei-neustarts.txt"));
}

// Races of the Control Unit's thread that failed under load, played back; they failed the same
// way on every run.
//
// A cut whose queue holds a line the device started a few seconds before: the fastest car's only
// lap on one timer so far is its first one (4527 ms, the car slow away), its next lap in the
// queue is 1422 ms, less than half of that. Taken for a restart whose timer rose, it split the
// line at each of the car's later passes: every lap on it came out long (3791 ms for 1422,
// growing to 11 s), and the stamps ran 15 s ahead of the clock.
TEST(CuRennUhrWiedergabe, AFirstLongLapDoesNotSplitTheLineOfACutsQueue)
{
    PruefeWiedergabe(QStringLiteral("cu-lange-erste-runde-im-schnitt.txt"));
}

// A cut whose queue holds three lines of restarts 450 ms apart: 330 348 | 166 203 641 698 | 964
// 673 971 … Car 1's pass 964, too soon after its 166 for one timer, starts the last line, and car
// 3's 673 read after it lies on that line (queued behind it); split at 673, car 1's 964 landed on
// the line before and its next lap came out 2856 ms for 1715. Where the next pass read as it
// happens joins the queue right after 698, its 944 is car 1's lap of 786 ms on one timer, and
// four laps across those restarts came out at 330 to 786 ms, below the security time.
TEST(CuRennUhrWiedergabe, RestartsWhoseTimersRoseSplitTheQueueWhereTheLinesChange)
{
    PruefeWiedergabe(QStringLiteral("cu-steigende-neustarts-im-schnitt.txt"));
    PruefeWiedergabe(QStringLiteral("cu-steigende-neustarts-sicherheitszeit.txt"));
}

// Races of both threads the rule got wrong, played back: every lap within what the race allowed.
TEST(CuRennUhrWiedergabe, RacesTheRuleGotWrongKeepTheirLaps)
{
    const char* const aufzeichnungen[] = {
        // A car's pass too soon after its last one tells a restart between them, and the laps of
        // the passes that come later tell where: car 2's 1057 after its 364 split the queue 364 364
        // 921 | 1057 980 2547 2717 …, but car 1's 921 and 2717 are one lap on one timer (1796 ms;
        // it came out 2718).
        "cu-neustart-eine-durchfahrt-frueher.txt",
        // Four restarts in a lap counter's cut of 2.4 s: 120 577 588 | 207 1021 1021 | 399 | 90 142
        // 1346 1422 …, each fall under UmordnungMs. Car 1 had one lap on one timer (1857 ms), so
        // its 901 ms from 120 to 1021 was not taken for a restart, and came out below the security
        // time; measured against the fastest lap of the cars with two (1473 ms) it is.
        "rz-vier-neustarts-im-schnitt.txt",
        // A queued pass that fits the line before the restart, continued by passes on a timer
        // switched on since: on that line, car 2's lap into it came out 678 ms, far below its 1460;
        // it lies on the new timer with the passes after it.
        "cu-fortsetzung-mit-zu-kurzer-runde.txt",
        // A restart told by car 3's pass below its own last one (897 | 724), while no car has two
        // laps on one timer: nothing tells the cars' pace, so the laps of later passes do not move
        // the restart to an earlier pass (it came out at car 2's 897, giving laps of 518 and 571
        // ms).
        "cu-neustart-ohne-bekanntes-tempo.txt",
        // Two passes queued in a cut that fit the line before it, and a pass read as it happens on
        // a newer timer that comes one lap of car 2 (1535 ms, its only lap 1485) after its queued
        // one: all three lie on the new timer. Kept on the old line, the queued ones made laps of
        // 4116 and 4744 ms for 7166 and 7790, and car 2's next lap 7570 for 1535. The same race on
        // another run, where the queue holds car 2's pass alone and car 1's is read as it happens:
        // on the old line, car 2's pass lay after the new timer's switch-on, and car 1's stamp ran
        // 2.8 s ahead of the clock.
        "rz-warteschlange-mit-runde-zum-neuen-timer.txt",
        "rz-warteschlange-vor-neuem-timer.txt",
        // Restarts at 5.1, 6.0, 7.5 and 7.7 s in a lap counter's cut: 379 760 | 311 718 | 6 38,
        // then 3229 read as it happens. Moving the restart car 2's 6 told to car 3's 311, for car
        // 3's lap from 311 to 3229, gave a line whose readings exclude each other (718 read before
        // 3229's empty poll could have been), and the next passes on it started a line of their own
        // (laps of 6486 ms for 3256).
        "rz-neustart-nach-verlegter-teilung.txt",
        // A race whose line was cut from its start: its first line and two restarted ones all in
        // the queue. Laid as late as the lines after it allowed, the first line left the device no
        // time after each line's last pass, and two laps across the restarts came out at 866 and
        // 990 ms.
        "cu-erste-linie-vor-zwei-neustarts.txt",
        // Restarts 446 ms apart after a cut: car 1's 29 | 1023, 994 ms on one timer for a car
        // whose one lap there was 1824 ms, came out below the security time; against two thirds of
        // the fastest lap of the cars with two it fitted one timer, against three quarters it does
        // not.
        "rz-schnelle-runde-gegen-das-feld.txt",
        // Restarts whose timers rose (or fell by less than UmordnungMs) in a cut, before any car
        // had two laps on one timer: 32 6 130 | 995 995 1458 …, car 5's 32 to 995 is 963 ms on one
        // timer, and 238 852 924 | 304 1256 1834 1860 …, three cars' laps of 936 to 1018 ms. Only
        // the laps held after them tell the cars' pace (1563 and 1903 to 2060 ms); taken for one
        // line, those laps came out below the security time and the passes were refused.
        "cu-neustart-vor-bekanntem-tempo.txt",
        "rz-neustart-vor-bekanntem-tempo.txt",
        // A cut's queue on two restarted timers, and no pass read as it happens after it: the
        // lines were laid blindly, the newer one right after the older one's last pass, and two
        // laps across that restart came out at 933 and 938 ms.
        "cu-blind-gelegt-nach-neustart.txt",
        // Each car one pass before restarts in a cut, one pass on the queued line, then 39 s
        // without a pass: nothing tells a car's pace, and the queued line laid blindly right
        // after the line before made car 5's lap across the restart 669 ms, refused by the
        // security time (1000 ms).
        "cu-blind-ohne-bekanntes-tempo.txt",
        // A lap counter's cut of 18 s whose queue holds a restarted line, laid blindly after 30 s
        // of empty polls: what each car's lap across the restart needed (nine tenths of its
        // fastest) laid it 151 ms later than it lay. The next pass read as it happens, 42 s on,
        // moved the line back to its reading, and every car's lap on that one timer came out
        // 150 ms short.
        "rz-blind-gelegt-spaeter-als-gelesen.txt",
        // Restarts at 1.0 and 1.9 s, before any car had a lap: car 4's 45 queued behind the next
        // line's 958 and 762 (a fall under UmordnungMs) was laid on their line, 542 ms after its
        // last pass, and refused by the security time (1000 ms); its next lap came out 2536 ms for
        // 1571. Where nothing tells a car's pace, a lap under the security time is too short for
        // one timer.
        "cu-zwei-neustarts-vor-bekanntem-tempo.txt",
        // A cut of 8 s after car 3's 450 read as it happens: its 590 in the queue, 140 ms on, lies
        // on a timer restarted since; taken for one timer, its lap came out 683 ms and was refused.
        "cu-kurze-runde-unter-sicherheitszeit.txt",
    };
    for (const char* name : aufzeichnungen)
        PruefeWiedergabe(QString::fromLatin1(name));
}

// Races whose readings fit two placements of a pass equally: the clock names the cars whose laps
// into and out of it are open, by how much, and each such lap lies within that of the time that
// passed.
TEST(CuRennUhrWiedergabe, PassesThatFitTwoLinesAreNamedApproximate)
{
    const char* const aufzeichnungen[] = {
        // A line restarted 64 ms after its only pass: the next two passes (109, 253) fit its
        // readings and are stamped on it, then car 4's 1991 read after an empty poll does not.
        // Whether 109 and 253 lay on the new timer nothing read tells: laps of 2136 and 2400 ms
        // for 1882 and 2146 on one timer.
        "cu-junger-timer-zweimal-neu.txt",
        // Car 2's 300 and 1342 tell a restart between them; car 3's 697 and car 1's 1162 between
        // them lie before it or after it equally well (no car has a lap there), and on the wrong
        // side their next laps came out 3067 and 3230 ms for 1904 and 2067 on one timer.
        "rz-neustart-zwischen-gleichen-durchfahrten.txt",
        // A cut's queue on a restarted timer, switched off and on 15 ms after its last pass and a
        // pause: the next pass read as it happens, on a timer that rose, may continue the queued
        // passes or lie on a timer switched on since. The line before the queue is laid where
        // the restarts need it, not where it surely lies: the notice counted from there named
        // 1616 ms for laps off by 2548.
        "cu-neustart-vor-pause-mit-steigendem-timer.txt",
        // A held line 777 | 281, the fall under UmordnungMs taken for a pass queued behind a later
        // one, and the next line 1294 … read as it happens: car 2's 281 fits that line as well
        // and lies on it (its lap to 2435 came out 2932 ms for 2154 on one timer).
        "rz-durchfahrt-unter-umordnung-am-neuen-timer.txt",
        // Restarts 0.7 s, 0.2 s and 4.5 s apart, the last three lines' passes queued in a cut:
        // 72 | 731 … 1417 | 2347 2393 2514 2497 2607, then 4076 read as it happens. Car 4's
        // 1357 to 2497 tells a restart between them; split at 2497, three cars' laps from 731 and
        // 995 fitted one timer (car 5's of 1352 ms though its laps were 1740 ms and more), and
        // the laps out of that line came out 5.2 s for 1.7 s without a notice. Split at 2347
        // fits as well: the cars between are named approximate.
        "cu-drei-kurze-linien-im-schnitt.txt",
    };
    for (const char* name : aufzeichnungen)
        PruefeWiedergabe(QString::fromLatin1(name));
}
