// The Control Unit and the lap counter through their real threads and the kernel while their
// line misbehaves, over generated races: answers garbled on the line (a byte changed, lost or
// added, the frame cut, the frame cut with its rest 10 to 300 ms later, no answer at all, the
// answer sent twice or only after the program gave up waiting for it), a unit that stays connected
// and answers nothing for 0.5 to 10 s, and the cable pulled for 0.5 to 10 s and plugged back under
// the same path or on another one. The cars pass on the unit's clock as they drive; nothing stops
// meanwhile.
//
// What must hold in every race: each lap the kernel counted is the unit's time from one pass of
// the car to a later one, with only passes between them whose answer the line garbled (or that
// left the unit just as the cable was pulled); every pass whose answer arrived whole counts,
// late or not; no
// lap is zero, negative or longer than the race; the unit is never given up for an outage it
// comes back from; an outage of three seconds or more is named in "LogSystem.txt" and its end
// too; a garbled answer leaves its text in the Control Unit log.
//
// The seed is printed; LW_STOERUNG_SEED repeats a run (LW_STOERUNG_SEED=zufall draws one), and
// LW_STOERUNG_FAELLE sets the number of races per device.
#include "CarreraCuTest.h"

#include "devices/UAusgabeHelper.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuVerbindungsWache.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using tCuStoerUhr = std::chrono::steady_clock;

enum class tCuStoerArt { Verstuemmelt, Stumm, Abgesteckt };

struct tCuStoerung
{
    tCuStoerArt Art;
    int64_t Von; // ms from the race's start
    int64_t Dauer;
    double Rate = 0;          // garbled: share of the answers hit
    bool GleicherPfad = true; // unplugged: back under the same path
};

struct tCuStoerPlan
{
    int Fahrzeuge = 2;
    std::vector<int64_t> Rundenzeit; // per car 1..
    int Sicherheit = 0;
    std::vector<tCuStoerung> Stoerungen;
    int64_t Dauer = 0;

    std::string Text() const
    {
        std::ostringstream o;
        o << Fahrzeuge << " cars, SecurityTime " << Sicherheit << ", " << Dauer << " ms:";
        const char* namen[] = {"garbled", "silent", "unplugged"};
        for (const tCuStoerung& s : Stoerungen) {
            o << " " << namen[int(s.Art)] << " " << s.Von << "+" << s.Dauer;
            if (s.Art == tCuStoerArt::Verstuemmelt)
                o << " (" << int(s.Rate * 100) << " %)";
            if (s.Art == tCuStoerArt::Abgesteckt)
                o << (s.GleicherPfad ? " same path" : " other path");
        }
        return o.str();
    }
};

tCuStoerPlan ErzeugeCuStoerPlan(std::mt19937& rng)
{
    auto zahl = [&rng](int64_t von, int64_t bis) {
        return std::uniform_int_distribution<int64_t>(von, bis)(rng);
    };
    tCuStoerPlan p;
    p.Fahrzeuge = int(zahl(1, 4));
    p.Rundenzeit.assign(std::size_t(p.Fahrzeuge) + 1, 0);
    for (int c = 1; c <= p.Fahrzeuge; ++c)
        p.Rundenzeit[std::size_t(c)] = zahl(1300, 3000);
    p.Sicherheit = zahl(0, 1) ? 1000 : 0;
    int64_t t = zahl(2500, 4000); // a few laps on a clean line first
    const int anzahl = int(zahl(1, 2));
    for (int i = 0; i < anzahl; ++i) {
        tCuStoerung s{tCuStoerArt(zahl(0, 2)), t, 0};
        // Mostly short outages, now and then up to ten seconds.
        s.Dauer = zahl(0, 3) == 0 ? zahl(3000, 10000) : zahl(500, 3000);
        if (s.Art == tCuStoerArt::Verstuemmelt) {
            s.Dauer = zahl(1000, 4000);
            s.Rate = double(zahl(20, 100)) / 100.0;
        }
        s.GleicherPfad = zahl(0, 1) == 1;
        p.Stoerungen.push_back(s);
        t += s.Dauer + zahl(3000, 4000); // laps on a clean line again
    }
    p.Dauer = t;
    return p;
}

// The line between the unit and the program while it garbles: changes the answers it is told
// to hit and notes which passes went out whole, and which may be lost.
class TCuStoerLeitung
{
public:
    TCuStoerLeitung(uint32_t seed, bool rundenzaehler) : m_Rng(seed), m_Rz(rundenzaehler) {}

    void SetzeRate(double rate)
    {
        std::lock_guard lock(m_Sperre);
        m_Rate = rate;
    }
    // The pass answers sent since `seit`, for a cable pulled now.
    void MarkiereGesendetSeit(tCuStoerUhr::time_point seit)
    {
        std::lock_guard lock(m_Sperre);
        ++m_Abgesteckt;
        for (const auto& [zeit, timer] : m_Gesendet)
            if (zeit >= seit)
                m_Vielleicht.insert(timer);
    }
    std::set<uint32_t> Vielleicht() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Vielleicht;
    }
    int Verstuemmelt() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Verstuemmelt;
    }
    int Spaet() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Spaet;
    }
    int Geteilt() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Geteilt;
    }

    // Runs on the emulator's thread; a late answer or a cut one's rest holds it (and the unit's
    // next answers).
    std::vector<TCuPtyEmulator::tStueck> operator()(QByteArray a)
    {
        std::unique_lock lock(m_Sperre);
        // The passes in the answer, each with the end of its frame: the echo, the car or
        // detector and its timer. Polls that came together are answered in one piece.
        struct tPass
        {
            qsizetype Ende;
            uint32_t Timer;
        };
        std::vector<tPass> passe;
        const int rahmen = m_Rz ? 12 : 13; // what the program reads of a pass
        for (qsizetype i = 0; i + 1 < a.size() && a[i] == CU_BEFEHL_POLL;) {
            const char art = a[i + 1];
            if (art >= '1' && art <= '8' && i + rahmen <= a.size()) {
                passe.push_back({i + rahmen, CU_LeseTimer(QByteArrayView(a).sliced(i + 2, 8))});
                i += rahmen;
            } else if (art == CU_PROBE_ANTWORT) {
                i += 2;
            } else if (art == CU_STATUS_ART) {
                i += 2 + CU_STATUS_LAENGE;
            } else {
                break;
            }
        }
        // Frames ending after this position may be lost.
        qsizetype heil = a.size();
        int spaetMs = 0;
        qsizetype schnitt = 0; // the rest from here goes out restMs later
        int restMs = 0;
        if (m_Rate > 0 && std::uniform_real_distribution<double>(0, 1)(m_Rng) < m_Rate) {
            ++m_Verstuemmelt;
            auto stelle = [&](qsizetype n) {
                return qsizetype(std::uniform_int_distribution<int>(0, int(n) - 1)(m_Rng));
            };
            const int art = std::uniform_int_distribution<int>(0, 7)(m_Rng);
            const char zeichen = char(std::uniform_int_distribution<int>(0, 255)(m_Rng));
            switch (art) {
            case 0: // a byte changed
                heil = stelle(a.size());
                a[heil] = zeichen;
                break;
            case 1: // a byte lost
                heil = stelle(a.size());
                a.remove(heil, 1);
                break;
            case 2: // a byte added
                heil = stelle(a.size() + 1);
                a.insert(heil, zeichen);
                break;
            case 3: // the frame cut
                heil = stelle(a.size());
                a.truncate(heil);
                break;
            case 4: // nothing arrives
                heil = 0;
                a.clear();
                break;
            case 5: // the answer sent twice
                a += a;
                break;
            case 6: // the frame cut, its rest after a pause
                if (a.size() < 2)
                    break;
                schnitt = 1 + stelle(a.size() - 1);
                restMs = std::uniform_int_distribution<int>(10, 300)(m_Rng);
                ++m_Geteilt;
                break;
            default: // the answer comes after the program's wait for it (a lap counter's
                     // 750 ms, a unit's 1 s), before its poll after the next is sent
                spaetMs = std::uniform_int_distribution<int>(800, 1400)(m_Rng);
                ++m_Spaet;
                break;
            }
        }
        if (spaetMs > 0) {
            const int abgesteckt = m_Abgesteckt;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(spaetMs));
            lock.lock();
            // A cable pulled meanwhile took the answer with it.
            if (abgesteckt != m_Abgesteckt)
                heil = 0;
        }
        if (schnitt > 0) {
            // The passes are sent with the rest.
            const int abgesteckt = m_Abgesteckt;
            auto rest = [this, passe, restMs, abgesteckt] {
                std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
                std::lock_guard lock(m_Sperre);
                for (const tPass& p : passe) {
                    if (abgesteckt == m_Abgesteckt)
                        m_Gesendet.emplace_back(tCuStoerUhr::now(), p.Timer);
                    else
                        m_Vielleicht.insert(p.Timer);
                }
            };
            return {{a.first(schnitt), {}}, {a.sliced(schnitt), rest}};
        }
        for (const tPass& p : passe) {
            if (p.Ende <= heil)
                m_Gesendet.emplace_back(tCuStoerUhr::now(), p.Timer);
            else
                m_Vielleicht.insert(p.Timer);
        }
        return {{a, {}}};
    }

private:
    mutable std::mutex m_Sperre;
    std::mt19937 m_Rng;
    bool m_Rz;
    double m_Rate = 0;
    int m_Verstuemmelt = 0;
    int m_Spaet = 0;
    int m_Geteilt = 0;
    int m_Abgesteckt = 0; // cables pulled
    std::vector<std::pair<tCuStoerUhr::time_point, uint32_t>> m_Gesendet;
    std::set<uint32_t> m_Vielleicht;
};

uint64_t CuStoerSeed()
{
    const char* s = std::getenv("LW_STOERUNG_SEED");
    if (!s || !*s)
        return 1;
    if (std::string_view(s) == "zufall")
        return std::random_device{}();
    return std::strtoull(s, nullptr, 10);
}

int CuStoerFaelle()
{
    const char* s = std::getenv("LW_STOERUNG_FAELLE");
    return s && *s ? std::max(1, std::atoi(s)) : 2;
}

class CuStoerungZufallThreads : public CarreraCuTest
{
protected:
    void SetUp() override
    {
        CarreraCuTest::SetUp();
        ASSERT_TRUE(m_Pfade.isValid());
        AusgabeHelper = &m_Hilfe;
    }
    void TearDown() override
    {
        Beende();
        AusgabeHelper = nullptr;
        CarreraCuTest::TearDown();
    }

    void Starte(tCuGeraeteArt art, const tCuStoerPlan& plan)
    {
        if (!m_Anderer.isEmpty())
            QFile::remove(m_Anderer);
        m_Anderer.clear();
        Aufbau(art, plan.Fahrzeuge, m_Pfade.filePath(QStringLiteral("cu")));
        ASSERT_FALSE(HasFatalFailure());
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->SecurityTime = plan.Sicherheit;
        }
        m_Pfad = Emu->Symlink();
        Link->Seriell().SetzeAutoNeuVerbinden(true);
        Link->Seriell().SetzePortListe([this] {
            std::lock_guard lock(m_PfadSperre);
            return QStringList{m_Pfad};
        });
        QString version;
        ASSERT_TRUE(Link->GetVersion(version));
        if (art == tCuGeraeteArt::ControlUnit) {
            ASSERT_TRUE(Treiber->OpenCU(Dev));
            Treiber->StartThread();
            ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Rennstarts() == 2; }));
        } else {
            m_Rz = std::make_unique<TCarreraRz>(*Treiber);
            m_Rz->Starte(*Dev);
            ASSERT_TRUE(WarteBis([this] { return Emu->Einheit().Polls() >= 3; }));
        }
        std::lock_guard lock(*RealTimeCriticalSection);
        Umgebung.Runden.clear();
    }
    void Beende()
    {
        if (m_Rz)
            m_Rz->Beende();
        else if (Treiber)
            Treiber->BeendeThread();
        m_Rz.reset();
    }
    bool Ausgefallen() const { return m_Rz ? m_Rz->Ausgefallen() : Treiber->Ausgefallen(); }
    // The cable pulled: its port leaves the machine's list first, and the name this test gave
    // the terminal goes with it. A terminal number is reused by the next pseudo-terminal of any
    // process: a raw path the link remembered or found in the list would open another test
    // process's line.
    void Abstecken()
    {
        {
            std::lock_guard lock(m_PfadSperre);
            m_Pfad.clear();
        }
        Emu->Abstecken();
        if (!m_Anderer.isEmpty())
            QFile::remove(m_Anderer);
        m_Anderer.clear();
    }
    // Plugged back under the same path, or under a new name of this test's own.
    void Anstecken(bool gleicherPfad)
    {
        ASSERT_TRUE(Emu->Anstecken(gleicherPfad)) << Emu->Fehler().toStdString();
        QString pfad = Emu->Symlink();
        if (!gleicherPfad) {
            m_Anderer = m_Pfade.filePath(QStringLiteral("anderer-%1").arg(++m_Andere));
            ASSERT_TRUE(QFile::link(Emu->Pfad(), m_Anderer));
            pfad = m_Anderer;
        }
        std::lock_guard lock(m_PfadSperre);
        m_Pfad = pfad;
    }

    // Drives the race of the plan: each car passes on the unit's clock when its lap is up, the
    // faults come and go at their times. The timers of every car's passes.
    std::vector<std::vector<uint32_t>> Fahre(const tCuStoerPlan& plan, std::mt19937& rng,
                                             TCuStoerLeitung& leitung, bool& ausgefallen)
    {
        TCuEinheit& unit = Emu->Einheit();
        std::vector<std::vector<uint32_t>> passe(std::size_t(plan.Fahrzeuge) + 1);
        std::vector<int64_t> naechster(std::size_t(plan.Fahrzeuge) + 1);
        for (int c = 1; c <= plan.Fahrzeuge; ++c)
            naechster[std::size_t(c)] = std::uniform_int_distribution<int64_t>(0, 800)(rng);
        const auto start = tCuStoerUhr::now();
        auto ms = [&start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(tCuStoerUhr::now() - start)
                .count();
        };
        std::size_t stoerung = 0;
        bool aktiv = false;
        for (int64_t t = ms(); t < plan.Dauer; t = ms()) {
            if (stoerung < plan.Stoerungen.size()) {
                const tCuStoerung& s = plan.Stoerungen[stoerung];
                if (!aktiv && t >= s.Von) {
                    aktiv = true;
                    if (s.Art == tCuStoerArt::Verstuemmelt) {
                        leitung.SetzeRate(s.Rate);
                    } else if (s.Art == tCuStoerArt::Stumm) {
                        unit.SetzeFehler(cfStumm, true);
                    } else {
                        const auto jetzt = tCuStoerUhr::now();
                        Abstecken();
                        // An answer on its way as the cable went may be lost with it.
                        leitung.MarkiereGesendetSeit(jetzt - std::chrono::milliseconds(200));
                    }
                } else if (aktiv && t >= s.Von + s.Dauer) {
                    aktiv = false;
                    ++stoerung;
                    if (s.Art == tCuStoerArt::Verstuemmelt)
                        leitung.SetzeRate(0);
                    else if (s.Art == tCuStoerArt::Stumm)
                        unit.SetzeFehler(cfStumm, false);
                    else
                        Anstecken(s.GleicherPfad);
                }
            }
            for (int c = 1; c <= plan.Fahrzeuge; ++c) {
                int64_t& n = naechster[std::size_t(c)];
                if (t < n)
                    continue;
                passe[std::size_t(c)].push_back(unit.Ereignis(c, 1));
                const int64_t runde = plan.Rundenzeit[std::size_t(c)];
                n = t + std::uniform_int_distribution<int64_t>(runde - 200, runde + 200)(rng);
            }
            ausgefallen = ausgefallen || Ausgefallen();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return passe;
    }

    TAusgabeHelper m_Hilfe;
    std::unique_ptr<TCarreraRz> m_Rz;

private:
    QTemporaryDir m_Pfade;
    std::mutex m_PfadSperre;
    QString m_Pfad;
    QString m_Anderer; // the name of a line plugged back on another path
    int m_Andere = 0;
};

// How the kernel's laps of one car lie on its passes: each lap runs from one pass to a later
// one with only passes that may be lost between them. Empty when they do; else what is wrong.
std::string PruefeCuRunden(const std::vector<uint32_t>& passe, const std::vector<int32_t>& runden,
                           const std::set<uint32_t>& vielleicht)
{
    std::ostringstream fehler;
    // The first counted pass: one with only passes that may be lost before it.
    for (std::size_t erste = 0; erste < passe.size(); ++erste) {
        std::size_t i = erste;
        bool passt = true;
        for (int32_t runde : runden) {
            std::size_t j = i + 1;
            while (j < passe.size() && int64_t(passe[j]) - passe[i] < runde &&
                   vielleicht.count(passe[j]))
                ++j;
            if (j >= passe.size() || int64_t(passe[j]) - passe[i] != runde) {
                passt = false;
                break;
            }
            i = j;
        }
        // Every pass that arrived whole after the last lap's was counted too.
        for (std::size_t j = i + 1; passt && j < passe.size(); ++j)
            passt = vielleicht.count(passe[j]) != 0;
        if (passt)
            return {};
        if (!vielleicht.count(passe[erste]))
            break;
    }
    fehler << "laps";
    for (int32_t r : runden)
        fehler << " " << r;
    fehler << " do not lie on the passes";
    for (std::size_t i = 1; i < passe.size(); ++i)
        fehler << " " << int64_t(passe[i]) - passe[i - 1]
               << (vielleicht.count(passe[i]) ? "?" : "");
    return fehler.str();
}

} // namespace

TEST_F(CuStoerungZufallThreads, EveryLapLiesOnTheUnitsPassesWhateverTheLineDoes)
{
    const uint64_t seed = CuStoerSeed();
    const int faelle = CuStoerFaelle();
    std::cout << "LW_STOERUNG_SEED=" << seed << " LW_STOERUNG_FAELLE=" << faelle << std::endl;
    for (tCuGeraeteArt art : {tCuGeraeteArt::ControlUnit, tCuGeraeteArt::Rundenzaehler}) {
        const bool cu = art == tCuGeraeteArt::ControlUnit;
        for (int fall = 0; fall < faelle; ++fall) {
            std::mt19937 rng(uint32_t(seed * 1000 + uint64_t(fall) * 2 + (cu ? 0 : 1)));
            const tCuStoerPlan plan = ErzeugeCuStoerPlan(rng);
            SCOPED_TRACE(testing::Message()
                         << (cu ? "Control Unit" : "lap counter") << ", LW_STOERUNG_SEED=" << seed
                         << " race " << fall << ": " << plan.Text());
            Beende();
            Abbau();
            Neu();
            LeereCuLog();
            const QString systemVorher = SystemLog();
            Starte(art, plan);
            ASSERT_FALSE(HasFatalFailure());
            // Shared with the emulator's thread, which keeps it until the next race's emulator.
            auto geteilt = std::make_shared<TCuStoerLeitung>(rng(), !cu);
            TCuStoerLeitung& leitung = *geteilt;
            Emu->SetzeStueckLeitung([geteilt](QByteArray a) {
                auto stuecke = (*geteilt)(std::move(a));
                // A rest still on its way keeps the line it reports to.
                for (TCuPtyEmulator::tStueck& s : stuecke)
                    if (s.Vorher)
                        s.Vorher = [geteilt, vorher = std::move(s.Vorher)] { vorher(); };
                return stuecke;
            });
            bool ausgefallen = false;
            const auto passe = Fahre(plan, rng, leitung, ausgefallen);
            ASSERT_FALSE(HasFatalFailure());
            // Everything the unit holds is read, then the race ends.
            EXPECT_TRUE(WarteBis([this] { return Emu->Einheit().Wartend() == 0; }));
            Emu->SetzeLeitung({});
            const auto vielleicht = leitung.Vielleicht();
            std::size_t ganz = 0;
            for (const auto& p : passe)
                for (uint32_t t : p)
                    ganz += vielleicht.count(t) ? 0 : 1;
            const auto gezaehlt = [&] {
                std::lock_guard lock(*RealTimeCriticalSection);
                return Umgebung.Runden.size();
            };
            std::size_t mindestens = 0;
            for (int c = 1; c <= plan.Fahrzeuge; ++c) {
                std::size_t n = 0;
                for (uint32_t t : passe[std::size_t(c)])
                    n += vielleicht.count(t) ? 0 : 1;
                mindestens += n > 0 ? n - 1 : 0;
            }
            WarteBis([&] { return gezaehlt() >= mindestens; }, 5000);
            Beende();

            EXPECT_FALSE(ausgefallen) << "given up for an outage it came back from";
            std::vector<std::vector<int32_t>> runden(std::size_t(plan.Fahrzeuge) + 1);
            {
                std::lock_guard lock(*RealTimeCriticalSection);
                for (const auto& r : Umgebung.Runden) {
                    EXPECT_GT(r.Rundenzeit, 0) << "slot " << r.Slot << " lap " << r.Runde;
                    EXPECT_LE(r.Rundenzeit, plan.Dauer) << "slot " << r.Slot << " lap " << r.Runde;
                    if (r.Slot >= 1 && r.Slot <= plan.Fahrzeuge)
                        runden[std::size_t(r.Slot)].push_back(r.Rundenzeit);
                }
            }
            bool falsch = false;
            for (int c = 1; c <= plan.Fahrzeuge; ++c) {
                const std::string f =
                    PruefeCuRunden(passe[std::size_t(c)], runden[std::size_t(c)], vielleicht);
                EXPECT_TRUE(f.empty()) << "car " << c << ": " << f;
                falsch = falsch || !f.empty();
            }
            if (falsch) {
                std::ostringstream zeiten;
                for (int c = 1; c <= plan.Fahrzeuge; ++c) {
                    zeiten << "car " << c << " passes:";
                    for (uint32_t t : passe[std::size_t(c)])
                        zeiten << " " << t << (vielleicht.count(t) ? "?" : "");
                    zeiten << "\n";
                }
                ADD_FAILURE() << zeiten.str() << "Control Unit log:\n" << CuLog().toStdString();
            }

            // Told: each outage of three seconds or more is named, and so is its end.
            const QString system = SystemLog().mid(systemVorher.size());
            int lang = 0;
            for (const tCuStoerung& s : plan.Stoerungen)
                lang += s.Art != tCuStoerArt::Verstuemmelt && s.Dauer >= 3000 ? 1 : 0;
            const int genannt = int(system.count(QStringLiteral("antwortet nicht")));
            EXPECT_GE(genannt, lang) << system.toStdString();
            EXPECT_EQ(int(system.count(QStringLiteral("antwortet wieder"))), genannt)
                << system.toStdString();
            if (leitung.Verstuemmelt() > 0) {
                EXPECT_FALSE(CuLog().isEmpty()) << "garbled answers leave no trace";
            }
            std::cout << (cu ? "CU" : "Rz") << " race " << fall << ": " << plan.Text() << "; "
                      << ganz << " passes arrived whole, " << vielleicht.size() << " may be lost, "
                      << leitung.Verstuemmelt() << " answers garbled (" << leitung.Spaet()
                      << " late, " << leitung.Geteilt() << " cut with their rest later)"
                      << std::endl;
        }
    }
}
