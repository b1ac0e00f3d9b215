// Races of every kind on the analogue track's boxes, through the race window, its dialogs and the
// real read-cycle thread, with box faults generated from a seed: garbled answers, a cut answer,
// slow answers, a box timer that wraps during the race, a box whose timer starts afresh, a box
// that falls silent for a while, and a box unplugged for 0.5 to 10 s and back on its own or
// another device path (from 3 s on the read cycle gives up and the race ends). The track has one
// box for both lanes or one box per lane; the boxes run on a shared clock that follows the
// test's, and every pass is a whole box tick.
//
// What must hold whatever the faults: every lap is stored as the box timed it, unless the race
// director was told that the lane may miss a lap or that a pass or lap is only approximate; no
// lap is longer than the time that passed; the results are stored once whatever ended the race,
// and the standings (in a series heat too) agree with the laps stored; the next race starts and
// counts its laps.
//
// The seed is printed; LW_BOX_STOERUNG_SEED=<n> replays it (each case adds its row number).
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "SerienRennenTest.h"

#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "series/USerieLock.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

namespace {

enum class tBZModus { Rennen, Serie, Team, Training, Quali };

struct tBZFall
{
    const char* Name;
    tBZModus Modus;
    int Nr;                  // added to the seed
    uint32_t FesterSeed = 0; // the case's seed, whatever LW_BOX_STOERUNG_SEED says
};

[[maybe_unused]] void PrintTo(const tBZFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

enum class tBZArt { Rauschen, Gekuerzt, Langsam, Stumm, Abgesteckt, Neustart };

const char* BZArtName(tBZArt a)
{
    switch (a) {
    case tBZArt::Rauschen:
        return "garbled answer";
    case tBZArt::Gekuerzt:
        return "cut answer";
    case tBZArt::Langsam:
        return "slow answers";
    case tBZArt::Stumm:
        return "silent box";
    case tBZArt::Abgesteckt:
        return "unplugged";
    case tBZArt::Neustart:
        return "timer restart";
    }
    return "?";
}

struct tBZStoerung
{
    int VorPass = 0; // applied before this pass of the plan
    tBZArt Art = tBZArt::Rauschen;
    int Box = 0;
    int Wert = 0; // failing passes (silent, unplugged), bytes (cut), ms (slow)
    bool NeuerPfad = false;
    std::vector<uint8_t> Bytes; // the garbled answer
};

// A race's plan: boxes, laps, its faults, and how the race ends when no box ends it.
struct tBZPlan
{
    int Boxen = 1;
    int Runden = 3;           // each lane's laps
    uint64_t StartTicks = 0;  // the shared clock at the start: near the timer's wrap now and then
    bool EndeDurchRunden = 0; // the race's laps end it (else Escape)
    std::vector<tBZStoerung> Stoerungen;

    std::string Text() const
    {
        std::ostringstream s;
        s << Boxen << " box(es), " << Runden << " laps, clock from " << StartTicks
          << (EndeDurchRunden ? ", ends by its laps" : ", ends by Escape") << ";";
        for (const tBZStoerung& st : Stoerungen)
            s << " [" << BZArtName(st.Art) << " box " << st.Box << " before pass " << st.VorPass
              << " value " << st.Wert << (st.NeuerPfad ? " new path" : "") << "]";
        return s.str();
    }
};

constexpr uint64_t BZTickMs = 8; // 375 ticks: whole ms
constexpr uint64_t BZTicks8 = 375;

tBZPlan ErzeugeBZPlan(std::mt19937& z, bool serienLauf)
{
    const auto bereich = [&z](int von, int bis) {
        return std::uniform_int_distribution<int>(von, bis)(z);
    };
    tBZPlan p;
    p.Boxen = bereich(1, 2);
    p.Runden = bereich(3, 4);
    // Half the races cross the 32-bit box timer's wrap a few seconds in.
    p.StartTicks = bereich(0, 1) ? (uint64_t(1) << 32) - uint64_t(bereich(2, 8)) * 46875u
                                 : uint64_t(bereich(1, 3000)) * 46875u;
    p.StartTicks = p.StartTicks / BZTicks8 * BZTicks8;
    // Escape aborts a race outside a series without its results: that race ends by its laps.
    p.EndeDurchRunden = !serienLauf;
    const int passe = 2 * (p.Runden + 1);
    const int anzahl = bereich(1, 3);
    for (int i = 0; i < anzahl; ++i) {
        tBZStoerung st;
        // After the first pass of each lane: the first record sets the box's time.
        st.VorPass = bereich(3, passe - 1);
        st.Art = static_cast<tBZArt>(bereich(0, 5));
        st.Box = bereich(0, p.Boxen - 1);
        switch (st.Art) {
        case tBZArt::Rauschen:
            st.Bytes.resize(std::size_t(bereich(2, USB_MAX_ANTWORT)));
            for (uint8_t& b : st.Bytes)
                b = uint8_t(bereich(0, 255));
            // Now and then noise behind a ">" echo.
            st.Bytes[0] = bereich(0, 1) ? '>' : (st.Bytes[0] == '>' ? '<' : st.Bytes[0]);
            break;
        case tBZArt::Gekuerzt:
            st.Wert = bereich(1, USB_RECORD_LAENGE - 1);
            break;
        case tBZArt::Langsam:
            st.Wert = bereich(5, 40);
            break;
        case tBZArt::Stumm:
            st.Wert = bereich(1, 8);
            break;
        case tBZArt::Abgesteckt:
            // 0.5 to 10 s at the read cycle's 10 failing passes a second; from 30 on it gives up.
            st.Wert = bereich(0, 1) ? bereich(5, USB_MAX_FEHLER_IN_FOLGE - 1)
                                    : bereich(USB_MAX_FEHLER_IN_FOLGE, 100);
            st.NeuerPfad = bereich(0, 1);
            break;
        case tBZArt::Neustart:
            break;
        }
        p.Stoerungen.push_back(st);
    }
    std::stable_sort(
        p.Stoerungen.begin(), p.Stoerungen.end(),
        [](const tBZStoerung& a, const tBZStoerung& b) { return a.VorPass < b.VorPass; });
    // A box that stays away ends the race: nothing after it.
    for (std::size_t i = 0; i < p.Stoerungen.size(); ++i)
        if (p.Stoerungen[i].Art == tBZArt::Abgesteckt &&
            p.Stoerungen[i].Wert >= USB_MAX_FEHLER_IN_FOLGE) {
            p.Stoerungen.resize(i + 1);
            break;
        }
    return p;
}

// The lanes ("Spur 2", "Spuren 1, 2", every lane of a box) that the notices with `was` name.
std::vector<int> BZGenannteSpuren(const QStringList& hinweise, const QString& was,
                                  const std::map<QString, std::vector<int>>& spurenDerBox)
{
    std::vector<int> spuren;
    for (const QString& h : hinweise) {
        if (!h.contains(was))
            continue;
        if (h.contains(QStringLiteral("alle Spuren dieser Box"))) {
            for (const auto& [box, s] : spurenDerBox)
                if (h.contains(box + QLatin1Char(':')) || h.contains(box + QLatin1Char(' ')))
                    spuren.insert(spuren.end(), s.begin(), s.end());
            continue;
        }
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

uint32_t BZSeed()
{
    const char* s = std::getenv("LW_BOX_STOERUNG_SEED");
    return s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20261218u;
}

class EndToEndBoxStoerungZufall : public SerienRennenTest,
                                  public ::testing::WithParamInterface<tBZFall>
{
protected:
    void SetUp() override
    {
        SerienRennenTest::SetUp();
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [this](const QString& frage) {
            m_Fragen << frage;
            return true;
        };
        // A silent box's time-outs last a fiftieth.
        Emu->SetzeZeitfaktor(0.02);
        m_Seed = GetParam().FesterSeed ? GetParam().FesterSeed : BZSeed() + uint32_t(GetParam().Nr);
        std::cout << "[ seed     ] LW_BOX_STOERUNG_SEED=" << BZSeed() << " (this case " << m_Seed
                  << ")" << std::endl;
        std::mt19937 zufall(m_Seed);
        m_Plan = ErzeugeBZPlan(zufall, Serie());
        std::cout << "[ plan     ] " << m_Plan.Text() << std::endl;
        RecordProperty("plan", m_Plan.Text());
    }
    void TearDown() override
    {
        m_Takt.stop();
        delete Fenster.data();
        m_Seite.reset();
        FreigebeStatistikHelper();
        SerienRennenTest::TearDown();
    }

    static tBZModus Modus() { return GetParam().Modus; }
    static bool Serie() { return Modus() == tBZModus::Serie || Modus() == tBZModus::Team; }
    static bool StartCenter()
    {
        return Modus() == tBZModus::Training || Modus() == tBZModus::Quali;
    }
    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }
    // Who starts race `r` on lane `p` of the series heat.
    static QString SerienFahrer(int r, int p)
    {
        static const char* const fahrer[3][3] = {
            {"", "", ""}, {"", "Anna", "Bernd"}, {"", "Clara", "Anna"}};
        return QLatin1String(fahrer[r][p]);
    }
    static QString StartName(int r, int p)
    {
        return Modus() == tBZModus::Team ? QStringLiteral("Team ") + SerienFahrer(r, p)
                                         : SerienFahrer(r, p);
    }

    // The track: lanes 1 and 2 on box 0, or lane 2 on box 1; the shared clock runs from the
    // plan's start with the test's; the kind's settings.
    void Strecke()
    {
        Bahn();
        if (m_Plan.Boxen == 2) {
            TDevice* erste = Bahnliste->GetDevice(0);
            erste->Eingang[2].StartZiel = 0;
            erste->Eingang[2].Slot = 0;
            TDevice* zweite = Bahnliste->AddDevice(dtSensorModul, -1);
            zweite->Eingang[1].StartZiel = 1;
            zweite->Eingang[1].Slot = 2;
            Emu->NeueBox(dtSensorModul);
            m_SpurenDerBox[QStringLiteral("SensorModul0")] = {1};
            m_SpurenDerBox[QStringLiteral("SensorModul1")] = {2};
        } else {
            m_SpurenDerBox[QStringLiteral("SensorModul0")] = {1, 2};
        }
        for (int i = 0; i < Bahnliste->Count(); ++i)
            Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        Emu->SetzeWeltzeit(m_Plan.StartTicks);
        m_Uhr.start();
        m_Takt.setInterval(10);
        QObject::connect(&m_Takt, &QTimer::timeout, [this] {
            Emu->SetzeWeltzeit(Jetzt());
            // What the status line shows, each text once.
            const QString text = SingleAusgabe->StatusText;
            if (!text.isEmpty() && (m_Gezeigt.isEmpty() || m_Gezeigt.last() != text))
                m_Gezeigt << text;
        });
        m_Takt.start();
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        // Laps that end a run or race: the plan's, or more than are driven.
        TrainingMitWechselUndQuali(m_Plan.Runden);
        if (Serie()) {
            ASSERT_NO_FATAL_FAILURE(
                AbendMitZweiRennen(false, false, Modus() == tBZModus::Team, StartName));
        }
    }

    uint64_t Jetzt() const
    {
        return m_Plan.StartTicks + uint64_t(m_Uhr.elapsed()) * 46875u / 1000u;
    }
    static int BoxVon(int spur, int boxen) { return boxen == 2 ? spur - 1 : 0; }
    uint8_t EingangVon(int spur) const
    {
        return m_Plan.Boxen == 2 ? 0x01 : uint8_t(1u << (spur - 1));
    }

    // Race `r` started as the kind starts it, its window open and running; the seats taken.
    void StarteRennen(int r)
    {
        SCOPED_TRACE(r);
        if (StartCenter()) {
            if (!m_Seite) {
                m_Seite = std::make_unique<TFrameRennen2>(nullptr);
                TFrameAuswahlFahrer& raster = *m_Seite->FrameAuswahlFahrer;
                BereiteZeilenVor(raster, 2);
                raster.Zeilen[1]->SetzeFahrer(QStringLiteral("Anna"));
                raster.Zeilen[1]->SetzeSpur(1);
                raster.Zeilen[2]->SetzeFahrer(QStringLiteral("Bernd"));
                raster.Zeilen[2]->SetzeSpur(2);
            } else {
                m_Seite->RennScreenGeschlossen();
            }
            StarteVonSeite(*m_Seite, Fenster, m_Dienste);
            ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
            const bool training = Modus() == tBZModus::Training;
            Taste(training ? Qt::Key_T : Qt::Key_Q,
                  training ? QStringLiteral("t") : QStringLiteral("q"));
        } else {
            GlobalData->Session.RennRunden = 99;
            if (Serie())
                SetzeSerienFahrerVorStart(Heat());
            ASSERT_NO_FATAL_FAILURE(RennFenster());
            if (m_Plan.EndeDurchRunden && r == 1)
                GlobalData->Session.RennRunden = m_Plan.Runden;
            Taste(Qt::Key_A, QStringLiteral("a"));
            if (Serie()) {
                ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                    << MeldungsTexte().toStdString();
                TFormSRNachRennen* start = NachRennenDialog();
                start->sPageControlLauf->setCurrentWidget(start->tsNaechsterLauf);
                for (int p = 1; p <= 2 && Modus() == tBZModus::Team; ++p)
                    start->FrameAuswahlFahrer->Zeilen[size_t(p)]->SetzeFahrer(SerienFahrer(r, p));
                start->btnNaechsterLauf->click();
            }
        }
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 2; ++s) {
            m_Fahrer[s] = FahrerData[s].FahrerName;
            m_Passe[s].clear();
        }
        m_ErsterHinweis = LogZeilen().size();
    }

    // Lane `spur` passes now, 1.2 s or more after its last pass, on a whole box tick.
    void Pass(int spur)
    {
        std::vector<uint64_t>& passe = m_Passe[spur];
        if (!passe.empty()) {
            const uint64_t ab = passe.back() + 1200 * 46875u / 1000u;
            ASSERT_TRUE(WarteBis([&] { return Jetzt() >= ab; }));
        }
        const uint64_t t = (Jetzt() / BZTicks8 + 1) * BZTicks8;
        const int box = BoxVon(spur, m_Plan.Boxen);
        Emu->Weltereignis(box, t, EingangVon(spur));
        Emu->Weltereignis(box, t + Ticks(48), 0x00);
        passe.push_back(t);
    }

    static int Runden(int s)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[s].Runde;
    }
    // The read cycle's notices since the race started, as the system log keeps them.
    QStringList Hinweise() const
    {
        return LogZeilen().mid(m_ErsterHinweis).filter(QStringLiteral("USB-Box"));
    }
    // The lanes the race director was told may miss a lap or carry an approximate one.
    std::vector<int> GenannteSpuren() const
    {
        std::vector<int> r;
        for (const char* was : {"evtl. fehlt eine Runde", "Durchfahrt nur ungefähr",
                                "Runde über den Neustart nur ungefähr"}) {
            const std::vector<int> s =
                BZGenannteSpuren(Hinweise(), QString::fromUtf8(was), m_SpurenDerBox);
            r.insert(r.end(), s.begin(), s.end());
        }
        return r;
    }
    bool Genannt(int spur) const
    {
        const std::vector<int> g = GenannteSpuren();
        return std::count(g.begin(), g.end(), spur) > 0;
    }

    // The notices of a lap that may be missing or approximate that the status line did not show.
    QStringList NichtGezeigt() const
    {
        QStringList r;
        for (const QString& h : Hinweise())
            if ((h.contains(QStringLiteral("evtl. fehlt eine Runde")) ||
                 h.contains(QStringLiteral("ungefähr"))) &&
                std::none_of(m_Gezeigt.begin(), m_Gezeigt.end(),
                             [&](const QString& g) { return h.endsWith(g); }))
                r << h;
        return r;
    }

    // How often the race director read that a box answers again.
    int WiederDa() const
    {
        return int(LogZeilen().filter(QStringLiteral("antwortet wieder")).size());
    }

    // The fault before a pass; false when the box stays away and the race ends by it.
    bool Stoere(const tBZStoerung& st)
    {
        switch (st.Art) {
        case tBZArt::Rauschen:
            Emu->Verfaelsche(st.Box, st.Bytes);
            return true;
        case tBZArt::Gekuerzt:
            Emu->Kuerze(st.Box, st.Wert);
            return true;
        case tBZArt::Langsam:
            // Slow until after the next pass (see Fahre).
            Emu->SetzeVerzoegerung(st.Box, st.Wert);
            m_Langsam.push_back(st.Box);
            return true;
        case tBZArt::Neustart: {
            // On a whole tick, so that its timer's passes stay whole milliseconds.
            const uint64_t t = (Jetzt() / BZTicks8 + 1) * BZTicks8;
            Emu->SetzeWeltzeit(t);
            Emu->Neustart(st.Box);
            return true;
        }
        case tBZArt::Stumm: {
            const int vorher = WiederDa();
            Emu->SetzeFehler(st.Box, TBoxEmulator::efStumm, true);
            EXPECT_TRUE(WarteBis([&] { return UsbFehlerInFolge() >= st.Wert; }, 60000));
            Emu->SetzeFehler(st.Box, TBoxEmulator::efStumm, false);
            Emu->Wecke();
            EXPECT_TRUE(WarteBis([&] { return WiederDa() > vorher; })) << "box back told";
            return true;
        }
        case tBZArt::Abgesteckt:
            break;
        }
        const int vorher = WiederDa();
        Emu->Abstecken(st.Box);
        if (st.Wert >= USB_MAX_FEHLER_IN_FOLGE) {
            m_Weg = st.Box;
            return false;
        }
        EXPECT_TRUE(WarteBis([&] { return UsbFehlerInFolge() >= st.Wert; }, 60000));
        Emu->Anstecken(st.Box, st.NeuerPfad);
        EXPECT_TRUE(WarteBis([&] { return WiederDa() > vorher; })) << "box back told";
        return true;
    }

    // The plan's race: the lanes pass by turns, the faults between the passes; a lane short of
    // its laps because a lap was lost (and told) drives on until they are counted.
    void Fahre()
    {
        std::size_t naechste = 0;
        const int passe = 2 * (m_Plan.Runden + 1);
        for (int i = 0; i < passe; ++i) {
            while (naechste < m_Plan.Stoerungen.size() && m_Plan.Stoerungen[naechste].VorPass == i)
                if (!Stoere(m_Plan.Stoerungen[naechste++]))
                    return;
            ASSERT_NO_FATAL_FAILURE(Pass(1 + i % 2));
            for (int box : m_Langsam)
                Emu->SetzeVerzoegerung(box, 0);
            m_Langsam.clear();
        }
        for (int extra = 0;; ++extra) {
            const bool gezaehlt = WarteBis(
                [this] { return Runden(1) >= m_Plan.Runden && Runden(2) >= m_Plan.Runden; }, 5000);
            if (gezaehlt)
                return;
            ASSERT_LT(extra, 6) << "laps not counted: " << Runden(1) << " " << Runden(2) << "; "
                                << Hinweise().join(" | ").toStdString();
            for (int s = 1; s <= 2; ++s)
                if (Runden(s) < m_Plan.Runden) {
                    ASSERT_TRUE(Genannt(s)) << "lane " << s << " lost a lap untold: " << Runden(s)
                                            << "; " << Hinweise().join(" | ").toStdString();
                    ASSERT_NO_FATAL_FAILURE(Pass(s));
                }
        }
    }

    // The race ends: by the box that stays away, by its laps, or by Escape with the results
    // kept; the window of a series race stays open with its after-race dialog.
    void BeendeRennen()
    {
        if (m_Weg >= 0) {
            ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
            const QString meldung = MeldungsTexte();
            EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(QStringLiteral("USB"))) << meldung.toStdString();
            return;
        }
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
        // Each notice that a lap may be missing or approximate reached the status line (those of
        // one moment one after another) while the window was open.
        EXPECT_TRUE(WarteBis([this] { return NichtGezeigt().isEmpty(); }, 60000))
            << "not shown: " << NichtGezeigt().join(" | ").toStdString()
            << "; shown: " << m_Gezeigt.join(" | ").toStdString();
        if (StartCenter()) {
            if (Modus() == tBZModus::Quali)
                EXPECT_TRUE(WarteBis([] {
                    return SingleAusgabe->RennModusText == "Quali beendet";
                })) << SingleAusgabe->RennModusText.toStdString();
            else
                EXPECT_TRUE(WarteBis([this] { return m_Wechsel >= 2; })) << "the run ended";
            Taste(Qt::Key_F3);
            Fenster->close();
            ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << int(RaceState());
            return;
        }
        if (m_Plan.EndeDurchRunden) {
            ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
                << int(RaceState()) << " " << SingleAusgabe->RennModusText.toStdString();
        } else {
            // Escape, the results kept.
            LegeAntwortFest(mrYes);
            Taste(Qt::Key_Escape, QString(QChar(27)));
        }
        if (Serie()) {
            ASSERT_TRUE(WarteBis([] {
                TSerieSperre sperre(SerieLock());
                return Heat().IstRennenGefahren(1);
            })) << MeldungsTexte().toStdString();
            EXPECT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }));
        } else {
            ASSERT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Rennen beendet"; }))
                << SingleAusgabe->RennModusText.toStdString();
        }
    }

    QString RennMode() const
    {
        switch (Modus()) {
        case tBZModus::Training:
            return QStringLiteral("t");
        case tBZModus::Quali:
            return QStringLiteral("q");
        default:
            return QStringLiteral("r");
        }
    }
    // The lap times of the session stored last, by driver.
    std::map<QString, std::vector<int>> GespeicherteRunden() const
    {
        std::map<QString, std::vector<int>> r;
        for (const QString& z : StatistikZeilen(
                 QStringLiteral("Select Fahrer, Rundenzeit from EinzelRunden where DEF_ID = "
                                "(Select max(ID) from EinzelRundenDef where RennMode = '%1') "
                                "order by Fahrer, Runden")
                     .arg(RennMode())))
            r[z.section(QLatin1Char('|'), 0, 0)].push_back(z.section(QLatin1Char('|'), 1).toInt());
        return r;
    }
    // The laps lane `s` drove, as its box timed them, in ms.
    std::vector<int> GefahreneRunden(int s) const
    {
        std::vector<int> r;
        for (std::size_t i = 1; i < m_Passe[s].size(); ++i)
            r.push_back(int((m_Passe[s][i] - m_Passe[s][i - 1]) * 1000u / 46875u));
        return r;
    }

    // What is stored and shown against what the boxes timed.
    void PruefeRennen()
    {
        // The laps reach the database at the window's refresh; with the window closed all are in.
        std::map<QString, std::vector<int>> gespeichert;
        const auto fertig = [&] {
            gespeichert = GespeicherteRunden();
            for (int s = 1; s <= 2; ++s)
                if (gespeichert[m_Fahrer[s]].size() < std::size_t(Runden(s)))
                    return false;
            return true;
        };
        EXPECT_TRUE(WarteBis(fertig));
        uint64_t von = UINT64_MAX, bis = 0;
        for (int s = 1; s <= 2; ++s)
            if (!m_Passe[s].empty()) {
                von = std::min(von, m_Passe[s].front());
                bis = std::max(bis, m_Passe[s].back());
            }
        const int spanne = von < bis ? int((bis - von) * 1000u / 46875u) : 0;
        for (int s = 1; s <= 2; ++s) {
            SCOPED_TRACE(QStringLiteral("lane %1, %2").arg(s).arg(m_Fahrer[s]).toStdString());
            const std::vector<int>& runden = gespeichert[m_Fahrer[s]];
            for (int lap : runden) {
                EXPECT_GT(lap, 0);
                EXPECT_LE(lap, spanne) << "a lap longer than the time that passed";
            }
            if (Genannt(s)) {
                EXPECT_LE(runden.size(), GefahreneRunden(s).size());
                continue;
            }
            // A race ended by a box that stays away keeps the laps its boxes sent.
            if (m_Weg >= 0) {
                const std::vector<int> gefahren = GefahreneRunden(s);
                EXPECT_LE(runden.size(), gefahren.size());
                EXPECT_TRUE(std::equal(runden.begin(), runden.end(), gefahren.begin()))
                    << ::testing::PrintToString(runden) << " / "
                    << ::testing::PrintToString(gefahren);
                continue;
            }
            EXPECT_EQ(runden, GefahreneRunden(s)) << Hinweise().join(" | ").toStdString();
        }

        // A box whose timer ran on (across its wrap too) is not told as restarted.
        for (int b = 0; b < m_Plan.Boxen; ++b) {
            const bool neustart = std::any_of(
                m_Plan.Stoerungen.begin(), m_Plan.Stoerungen.end(),
                [b](const tBZStoerung& st) { return st.Box == b && st.Art == tBZArt::Neustart; });
            const QString text = QStringLiteral("SensorModul%1: Boxzeit neu gestartet").arg(b);
            if (!neustart) {
                EXPECT_TRUE(Hinweise().filter(text).isEmpty())
                    << Hinweise().filter(text).join(" | ").toStdString();
            }
        }

        // The standings stored once, with each driver's laps as stored.
        QString abfrage = QStringLiteral("Select Fahrer, Runden from StRennResults where ");
        abfrage += StartCenter()
                       ? QStringLiteral("RennArt = %1 and MasterID > 0")
                             .arg(Modus() == tBZModus::Training ? srTraining : srQualifying)
                       : QStringLiteral("RennArt >= 0");
        QStringList stand;
        for (int s = 1; s <= 2; ++s)
            stand << QStringLiteral("%1|%2").arg(m_Fahrer[s]).arg(gespeichert[m_Fahrer[s]].size());
        stand.sort();
        EXPECT_EQ(StatistikZeilen(abfrage + QStringLiteral(" order by Fahrer")), stand);
        if (StartCenter())
            EXPECT_EQ(m_Fragen.filter(QStringLiteral("Renn-Resultate gespeichert")).size(), 1)
                << m_Fragen.join('|').toStdString();
        else
            EXPECT_EQ(m_Dienste.Rennenden, 1) << "the race's end reached the statistics once";
        if (!Serie())
            return;
        // The heat's race 1, in memory and as stored: each start's laps as stored.
        const std::unique_ptr<TSerie> serie = GespeicherteSerie();
        ASSERT_NE(serie, nullptr);
        TSerieSperre sperre(SerieLock());
        for (const TRennList* heat : {&Heat(), serie->GetDurchgang(QStringLiteral("Abend"), 1)}) {
            ASSERT_NE(heat, nullptr);
            EXPECT_TRUE(heat->IstRennenGefahren(1));
            for (int p = 1; p <= 2; ++p) {
                const TRennSet* start = heat->GetStartAufSteckplatz(1, p);
                ASSERT_NE(start, nullptr);
                EXPECT_EQ(start->FahrerName, StartName(1, p));
                EXPECT_EQ(start->Runden, int(gespeichert[SerienFahrer(1, p)].size())) << p;
            }
        }
    }

    // The next race: the boxes back, it starts, and each lane's lap is counted.
    void NaechstesRennen()
    {
        if (m_Weg >= 0)
            Emu->Anstecken(m_Weg, true);
        if (Fenster) {
            Fenster->close();
            ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << int(RaceState());
        }
        LoescheAufgezeichneteMeldungen();
        m_Wechsel = 0;
        ASSERT_NO_FATAL_FAILURE(StarteRennen(2));
        for (int s : {1, 2, 1, 2})
            ASSERT_NO_FATAL_FAILURE(Pass(s));
        EXPECT_TRUE(WarteBis([] { return Runden(1) == 1 && Runden(2) == 1; }, 15000))
            << Runden(1) << " " << Runden(2) << " " << MeldungsTexte().toStdString();
    }

    uint32_t m_Seed = 0;
    tBZPlan m_Plan;
    QElapsedTimer m_Uhr;
    QTimer m_Takt;
    std::map<QString, std::vector<int>> m_SpurenDerBox;
    std::unique_ptr<TFrameRennen2> m_Seite;
    QStringList m_Fragen;
    QString m_Fahrer[3];
    std::vector<uint64_t> m_Passe[3];
    qsizetype m_ErsterHinweis = 0;
    std::vector<int> m_Langsam;
    QStringList m_Gezeigt; // the status line's texts
    int m_Weg = -1;        // the box that stays away
    int m_Wechsel = 0;
};

} // namespace

TEST_P(EndToEndBoxStoerungZufall, EveryTimedLapStoredOrToldAndTheResultsOnce)
{
    ASSERT_NO_FATAL_FAILURE(Strecke());
    // The training's change dialog starts the first run as the rows stand and ends the training
    // after it.
    TModalBeobachter<TFrmTrainingSlotwechsel> bediener([this](TFrmTrainingSlotwechsel& d) {
        QTest::mouseClick(++m_Wechsel == 1 ? d.btnStart : d.btnBeenden, Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(StarteRennen(1));
    ASSERT_NO_FATAL_FAILURE(Fahre());
    ASSERT_NO_FATAL_FAILURE(BeendeRennen());
    ASSERT_NO_FATAL_FAILURE(PruefeRennen());
    ASSERT_NO_FATAL_FAILURE(NaechstesRennen());
}

INSTANTIATE_TEST_SUITE_P(Faelle, EndToEndBoxStoerungZufall,
                         ::testing::Values(tBZFall{"Rennen", tBZModus::Rennen, 0},
                                           tBZFall{"Serie", tBZModus::Serie, 1},
                                           tBZFall{"Team", tBZModus::Team, 2},
                                           tBZFall{"Training", tBZModus::Training, 3},
                                           tBZFall{"Quali", tBZModus::Quali, 4}),
                         [](const ::testing::TestParamInfo<tBZFall>& info) {
                             return std::string(info.param.Name);
                         });

// Races that show a fault of the box read cycle not mended yet: a box whose garbled and then cut
// answer came shortly before its timer wrapped is told as restarted (its lap across the wrap
// "only approximate"). Run with --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Offen, EndToEndBoxStoerungZufall,
    ::testing::Values(tBZFall{"UeberlaufAlsNeustartQuali", tBZModus::Quali, 0, 9},
                      tBZFall{"UeberlaufAlsNeustartRennen", tBZModus::Rennen, 0, 9}),
    [](const ::testing::TestParamInfo<tBZFall>& info) { return std::string(info.param.Name); });
