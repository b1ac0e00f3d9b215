// A timing device that fails in the middle of a series race, through the real race window, its
// dialogs and the real device threads, for each kind of heat (normal with the start and
// after-race dialogs, a team heat, single mode with the single mode window, and the simple
// race with lane change, an analogue track's) on the box, the Control Unit and the lap counter:
//  - unplugged for about a second and back on another path: the race goes on, the race
//    director is told, every lap (the one across the outage too) is stored, and the race's
//    result goes into the race seated for it;
//  - gone for good: the race ends, its result goes once into the race seated for it and into
//    the statistics, the message names the device and "LogSystem.txt", the series stored is
//    whole, and with the device back the heat's next race starts and runs.
#include "EndToEndDigitalGeraet.h"
#include "EndToEndStartCenter.h"
#include "SerienRennenTest.h"

#include "devices/cu/UCuVerbindungsWache.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrRennen2.h"
#include "series/USerieLock.h"
#include "series/ui/FoSREasyMode.h"
#include "statistics/StatistikZeilen.h"
#include "statistics/UStatistikModul.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

// Spurwechsel: the simple race with lane change on an analogue track, its heat made by the race
// window and kept only while it is open.
enum class tMAModus { Normal, Team, Single, Spurwechsel };
enum class tMAFehler { Kurz, Weg };

struct tMAFall
{
    const char* Name;
    tE2EGeraet Geraet;
    tMAModus Modus;
    tMAFehler Fehler;
};

[[maybe_unused]] void PrintTo(const tMAFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// Who starts on lane positions 1 and 2 in the heat's two races.
const QString MAFahrer[3][3] = {{},
                                {QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")},
                                {QString(), QStringLiteral("Clara"), QStringLiteral("Anna")}};

// What both tables share: the device of the case, gone for about a second or for good.
class ModusAusfallGeraet : public SerienRennenTest
{
protected:
    // Call through ASSERT_NO_FATAL_FAILURE.
    void StarteMit(tE2EGeraet geraet)
    {
        SerienRennenTest::SetUp();
        m_Box = geraet == tE2EGeraet::Box;
        ErzeugeStatistikHelper();
        StatistikHelper->Frage = [](const QString&) { return true; };
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(geraet));
        // The program waits 30 s for a unit to come back; the test a little less.
        CU_AusfallMs = 3000;
    }
    void TearDown() override
    {
        delete Fenster.data();
        FreigebeStatistikHelper();
        CU_AusfallMs = CU_AusfallStandardMs;
        SerienRennenTest::TearDown();
        m_Geraet.Beende();
    }

    void Abstecken()
    {
        if (m_Box)
            Emu->Abstecken(0);
        else
            m_Geraet.Abstecken();
        m_Abgesteckt.start();
    }
    // Away for about a second: on the box until its thread has seen the failing passes, on a
    // unit a second by the clock.
    bool EineSekundeWeg()
    {
        if (m_Box)
            return WarteBis([] { return UsbFehlerInFolge() >= 10; });
        return WarteBis([this] { return m_Abgesteckt.elapsed() >= 1000; });
    }
    // Back on another device path, or on the port name it had (`gleicherPfad`).
    void Anstecken(bool gleicherPfad)
    {
        if (m_Box)
            Emu->Anstecken(0, !gleicherPfad);
        else
            ASSERT_NO_FATAL_FAILURE(m_Geraet.Anstecken(gleicherPfad, *Bahnliste));
    }

    TDigitalesGeraet m_Geraet;
    QElapsedTimer m_Abgesteckt;

private:
    bool m_Box = true;
};

class EndToEndModusAusfall : public ModusAusfallGeraet,
                             public ::testing::WithParamInterface<tMAFall>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StarteMit(GetParam().Geraet)); }

    static bool Digital() { return GetParam().Geraet != tE2EGeraet::Box; }
    static bool Single() { return GetParam().Modus == tMAModus::Single; }
    static bool Team() { return GetParam().Modus == tMAModus::Team; }
    static bool Spurwechsel() { return GetParam().Modus == tMAModus::Spurwechsel; }
    static int Kode(int position) { return Digital() ? position * 2 : position; }
    // Who drives race `r` on lane position `p`: the heat's plan, or what the lane-change heat
    // seated.
    QString Fahrer(int r, int p) const { return Spurwechsel() ? m_Sitz[r][p] : MAFahrer[r][p]; }
    QString StartName(int r, int p) const
    {
        return Team() ? QStringLiteral("Team ") + Fahrer(r, p) : Fahrer(r, p);
    }
    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }

    // The heat "Abend" of two races on lane positions 1 and 2, stored.
    void Durchgang()
    {
        if (Digital()) {
            DigitaleBahn();
            m_Geraet.TrageEin(*Bahnliste);
            ASSERT_NO_FATAL_FAILURE(m_Geraet.EigenerPort(Ordner.DatenPfad(), *Bahnliste));
            for (int i = 0; i < Bahnliste->Count(); ++i)
                Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        } else {
            Bahn();
        }
        if (Spurwechsel()) {
            GlobalData->Session.cbSpurwechselEinfachesRennen = true;
            return;
        }
        ASSERT_NO_FATAL_FAILURE(AbendMitZweiRennen(
            Digital(), Single(), Team(), [this](int r, int p) { return StartName(r, p); }));
    }

    TFormSREasyMode* EasyFenster() const
    {
        return Fenster ? Fenster->findChild<TFormSREasyMode*>() : nullptr;
    }

    // The race window as the start centre opens it, and race `r` started: by the single mode
    // window's take-over (`uebernehmen`) or the start dialog.
    void StarteRennen(int r, bool uebernehmen)
    {
        SCOPED_TRACE(r);
        if (!Spurwechsel())
            SetzeSerienFahrerVorStart(Heat());
        RennFenster();
        ASSERT_FALSE(HasFatalFailure());
        if (Single()) {
            ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }))
                << MeldungsTexte().toStdString();
            if (uebernehmen)
                EasyFenster()->btnNaechsterLauf->click();
        }
        Taste(Qt::Key_A, QStringLiteral("a"));
        if (!Single()) {
            ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                << MeldungsTexte().toStdString();
            TFormSRNachRennen* start = NachRennenDialog();
            start->sPageControlLauf->setCurrentWidget(start->tsNaechsterLauf);
            // In a team heat the director names each team's driver.
            for (int p = 1; p <= 2 && Team(); ++p)
                start->FrameAuswahlFahrer->Zeilen[size_t(p)]->SetzeFahrer(MAFahrer[r][p]);
            start->btnNaechsterLauf->click();
        }
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        ASSERT_NO_FATAL_FAILURE(PruefeSitze(r));
    }

    // The drivers seated for race `r`; in a lane-change heat they are its race running now.
    void PruefeSitze(int r)
    {
        if (Spurwechsel()) {
            TSerieSperre sperre(SerieLock());
            ASSERT_NE(GlobalData->SerieDaten.AktuelleRennList, nullptr);
            const int rennen = Heat().NaechstesRennen();
            for (int p = 1; p <= 2; ++p) {
                const TRennSet* s = Heat().GetStartAufSteckplatz(rennen, p);
                ASSERT_NE(s, nullptr) << rennen << " " << p;
                m_Sitz[r][p] = s->FahrerName;
            }
        }
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int p = 1; p <= 2; ++p)
            EXPECT_EQ(FahrerData[p].FahrerName, Fahrer(r, p));
        m_Zeiten[1].clear();
        m_Zeiten[2].clear();
        m_BoxBasis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        m_BoxMs = 0;
    }

    // Lane position `p` passes the finish line; its time is kept for the expected laps. On the
    // box the passes follow each other by 704 ms of box time (808 ms before a lap of position 2); a
    // car on the unit passes now, at least 1.2 s after its last pass (the track's SecurityTime is 1
    // s).
    void Pass(int p)
    {
        if (!Digital()) {
            // Position 2 a little slower, so that no two totals are equal.
            m_BoxMs += p == 2 && !m_Zeiten[2].empty() ? 808 : 704;
            Emu->Ereignis(0, m_BoxBasis + Ticks(m_BoxMs), uint8_t(1u << (p - 1)));
            Emu->Ereignis(0, m_BoxBasis + Ticks(m_BoxMs + 100), 0x00);
            Emu->SetzeZeit(0, m_BoxBasis + Ticks(m_BoxMs + 200));
            m_Zeiten[p].push_back(m_BoxMs);
            return;
        }
        TCuEinheit& unit = m_Geraet.Emulator->Einheit();
        if (!m_Zeiten[p].empty()) {
            const uint32_t ziel = m_Zeiten[p].back() + 1200;
            ASSERT_TRUE(WarteBis([&] { return unit.Uhr() >= ziel; }));
        }
        m_Zeiten[p].push_back(unit.Ereignis(Kode(p), 1));
    }

    static int Runden(int p)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[p].Runde;
    }
    bool WarteRunden(int r1, int r2)
    {
        return WarteBis([&] { return Runden(1) == r1 && Runden(2) == r2; });
    }
    bool AlleRundenGezaehlt() const
    {
        return Runden(1) == int(m_Zeiten[1].size()) - 1 && Runden(2) == int(m_Zeiten[2].size()) - 1;
    }
    // The positions pass by turns, from `p` on, until every lap driven is counted: a pass the
    // unit reported only after its line came back waits for one reported as it happens (the
    // unit's timer may have restarted meanwhile), as on a track where the cars drive on.
    void FahreBisGezaehlt(int p)
    {
        for (int passe = 0;; ++passe, p = 3 - p) {
            ASSERT_LT(passe, 12) << "laps not counted: " << Runden(1) << " " << Runden(2);
            ASSERT_NO_FATAL_FAILURE(Pass(p));
            if (WarteBis([this] { return AlleRundenGezaehlt(); }, 3000))
                return;
        }
    }

    // The lap rows of race `r`'s session, and what they should be: the differences of each
    // position's passes.
    static QStringList RundenZeilen(int sitzung)
    {
        return StatistikZeilen(
            QStringLiteral("Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID = "
                           "(Select ID from EinzelRundenDef where RennMode = 'r' order by ID "
                           "limit 1 offset %1) order by Fahrer, Runden")
                .arg(sitzung - 1));
    }
    QStringList ErwarteteRunden(int r) const
    {
        // In the query's order: by driver, then by lap number.
        const int erste = Fahrer(r, 1) <= Fahrer(r, 2) ? 1 : 2;
        QStringList zeilen;
        for (int p : {erste, 3 - erste})
            for (std::size_t i = 1; i < m_Zeiten[p].size(); ++i)
                zeilen << QStringLiteral("%1|%2|%3")
                              .arg(Fahrer(r, p))
                              .arg(i)
                              .arg(m_Zeiten[p][i] - m_Zeiten[p][i - 1]);
        return zeilen;
    }

    // Position `p` is ahead: more laps, or as many in less time (the passes of the race
    // driven last).
    bool Vorn(int p, const int (&runden)[3]) const
    {
        const int q = 3 - p;
        const auto zeit = [this](int pos) { return m_Zeiten[pos].back() - m_Zeiten[pos].front(); };
        return runden[p] > runden[q] || (runden[p] == runden[q] && zeit(p) < zeit(q));
    }

    // Race `r` in the heat (in memory and as stored): driven once, as the heat's race `r`,
    // with the laps of its positions and places by laps.
    void PruefeRennen(int r, int runden1, int runden2)
    {
        SCOPED_TRACE(QStringLiteral("race %1").arg(r).toStdString());
        std::vector<const TRennList*> heats = {&Heat()};
        // The lane-change heat is never stored.
        const std::unique_ptr<TSerie> gespeichert = Spurwechsel() ? nullptr : GespeicherteSerie();
        if (!Spurwechsel()) {
            ASSERT_NE(gespeichert, nullptr);
            heats.push_back(gespeichert->GetDurchgang(QStringLiteral("Abend"), 1));
            ASSERT_NE(heats.back(), nullptr);
        }
        TSerieSperre sperre(SerieLock());
        for (const TRennList* heat : heats) {
            EXPECT_TRUE(heat->IstRennenGefahren(r));
            const int runden[3] = {0, runden1, runden2};
            for (int p = 1; p <= 2; ++p) {
                const TRennSet* s = heat->GetStartAufSteckplatz(r, p);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->FahrerName, StartName(r, p));
                EXPECT_TRUE(s->Gefahren);
                EXPECT_EQ(s->RennNummerAktuell, r);
                EXPECT_EQ(s->Runden, runden[p]) << p;
                EXPECT_EQ(s->Platz, Vorn(p, runden) ? 1 : 2) << p;
            }
            if (!Team())
                continue;
            // The members' stints of this race: each member's laps under his team, once.
            QStringList stints;
            for (int i = 0; i < heat->TeamFahrerSets.Count(); ++i) {
                const TTeamFahrerSet* t = heat->TeamFahrerSets.At(i);
                if (t->RennNummer == r)
                    stints << QStringLiteral("%1|%2|%3|%4")
                                  .arg(t->TeamName, t->FahrerName)
                                  .arg(t->AnzahlRunden)
                                  .arg(t->Vorlaeufig);
            }
            stints.sort();
            const QStringList erwartet = {
                QStringLiteral("%1|%2|%3|0").arg(StartName(r, 1), Fahrer(r, 1)).arg(runden1),
                QStringLiteral("%1|%2|%3|0").arg(StartName(r, 2), Fahrer(r, 2)).arg(runden2)};
            EXPECT_EQ(stints, erwartet);
        }
    }

    std::vector<uint32_t> m_Zeiten[3];
    uint32_t m_BoxBasis = 0;
    uint32_t m_BoxMs = 0;
    QString m_Sitz[3][3];
};

} // namespace

TEST_P(EndToEndModusAusfall, TheRaceGoesOnOrEndsWithItsResultInTheRaceSeatedForIt)
{
    const tMAFall& fall = GetParam();
    Durchgang();
    ASSERT_FALSE(HasFatalFailure());
    StarteRennen(1, true);
    ASSERT_FALSE(HasFatalFailure());
    for (int p : {1, 2, 1, 2})
        ASSERT_NO_FATAL_FAILURE(Pass(p));
    ASSERT_TRUE(WarteRunden(1, 1));

    if (fall.Fehler == tMAFehler::Kurz) {
        // About a second away; position 1 passes meanwhile, the device keeps the pass.
        Abstecken();
        ASSERT_NO_FATAL_FAILURE(Pass(1));
        ASSERT_TRUE(EineSekundeWeg());
        ASSERT_NO_FATAL_FAILURE(Anstecken(false));
        EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
            << GezeigteStatusTexte().join(" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(FahreBisGezaehlt(2));
        EXPECT_EQ(RaceState(), rsLaeuft);
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();

        if (Spurwechsel()) {
            // A race with lane change counts only when driven to its end (an abort drops it):
            // ten laps each.
            while (m_Zeiten[1].size() < 11 || m_Zeiten[2].size() < 11) {
                for (int p = 1; p <= 2; ++p) {
                    if (m_Zeiten[p].size() < 11) {
                        ASSERT_NO_FATAL_FAILURE(Pass(p));
                    }
                }
            }
        } else {
            // Escape, the results kept: the result goes into race 1 as at any end.
            LegeAntwortFest(mrYes);
            Taste(Qt::Key_Escape, QString(QChar(27)));
        }
        ASSERT_TRUE(WarteBis([] {
            TSerieSperre sperre(SerieLock());
            return Heat().IstRennenGefahren(1);
        })) << MeldungsTexte().toStdString();
        if (Single())
            EXPECT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }));
        else
            EXPECT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }));
        PruefeRennen(1, int(m_Zeiten[1].size()) - 1, int(m_Zeiten[2].size()) - 1);
        QStringList runden;
        EXPECT_TRUE(WarteBis([&] { return (runden = RundenZeilen(1)) == ErwarteteRunden(1); }))
            << runden.join(' ').toStdString() << " / "
            << ErwarteteRunden(1).join(' ').toStdString();
        if (!Spurwechsel())
            return;
        // The lane-change heat goes on: its second race puts each driver on the other lane.
        TFormSRNachRennen* dialog = NachRennenDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->sPageControlLauf->setCurrentWidget(dialog->tsNaechsterLauf);
        dialog->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        ASSERT_NO_FATAL_FAILURE(PruefeSitze(2));
        EXPECT_EQ(Fahrer(2, 1), Fahrer(1, 2));
        EXPECT_EQ(Fahrer(2, 2), Fahrer(1, 1));
        m_BoxBasis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        m_BoxMs = 0;
        for (int p : {1, 2, 1, 2})
            ASSERT_NO_FATAL_FAILURE(Pass(p));
        EXPECT_TRUE(WarteRunden(1, 1));
        return;
    }

    // Position 1 drives a second lap, then the device is gone for good.
    ASSERT_NO_FATAL_FAILURE(Pass(1));
    ASSERT_TRUE(WarteRunden(2, 1));
    const QStringList erwartet = ErwarteteRunden(1);
    Abstecken();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    EXPECT_EQ(Hauptfenster.Geschlossen, 1);
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(GeraeteNameInMeldung(fall.Geraet))) << meldung.toStdString();
    EXPECT_EQ(m_Dienste.Rennenden, 1) << "the race's end reached the statistics once";
    QStringList stand = {Fahrer(1, 1) + QStringLiteral("|2"), Fahrer(1, 2) + QStringLiteral("|1")};
    stand.sort();
    EXPECT_EQ(StatistikZeilen("Select Fahrer, Runden from StRennResults where RennArt >= 0 "
                              "order by Fahrer"),
              stand);
    EXPECT_EQ(RundenZeilen(1), erwartet);
    if (Spurwechsel()) {
        // The lane-change heat went with the window; the next start makes a new one.
        EXPECT_EQ(GlobalData->SerieDaten.AktuelleRennList, nullptr);
        EXPECT_EQ(GlobalData->RennenMitSpurwechsel, 0);
    } else {
        PruefeRennen(1, 2, 1);
        TSerieSperre sperre(SerieLock());
        EXPECT_FALSE(Heat().IstRennenGefahren(2));
    }

    // The device back on its port, the race window opened again with the same unit objects:
    // race 2 starts and its laps come under a session of their own.
    ASSERT_NO_FATAL_FAILURE(Anstecken(true));
    LoescheAufgezeichneteMeldungen();
    StarteRennen(2, true);
    ASSERT_FALSE(HasFatalFailure());
    for (int p : {1, 2, 1})
        ASSERT_NO_FATAL_FAILURE(Pass(p));
    ASSERT_NO_FATAL_FAILURE(FahreBisGezaehlt(2));
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] { return (runden = RundenZeilen(2)) == ErwarteteRunden(2); }))
        << runden.join(' ').toStdString() << " / " << ErwarteteRunden(2).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndModusAusfall,
    ::testing::Values(
        tMAFall{"BoxNormalKurz", tE2EGeraet::Box, tMAModus::Normal, tMAFehler::Kurz},
        tMAFall{"BoxNormalWeg", tE2EGeraet::Box, tMAModus::Normal, tMAFehler::Weg},
        tMAFall{"BoxSpurwechselKurz", tE2EGeraet::Box, tMAModus::Spurwechsel, tMAFehler::Kurz},
        tMAFall{"BoxSpurwechselWeg", tE2EGeraet::Box, tMAModus::Spurwechsel, tMAFehler::Weg},
        tMAFall{"ControlUnitNormalKurz", tE2EGeraet::ControlUnit, tMAModus::Normal,
                tMAFehler::Kurz},
        tMAFall{"ControlUnitNormalWeg", tE2EGeraet::ControlUnit, tMAModus::Normal, tMAFehler::Weg},
        tMAFall{"RundenzaehlerNormalKurz", tE2EGeraet::Rundenzaehler, tMAModus::Normal,
                tMAFehler::Kurz},
        tMAFall{"RundenzaehlerNormalWeg", tE2EGeraet::Rundenzaehler, tMAModus::Normal,
                tMAFehler::Weg},
        tMAFall{"ControlUnitTeamKurz", tE2EGeraet::ControlUnit, tMAModus::Team, tMAFehler::Kurz},
        tMAFall{"ControlUnitTeamWeg", tE2EGeraet::ControlUnit, tMAModus::Team, tMAFehler::Weg},
        tMAFall{"BoxTeamKurz", tE2EGeraet::Box, tMAModus::Team, tMAFehler::Kurz},
        tMAFall{"BoxTeamWeg", tE2EGeraet::Box, tMAModus::Team, tMAFehler::Weg},
        tMAFall{"RundenzaehlerTeamKurz", tE2EGeraet::Rundenzaehler, tMAModus::Team,
                tMAFehler::Kurz},
        tMAFall{"RundenzaehlerTeamWeg", tE2EGeraet::Rundenzaehler, tMAModus::Team, tMAFehler::Weg},
        tMAFall{"ControlUnitSingleKurz", tE2EGeraet::ControlUnit, tMAModus::Single,
                tMAFehler::Kurz},
        tMAFall{"ControlUnitSingleWeg", tE2EGeraet::ControlUnit, tMAModus::Single, tMAFehler::Weg},
        tMAFall{"RundenzaehlerSingleKurz", tE2EGeraet::Rundenzaehler, tMAModus::Single,
                tMAFehler::Kurz},
        tMAFall{"RundenzaehlerSingleWeg", tE2EGeraet::Rundenzaehler, tMAModus::Single,
                tMAFehler::Weg}),
    [](const ::testing::TestParamInfo<tMAFall>& info) { return std::string(info.param.Name); });

namespace {

enum class tMAArt { Training, Quali };

struct tMAStartFall
{
    const char* Name;
    tE2EGeraet Geraet;
    tMAArt Art;
    tMAFehler Fehler;
};

[[maybe_unused]] void PrintTo(const tMAStartFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// A training with driver (or lane) change and a qualifying, started from the start centre's rows
// (Anna in car 3, Bernd in car 5; on the box's analogue track on lanes 1 and 2) on the box, the
// Control Unit or the lap counter, whose device is unplugged during the run: for about a second
// and back on another path (the run goes on to its end with every lap, the one across the outage
// too), or for good (the run ends with its laps and standings kept).
class EndToEndModusAusfallStartCenter : public ModusAusfallGeraet,
                                        public ::testing::WithParamInterface<tMAStartFall>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StarteMit(GetParam().Geraet));
        StatistikHelper->Frage = [this](const QString& frage) {
            m_Fragen << frage;
            return true;
        };
    }
    void TearDown() override
    {
        delete Fenster.data();
        m_Seite.reset();
        ModusAusfallGeraet::TearDown();
    }

    static bool Box() { return GetParam().Geraet == tE2EGeraet::Box; }
    static bool Kurz() { return GetParam().Fehler == tMAFehler::Kurz; }
    // Car 3 and car 5 of a digital track; lanes 1 and 2 of the box's.
    static int Kode(int wagen) { return Box() ? (wagen == 3 ? 1 : 2) : wagen; }

    void Strecke()
    {
        if (Box()) {
            Bahn();
        } else {
            DigitaleBahn();
            m_Geraet.TrageEin(*Bahnliste);
            ASSERT_NO_FATAL_FAILURE(m_Geraet.EigenerPort(Ordner.DatenPfad(), *Bahnliste));
        }
        for (int i = 0; i < Bahnliste->Count(); ++i)
            Bahnliste->GetDevice(i)->ReconnectCOMPort = true;
        Rennbildschirm(QStringLiteral("Test"));
        ASSERT_NO_FATAL_FAILURE(TestBildschirmFuerAlleArten(Ordner.DatenPfad()));
        // Unplugged for a second the run goes on to its end: three laps.
        TrainingMitWechselUndQuali(Kurz() ? 3 : 10);
    }

    void StarteAusDemStartCenter()
    {
        m_Seite = std::make_unique<TFrameRennen2>(nullptr);
        TFrameAuswahlFahrer& raster = *m_Seite->FrameAuswahlFahrer;
        BereiteZeilenVor(raster, 2);
        const std::pair<int, const char*> zeilen[] = {{3, "Anna"}, {5, "Bernd"}};
        for (int n = 1; n <= 2; ++n) {
            TFrameAuswahlOneFahrer& z = *raster.Zeilen[size_t(n)];
            z.SetzeFahrer(QLatin1String(zeilen[n - 1].second));
            z.SetzeSpur(Kode(zeilen[n - 1].first));
        }
        StarteVonSeite(*m_Seite, Fenster, m_Dienste);
        ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    }

    // The cars on slots 1 and 2 and their drivers, as seated now.
    static std::map<int, QString> Sitze() { return SitzeNachKode(); }

    static int Runden(int slot)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->Slot[slot].Runde;
    }

    // The cars pass the line: (ms from now, car 3 or 5); on the box its lanes, on the box's
    // clock (whole ticks: the times are multiples of 8 ms). Each pass's time on the device's
    // clock is kept by car.
    void Fahre(const std::vector<std::pair<uint32_t, int>>& passe)
    {
        if (!Box()) {
            const uint32_t t0 = m_Geraet.Fahre(passe);
            for (const auto& [ms, wagen] : passe)
                m_Passe[wagen].push_back(t0 + ms);
            return;
        }
        const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
        uint32_t ende = 0;
        for (const auto& [ms, wagen] : passe) {
            Emu->Ereignis(0, basis + Ticks(ms), uint8_t(1u << (Kode(wagen) - 1)));
            Emu->Ereignis(0, basis + Ticks(ms + 100), 0x00);
            ende = std::max(ende, ms + 200);
            m_Passe[wagen].push_back(basis / 375u * 8u + ms);
        }
        Emu->SetzeZeit(0, basis + Ticks(ende));
    }

    // The lap rows the run's session should hold, "driver|lap|time", from the passes kept.
    QStringList ErwarteteRunden(const std::map<int, QString>& sitze)
    {
        QStringList r;
        for (auto& [wagen, zeiten] : m_Passe) {
            std::sort(zeiten.begin(), zeiten.end());
            for (size_t i = 1; i < zeiten.size(); ++i)
                r << QStringLiteral("%1|%2|%3")
                         .arg(sitze.at(Kode(wagen)))
                         .arg(i)
                         .arg(zeiten[i] - zeiten[i - 1]);
        }
        r.sort();
        return r;
    }

    std::unique_ptr<TFrameRennen2> m_Seite;
    QStringList m_Fragen;
    std::map<int, std::vector<uint32_t>> m_Passe;
};

} // namespace

TEST_P(EndToEndModusAusfallStartCenter, TheRunEndsWithItsLapsAndStandingsKept)
{
    const tMAStartFall& fall = GetParam();
    ASSERT_NO_FATAL_FAILURE(Strecke());
    ASSERT_NO_FATAL_FAILURE(StarteAusDemStartCenter());
    // The training change dialog starts the first run with the rows as they stand, and ends the
    // training after it.
    int wechsel = 0;
    TModalBeobachter<TFrmTrainingSlotwechsel> bediener([&wechsel](TFrmTrainingSlotwechsel& d) {
        QTest::mouseClick(++wechsel == 1 ? d.btnStart : d.btnBeenden, Qt::LeftButton);
    });
    const bool training = fall.Art == tMAArt::Training;
    Taste(training ? Qt::Key_T : Qt::Key_Q, training ? QStringLiteral("t") : QStringLiteral("q"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    const std::map<int, QString> sitze = Sitze();
    ASSERT_EQ(sitze.size(), 2u);

    // Car 3 drives two laps of 1.504 s and 1.704 s, car 5 one of 2 s (whole box ticks).
    Fahre({{0, 3}, {200, 5}, {1504, 3}, {2200, 5}, {3208, 3}});
    ASSERT_TRUE(WarteBis([] { return Runden(1) + Runden(2) == 3; }))
        << Runden(1) << " " << Runden(2);
    const QString modus = training ? QStringLiteral("t") : QStringLiteral("q");
    const QString rundenAbfrage =
        QStringLiteral("Select r.Fahrer, r.Runden, r.Rundenzeit from EinzelRunden r join "
                       "EinzelRundenDef d on d.ID = r.DEF_ID where d.RennMode = '%1' order by "
                       "r.Fahrer, r.Runden")
            .arg(modus);
    const QString standAbfrage = QStringLiteral("Select Fahrer, Runden from StRennResults where "
                                                "RennArt = %1 and MasterID > 0 order by Fahrer")
                                     .arg(training ? srTraining : srQualifying);

    if (Kurz()) {
        // About a second away; car 5 drives its second lap meanwhile, the device keeps the pass.
        Abstecken();
        Fahre({{304, 5}});
        ASSERT_TRUE(EineSekundeWeg());
        ASSERT_NO_FATAL_FAILURE(Anstecken(false));
        EXPECT_TRUE(StatusZeigte(QStringLiteral("wieder")))
            << GezeigteStatusTexte().join(" | ").toStdString();
        // Both cars drive their third lap, the run's last.
        Fahre({{1000, 3}, {1208, 5}});
        ASSERT_TRUE(WarteBis([] { return Runden(1) == 3 && Runden(2) == 3; }))
            << Runden(1) << " " << Runden(2);
        if (training)
            EXPECT_TRUE(WarteBis([&wechsel] { return wechsel == 2; })) << "the run ended";
        else
            EXPECT_TRUE(WarteBis([] { return SingleAusgabe->RennModusText == "Quali beendet"; }))
                << SingleAusgabe->RennModusText.toStdString();
        EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
        // The director saves the standings (F3) and closes the window.
        Taste(Qt::Key_F3);
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << int(RaceState());
        EXPECT_EQ(m_Fragen.filter(QStringLiteral("Renn-Resultate gespeichert")).size(), 1)
            << m_Fragen.join('|').toStdString();
        QStringList runden;
        EXPECT_TRUE(WarteBis([&] {
            return (runden = StatistikZeilen(rundenAbfrage)) == ErwarteteRunden(sitze);
        })) << runden.join(' ').toStdString()
            << " / " << ErwarteteRunden(sitze).join(' ').toStdString();
        QStringList stand = {sitze.at(Kode(3)) + QStringLiteral("|3"),
                             sitze.at(Kode(5)) + QStringLiteral("|3")};
        stand.sort();
        EXPECT_EQ(StatistikZeilen(standAbfrage), stand);
        return;
    }

    Abstecken();
    ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }, 60000)) << int(RaceState());
    const QString meldung = MeldungsTexte();
    EXPECT_TRUE(meldung.contains(QStringLiteral("LogSystem.txt"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(GeraeteNameInMeldung(fall.Geraet))) << meldung.toStdString();
    EXPECT_EQ(m_Fragen.filter(QStringLiteral("Renn-Resultate gespeichert")).size(), 1)
        << m_Fragen.join('|').toStdString();

    // The run's laps under its session, and its standings saved (not left open, which the
    // next race window would drop).
    const QString fahrer3 = sitze.at(Kode(3)), fahrer5 = sitze.at(Kode(5));
    QStringList erwartet = {fahrer3 + QStringLiteral("|1|1504"),
                            fahrer3 + QStringLiteral("|2|1704"),
                            fahrer5 + QStringLiteral("|1|2000")};
    erwartet.sort();
    EXPECT_EQ(StatistikZeilen(rundenAbfrage), erwartet);
    QStringList stand = {fahrer3 + QStringLiteral("|2"), fahrer5 + QStringLiteral("|1")};
    stand.sort();
    EXPECT_EQ(StatistikZeilen(standAbfrage), stand);

    // The device back on its port, as the main window hears of the closing: the start centre
    // opens the race window again, the next run starts and its laps are counted under a session
    // of its own.
    ASSERT_NO_FATAL_FAILURE(Anstecken(true));
    m_Seite->RennScreenGeschlossen();
    LoescheAufgezeichneteMeldungen();
    StarteVonSeite(*m_Seite, Fenster, m_Dienste);
    ASSERT_FALSE(Fenster.isNull()) << MeldungsTexte().toStdString();
    wechsel = 0;
    Taste(training ? Qt::Key_T : Qt::Key_Q, training ? QStringLiteral("t") : QStringLiteral("q"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    const std::map<int, QString> neu = Sitze();
    ASSERT_EQ(neu.size(), 2u);
    m_Passe.clear();
    Fahre({{0, 3}, {200, 5}, {1504, 3}, {1808, 5}});
    ASSERT_TRUE(WarteBis([] { return Runden(1) == 1 && Runden(2) == 1; }))
        << Runden(1) << " " << Runden(2);
    const QString neueSitzung =
        QStringLiteral("Select Fahrer, Runden, Rundenzeit from EinzelRunden where DEF_ID = "
                       "(Select max(ID) from EinzelRundenDef where RennMode = '%1') order by "
                       "Fahrer, Runden")
            .arg(modus);
    QStringList runden;
    EXPECT_TRUE(WarteBis([&] {
        return (runden = StatistikZeilen(neueSitzung)) == ErwarteteRunden(neu);
    })) << runden.join(' ').toStdString()
        << " / " << ErwarteteRunden(neu).join(' ').toStdString();
    EXPECT_EQ(StatistikZeilen(rundenAbfrage).size(), erwartet.size() + 2)
        << "the first run's laps stay as they were";
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndModusAusfallStartCenter,
    ::testing::Values(
        tMAStartFall{"BoxTrainingKurz", tE2EGeraet::Box, tMAArt::Training, tMAFehler::Kurz},
        tMAStartFall{"BoxTrainingWeg", tE2EGeraet::Box, tMAArt::Training, tMAFehler::Weg},
        tMAStartFall{"BoxQualiKurz", tE2EGeraet::Box, tMAArt::Quali, tMAFehler::Kurz},
        tMAStartFall{"BoxQualiWeg", tE2EGeraet::Box, tMAArt::Quali, tMAFehler::Weg},
        tMAStartFall{"ControlUnitTrainingKurz", tE2EGeraet::ControlUnit, tMAArt::Training,
                     tMAFehler::Kurz},
        tMAStartFall{"ControlUnitTrainingWeg", tE2EGeraet::ControlUnit, tMAArt::Training,
                     tMAFehler::Weg},
        tMAStartFall{"ControlUnitQualiKurz", tE2EGeraet::ControlUnit, tMAArt::Quali,
                     tMAFehler::Kurz},
        tMAStartFall{"ControlUnitQualiWeg", tE2EGeraet::ControlUnit, tMAArt::Quali, tMAFehler::Weg},
        tMAStartFall{"RundenzaehlerTrainingKurz", tE2EGeraet::Rundenzaehler, tMAArt::Training,
                     tMAFehler::Kurz},
        tMAStartFall{"RundenzaehlerTrainingWeg", tE2EGeraet::Rundenzaehler, tMAArt::Training,
                     tMAFehler::Weg},
        tMAStartFall{"RundenzaehlerQualiKurz", tE2EGeraet::Rundenzaehler, tMAArt::Quali,
                     tMAFehler::Kurz},
        tMAStartFall{"RundenzaehlerQualiWeg", tE2EGeraet::Rundenzaehler, tMAArt::Quali,
                     tMAFehler::Weg}),
    [](const ::testing::TestParamInfo<tMAStartFall>& info) {
        return std::string(info.param.Name);
    });
