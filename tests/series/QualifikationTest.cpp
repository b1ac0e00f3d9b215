// The qualifying heat: its run plan on all lanes and on one lane, the entries to and from the
// series heat, the run that a driver selection stands for, the random lane and the track's
// lanes after a qualifying.
#include "series/UPunkteList.h"
#include "series/UQualifikation.h"
#include "series/USerie.h"

#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <gtest/gtest.h>

namespace {

// Each test gets fresh global data with a track of four lanes. The series is a member of the
// fixture and is only linked into the global data by SerienDurchgang, so tests that skip that call
// run the qualifying without a series heat.
class Qualifikation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        TimerData->CourseTyp = 0;
        TimerData->CountOfSlots = 4;
        for (int i = 1; i <= 8; ++i)
            TimerData->Spuren[i] = i <= 4 ? i : 0;
        // The fourth name is a single blank, which counts as no driver: four lanes, but three
        // entries in the heat.
        SetzeFahrer({"Anna", "Bernd", "Carl", " "});
    }
    void TearDown() override
    {
        // Ending the qualifying puts the track's lanes back into TimerData, so it has to come
        // before the global data is released.
        QualiBeendet();
        FreigebeLkData();
    }
    // Fills the slots from 1 upwards and leaves those beyond the list as they were. A list of two
    // names after the one from SetUp still has Carl in slot 3.
    static void SetzeFahrer(std::initializer_list<const char*> namen)
    {
        int slot = 0;
        for (const char* n : namen)
            FahrerData[++slot].FahrerName = QString::fromUtf8(n);
    }
    // With both flags false the third mode applies: one run in which all drivers start together.
    static void Modus(bool eineSpur, bool alleSpuren, qint32 spur = 1)
    {
        GlobalData->Session.QualiAufEinerSpur = eineSpur;
        GlobalData->Session.QualiAufAllenSpuren = alleSpuren;
        GlobalData->Session.QualiSpur = spur;
    }
    // The series heat "Januar" with these drivers' empty entries, on lanes 1 and 2.
    TRennList* SerienDurchgang()
    {
        for (int p = 1; p <= 2; ++p)
            m_Serie.AktiveSlots[p] = p;
        TRennList* d = m_Serie.NeuerDurchgang(QStringLiteral("Januar"));
        // Time 0 and lane 0 make entries that exist but have no time, which is how a driver who
        // still has to qualify is recognised.
        for (const char* n : {"Anna", "Bernd", "Carl"})
            d->AddUpdateQuali(QString::fromUtf8(n), QString(), 0, 0, 0);
        // From here on QualiInitialStart finds this heat through the global data, and
        // QualiZurueckInSerie writes the times back into it.
        GlobalData->SerieDaten.AktuelleSerie = &m_Serie;
        GlobalData->SerieDaten.AktuelleRennList = d;
        GlobalData->SerieDaten.SerieAktiv = 1;
        return d;
    }

    TSerie m_Serie;
};

TEST_F(Qualifikation, RunsOnAllLanesOrOnOneLane)
{
    // Three drivers on four lanes need 4 runs with 12 starts. On one lane each driver has a run of
    // his own, 3 runs with 3 starts. Without an option the 3 starts share 1 run.
    struct Fall
    {
        const char* Name;
        bool EineSpur;
        bool AlleSpuren;
        int Laeufe;
        int Eintraege; // qualifying runs of the heat
        int Starts;
    };
    for (const Fall& f :
         {Fall{"alle Spuren", false, true, 4, 12, 12}, Fall{"nur Spur 3", true, false, 3, 0, 3},
          Fall{"ohne Option: ein Lauf", false, false, 1, 0, 3}}) {
        SCOPED_TRACE(f.Name);
        Modus(f.EineSpur, f.AlleSpuren, 3);
        // The cases follow each other without ending the qualifying, so from the second one on
        // this call meets the heat of the case before and has to replace it.
        QualiInitialStart();
        const TQualiDaten& q = QualiDaten();
        ASSERT_NE(q.Durchgang, nullptr);
        EXPECT_EQ(q.Durchgang->Renntag, QStringLiteral("Quali"));
        EXPECT_EQ(q.Durchgang->AnzahlRennen, f.Laeufe);
        EXPECT_EQ(q.Durchgang->AnzahlQualiLaeufe(), f.Eintraege);
        EXPECT_EQ(q.Durchgang->AnzahlRennSets(), f.Starts);
        EXPECT_EQ(q.Durchgang->AnzahlQualiErgebnisse(), 3) << "slot 4 has no driver";
        EXPECT_EQ(q.Serie->AnzahlDurchgaenge(QStringLiteral("Quali")), 1) << "the old one goes";
        EXPECT_EQ(q.LetzterLauf, 0);
        // The flag is part of the loop condition, so the lane is checked only in the one-lane
        // case; in the others the body never runs.
        for (int i = 0; f.EineSpur && i < q.Durchgang->AnzahlRennSets(); ++i)
            EXPECT_EQ(q.Durchgang->GetRennSet(i)->Slot, 3);
    }
}

TEST_F(Qualifikation, ThePoleReachesTheSeriesHeat)
{
    TRennList* heat = SerienDurchgang();
    Modus(false, false);
    QualiInitialStart();
    TRennList& quali = *QualiDaten().Durchgang;
    EXPECT_EQ(quali.AnzahlQualiErgebnisse(), 3);
    // Tank -1 keeps the stored tank. The times go into the qualifying heat only; the series heat
    // learns of them through QualiZurueckInSerie.
    quali.AddUpdateQuali(QStringLiteral("Anna"), QStringLiteral("Audi"), 9500, -1, 1);
    quali.AddUpdateQuali(QStringLiteral("Bernd"), QStringLiteral("BMW"), 9100, -1, 2);
    QualiZurueckInSerie();

    TPunkteList punkte;
    punkte.ZpPoleQuali = 1;
    QString pole;
    TPunkte zp = 0;
    // The pole is read from the series heat, not from the qualifying: Bernd's 9100 beats Anna's
    // 9500.
    ASSERT_TRUE(heat->PoleFahrer(pole, zp, punkte));
    EXPECT_EQ(pole, QStringLiteral("Bernd"));
    qint32 zeit = 0, tank = 0;
    ASSERT_TRUE(heat->QualiZeitVonFahrer(QStringLiteral("Carl"), zeit, tank));
    // Carl came back without a time and stays at 0 in the series heat, which is why the next start
    // plans him.
    EXPECT_EQ(zeit, 0);

    // The next start plans only Carl, who has no time yet.
    QualiInitialStart();
    EXPECT_EQ(QualiDaten().Durchgang->AnzahlRennSets(), 1);
    EXPECT_EQ(QualiDaten().Durchgang->GetRennSet(0)->FahrerName, QStringLiteral("Carl"));

    // A driver added during the qualifying: an empty entry in both heats, planned with Carl.
    QualiFuegeFahrerHinzu({QStringLiteral("Bernd"), QStringLiteral("Dora")});
    // Bernd is already among the three entries, so only Dora is added: 3 + 1 = 4.
    EXPECT_EQ(heat->AnzahlQualiErgebnisse(), 4);
    ASSERT_TRUE(heat->QualiZeitVonFahrer(QStringLiteral("Bernd"), zeit, tank));
    EXPECT_EQ(zeit, 9100) << "a known driver keeps his time";
    // Carl and Dora have no time and get one start each. Bernd is not planned again, although he
    // was in the list of added drivers.
    EXPECT_EQ(QualiDaten().Durchgang->AnzahlRennSets(), 2);
}

TEST_F(Qualifikation, RunsOfTheSeriesHeatAreTakenOverAndTheTrackLanesComeBack)
{
    TRennList* heat = SerienDurchgang();
    // Run 1 is driven on both lanes; run 2 has the lanes swapped and is open.
    heat->AddQualiLauf(1, QStringLiteral("Anna"), true, 9000, 1, 1);
    heat->AddQualiLauf(1, QStringLiteral("Bernd"), true, 9100, 2, 2);
    heat->AddQualiLauf(2, QStringLiteral("Bernd"), false, 0, 1, 1);
    heat->AddQualiLauf(2, QStringLiteral("Anna"), false, 0, 2, 2);
    // One lane is chosen on purpose: the runs already in the series heat outweigh the option, and
    // the start switches the session to all lanes, as checked below.
    Modus(true, false);

    QualiInitialStart();
    // The heat is read after the start, because QualiInitialStart is what creates it.
    const TRennList& quali = *QualiDaten().Durchgang;
    EXPECT_EQ(quali.AnzahlRennen, 2);
    EXPECT_EQ(quali.AnzahlQualiLaeufe(), 4);
    EXPECT_TRUE(quali.IstRennenGefahren(1));
    EXPECT_FALSE(quali.IstRennenGefahren(2));
    EXPECT_TRUE(GlobalData->Session.QualiAufAllenSpuren);
    EXPECT_FALSE(GlobalData->Session.QualiAufEinerSpur);
    // The track is cut down to the two active lanes of the series for the qualifying, so lane 3 is
    // switched off.
    EXPECT_EQ(TimerData->CountOfSlots, 2);
    EXPECT_EQ(TimerData->Spuren[3], 0);

    QualiBeendet();
    EXPECT_EQ(TimerData->CountOfSlots, 4);
    EXPECT_EQ(TimerData->Spuren[3], 3);
}

TEST_F(Qualifikation, TheSelectionDecidesTheRunJustDriven)
{
    // A reference to the shared qualifying data, so each check sees what the calls in between have
    // changed.
    TQualiDaten& q = QualiDaten();
    // Without a lane option: the planned drivers keep the run, others make it -1.
    Modus(false, false);
    QualiInitialStart();
    // The run is set by hand before each check, because QualiBestimmeLetztenLauf overwrites it.
    q.LetzterLauf = 1;
    QualiBestimmeLetztenLauf(false);
    EXPECT_EQ(q.LetzterLauf, 1);
    // Only slots 1 and 2 are swapped and Carl stays in slot 3. The same three drivers on other
    // slots are already enough for -1.
    SetzeFahrer({"Bernd", "Anna"});
    QualiBestimmeLetztenLauf(false);
    EXPECT_EQ(q.LetzterLauf, -1);
    q.LetzterLauf = 1;
    QualiBestimmeLetztenLauf(true);
    EXPECT_EQ(q.LetzterLauf, 1) << "team mode keeps the run";

    // One lane: the driver in slot 1 gives his open run.
    SetzeFahrer({"Anna", "Bernd", "Carl", " "});
    Modus(true, false, 2);
    QualiInitialStart();
    // The test does not assume who is planned for run 3; it looks the driver up in the starts.
    QString dritter;
    for (int i = 0; i < q.Durchgang->AnzahlRennSets(); ++i)
        if (q.Durchgang->GetRennSet(i)->RennNummer == 3)
            dritter = q.Durchgang->GetRennSet(i)->FahrerName;
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the whole call. Only slot 1 changes.
    SetzeFahrer({dritter.toUtf8().constData()});
    // Starts from run 1, so that the 3 below must come from the driver's open run.
    q.LetzterLauf = 1;
    QualiBestimmeLetztenLauf(false);
    EXPECT_EQ(q.LetzterLauf, 3);
}

TEST_F(Qualifikation, RandomLaneMovesEveryStart)
{
    Modus(true, false, 1);
    QualiInitialStart();
    int gefragtBis = -1;
    // The function passed in stands for the random choice. It is told the upper limit, here 3, and
    // its answer 2 leads to lane 3.
    ASSERT_TRUE(QualiZufallsSpur([&](int, int bis) {
        gefragtBis = bis;
        return 2;
    }));
    EXPECT_EQ(gefragtBis, 3);
    // Refers to the heat itself, so the new plans made below must go into the same object for
    // these checks to see them.
    const TRennList& d = *QualiDaten().Durchgang;
    EXPECT_EQ(QualiErsteSpur(), 3);
    for (int i = 0; i < d.AnzahlRennSets(); ++i)
        EXPECT_EQ(d.GetRennSet(i)->Slot, 3);

    // Deleting a time on one lane plans that driver again; deleting a driver drops his run.
    QualiDaten().Durchgang->AddUpdateQuali(QStringLiteral("Anna"), QString(), 9000, -1, 3);
    // Anna has a time now, so the plan shrinks from 3 runs to 2. After a plain AddUpdateQuali the
    // plan has to be made anew by hand; QualiLoescheZeit and QualiLoescheFahrer below do it
    // themselves.
    ErzeugeQualiLaeufe(QualiErsteSpur(), false);
    EXPECT_EQ(d.AnzahlRennen, 2);
    QualiLoescheZeit(QStringLiteral("Anna"));
    EXPECT_EQ(d.AnzahlRennen, 3);
    QualiLoescheFahrer(QStringLiteral("Anna"));
    EXPECT_EQ(d.AnzahlRennen, 2);
    // Deleting the driver removes her entry as well: 3 - 1 = 2. Deleting only the time had left it
    // in place.
    EXPECT_EQ(d.AnzahlQualiErgebnisse(), 2);
}

TEST_F(Qualifikation, ARunsTimesGoIntoTheListAndTheRunCountsAsDriven)
{
    struct Fall
    {
        const char* Name;
        bool AlleSpuren;
        qint32 ZeitOhneRunde; // Bernd drove no counted lap
    };
    for (const Fall& f : {Fall{"alle Spuren", true, 20000}, Fall{"nur Spur 2", false, 0}}) {
        SCOPED_TRACE(f.Name);
        // Exactly one of the two lane options is set in each case.
        Modus(!f.AlleSpuren, f.AlleSpuren, 2);
        QualiInitialStart();
        TQualiDaten& q = QualiDaten();
        // Clears the times of the case before, so that Bernd in slot 2 has no lap in either case.
        for (int s = 1; s <= 8; ++s)
            TimerData->Slot[s] = tSlotData{};
        // The codes are crossed against the slots. Anna still gets the time, tank and car of index
        // 1, so the data is found by the driver's slot and not by the lane in his code.
        FahrerData[1].FahrerID = 2; // the selection's code: the lane driven
        FahrerData[2].FahrerID = 1;
        FahrerData[1].NichtDabei = FahrerData[2].NichtDabei = false;
        FahrzeugData[1].FahrzeugName = QStringLiteral("Audi");
        TimerData->Slot[1].SchnellsteRunde = 8700;
        TimerData->Slot[1].TankStand1000 = 91000;
        // Names the run just driven. It must be set before the two calls below, which work on that
        // run.
        q.LetzterLauf = 1;
        QualiUebernehmeLauf(*q.Durchgang);
        QualiSetzeLaufGefahren();

        QString fahrer, fahrzeug;
        qint32 zeit = 0, tank = 0, spur = 0;
        // Index 0 is the best time. Anna leads with 8700 in both cases, because Bernd has either
        // 20000 or no time at all.
        ASSERT_TRUE(q.Durchgang->GetQualiErgebnisSortiert(0, fahrer, fahrzeug, zeit, tank, spur));
        EXPECT_EQ(fahrer, QStringLiteral("Anna"));
        EXPECT_EQ(fahrzeug, QStringLiteral("Audi"));
        EXPECT_EQ(tank, 91000);
        EXPECT_EQ(zeit, 8700);
        ASSERT_TRUE(q.Durchgang->QualiZeitVonFahrer(QStringLiteral("Bernd"), zeit, tank));
        // On all lanes the times are summed, and a 0 would give a driver without a lap the better
        // sum; he gets 20000 instead. On one lane 0 stays "no time".
        EXPECT_EQ(zeit, f.ZeitOhneRunde);
        EXPECT_TRUE(q.Durchgang->IstRennenGefahren(1));
    }
}

TEST_F(Qualifikation, TheRunPlanOfAnotherQualifyingHeatLeavesTheSeriesGroupsAlone)
{
    Modus(true, false, 1);
    QualiInitialStart();
    TRennList* eigener = QualiDaten().Durchgang;
    const int eigeneStarts = eigener->AnzahlRennSets();

    // A driver in a group of the series is the witness here: making the plan must not touch him.
    m_Serie.AddFahrer(QStringLiteral("Gruppenfahrer"), 3);
    // Lane 4 is the only active lane of this series, while the running qualifying uses lane 1, so
    // a mix-up of the two would show in the lanes.
    m_Serie.AktiveSlots[1] = 4;
    // The heat has the same race day name as the running one, so the name alone cannot tell them
    // apart.
    TRennList* fremd = m_Serie.NeuerDurchgang(QStringLiteral("Quali"));
    for (const char* n : {"Dora", "Emil"})
        fremd->AddUpdateQuali(QString::fromUtf8(n), QString(), 0, 0, 0);
    // Plans the heat passed in, with the lanes of its own series instead of those of the current
    // qualifying.
    ErzeugeQualiLaeufeFuer(*fremd);

    EXPECT_EQ(fremd->AnzahlRennen, 2) << "one run per driver on its one lane";
    for (int i = 0; i < fremd->AnzahlRennSets(); ++i)
        EXPECT_EQ(fremd->GetRennSet(i)->Slot, 4);
    qint32 gruppe = 0;
    int index = 0;
    EXPECT_TRUE(m_Serie.FindeFahrer(QStringLiteral("Gruppenfahrer"), gruppe, index));
    // The running qualifying keeps its heat, its starts and its lane.
    EXPECT_EQ(QualiDaten().Durchgang, eigener);
    EXPECT_EQ(eigener->AnzahlRennSets(), eigeneStarts);
    EXPECT_EQ(QualiErsteSpur(), 1);
}

} // namespace
