// The training rotation: the plan over the lanes that have drivers, the step through it, the
// pause countdown, the lane rotation of "Slotwechsel" and the training data that move with
// their drivers; and the training change dialog with its captions, countdown, chaos freeze and
// the missing plan.
#include "common/Meldungstexte.h"
#include "core/LwNachrichten.h"
#include "core/SessionUmgebung.h"
#include "core/UDBCache.h"
#include "core/URegHelper.h"
#include "race/UTrainingWechsel.h"
#include "race/ui/FoTrainingSlotwechsel.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerie.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <set>

namespace {

// Fixture for functions that work on shared globals: TimerData, FahrerData, GlobalData->Session
// and TrainingWechselSchritt. A test fills these first, usually through Bahn, then builds the plan
// from them and reads the outcome from the plan, the slots or the dialog.
class TrainingWechsel : public SessionUmgebung
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, because the registry helper works on an
        // ini file below the base's data folder.
        SessionUmgebung::SetUp();
        RegistriereNachrichten();
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("registry.ini"));
        // The step is a global that outlives a test; the dialog test, for one, leaves it at 1.
        // Without the reset the next test would start in the middle of a plan.
        TrainingWechselSchritt = 0;
    }
    void TearDown() override
    {
        FreigebeRegHelper();
        SessionUmgebung::TearDown();
    }

    // Drivers by lane on an analogue track of `spuren` lanes.
    static void Bahn(int spuren, const std::map<int, QString>& fahrer, int kurs = 0)
    {
        // A course type of 0 gives the dialog its "Spurwechsel" wording; the test that passes 2
        // expects "Fahrerwechsel" instead.
        TimerData->CourseTyp = quint8(kurs);
        TimerData->CountOfSlots = quint8(spuren);
        // Runs over eight lanes whatever the track has, so that drivers of an earlier call do not
        // linger. Bahn(2, ...) sets Spuren[3] to Spuren[8] to 0 and empties their names.
        for (int s = 1; s <= 8; ++s) {
            TimerData->Spuren[s] = s <= spuren ? s : 0;
            // A lane missing from the map is a lane without a driver: empty name and ID 0.
            // Otherwise the ID equals the lane number, which keeps the IDs distinct.
            FahrerData[s].FahrerName = fahrer.count(s) ? fahrer.at(s) : QString();
            FahrerData[s].FahrerID = fahrer.count(s) ? s : 0;
        }
    }
};

} // namespace

TEST_F(TrainingWechsel, PlanRotatesOverTheLanesThatHaveDrivers)
{
    // The gap on lane 3 matters: the plan has to rotate over 1, 2 and 4, which makes three races
    // and not four.
    Bahn(4, {{1, "A"}, {2, "B"}, {4, "C"}});
    // A step that no three-race plan contains, so that the reset to 0 by building the plan becomes
    // visible.
    TrainingWechselSchritt = 5;
    ASSERT_TRUE(ErzeugeTrainingsPlan());
    EXPECT_EQ(TrainingWechselSchritt, 0);
    const TRennList* plan = TrainingsPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->Renntag, RenntagTraining);
    ASSERT_EQ(plan->AnzahlRennen, 3);
    // Collects the lanes a driver was given over the plan. With three races and three lanes the
    // set reaches {1, 2, 4} only if no driver gets a lane twice.
    std::map<QString, std::set<int>> spurenJeFahrer;
    for (int r = 1; r <= plan->AnzahlRennen; ++r) {
        // The result is indexed by lane number; an empty entry means nobody drives there.
        const auto rennen = TrainingsRennen(*plan, r);
        EXPECT_TRUE(rennen[3].isEmpty()) << "lane 3 has no driver, race " << r;
        for (int s = 5; s <= 8; ++s)
            EXPECT_TRUE(rennen[size_t(s)].isEmpty());
        for (int s : {1, 2, 4})
            spurenJeFahrer[rennen[size_t(s)]].insert(s);
    }
    for (const char* f : {"A", "B", "C"})
        EXPECT_EQ(spurenJeFahrer[QString::fromLatin1(f)], (std::set<int>{1, 2, 4})) << f;

    // Built again, the plan replaces the old one instead of adding a second heat.
    ASSERT_TRUE(ErzeugeTrainingsPlan());
    EXPECT_EQ(TrainingsSerie()->AnzahlDurchgaenge(RenntagTraining), 1);
}

TEST_F(TrainingWechsel, StepWrapsAndPauseCountsDown)
{
    // Besides plain steps the table holds the edges: 3 of 3 wraps to 1, a step beyond the plan (7
    // of 3) also goes to 1, and a plan without races still answers 1.
    const struct
    {
        int Schritt, Rennen, Naechster;
    } schritte[] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 3}, {3, 3, 1}, {7, 3, 1}, {0, 0, 1}};
    for (const auto& f : schritte)
        EXPECT_EQ(NaechsterTrainingsSchritt(f.Schritt, f.Rennen), f.Naechster)
            << f.Schritt << " of " << f.Rennen;

    // Ten ticks make one second, and the remaining time is in whole seconds, rounded down. After
    // tick 1, 299 ticks remain and after tick 10, 290 remain: both read as 29, so 30 is not seen
    // once the count has begun.
    TPausenZaehler pause(30);
    for (int tick = 1; tick <= 10; ++tick) {
        EXPECT_FALSE(pause.Tick());
        EXPECT_EQ(pause.RestSekunden(), 29) << "tick " << tick;
    }
    // Runs up to tick 300, which is 30 seconds times 10. The remaining time is then 0, yet the
    // start comes one tick later.
    while (pause.Ticks() < 300)
        EXPECT_FALSE(pause.Tick());
    EXPECT_EQ(pause.RestSekunden(), 0);
    EXPECT_TRUE(pause.Tick()) << "the 301st tick starts the next run";

    // A pause of 0 means no countdown: the tick is not counted and does not signal a start.
    TPausenZaehler ohne(0);
    EXPECT_FALSE(ohne.Tick());
    EXPECT_EQ(ohne.Ticks(), 0);
}

TEST_F(TrainingWechsel, SlotwechselBringsEveryDriverToEveryLane)
{
    // Index 0 is unused so that an index is a lane number; the array therefore has nine places for
    // eight lanes.
    const std::array<QString, 9> vier = {"", "1", "2", "3", "4"};
    const auto einmal = RotiereFahrer(vier, 4);
    // Lane 1 goes to lane 4, lane 2 to 3, lane 3 to 1, lane 4 to 2.
    EXPECT_EQ(einmal[4], "1");
    EXPECT_EQ(einmal[3], "2");
    EXPECT_EQ(einmal[1], "3");
    EXPECT_EQ(einmal[2], "4");

    // The rotation must be one single cycle over the n lanes. For four lanes it is 1, 4, 2, 3 and
    // back to 1. Two separate swaps would also be back at the start after four presses, but each
    // driver would have seen two lanes; the count of visited lanes catches that.
    for (int n = 1; n <= 8; ++n) {
        std::array<QString, 9> fahrer{};
        for (int s = 1; s <= n; ++s)
            fahrer[size_t(s)] = QString::number(s);
        std::map<QString, std::set<int>> besucht;
        auto stand = fahrer;
        for (int druck = 0; druck < n; ++druck) {
            // Records the lanes before the press, so the starting lane counts as the first of the
            // n visits.
            for (int s = 1; s <= n; ++s)
                besucht[stand[size_t(s)]].insert(s);
            stand = RotiereFahrer(stand, n);
        }
        EXPECT_EQ(stand, fahrer) << n << " lanes: n presses come back to the start";
        for (int s = 1; s <= n; ++s)
            EXPECT_EQ(int(besucht[QString::number(s)].size()), n) << n << " lanes, driver " << s;
    }
}

TEST_F(TrainingWechsel, TrainingDataMoveWithTheirDrivers)
{
    // This is the new order of drivers. The older order below says who drove the laps now in the
    // slots: A has 5 on lane 1, B has 7 on lane 2, and the 9 on lane 3 belong to a blank name.
    Bahn(3, {{1, "B"}, {2, "A"}, {3, "C"}});
    const std::array<QString, 9> vorher = {"", "A", "B", " "};
    TimerData->Slot[1].Runde = 5;
    TimerData->Slot[1].SchnellsteRunde = 4000;
    TimerData->Slot[2].Runde = 7;
    TimerData->Slot[2].SchnellsteRunde = 3500;
    TimerData->Slot[3].Runde = 9;

    // The call gets the old names by lane and takes the new ones from FahrerData, so Bahn must
    // have run before. The empty second argument resets no lane.
    VerschiebeTrainingsDaten(vorher, {});
    EXPECT_EQ(TimerData->Slot[1].Runde, 7) << "B's laps go with him to lane 1";
    EXPECT_EQ(TimerData->Slot[1].SchnellsteRunde, 3500);
    // SlotID stays with the lane while the laps move: it has to name the slot the data stand in
    // now, not the one they came from.
    EXPECT_EQ(TimerData->Slot[1].SlotID, 1);
    EXPECT_EQ(TimerData->Slot[2].Runde, 5);
    EXPECT_EQ(TimerData->Slot[2].SchnellsteRunde, 4000);
    EXPECT_EQ(TimerData->Slot[2].SlotID, 2);
    EXPECT_EQ(TimerData->Slot[3].Runde, KeineZeit) << "a new driver starts from zero";

    std::array<bool, 9> reset{};
    reset[1] = true;
    // The same order as in FahrerData, so nobody moves and the reset flag is the sole cause of a
    // change: lane 1 loses B's 7 laps, lane 2 keeps A's 5.
    const std::array<QString, 9> jetzt = {"", "B", "A", "C"};
    VerschiebeTrainingsDaten(jetzt, reset);
    EXPECT_EQ(TimerData->Slot[1].Runde, KeineZeit) << "\"Daten-Reset\" of lane 1";
    EXPECT_EQ(TimerData->Slot[1].SchnellsteRunde, KeineZeit);
    EXPECT_EQ(TimerData->Slot[2].Runde, 5);
}

TEST_F(TrainingWechsel, DialogCountsDownAndChaosFreezesIt)
{
    Bahn(4, {{1, "A"}, {2, "B"}, {4, "C"}});
    // The session settings must be in place before the dialog is constructed, since the pause
    // timer is expected to run right afterwards.
    GlobalData->Session.TrSlotwechsel = true;
    GlobalData->Session.TrPausenzeit = 30;
    ASSERT_TRUE(ErzeugeTrainingsPlan());

    TFrmTrainingSlotwechsel dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Spurwechsel Training"));
    EXPECT_EQ(dialog.btnWechsel->text(), QStringLiteral("&Spurwechsel"));
    EXPECT_EQ(WechselDialogHandle.load(), &dialog);
    EXPECT_TRUE(dialog.PausenTimer->isActive());
    // The first ZeigePlan moves the step from 0 to 1 and lists one row for each of the three
    // races.
    ASSERT_TRUE(dialog.ZeigePlan());
    EXPECT_EQ(TrainingWechselSchritt, 1);
    EXPECT_EQ(dialog.lvPlan->topLevelItemCount(), 3);

    // The ticks are called directly, so the test does not wait for the timer. Ten of 300 are used
    // up, which leaves 29 seconds.
    for (int i = 0; i < 10; ++i)
        dialog.PausenTick();
    EXPECT_EQ(dialog.lbPause->text(), QStringLiteral("Slotwechsel - Pausenzeit noch 29 Sek."));

    SendeNachricht(&dialog, ChaosChanged, 1);
    EXPECT_EQ(dialog.lbPause->text(), QStringLiteral("Chaos aktiviert"));
    EXPECT_FALSE(dialog.PausenTimer->isActive());
    EXPECT_FALSE(dialog.btnStart->isEnabled());
    // Ending the chaos resumes the old count: the caption shows 29 seconds again, not a fresh 30.
    SendeNachricht(&dialog, ChaosChanged, 0);
    EXPECT_EQ(dialog.lbPause->text(), QStringLiteral("Slotwechsel - Pausenzeit noch 29 Sek."));
    EXPECT_TRUE(dialog.PausenTimer->isActive());
    EXPECT_TRUE(dialog.btnStart->isEnabled());

    // Advancing past the last race comes back to race 1, with its drivers in the rows.
    for (int i = 0; i < 3; ++i)
        dialog.btnWechsel->click();
    EXPECT_EQ(TrainingWechselSchritt, 1);
    const auto rennen1 = TrainingsRennen(*TrainingsPlan(), 1);
    // Lane 3 is left out because it has no driver in the plan.
    for (int s : {1, 2, 4})
        EXPECT_EQ(dialog.FrameAuswahlFahrerTraining->Zeilen[size_t(s)]->FahrerText(),
                  rennen1[size_t(s)])
            << "lane " << s;

    // Stopping the automatic change ends the countdown and takes the remaining time out of the
    // caption; the dialog itself stays open until "Beenden" closes it with result 2.
    dialog.btnAutomatikStoppen->click();
    EXPECT_FALSE(dialog.PausenTimer->isActive());
    EXPECT_EQ(dialog.lbPause->text(), QStringLiteral("Slotwechsel"));
    dialog.btnBeenden->click();
    EXPECT_EQ(dialog.result(), 2);
}

TEST_F(TrainingWechsel, PauseEndStartsTheNextRunWithoutNames)
{
    ErzeugeDBCache(30, 25);
    GlobalData->Rennbahn.RennbahnName = QStringLiteral("Bahn");
    Bahn(2, {{1, "A"}, {2, "B"}}, 2);
    GlobalData->Session.TrSlotwechsel = true;
    GlobalData->Session.TrPausenzeit = 1;
    ASSERT_TRUE(ErzeugeTrainingsPlan());
    {
        // The dialog lives in its own block: its end must clear WechselDialogHandle, and it has to
        // be gone before the DB cache is released below.
        TFrmTrainingSlotwechsel dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fahrerwechsel Training"));
        // Ticked before the plan is shown, so that the rows are filled without names. The code of
        // row 2 is still there.
        dialog.cbOhneAngabe->setChecked(true);
        ASSERT_TRUE(dialog.ZeigePlan());
        EXPECT_TRUE(dialog.FrameAuswahlFahrerTraining->Zeilen[1]->FahrerText().trimmed().isEmpty());
        EXPECT_EQ(dialog.FrameAuswahlFahrerTraining->Zeilen[2]->Kode(), 2);
        // One second is ten ticks; after them the result is still 0, and the next tick closes the
        // dialog with 1.
        for (int i = 0; i < 10; ++i)
            dialog.PausenTick();
        EXPECT_EQ(dialog.result(), 0);
        dialog.PausenTick();
        EXPECT_EQ(dialog.result(), 1) << "the 11th tick of a one-second pause starts";
        EXPECT_FALSE(dialog.PausenTimer->isActive());
    }
    // Starts as false, so that the check fails if no true was stored in the registry.
    bool gemerkt = false;
    RegHelper->ReadBool(RegKeyEinstellungen, QStringLiteral("OhneAngabeVonFahrerFahrzeug"),
                        gemerkt);
    EXPECT_TRUE(gemerkt);
    EXPECT_EQ(WechselDialogHandle.load(), nullptr);
    FreigebeDBCache();
}

TEST_F(TrainingWechsel, WithoutPlanTheDialogOnlyStartsOrEnds)
{
    Bahn(2, {});
    // Removes heats that may still be in the training series; with no driver on the track none are
    // built here either.
    TrainingsSerie()->LoescheDurchgaenge();
    TFrmTrainingSlotwechsel dialog;
    // isHidden and not isVisible, because the dialog is not shown and isVisible would be false for
    // its visible buttons too.
    EXPECT_TRUE(dialog.btnAutomatikStoppen->isHidden()) << "no automatic change asked for";
    EXPECT_FALSE(dialog.ZeigePlan());
    EXPECT_TRUE(Meldungstexte().contains(QStringLiteral("Keine Rennlisten vorhanden !")));
    // Neither the button nor choosing race 1 by hand may move the step away from 0 when there is
    // no race to go to.
    dialog.btnWechsel->click();
    dialog.WaehleDurchgang(1);
    EXPECT_EQ(TrainingWechselSchritt, 0);
    dialog.btnBeenden->click();
    EXPECT_EQ(dialog.result(), 2);
}
