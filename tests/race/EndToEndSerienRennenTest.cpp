// A series heat of two races driven from the first race to the standings through the real race
// window, its dialogs and the real device threads: on the analogue USB box (the car code is
// the lane), on a Control Unit track and on a lap counter (each emulated on a pseudo-terminal;
// the car code is the code of the lane position, here cars 2 and 4), in normal mode (start
// dialog and after-race dialog), in single mode (the single mode window) and as a team heat,
// straight through, with the race window closed and opened again between the races, and with
// the series read anew from the database as after a program restart. Each case checks that the
// drivers seated are the ones the dialog shows with the car of their position, that every lap goes
// to the right driver of the right race under a lap session of its own, and that places, points and
// standings are what the test works out from the laps.
//
// Lean on purpose: the seating and result path of a series race is one for the lap counter
// and the Control Unit (digital tracks whose cars are found by their code), so the lap counter
// drives each mode straight through only; single mode is a digital track's.
#include "EndToEndDigitalGeraet.h"
#include "SerienRennenTest.h"
#include "common/OpenboxHilfen.h"
#include "race/UAuswahlFahrer.h"

#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/UPunkteList.h"
#include "series/USerieLock.h"
#include "series/ui/FoSREasyMode.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using tSRGeraet = tE2EGeraet;
enum class tSRModus { Normal, Single, Team };
enum class tSRPause { Keine, Wiederoeffnen, Neustart };

struct tSRFall
{
    const char* Name;
    tSRGeraet Geraet;
    tSRModus Modus;
    tSRPause Pause;
};

[[maybe_unused]] void PrintTo(const tSRFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

// One race of the heat: who starts on lane positions 1 and 2, and when each position passes
// the finish line (the first pass starts the car, every further one is a lap). A digital unit
// reports each pass when it happens, so a race takes as long as its last pass.
struct tSRRennen
{
    QString Fahrer[3];
    std::vector<uint32_t> Passe[3];
};

const tSRRennen SRRennen[3] = {
    {},
    {{QString(), QStringLiteral("Anna"), QStringLiteral("Bernd")},
     {{}, {500, 2000, 3500, 5000}, {600, 2500, 4500}}},
    {{QString(), QStringLiteral("Clara"), QStringLiteral("Anna")},
     {{}, {500, 2250, 4250}, {650, 2150, 3650, 5150}}},
};

class EndToEndSerienRennen : public SerienRennenTest, public ::testing::WithParamInterface<tSRFall>
{
protected:
    void SetUp() override
    {
        SerienRennenTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(m_Geraet.Starte(GetParam().Geraet));
    }
    void TearDown() override
    {
        SerienRennenTest::TearDown();
        m_Geraet.Beende();
    }

    static bool Digital() { return GetParam().Geraet != tSRGeraet::Box; }
    static bool Single() { return GetParam().Modus == tSRModus::Single; }
    static bool Team() { return GetParam().Modus == tSRModus::Team; }

    // Who a start names: the driver, or in a team heat his team (of him alone).
    static QString StartName(int r, int p)
    {
        return Team() ? QStringLiteral("Team ") + SRRennen[r].Fahrer[p] : SRRennen[r].Fahrer[p];
    }

    // The track of the case and the heat "Abend" of two races on lane positions 1 and 2;
    // stored, as the series explorer leaves it.
    void Durchgang()
    {
        StreckeFuer(m_Geraet);
        ASSERT_NO_FATAL_FAILURE(AbendMitZweiRennen(Digital(), Single(), Team(),
                                                   [](int r, int p) { return StartName(r, p); }));
    }

    static TRennList& Heat() { return *GlobalData->SerieDaten.AktuelleRennList; }

    // The car code of a lane position: the lane on the box, cars 2 and 4 on the unit.
    static int Kode(int position) { return Digital() ? position * 2 : position; }

    // The race window as the start centre opens it: the next open race seated first.
    void OeffneRennFenster()
    {
        SetzeSerienFahrerVorStart(Heat());
        RennFenster();
    }

    TFormSREasyMode* EasyFenster() const
    {
        return Fenster ? Fenster->findChild<TFormSREasyMode*>() : nullptr;
    }

    // The rows of a dialog show race `r`: its drivers on their positions with their codes.
    // In a team heat the director names each team's driver first.
    static void PruefeZeilen(TFrameAuswahlFahrer& rows, int r)
    {
        for (int p = 1; p <= 2 && Team(); ++p) {
            EXPECT_EQ(rows.Zeilen[size_t(p)]->TeamName, StartName(r, p));
            // On the box's track a row's code is its lane.
            EXPECT_EQ(rows.Zeilen[size_t(p)]->Kode(), Digital() ? 0 : p) << "nobody named yet";
            rows.Zeilen[size_t(p)]->SetzeFahrer(SRRennen[r].Fahrer[p]);
        }
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(rows.Zeilen[size_t(p)]->FahrerText(), SRRennen[r].Fahrer[p]);
            EXPECT_EQ(rows.Zeilen[size_t(p)]->Kode(), Kode(p)) << "the car of the position";
        }
    }

    // The slots seat race `r` with the codes of its positions.
    static void PruefeSitze(int r)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int p = 1; p <= 2; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(FahrerData[p].FahrerName, SRRennen[r].Fahrer[p]);
            EXPECT_EQ(FahrerData[p].Team, Team() ? StartName(r, p) : QString());
            EXPECT_EQ(FahrerData[p].FahrerID, Kode(p));
            EXPECT_EQ(TimerData->Slot[p].SlotID, Kode(p));
        }
    }

    // The passes of race `r` on the device; waits until its laps are written.
    void Fahre(int r)
    {
        const tSRRennen& rennen = SRRennen[r];
        // Both lanes' passes in time order, as a real device reports them.
        std::vector<std::pair<uint32_t, int>> passe;
        for (int p = 1; p <= 2; ++p)
            for (uint32_t ms : rennen.Passe[p])
                passe.emplace_back(ms, p);
        std::sort(passe.begin(), passe.end());
        if (Digital()) {
            std::vector<std::pair<uint32_t, int>> kodiert;
            for (const auto& [ms, p] : passe)
                kodiert.emplace_back(ms, Kode(p));
            m_Geraet.Fahre(kodiert);
        } else {
            const uint32_t basis = (Emu->Zeit(0) / 375u + 1u) * 375u;
            for (const auto& [ms, p] : passe) {
                Emu->Ereignis(0, basis + Ticks(ms), uint8_t(1u << (p - 1)));
                Emu->Ereignis(0, basis + Ticks(ms + 100), 0x00);
            }
            Emu->SetzeZeit(0, basis + Ticks(11000));
            Emu->SetzeTakt(0, Ticks(2));
        }
        ASSERT_TRUE(WarteBis([&] {
            return RoundDataHelper->AnzahlRunden(1) == int(rennen.Passe[1].size()) - 1 &&
                   RoundDataHelper->AnzahlRunden(2) == int(rennen.Passe[2].size()) - 1;
        })) << RoundDataHelper->AnzahlRunden(1)
            << " " << RoundDataHelper->AnzahlRunden(2);
    }

    // Escape, the laps kept: the race ends and its result goes into the heat.
    void BeendeRennen(int r)
    {
        ASSERT_NO_FATAL_FAILURE(BeendeSerienRennen(r));
        if (Single())
            ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }))
                << "the single mode window comes back: " << MeldungsTexte().toStdString();
        else
            ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                << MeldungsTexte().toStdString();
    }

    // Race `r` from the choice of its drivers to its end. `dialog`: the start dialog (normal
    // mode) or the single mode window seats it; else it is seated already.
    void FahreRennen(int r, bool dialog)
    {
        SCOPED_TRACE(r);
        if (Single() && dialog) {
            TFormSREasyMode* easy = EasyFenster();
            ASSERT_NE(easy, nullptr);
            ASSERT_TRUE(easy->isVisible());
            EXPECT_EQ(easy->btnNaechsterLauf->text(),
                      QStringLiteral("Fahrer Übernehmen && Weiter"));
            PruefeZeilen(*easy->FrameAuswahlFahrer, r);
            easy->btnNaechsterLauf->click();
            EXPECT_FALSE(easy->isVisible()) << "hidden after the take-over";
            PruefeSitze(r);
        }
        Taste(Qt::Key_A, QStringLiteral("a"));
        if (!Single()) {
            ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }))
                << MeldungsTexte().toStdString();
            TFormSRNachRennen* start = NachRennenDialog();
            start->sPageControlLauf->setCurrentWidget(start->tsNaechsterLauf);
            PruefeZeilen(*start->FrameAuswahlFahrer, r);
            start->btnNaechsterLauf->click();
        }
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        PruefeSitze(r);
        Fahre(r);
        ASSERT_FALSE(HasFatalFailure());
        BeendeRennen(r);
    }

    // The after-race dialog's "Speichern && Nächster Lauf": race 2 seated and started.
    void NaechsterLaufImDialog()
    {
        TFormSRNachRennen* nach = NachRennenDialog();
        ASSERT_NE(nach, nullptr);
        nach->sPageControlLauf->setCurrentWidget(nach->tsNaechsterLauf);
        PruefeZeilen(*nach->FrameAuswahlFahrer, 2);
        nach->btnNaechsterLauf->click();
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
            << int(RaceState()) << " " << MeldungsTexte().toStdString();
        PruefeSitze(2);
        Fahre(2);
        ASSERT_FALSE(HasFatalFailure());
        BeendeRennen(2);
    }

    void SchliesseRennFenster()
    {
        if (TFormSRNachRennen* nach = NachRennenDialog())
            nach->btnSpeichernBeenden->click();
        Fenster->close();
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); }));
    }

    // As after a program restart: the series objects anew, the heat read from the database.
    void LadeSerieNeu()
    {
        tSerieDaten& sd = GlobalData->SerieDaten;
        FreigebeSerienObjekte();
        sd.AktuelleRennList = nullptr;
        sd.LetztesRennen = sd.NaechstesRennen = sd.LaufendeRennNummer = 0;
        ErzeugeSerienObjekte();
        ASSERT_TRUE(LadeSerieTSerie(QStringLiteral("Clubabend")).Ok());
        sd.SerieAktiv = 1;
        sd.AktuelleRennList = sd.AktuelleSerie->GetDurchgang(QStringLiteral("Abend"), 1);
        ASSERT_NE(sd.AktuelleRennList, nullptr);
    }

    // The end of the heat: "Speichern && Durchgang abschließen" or "Beenden"; the race window
    // closes.
    void SchliesseDurchgang()
    {
        if (Single()) {
            TFormSREasyMode* easy = EasyFenster();
            ASSERT_NE(easy, nullptr);
            EXPECT_EQ(easy->btnNaechsterLauf->text(), QStringLiteral("Beenden"));
            easy->btnNaechsterLauf->click();
        } else {
            TFormSRNachRennen* nach = NachRennenDialog();
            ASSERT_NE(nach, nullptr);
            EXPECT_EQ(nach->btnNaechsterLauf->text(),
                      QStringLiteral("&Speichern && Durchgang abschließen"));
            nach->btnNaechsterLauf->click();
        }
        ASSERT_TRUE(WarteBis([this] { return Fenster.isNull(); })) << MeldungsTexte().toStdString();
    }

    // What the stored heat must hold, worked out from the passes: laps, place by laps and
    // then time, points by place, every race driven, and the standings.
    void PruefeErgebnis()
    {
        const std::unique_ptr<TSerie> gespeichert = GespeicherteSerie();
        ASSERT_NE(gespeichert, nullptr);
        const TRennList* heat = gespeichert->GetDurchgang(QStringLiteral("Abend"), 1);
        ASSERT_NE(heat, nullptr);
        std::map<QString, double> stand;
        for (int r = 1; r <= 2; ++r) {
            const tSRRennen& rennen = SRRennen[r];
            const int runden[3] = {0, int(rennen.Passe[1].size()) - 1,
                                   int(rennen.Passe[2].size()) - 1};
            const uint32_t zeit[3] = {0, rennen.Passe[1].back() - rennen.Passe[1].front(),
                                      rennen.Passe[2].back() - rennen.Passe[2].front()};
            for (int p = 1; p <= 2; ++p) {
                const int q = 3 - p;
                const bool vorn =
                    runden[p] > runden[q] || (runden[p] == runden[q] && zeit[p] < zeit[q]);
                const int platz = vorn ? 1 : 2;
                const TRennSet* s = heat->GetStartAufSteckplatz(r, p);
                ASSERT_NE(s, nullptr);
                SCOPED_TRACE(QStringLiteral("race %1 %2").arg(r).arg(s->FahrerName).toStdString());
                EXPECT_EQ(s->FahrerName, StartName(r, p));
                EXPECT_TRUE(s->Gefahren);
                EXPECT_EQ(s->RennNummerAktuell, r) << "driven as the heat's race " << r;
                EXPECT_EQ(s->Runden, runden[p]);
                EXPECT_EQ(s->Platz, platz);
                const double punkte = double(AktuellePunkteList().PlatzPunkte(platz, 2));
                EXPECT_EQ(double(s->Punkte), punkte);
                stand[s->FahrerName] += punkte;
            }
        }
        for (const auto& [fahrer, punkte] : stand)
            EXPECT_EQ(double(heat->GesamtPunkteFahrer(fahrer)), punkte) << fahrer.toStdString();

        // One lap session per race, each holding that race's drivers' laps 1..n.
        QSqlQuery q(DataModul2->ZConnectionStat());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "Select DEF_ID, Fahrer, Runden from EinzelRunden order by DEF_ID, Fahrer, ID")));
        std::map<int, QStringList> sitzungen;
        while (q.next())
            sitzungen[q.value(0).toInt()]
                << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        std::vector<QStringList> erwartet;
        for (int r = 1; r <= 2; ++r) {
            QStringList runden;
            std::vector<std::pair<QString, int>> fahrer = {
                {SRRennen[r].Fahrer[1], int(SRRennen[r].Passe[1].size()) - 1},
                {SRRennen[r].Fahrer[2], int(SRRennen[r].Passe[2].size()) - 1}};
            std::sort(fahrer.begin(), fahrer.end());
            for (const auto& [name, n] : fahrer)
                for (int i = 1; i <= n; ++i)
                    runden << name + QLatin1Char(' ') + QString::number(i);
            erwartet.push_back(runden);
        }
        std::vector<QStringList> gelesen;
        for (const auto& [id, runden] : sitzungen)
            gelesen.push_back(runden);
        EXPECT_EQ(gelesen, erwartet);
    }

    TDigitalesGeraet m_Geraet;
};

} // namespace

TEST_P(EndToEndSerienRennen, EveryLapGoesToItsDriverInItsRaceAndTheStandingsFollowTheRules)
{
    const tSRFall& fall = GetParam();
    Durchgang();
    ASSERT_FALSE(HasFatalFailure());
    // A club's two-lap training is no target of the series' races.
    GlobalData->Session.TrModus = 2;
    GlobalData->Session.TrZeitRunden = 2;
    OeffneRennFenster();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(SingleAusgabe->ZielRundenAnzeige, 0) << "no mode chosen, no target";
    // 'S' starts no race in a series and says so.
    Taste(Qt::Key_S, QStringLiteral("s"));
    EXPECT_TRUE(m_Dienste.StatusTexte.join(u'|').contains(
        QStringLiteral("Kein Schnellstart im Serienrennen")))
        << m_Dienste.StatusTexte.join(u'|').toStdString();
    EXPECT_NE(RaceState(), rsStartphase);
    if (Single()) {
        // The single mode window comes with the race window, its change button with it.
        ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }))
            << MeldungsTexte().toStdString();
        EXPECT_FALSE(Fenster->btnWechsel->isHidden());
        EXPECT_TRUE(Fenster->btnWechsel->isEnabled());
    }
    FahreRennen(1, true);
    ASSERT_FALSE(HasFatalFailure());

    if (fall.Pause == tSRPause::Keine) {
        if (Single())
            FahreRennen(2, true);
        else
            NaechsterLaufImDialog();
    } else {
        SchliesseRennFenster();
        ASSERT_FALSE(HasFatalFailure());
        if (fall.Pause == tSRPause::Neustart)
            LadeSerieNeu();
        ASSERT_FALSE(HasFatalFailure());
        OeffneRennFenster();
        ASSERT_FALSE(HasFatalFailure());
        if (Single()) {
            ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }));
            // After the reopening the race seated by the start centre starts at once; after
            // the restart the single mode window seats it.
            FahreRennen(2, fall.Pause == tSRPause::Neustart);
        } else {
            FahreRennen(2, true);
        }
    }
    ASSERT_FALSE(HasFatalFailure());
    SchliesseDurchgang();
    ASSERT_FALSE(HasFatalFailure());
    PruefeErgebnis();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, EndToEndSerienRennen,
    ::testing::Values(
        tSRFall{"BoxNormal", tSRGeraet::Box, tSRModus::Normal, tSRPause::Keine},
        tSRFall{"ControlUnitNormal", tSRGeraet::ControlUnit, tSRModus::Normal, tSRPause::Keine},
        tSRFall{"ControlUnitTeam", tSRGeraet::ControlUnit, tSRModus::Team, tSRPause::Keine},
        tSRFall{"BoxTeam", tSRGeraet::Box, tSRModus::Team, tSRPause::Keine},
        tSRFall{"RundenzaehlerTeam", tSRGeraet::Rundenzaehler, tSRModus::Team, tSRPause::Keine},
        tSRFall{"RundenzaehlerNormal", tSRGeraet::Rundenzaehler, tSRModus::Normal, tSRPause::Keine},
        tSRFall{"ControlUnitNormalNeustart", tSRGeraet::ControlUnit, tSRModus::Normal,
                tSRPause::Neustart},
        tSRFall{"ControlUnitSingle", tSRGeraet::ControlUnit, tSRModus::Single, tSRPause::Keine},
        tSRFall{"RundenzaehlerSingle", tSRGeraet::Rundenzaehler, tSRModus::Single, tSRPause::Keine},
        tSRFall{"ControlUnitSingleWiederoeffnen", tSRGeraet::ControlUnit, tSRModus::Single,
                tSRPause::Wiederoeffnen},
        tSRFall{"ControlUnitSingleNeustart", tSRGeraet::ControlUnit, tSRModus::Single,
                tSRPause::Neustart}),
    [](const ::testing::TestParamInfo<tSRFall>& info) { return std::string(info.param.Name); });

namespace {

// The refusals on a Control Unit track: a take-over that would seat a driver without a car
// or nobody, and a start in single mode whose slots still seat the race just driven.
class SerienRennenVerweigert : public EndToEndSerienRennen
{
};

} // namespace

TEST_P(SerienRennenVerweigert, ASeatingOfNobodyOrWithoutACarIsRefusedAndNothingIsStoredAsDriven)
{
    Durchgang();
    ASSERT_FALSE(HasFatalFailure());
    OeffneRennFenster();
    ASSERT_FALSE(HasFatalFailure());
    const auto nichtGefahren = [this](int r) {
        TSerieSperre sperre(SerieLock());
        return !Heat().IstRennenGefahren(r);
    };
    if (Single()) {
        ASSERT_TRUE(WarteBis([this] { return EasyFenster() && EasyFenster()->isVisible(); }));
        FahreRennen(1, true);
        ASSERT_FALSE(HasFatalFailure());
        // 'a' without taking the next drivers over: the slots seat race 1, which is driven.
        LoescheAufgezeichneteMeldungen();
        Taste(Qt::Key_A, QStringLiteral("a"));
        ASSERT_TRUE(ZweiSchritteSpaeter());
        EXPECT_NE(RaceState(), rsLaeuft);
        EXPECT_TRUE(MeldungsTexte().contains(
            QStringLiteral("Das Rennen kann nicht gestartet werden.\nDie Fahrer auf den Spuren "
                           "(1: Anna, 2: Bernd) gehören zu keinem offenen Rennen")))
            << MeldungsTexte().toStdString();
        EXPECT_TRUE(EasyFenster()->isVisible()) << "the window to take them over";
        EXPECT_TRUE(nichtGefahren(2));
        const TRennSet* anna = Heat().GetStartAufSteckplatz(1, 1);
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(anna->Runden, 3) << "race 1 keeps its result";
        return;
    }
    Taste(Qt::Key_A, QStringLiteral("a"));
    ASSERT_TRUE(WarteBis([] { return NachRennenDialog() != nullptr; }));
    TFormSRNachRennen* start = NachRennenDialog();
    start->sPageControlLauf->setCurrentWidget(start->tsNaechsterLauf);
    TFrameAuswahlFahrer& rows = *start->FrameAuswahlFahrer;

    // Bernd's row without a car code.
    rows.Zeilen[2]->cbSlot->setCurrentIndex(0);
    LoescheAufgezeichneteMeldungen();
    start->btnNaechsterLauf->click();
    EXPECT_TRUE(MeldungsTexte().contains(
        QStringLiteral("Fahrer Bernd (Zeile 2) hat kein Fahrzeug (keine Kodierung).")))
        << MeldungsTexte().toStdString();
    EXPECT_EQ(NachRennenDialog(), start) << "the dialog stays open";

    // Nobody named.
    rows.Zeilen[1]->SetzeFahrer(QString());
    rows.Zeilen[2]->SetzeFahrer(QString());
    LoescheAufgezeichneteMeldungen();
    start->btnNaechsterLauf->click();
    EXPECT_TRUE(MeldungsTexte().contains(QStringLiteral("Keine Fahrer ausgewählt.")))
        << MeldungsTexte().toStdString();
    EXPECT_EQ(NachRennenDialog(), start);
    ASSERT_TRUE(ZweiSchritteSpaeter());
    EXPECT_NE(RaceState(), rsLaeuft);
    EXPECT_TRUE(nichtGefahren(1));
    EXPECT_TRUE(nichtGefahren(2));

    // Named again, each takes the car of his position and the race starts.
    rows.Zeilen[1]->SetzeFahrer(QStringLiteral("Anna"));
    rows.Zeilen[2]->SetzeFahrer(QStringLiteral("Bernd"));
    PruefeZeilen(rows, 1);
    start->btnNaechsterLauf->click();
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; })) << int(RaceState());
    PruefeSitze(1);
}

INSTANTIATE_TEST_SUITE_P(Faelle, SerienRennenVerweigert,
                         ::testing::Values(tSRFall{"ControlUnitNormal", tSRGeraet::ControlUnit,
                                                   tSRModus::Normal, tSRPause::Keine},
                                           tSRFall{"ControlUnitSingle", tSRGeraet::ControlUnit,
                                                   tSRModus::Single, tSRPause::Keine}),
                         [](const ::testing::TestParamInfo<tSRFall>& info) {
                             return std::string(info.param.Name);
                         });

namespace {

// The single mode window under a real window manager: its place in the stacking order is the
// window manager's.
class SerienEinzelFensterOpenbox : public SerienRennenTest
{
protected:
    void SetUp() override
    {
        LW_NUR_UNTER_OPENBOX();
        SerienRennenTest::SetUp();
        m_Eingerichtet = true;
    }
    void TearDown() override
    {
        if (m_Eingerichtet)
            SerienRennenTest::TearDown();
    }

    // What the screen shows at the race window's centre: its black race screen, or a window
    // over it.
    bool RennFensterZuSehen() const
    {
        const QPoint mitte = Fenster->frameGeometry().center();
        const QImage punkt =
            QGuiApplication::primaryScreen()->grabWindow(0, mitte.x(), mitte.y(), 1, 1).toImage();
        return !punkt.isNull() && punkt.pixelColor(0, 0) == QColor(Qt::black);
    }

private:
    bool m_Eingerichtet = false;
};

} // namespace

TEST_F(SerienEinzelFensterOpenbox, TheSingleModeWindowOpensOverTheRaceWindowAndComesBackOnW)
{
    Bahn();
    TRennList* d = NeuerAbendDurchgang();
    GlobalData->SerieDaten.EasyModusAktiv = 1;
    d->AnzahlRennen = 1;
    ASSERT_TRUE(d->AddStart(1, 0, 1, QString(), QStringLiteral("Anna"), 1).Ok());
    ASSERT_TRUE(d->AddStart(1, 0, 2, QString(), QStringLiteral("Bernd"), 2).Ok());
    ASSERT_TRUE(SpeichereSerieTSerie().Ok());
    SetzeSerienFahrerVorStart(*d);
    RennFenster();
    ASSERT_FALSE(HasFatalFailure());
    const auto einzel = [this] { return Fenster->findChild<TFormSREasyMode*>(); };
    ASSERT_TRUE(WarteBis([&] { return einzel() && einzel()->isVisible(); }));
    ASSERT_TRUE(WarteAufXGroesse(einzel()));
    EXPECT_TRUE(WarteBis([this] { return !RennFensterZuSehen(); }))
        << "the single mode window opens over the race window";
    BildschirmFoto(QStringLiteral("einzelmodus-geoeffnet.png"));
    // The window manager takes the race window's activation in its own time.
    EXPECT_TRUE(WarteBis([this] { return Fenster->isActiveWindow(); }))
        << "the race window keeps the keys";

    einzel()->btnNaechsterLauf->click();
    EXPECT_TRUE(WarteBis([this] { return RennFensterZuSehen(); })) << "hidden after the take-over";

    Taste(Qt::Key_W, QStringLiteral("w"));
    EXPECT_TRUE(WarteBis([&] { return einzel()->isVisible() && !RennFensterZuSehen(); }))
        << "'w' brings it back on top";
    BildschirmFoto(QStringLiteral("einzelmodus-wechsel.png"));
}
