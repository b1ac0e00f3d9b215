// A race, a training with driver change and a qualifying started from the start centre's rows on
// the Control Unit and on the lap counter, each emulated on a pseudo-terminal behind the real
// race window and device threads (a race also on the Control Unit over Bluetooth LE, behind the
// fake kit, where the link ends and comes back for a pulled cable), while faults generated from a
// seed hit the unit: answers that come only after the program gave up waiting for them, answers
// sent twice, the unit switched off and on (also twice within a second), the cable pulled for
// about a second or for several seconds while the cars drive on and their passes queue in the
// unit, plugged back under the same path or another one. The track's SecurityTime is 0 or 1000
// ms.
//
// What must hold in every run: every pass counts, no more and no less; each lap stored is the
// unit's own time between two passes on one timer (within what the program named "ungefähr",
// where it did), and a lap across a restart is the time that passed within the longest pause
// between two polls; the run's standings are saved once, with the laps stored and places by
// them; no message comes up; and the next run starts and counts its laps.
//
// The same runs for the first race of a series heat: with the start dialog, in a team heat, and in
// single mode taken over in its window; the race ends with Escape, its laps kept, and goes with
// its places and points into the heat in memory and as stored, and the heat's second race starts.
//
// The seed is printed; LW_DIGITAL_SEED repeats a run (LW_DIGITAL_SEED=zufall draws one), and
// a case draws the same faults from it whichever other cases run.
#include "EndToEndBleGeraet.h"
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "SerienRennenTest.h"

#include "common/LogUmleitung.h"
#include "common/ZufallsSeed.h"
#include "core/UExtendedKonfig.h"
#include "devices/cu/UCuCodec.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "series/USerieLock.h"
#include "series/ui/FoSREasyMode.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// A race, training or qualifying from the start centre, or the first race of a series heat:
// with the start dialog, a team heat (the director names each team's driver), or in single
// mode taken over in the single mode window.
enum class tDZArt { Rennen, Training, Quali, Serie, SerieTeam, SerieSingle };

struct tDZFall
{
    const char* Name;
    tE2EGeraet Geraet; // Box: the Control Unit over Bluetooth LE
    tDZArt Art;
};

[[maybe_unused]] void PrintTo(const tDZFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

enum class tDZStoerArt { Spaet, Doppelt, Neustart, NeustartZweimal, Schnitt, Kurz, Anzahl };

struct tDZStoerung
{
    tDZStoerArt Art;
    int64_t Von; // ms from the first pass
    int64_t Dauer;
    bool GleicherPfad = true; // unplugged: back under the same path
};

struct tDZPlan
{
    int Sicherheit = 1000;
    int64_t Rundenzeit[2] = {1500, 1500}; // car 3, car 5
    int Runden = 4;
    std::vector<tDZStoerung> Stoerungen;

    std::string Text() const
    {
        static const char* namen[] = {
            "late answers", "doubled answers", "switched off and on", "off and on twice",
            "cut",          "pulled"};
        std::ostringstream o;
        o << Runden << " laps of " << Rundenzeit[0] << "/" << Rundenzeit[1] << " ms, SecurityTime "
          << Sicherheit << ":";
        for (const tDZStoerung& s : Stoerungen) {
            o << " " << namen[int(s.Art)] << " " << s.Von << "+" << s.Dauer;
            if (s.Art == tDZStoerArt::Schnitt || s.Art == tDZStoerArt::Kurz)
                o << (s.GleicherPfad ? " same path" : " other path");
        }
        return o.str();
    }
};

// The faults of one run: the first of the kind `erste` (so that a run over every case meets each
// kind), then perhaps one more; laps enough that the cars still drive when the last has passed.
tDZPlan ErzeugeDZPlan(std::mt19937& rng, tDZStoerArt erste)
{
    auto zahl = [&rng](int64_t von, int64_t bis) {
        return std::uniform_int_distribution<int64_t>(von, bis)(rng);
    };
    tDZPlan p;
    p.Sicherheit = zahl(0, 1) ? 1000 : 0;
    p.Rundenzeit[0] = zahl(1300, 1800);
    p.Rundenzeit[1] = zahl(1300, 1800);
    int64_t t = zahl(1800, 2600); // a lap on a clean line first
    const int anzahl = int(zahl(1, 2));
    for (int i = 0; i < anzahl; ++i) {
        tDZStoerung s{i == 0 ? erste : tDZStoerArt(zahl(0, int(tDZStoerArt::Anzahl) - 1)), t, 0};
        switch (s.Art) {
        case tDZStoerArt::Spaet:
        case tDZStoerArt::Doppelt:
            s.Dauer = zahl(2000, 3000);
            break;
        case tDZStoerArt::Neustart:
            break;
        case tDZStoerArt::NeustartZweimal:
            s.Dauer = zahl(150, 900);
            break;
        case tDZStoerArt::Schnitt:
            s.Dauer = zahl(2500, 4500);
            break;
        case tDZStoerArt::Kurz:
        case tDZStoerArt::Anzahl:
            s.Dauer = zahl(900, 1100);
            break;
        }
        s.GleicherPfad = zahl(0, 1) == 1;
        p.Stoerungen.push_back(s);
        t += s.Dauer + zahl(1500, 2500);
    }
    const int64_t langsam = std::max(p.Rundenzeit[0], p.Rundenzeit[1]) + 100;
    p.Runden = int(std::clamp<int64_t>(t / (langsam - 200) + 1, 3, 9));
    return p;
}

// The line between the unit and the program: while it is told to, each answer that carries a
// pass comes late (after the program's wait for them) or twice. Runs on the emulator's thread; a
// late answer holds it.
class TDZLeitung
{
public:
    explicit TDZLeitung(uint32_t seed) : m_Rng(seed) {}

    std::atomic<int> Modus{0}; // 0 clean, 1 late, 2 doubled
    std::atomic<int> Spaet{0};
    std::atomic<int> Doppelt{0};

    QByteArray operator()(QByteArray a)
    {
        const int modus = Modus.load();
        const bool pass = a.size() > 1 && a[0] == CU_BEFEHL_POLL && a[1] >= '1' && a[1] <= '8';
        if (modus == 0 || !pass)
            return a;
        int ms = 0;
        {
            std::lock_guard lock(m_Sperre);
            ms = std::uniform_int_distribution<int>(800, 1400)(m_Rng);
        }
        if (modus == 2) {
            ++Doppelt;
            return a + a;
        }
        ++Spaet;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return a;
    }

private:
    std::mutex m_Sperre;
    std::mt19937 m_Rng;
};

// One pass as the unit timed it: its timer, on the unit's how-manieth timer line (each restart
// starts one), and when it happened (ms from the first pass on the PC's clock).
struct tDZPass
{
    uint32_t Timer;
    int Linie;
    int64_t Zeit;
};

using tDZSteady = std::chrono::steady_clock;

class EndToEndDigitalZufall : public StartCenterRennenTest<tDZFall>
{
protected:
    void SetUp() override
    {
        StartCenterRennenTest<tDZFall>::SetUp();
        if (HasFatalFailure())
            return;
        if (Ble())
            m_Ble.Starte();
        m_Log.emplace(Ordner.DatenPfad());
        // The link's log tells a failure's story: answers dropped as doubles, read late, cut.
        ExtendedKonfig->LogCaRzCU = true;
        ExtendedKonfig->UebergebeLogSchalter();
        StatistikHelper->Frage = [this](const QString& frage) {
            m_Fragen << frage;
            return true;
        };
    }
    void TearDown() override
    {
        SetzeLeitung(nullptr);
        delete Fenster.data();
        m_Log.reset();
        StartCenterRennenTest<tDZFall>::TearDown();
        if (Ble())
            m_Ble.Beende();
    }

    static bool Ble() { return GetParam().Geraet == tE2EGeraet::Box; }
    TCuEinheit& Unit() { return Ble() ? m_Ble.Einheit() : m_Geraet.Emulator->Einheit(); }

    // The unit's answers (over Bluetooth LE its notifications) pass through `leitung`; none:
    // the line is clean.
    void SetzeLeitung(const std::shared_ptr<TDZLeitung>& leitung)
    {
        if (Ble()) {
            if (!leitung) {
                m_Ble.Ble().SetzeLeitung({});
                return;
            }
            m_Ble.Ble().SetzeLeitung([leitung](const QByteArray& w) {
                const bool pass = !w.isEmpty() && w[0] >= '1' && w[0] <= '8';
                if (leitung->Modus.load() != 2 || !pass)
                    return std::vector<QByteArray>{w};
                ++leitung->Doppelt;
                return std::vector<QByteArray>{w, w};
            });
        } else if (m_Geraet.Emulator) {
            if (leitung)
                m_Geraet.Emulator->SetzeLeitung(
                    [leitung](QByteArray a) { return (*leitung)(std::move(a)); });
            else
                m_Geraet.Emulator->SetzeLeitung({});
        }
    }
    // Answers late: over Bluetooth LE the next notification with a pass comes late.
    void Spaet(TDZLeitung& leitung, std::mt19937& rng)
    {
        if (!Ble()) {
            leitung.Modus = 1;
            return;
        }
        tFakeBleEinstellungen e = m_Ble.Ble().Einstellungen();
        e.StauMs = std::uniform_int_distribution<int>(800, 1400)(rng);
        m_Ble.Ble().Setze(e);
        ++leitung.Spaet;
    }
    void Abstecken()
    {
        if (Ble())
            m_Ble.Ble().Weg();
        else
            m_Geraet.Abstecken();
    }
    void Anstecken(bool gleicherPfad)
    {
        if (Ble())
            m_Ble.Ble().Zurueck();
        else
            ASSERT_NO_FATAL_FAILURE(m_Geraet.Anstecken(gleicherPfad, *Bahnliste));
    }

    static bool Serie() { return GetParam().Art >= tDZArt::Serie; }
    static bool Team() { return GetParam().Art == tDZArt::SerieTeam; }
    static bool Single() { return GetParam().Art == tDZArt::SerieSingle; }
    // Anna's and Bernd's cars: 3 and 5 in the start centre's rows, 2 and 4 on the heat's
    // lane positions.
    static int Kode(int c) { return Serie() ? (c + 1) * 2 : (c == 0 ? 3 : 5); }
    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }
    static QString StartName(int r, int p)
    {
        static const char* fahrer[3][3] = {
            {"", "", ""}, {"", "Anna", "Bernd"}, {"", "Clara", "Anna"}};
        const QString name = QLatin1String(fahrer[r][p]);
        return Team() ? QStringLiteral("Team ") + name : name;
    }

    void Strecke(const tDZPlan& plan)
    {
        DigitaleBahn();
        TimerData->SecurityTime = plan.Sicherheit;
        if (Ble()) {
            m_Ble.TrageEin(*Bahnliste, false);
        } else {
            m_Geraet.TrageEin(*Bahnliste);
            ASSERT_NO_FATAL_FAILURE(m_Geraet.EigenerPort(Ordner.DatenPfad(), *Bahnliste));
        }
        for (int i = 0; i < Bahnliste->Count(); ++i)
            Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        tSession& s = GlobalData->Session;
        s.RennRunden = plan.Runden;
        s.RennZeit = 0;
        s.RennEnde = 0;
        TrainingMitWechselUndQuali(plan.Runden);
        if (Serie()) {
            ASSERT_NO_FATAL_FAILURE(AbendMitZweiRennen(true, Single(), Team(), StartName));
        }
    }

    TFormSREasyMode* EasyFenster() const
    {
        return Fenster ? Fenster->findChild<TFormSREasyMode*>() : nullptr;
    }

    // Race `r` of the heat: in single mode taken over in its window, else through the start
    // dialog, where the director names each team's driver in a team heat.
    void StarteSerienRennen(int r)
    {
        if (Single()) {
            ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }))
                << MeldungsTexte().toStdString();
            EasyFenster()->btnNaechsterLauf->click();
        }
        if (r == 1 || Single())
            Taste(Qt::Key_A, QStringLiteral("a"));
        if (!Single()) {
            TFormSRNachRennen* start = NaechsterLaufSeite();
            ASSERT_NE(start, nullptr);
            for (int p = 1; p <= 2 && Team(); ++p)
                start->FrameAuswahlFahrer->Zeilen[size_t(p)]->SetzeFahrer(StartName(r, p).mid(5));
            start->btnNaechsterLauf->click();
        }
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
    }

    void StarteAusDemStartCenter()
    {
        if (Serie()) {
            SetzeSerienFahrerVorStart(Heat());
            RennFenster();
            return;
        }
        m_Seite = std::make_unique<TFrameRennen2>(nullptr);
        TFrameAuswahlFahrer& raster = *m_Seite->FrameAuswahlFahrer;
        BereiteZeilenVor(raster, 2);
        const char* namen[2] = {"Anna", "Bernd"};
        for (int n = 0; n < 2; ++n) {
            TFrameAuswahlOneFahrer& z = *raster.Zeilen[size_t(n + 1)];
            z.SetzeFahrer(QLatin1String(namen[n]));
            z.SetzeSpur(Kode(n));
        }
        StarteVonSeite(*m_Seite, Fenster, m_Dienste);
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    }

    // The run of the case's kind started with its key; the training's change dialog starts
    // the first run with the rows as they stand and ends the training at its next showing.
    void StarteLauf()
    {
        m_Wechsel = 0;
        if (Serie()) {
            ASSERT_NO_FATAL_FAILURE(StarteSerienRennen(1));
            return;
        }
        const tDZArt art = GetParam().Art;
        const QString taste = art == tDZArt::Rennen     ? QStringLiteral("a")
                              : art == tDZArt::Training ? QStringLiteral("t")
                                                        : QStringLiteral("q");
        Taste(art == tDZArt::Rennen     ? Qt::Key_A
              : art == tDZArt::Training ? Qt::Key_T
                                        : Qt::Key_Q,
              taste);
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
    }

    // The laps counted for car `kode`.
    static int RundenVon(int kode)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 2; ++s)
            if (TimerData->Slot[s].SlotID == kode)
                return TimerData->Slot[s].Runde;
        return -1;
    }

    // The unit switched off and on once nothing waits in its queue (a pass queued and not yet
    // read would go with it, as on a real unit: no pass the program could count).
    void Neustart()
    {
        ASSERT_TRUE(WarteBis([this] { return Unit().Wartend() == 0; }));
        Unit().Neustart();
        ++m_Linie;
    }

    // The cars drive the plan's laps while its faults come and go at their times.
    void Fahre(const tDZPlan& plan, std::mt19937& rng, TDZLeitung& leitung)
    {
        m_Start = tDZSteady::now();
        const auto ms = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(tDZSteady::now() - m_Start)
                .count();
        };
        int64_t naechster[2] = {0, std::uniform_int_distribution<int64_t>(100, 600)(rng)};
        std::size_t stoerung = 0;
        bool aktiv = false;
        const auto fertig = [&] {
            return m_Passe[0].size() > std::size_t(plan.Runden) &&
                   m_Passe[1].size() > std::size_t(plan.Runden);
        };
        while (!fertig() || aktiv) {
            const int64_t t = ms();
            if (stoerung < plan.Stoerungen.size()) {
                const tDZStoerung& s = plan.Stoerungen[stoerung];
                if (!aktiv && t >= s.Von) {
                    aktiv = true;
                    switch (s.Art) {
                    case tDZStoerArt::Spaet:
                        Spaet(leitung, rng);
                        break;
                    case tDZStoerArt::Doppelt:
                        leitung.Modus = 2;
                        break;
                    case tDZStoerArt::Neustart:
                    case tDZStoerArt::NeustartZweimal:
                        ASSERT_NO_FATAL_FAILURE(Neustart());
                        break;
                    case tDZStoerArt::Schnitt:
                    case tDZStoerArt::Kurz:
                    case tDZStoerArt::Anzahl:
                        m_Schnitte.emplace_back(ms(), INT64_MAX);
                        Abstecken();
                        break;
                    }
                } else if (aktiv && t >= s.Von + s.Dauer) {
                    aktiv = false;
                    ++stoerung;
                    switch (s.Art) {
                    case tDZStoerArt::Spaet:
                    case tDZStoerArt::Doppelt:
                        leitung.Modus = 0;
                        // A late answer still on its way holds the line a little longer.
                        m_Schnitte.emplace_back(s.Von, ms() + 1500);
                        break;
                    case tDZStoerArt::Neustart:
                        break;
                    case tDZStoerArt::NeustartZweimal:
                        ASSERT_NO_FATAL_FAILURE(Neustart());
                        break;
                    case tDZStoerArt::Schnitt:
                    case tDZStoerArt::Kurz:
                    case tDZStoerArt::Anzahl:
                        ASSERT_NO_FATAL_FAILURE(Anstecken(s.GleicherPfad));
                        m_Schnitte.back().second = ms();
                        break;
                    }
                }
            }
            for (int c = 0; c < 2; ++c) {
                if (m_Passe[c].size() > std::size_t(plan.Runden) || t < naechster[c])
                    continue;
                const uint32_t timer = Unit().Ereignis(Kode(c), 1);
                m_Passe[c].push_back({timer, m_Linie, ms()});
                naechster[c] = t + std::uniform_int_distribution<int64_t>(
                                       plan.Rundenzeit[c] - 100, plan.Rundenzeit[c] + 100)(rng);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::msleep(2);
        }
    }

    // The longest pause between an empty poll and the next, where no fault held the line: the
    // bound of a lap across a restart.
    int64_t Pollpause() const
    {
        const std::vector<TCuEinheit::tPoll> polls =
            const_cast<EndToEndDigitalZufall*>(this)->Unit().Pollaufzeichnung();
        const auto zeit = [this](const TCuEinheit::tPoll& p) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(p.Zeit - m_Start).count();
        };
        int64_t pause = 0;
        for (std::size_t i = 0; i + 1 < polls.size(); ++i) {
            const int64_t von = zeit(polls[i]), bis = zeit(polls[i + 1]);
            bool gestoert = polls[i].Ereignis;
            for (const auto& [a, b] : m_Schnitte)
                gestoert = gestoert || (von < b && bis > a);
            if (!gestoert)
                pause = std::max(pause, bis - von);
        }
        return pause;
    }

    // The serial link's lines about answers it dropped as doubles, read late or joined, and the
    // passes the race clock held, for a failure's message.
    std::string Leitungslog() const
    {
        const QString log = QString::fromUtf8(
            LiesLogDatei(QDir(Ordner.DatenPfad()).filePath(QStringLiteral("LogCaRzCu.txt"))));
        static const QRegularExpression zeile(
            QStringLiteral("Doppelte Antwort|Verspätete Antwort|Abgeschnittene Antwort|Timer "
                           "zurück|Antwort ohne Echo"));
        QStringList treffer = log.split(QLatin1Char('\n')).filter(zeile);
        if (treffer.size() > 80)
            treffer = treffer.mid(treffer.size() - 80);
        return "\nlink log:\n" + treffer.join(QLatin1Char('\n')).toStdString();
    }

    // Per car code: by how much the program said its laps across a restart may be off.
    std::map<int, int64_t> Ungefaehr() const
    {
        std::map<int, int64_t> r;
        static const QRegularExpression hinweis(
            QStringLiteral("(?:Fahrzeuge?|Spuren?) ([0-9, ]+): Runde über den Neustart nur "
                           "ungefähr \\(±([0-9]+) ms\\)"));
        const QString log = QString::fromUtf8(m_Log->SystemLog());
        for (auto it = hinweis.globalMatch(log); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            for (const QString& n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                int64_t& ms = r[n.trimmed().toInt()];
                ms = std::max(ms, int64_t(m.captured(2).toLongLong()));
            }
        }
        return r;
    }

    // Each stored lap of car `c` ("driver|lap|time") against its passes; the laps' times go to
    // `runden`.
    void PruefeRunden(int c, const QString& fahrer, const QStringList& gespeichert, int64_t pause,
                      int64_t ungefaehr, std::vector<int64_t>& runden)
    {
        const std::vector<tDZPass>& p = m_Passe[c];
        ASSERT_EQ(gespeichert.size(), qsizetype(p.size()) - 1)
            << fahrer.toStdString() << ": every pass counts, each once";
        for (std::size_t k = 1; k < p.size(); ++k) {
            const QStringList w = gespeichert[qsizetype(k - 1)].split(QLatin1Char('|'));
            ASSERT_EQ(w.size(), 3);
            EXPECT_EQ(w[1].toInt(), int(k));
            const int64_t zeit = w[2].toLongLong();
            runden.push_back(zeit);
            if (p[k].Linie == p[k - 1].Linie) {
                const int64_t soll = int64_t(p[k].Timer) - int64_t(p[k - 1].Timer);
                EXPECT_LE(std::abs(zeit - soll), ungefaehr)
                    << fahrer.toStdString() << " lap " << k << ": the unit's own time " << soll;
            } else {
                const int64_t soll = p[k].Zeit - p[k - 1].Zeit;
                EXPECT_LE(std::abs(zeit - soll), std::max(pause + 2, ungefaehr))
                    << fahrer.toStdString() << " lap " << k << " across a restart, " << soll
                    << " ms passed";
            }
        }
    }

    QStringList m_Fragen;
    std::optional<TLogUmleitung> m_Log;
    int m_Wechsel = 0;
    TBleCuGeraet m_Ble;
    TModalBeobachter<TFrmTrainingSlotwechsel> m_Bediener{[this](TFrmTrainingSlotwechsel& d) {
        QTest::mouseClick(++m_Wechsel == 1 ? d.btnStart : d.btnBeenden, Qt::LeftButton);
    }};
    tDZSteady::time_point m_Start;
    int m_Linie = 0;
    std::vector<tDZPass> m_Passe[2];
    std::vector<std::pair<int64_t, int64_t>> m_Schnitte; // ms from the first pass
};

} // namespace

TEST_P(EndToEndDigitalZufall, EveryPassCountsAndTheRunIsStoredOnceWhateverTheUnitDoes)
{
    static const uint64_t seed = ZufallsSeed("LW_DIGITAL_SEED");
    const tDZFall& fall = GetParam();
    const int zeile = (fall.Geraet == tE2EGeraet::ControlUnit     ? 0
                       : fall.Geraet == tE2EGeraet::Rundenzaehler ? 6
                                                                  : 12) +
                      int(fall.Art);
    std::mt19937 rng(uint32_t(seed * 16 + uint64_t(zeile)));
    const tDZPlan plan =
        ErzeugeDZPlan(rng, tDZStoerArt((uint64_t(zeile) + seed) % uint64_t(tDZStoerArt::Anzahl)));
    SCOPED_TRACE(testing::Message() << "LW_DIGITAL_SEED=" << seed << ": " << plan.Text());
    std::cout << "[ plan     ] " << fall.Name << ": " << plan.Text() << std::endl;

    ASSERT_NO_FATAL_FAILURE(Strecke(plan));
    ASSERT_NO_FATAL_FAILURE(StarteAusDemStartCenter());
    ASSERT_NO_FATAL_FAILURE(StarteLauf());
    const std::map<int, QString> sitze = SitzeNachKode();
    ASSERT_EQ(sitze.size(), 2u);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->SecurityTime, plan.Sicherheit);
    }

    auto leitung = std::make_shared<TDZLeitung>(rng());
    SetzeLeitung(leitung);
    Unit().ZeichnePollsAuf(true);
    ASSERT_NO_FATAL_FAILURE(Fahre(plan, rng, *leitung));
    ASSERT_TRUE(WarteBis([&] {
        return RundenVon(Kode(0)) == plan.Runden && RundenVon(Kode(1)) == plan.Runden;
    })) << "laps counted: "
        << RundenVon(Kode(0)) << " " << RundenVon(Kode(1)) << ", late answers " << leitung->Spaet
        << ", doubled " << leitung->Doppelt << Leitungslog();
    // The counted laps stay what they are (a doubled answer counts once).
    ASSERT_FALSE(
        WarteBis([&] { return RundenVon(Kode(0)) + RundenVon(Kode(1)) > 2 * plan.Runden; }, 300));

    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
    switch (fall.Art) {
    case tDZArt::Rennen:
        EXPECT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
            << SingleAusgabe->RennModusText.toStdString();
        break;
    case tDZArt::Training:
        EXPECT_TRUE(WarteBis([this] { return m_Wechsel == 2; })) << "the run ended";
        break;
    case tDZArt::Quali:
        EXPECT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Quali beendet"; }))
            << SingleAusgabe->RennModusText.toStdString();
        break;
    case tDZArt::Serie:
    case tDZArt::SerieTeam:
    case tDZArt::SerieSingle:
        // Escape, the laps kept: the result goes into the heat's race 1.
        ASSERT_NO_FATAL_FAILURE(BeendeSerienRennen(1));
        if (Single())
            EXPECT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }));
        else
            EXPECT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }));
        break;
    }
    if (!Serie()) {
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
        // The director saves the standings of a training or qualifying (F3) and closes the
        // window.
        if (fall.Art != tDZArt::Rennen)
            Taste(Qt::Key_F3);
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << int(RaceState());
        m_Seite->RennScreenGeschlossen();
    }

    // The laps stored, against the unit's passes.
    const QString modus = fall.Art == tDZArt::Training ? QStringLiteral("t")
                          : fall.Art == tDZArt::Quali  ? QStringLiteral("q")
                                                       : QStringLiteral("r");
    const QString abfrage =
        QStringLiteral("Select r.Fahrer, r.Runden, r.Rundenzeit from EinzelRunden r join "
                       "EinzelRundenDef d on d.ID = r.DEF_ID where d.RennMode = '%1' order by "
                       "r.Fahrer, r.Runden")
            .arg(modus);
    QStringList zeilen;
    EXPECT_TRUE(WarteBis([&] {
        return (zeilen = StatistikZeilen(abfrage)).size() >= 2 * plan.Runden;
    })) << zeilen.join(' ').toStdString();
    const int64_t pause = Pollpause();
    const std::map<int, int64_t> ungefaehr = Ungefaehr();
    std::vector<int64_t> runden[2];
    for (int c = 0; c < 2; ++c) {
        const QString fahrer = sitze.at(Kode(c));
        const QStringList eigene = zeilen.filter(
            QRegularExpression(QStringLiteral("^%1\\|").arg(QRegularExpression::escape(fahrer))));
        const auto u = ungefaehr.find(Kode(c));
        ASSERT_NO_FATAL_FAILURE(PruefeRunden(c, fahrer, eigene, pause,
                                             u == ungefaehr.end() ? 0 : u->second, runden[c]))
            << Leitungslog();
    }
    std::cout << "[ figures  ] " << fall.Name << ": " << m_Passe[0].size() + m_Passe[1].size()
              << " passes, " << m_Linie << " restarts, " << leitung->Spaet << " late and "
              << leitung->Doppelt << " doubled answers, longest poll pause " << pause << " ms"
              << std::endl;

    // The standings saved once, with the laps stored; the places by laps and the time of the
    // last pass in a race, by the fastest lap in a qualifying, where the times tell them apart.
    const int art = fall.Art == tDZArt::Training ? srTraining
                    : fall.Art == tDZArt::Quali  ? srQualifying
                                                 : srRennen;
    QSqlQuery q(DataModul2->ZConnectionStat());
    ASSERT_TRUE(
        q.exec(QStringLiteral("Select MasterID, Fahrer, Runden, Platz from StRennResults "
                              "where RennArt %1 order by ID")
                   .arg(Serie() ? QStringLiteral(">= 0") : QStringLiteral("= %1").arg(art))));
    std::map<qint64, std::map<QString, std::pair<int, int>>> saves;
    while (q.next())
        saves[q.value(0).toLongLong()][q.value(1).toString()] = {q.value(2).toInt(),
                                                                 q.value(3).toInt()};
    ASSERT_EQ(saves.size(), 1u) << "the run's standings are saved once";
    const auto& stand = saves.begin()->second;
    ASSERT_EQ(stand.size(), 2u);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(stand.at(sitze.at(Kode(c))).first, plan.Runden)
            << sitze.at(Kode(c)).toStdString();
    const int64_t spiel = std::max<int64_t>(pause + 2, ungefaehr.empty() ? 0 : 1000);
    int64_t wert[2];
    for (int c = 0; c < 2; ++c)
        wert[c] = fall.Art == tDZArt::Quali ? *std::min_element(runden[c].begin(), runden[c].end())
                                            : m_Passe[c].back().Zeit;
    const bool getrennt = fall.Art != tDZArt::Training && std::abs(wert[0] - wert[1]) > spiel;
    const int vorn = wert[0] < wert[1] ? 0 : 1;
    if (getrennt) {
        EXPECT_EQ(stand.at(sitze.at(Kode(vorn))).second, 1);
        EXPECT_EQ(stand.at(sitze.at(Kode(1 - vorn))).second, 2);
    }
    EXPECT_LE(m_Fragen.filter(QStringLiteral("Renn-Resultate gespeichert")).size(), 1)
        << m_Fragen.join('|').toStdString();
    if (Serie()) {
        EXPECT_EQ(m_Dienste.Rennenden, 1) << "the race's end reached the statistics once";
        // The heat's race 1, in memory and as stored: its starters' laps and places, the
        // winner's points not below the second's, each team member's stint once.
        const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
        ASSERT_NE(gespeichert, nullptr);
        TSerieSperre sperre(SerieLock());
        for (const TRennList* heat :
             {&Heat(), gespeichert->GetDurchgang(QStringLiteral("Abend"), 1)}) {
            ASSERT_NE(heat, nullptr);
            EXPECT_TRUE(heat->IstRennenGefahren(1));
            const TRennSet* s[2] = {heat->GetStartAufSteckplatz(1, 1),
                                    heat->GetStartAufSteckplatz(1, 2)};
            ASSERT_TRUE(s[0] && s[1]);
            for (int c = 0; c < 2; ++c) {
                EXPECT_EQ(s[c]->FahrerName, StartName(1, c + 1));
                EXPECT_EQ(s[c]->Runden, plan.Runden) << c;
                if (getrennt) {
                    EXPECT_EQ(s[c]->Platz, c == vorn ? 1 : 2) << c;
                }
            }
            EXPECT_GE(s[s[0]->Platz == 1 ? 0 : 1]->Punkte, s[s[0]->Platz == 1 ? 1 : 0]->Punkte);
            QStringList stints;
            for (int i = 0; i < heat->TeamFahrerSets.Count(); ++i) {
                const TTeamFahrerSet* t = heat->TeamFahrerSets.At(i);
                if (t->RennNummer == 1)
                    stints << QStringLiteral("%1|%2|%3")
                                  .arg(t->FahrerName)
                                  .arg(t->AnzahlRunden)
                                  .arg(t->Vorlaeufig);
            }
            stints.sort();
            if (Team()) {
                EXPECT_EQ(stints, (QStringList{QStringLiteral("Anna|%1|0").arg(plan.Runden),
                                               QStringLiteral("Bernd|%1|0").arg(plan.Runden)}));
            }
        }
    }

    // The next run (the heat's race 2) starts on the unit as it is now and counts its laps.
    SetzeLeitung(nullptr);
    LoescheAufgezeichneteMeldungen();
    if (Serie()) {
        ASSERT_NO_FATAL_FAILURE(StarteSerienRennen(2));
    } else {
        StarteVonSeite(*m_Seite, Fenster, m_Dienste);
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
        ASSERT_NO_FATAL_FAILURE(StarteLauf());
    }
    const uint32_t t0 = Unit().Uhr();
    for (const auto& [ms, c] : {std::pair{0, 0}, {200, 1}, {1504, 0}, {1808, 1}})
        Unit().Durchfahrt(Kode(c), 1, t0 + uint32_t(ms));
    EXPECT_TRUE(WarteBis([] { return RundenVon(Kode(0)) == 1 && RundenVon(Kode(1)) == 1; }))
        << RundenVon(Kode(0)) << " " << RundenVon(Kode(1));
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
}

// Two suites, so that the two halves run side by side.
INSTANTIATE_TEST_SUITE_P(
    StartCenter, EndToEndDigitalZufall,
    ::testing::Values(tDZFall{"ControlUnitRennen", tE2EGeraet::ControlUnit, tDZArt::Rennen},
                      tDZFall{"ControlUnitTraining", tE2EGeraet::ControlUnit, tDZArt::Training},
                      tDZFall{"ControlUnitQuali", tE2EGeraet::ControlUnit, tDZArt::Quali},
                      tDZFall{"RundenzaehlerRennen", tE2EGeraet::Rundenzaehler, tDZArt::Rennen},
                      tDZFall{"RundenzaehlerTraining", tE2EGeraet::Rundenzaehler, tDZArt::Training},
                      tDZFall{"RundenzaehlerQuali", tE2EGeraet::Rundenzaehler, tDZArt::Quali},
                      tDZFall{"BleRennen", tE2EGeraet::Box, tDZArt::Rennen}),
    [](const ::testing::TestParamInfo<tDZFall>& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Serie, EndToEndDigitalZufall,
    ::testing::Values(
        tDZFall{"ControlUnitSerie", tE2EGeraet::ControlUnit, tDZArt::Serie},
        tDZFall{"ControlUnitSerieTeam", tE2EGeraet::ControlUnit, tDZArt::SerieTeam},
        tDZFall{"ControlUnitSerieSingle", tE2EGeraet::ControlUnit, tDZArt::SerieSingle},
        tDZFall{"RundenzaehlerSerie", tE2EGeraet::Rundenzaehler, tDZArt::Serie},
        tDZFall{"RundenzaehlerSerieTeam", tE2EGeraet::Rundenzaehler, tDZArt::SerieTeam},
        tDZFall{"RundenzaehlerSerieSingle", tE2EGeraet::Rundenzaehler, tDZArt::SerieSingle},
        tDZFall{"BleSerieTeam", tE2EGeraet::Box, tDZArt::SerieTeam}),
    [](const ::testing::TestParamInfo<tDZFall>& info) { return std::string(info.param.Name); });
