// The output helper: status line, penalty texts, race-mode texts, displayed times and gaps.
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeStatus.h"
#include "devices/URoundData.h"

#include <gtest/gtest.h>

#include <mutex>

// Drives the output helper by hand: a test writes race state into TimerData, calls
// Helper.Aktualisieren() once per tick or a single calculation directly, and reads texts and
// values back from SingleAusgabe. SetUp builds the shared data anew for each test, with three
// named slots, and TearDown releases it again.
class AusgabeHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        ErzeugeExtendedKonfig();
        ErzeugeRoundDataHelper();
        TimerData->CountOfSlots = 3;
        const char* namen[] = {"Anna", "Bernd", "Carla"};
        for (int s = 1; s <= 3; ++s) {
            FahrerData[s].FahrerName = QString::fromLatin1(namen[s - 1]);
            TimerData->Slot[s].SlotID = s;
        }
        // Position and slot number agree for all eight places although three slots are in use, so
        // the tests can index the results by slot.
        for (int i = 1; i <= 8; ++i)
            Anzeigereihenfolge[i] = qint16(i);
    }
    void TearDown() override
    {
        FreigebeRoundDataHelper();
        FreigebeExtendedKonfig();
        FreigebeLkData();
    }

    // Ticks until the status line changes; the number of ticks it took (max 100).
    int TicksBisAenderung()
    {
        const QString vorher = SingleAusgabe->StatusText;
        for (int i = 1; i <= 100; ++i) {
            Helper.Aktualisieren();
            if (SingleAusgabe->StatusText != vorher)
                return i;
        }
        // No change gives the same 100 as a change on the hundredth tick, so a caller that expects
        // 100 has to check the text as well.
        return 100;
    }

    tBoxenStrafe& Boxenstrafe(int s) { return TimerData->BoxenStrafe[s]; }

    // As a member it is constructed before SetUp makes the shared data and destroyed after
    // TearDown has released it, so neither its constructor nor its destructor may rely on that
    // data.
    TAusgabeHelper Helper;
};

TEST_F(AusgabeHelper, StatusLineKeepsItsDuration)
{
    Helper.ZeigeStatusText(QStringLiteral("Tank leer"), 5);
    EXPECT_TRUE(SingleAusgabe->StatusText.isEmpty()) << "shown from the next tick";
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->StatusText, QStringLiteral("Tank leer"));
    // The tick above that first showed the text is not in the count: 5 s / 0.2 s = 25 further
    // ticks, the last of which clears the line.
    EXPECT_EQ(TicksBisAenderung(), 25) << "5 s of 200 ms ticks";
    EXPECT_TRUE(SingleAusgabe->StatusText.isEmpty());

    Helper.ZeigeStatusText(QStringLiteral("RennModus wählen"), -1);
    Helper.Aktualisieren();
    EXPECT_EQ(TicksBisAenderung(), 100) << "-1 stays until replaced";
    EXPECT_EQ(SingleAusgabe->StatusText, QStringLiteral("RennModus wählen"));

    Helper.ZeigeStatusText(QString(), 0);
    Helper.Aktualisieren();
    EXPECT_TRUE(SingleAusgabe->StatusText.isEmpty());
}

TEST_F(AusgabeHelper, NoticesOfOneTickAreShownOneAfterAnother)
{
    // Both boxes tell of a lost lap in the same tick, and the window sets its text meanwhile:
    // the first notice is shown for a second, then the second, then the window's text.
    const QString box0 = QStringLiteral("USB-Box SensorModul0: Antwort gestört, Spur 1");
    const QString box1 = QStringLiteral("USB-Box SensorModul1: Antwort gestört, Spur 2");
    // In ticks of this test: box0 appears on tick 1, box1 on tick 6, the window's text on tick 7,
    // and that one goes on tick 32. Its 5 s start when it appears, so waiting behind the notices
    // costs it nothing.
    Helper.ZeigeHinweis(box0, 20);
    Helper.ZeigeHinweis(box1, 20);
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->StatusText, box0);
    Helper.ZeigeStatusText(QStringLiteral("Tank leer"), 5);
    EXPECT_EQ(TicksBisAenderung(), 5) << "a second of 200 ms ticks";
    EXPECT_EQ(SingleAusgabe->StatusText, box1);
    EXPECT_EQ(TicksBisAenderung(), 1) << "the last notice is replaced as any text";
    EXPECT_EQ(SingleAusgabe->StatusText, QStringLiteral("Tank leer"));
    EXPECT_EQ(TicksBisAenderung(), 25) << "5 s";
}

TEST_F(AusgabeHelper, SecurityTimeMessageFollowsTheSettingsVersion)
{
    struct tFall
    {
        int Version;
        const char* Erwartet;
    };
    // With version 2 the driver's name replaces %Fahrer% in the message; with version 1 the name
    // is put in front and the placeholder stays as it is.
    for (const tFall& f :
         {tFall{2, "Sich.-Rundenzeit: Bernd"}, tFall{1, "BerndSich.-Rundenzeit: %Fahrer%"}}) {
        ExtendedKonfig->version = f.Version;
        TimerData->Slot[2].SicherheitsZeitVerletzt = 1;
        // This tick takes up the violation and clears its flag, so it is reported once. The text
        // is looked at one tick later, as a status text needs the next tick to appear.
        Helper.Aktualisieren();
        EXPECT_EQ(TimerData->Slot[2].SicherheitsZeitVerletzt, 0);
        Helper.Aktualisieren();
        EXPECT_EQ(SingleAusgabe->StatusText, QString::fromUtf8(f.Erwartet)) << f.Version;
    }
}

TEST_F(AusgabeHelper, PitLanePenaltyTextsCountDownAndEnd)
{
    tBoxenStrafe& b = Boxenstrafe(1);
    b.Aktiv = 1;
    // Laps left are BxgMussNachRunden less RundenSeitStrafe: 3 - 0 = 3, then 3 - 1 = 2. With one
    // left (3 - 2) the text turns into the call to the pit lane; after that Status picks it, 1 for
    // waiting and 2 for finished.
    b.BxgMussNachRunden = 3;
    struct tSchritt
    {
        qint16 RundenSeit;
        qint16 Status;
        QString Text;
    };
    const tSchritt folge[] = {
        {0, 0, QStringLiteral("Anna noch 3 Rd. Zeit")},
        {1, 0, QStringLiteral("Anna noch 2 Rd. Zeit")},
        {2, 0, QStringLiteral("Anna nun aber in die Boxengasse")},
        {2, 1, QStringLiteral("Anna Wartezeit abwarten")},
        {2, 2, QStringLiteral("Anna ist beendet")},
    };
    // The steps share one penalty record and run in order; the tick with Status 2 ends the penalty
    // and resets the record, so that step has to come last.
    for (const tSchritt& s : folge) {
        b.RundenSeitStrafe = s.RundenSeit;
        b.Status = s.Status;
        Helper.Aktualisieren();
        EXPECT_EQ(SingleAusgabe->StrafText[1], s.Text) << s.Text.toStdString();
    }
    // Served: the penalty is gone and its text stays 5 s.
    EXPECT_EQ(b.Aktiv, 0);
    EXPECT_EQ(b.Status, 0);
    EXPECT_EQ(b.RundenSeitStrafe, 0);
    int ticks = 0;
    // The limit of 100 keeps the loop from running forever if the text is never cleared; the count
    // below would then fail.
    while (!SingleAusgabe->StrafText[1].isEmpty() && ticks < 100) {
        Helper.Aktualisieren();
        ++ticks;
    }
    EXPECT_EQ(ticks, 25) << "5 s with the tick that ended the penalty";
    EXPECT_EQ(b.AnzeigeCountdown, -1);

    // A lap penalty shows its text while it runs; a time penalty's text takes precedence.
    TimerData->RundenStrafe[2].Aktiv = 1;
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->StrafText[2], QStringLiteral("Rundenstrafe Bernd"));
    // The lap penalty of slot 2 stays active, so both penalties now claim its one text.
    TimerData->ZeitStrafe[2].Aktiv = 1;
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->StrafText[2], QStringLiteral("Bernd hat eine Zeitstrafe erhalten"));
}

TEST_F(AusgabeHelper, RaceModeTextsAndTargets)
{
    struct tFall
    {
        const char* Name;
        quint8 RennStatus;
        quint8 Modus;
        qint32 Wert;   // TrZeitRunden, QualiZeit or ZielRunden
        qint32 Zeit;   // ZielZeit (s) in a race
        bool Sekunden; // QualiZeitSek
        const char* Text;
        const char* Art;
        qint32 Ziel;
        qint32 Limit;
    };
    // Minutes become seconds in the limit: 10 training minutes give 600 and 3 qualifying minutes
    // 180, while QualiZeitSek takes 90 as it is. A race takes laps and time independently, so
    // either, both or neither may be set.
    const tFall faelle[] = {
        {"free training", rnTraining, 0, 0, 0, false, "Freies Training", "Training", 0, 0},
        {"timed training", rnTraining, 1, 10, 0, false, "Zeit-Training: 10 Min.", "Training", 0,
         600},
        {"lap training", rnTraining, 2, 25, 0, false, "Runden-Training: 25 Rd.", "Training", 25, 0},
        {"one-lap qualifying", rnQualifying, 0, 0, 0, false, "Qualifikation 1-1", "Qualifikation",
         2, 0},
        {"qualifying minutes", rnQualifying, 1, 3, 0, false, "Quali nach Zeit: 3 Min.",
         "Qualifikation", 0, 180},
        {"qualifying seconds", rnQualifying, 1, 90, 0, true, "Quali nach Zeit: 90 Sek.",
         "Qualifikation", 0, 90},
        {"lap qualifying", rnQualifying, 2, 5, 0, false, "Quali nach Runden: 5 Rd.",
         "Qualifikation", 5, 0},
        {"race laps", rnRennen, 0, 20, 0, false, "Rennen: 20 Runden", "Rennen", 20, 0},
        {"race time", rnRennen, 0, 0, 300, false, "Rennen: 5 Min.", "Rennen", 0, 300},
        {"race both", rnRennen, 0, 20, 600, false, "Rennen: 20 Runden / 10 Min.", "Rennen", 20,
         600},
        {"race neither", rnRennen, 0, 0, 0, false, "Rennrunden und Rennzeit = 0", "Rennen", 0, 0},
    };
    for (const tFall& f : faelle) {
        tTimerData& td = *TimerData;
        td.RennStatus = f.RennStatus;
        td.TrModus = f.Modus;
        td.TrZeitRunden = f.Wert;
        td.QualiModus = f.Modus;
        td.QualiZeit = f.Wert;
        td.QualiRunden = f.Wert;
        // Filled only in a race, so the lap targets expected for training and qualifying have to
        // come from their own fields, which all get Wert above.
        td.ZielRunden = f.RennStatus == rnRennen ? f.Wert : 0;
        td.ZielZeit = f.Zeit;
        GlobalData->Session.QualiZeitSek = f.Sekunden;
        td.RundenStrafe[1].Aktiv = 1;
        Helper.RennModusTexte();
        EXPECT_EQ(SingleAusgabe->RennModusText, QString::fromUtf8(f.Text)) << f.Name;
        EXPECT_EQ(SingleAusgabe->RennArtText, QString::fromUtf8(f.Art)) << f.Name;
        EXPECT_EQ(SingleAusgabe->ZielRundenAnzeige, f.Ziel) << f.Name;
        EXPECT_EQ(SingleAusgabe->ZeitLimitSek, f.Limit) << f.Name;
    }
}

TEST_F(AusgabeHelper, RemainingLapsAndDisplayedTimes)
{
    tTimerData& td = *TimerData;
    td.RennUhr = 70000;
    td.Slot[1].Runde = 4;
    td.Slot[2].Runde = -1;
    td.ZielRunden = 10;

    td.RennStatus = rnRennen;
    SingleAusgabe->ZeitLimitSek = 300;
    // The race clock is in ms and the limit in s: 300 * 1000 - 70000 = 230000. Laps left are 10 -
    // 4 = 6; a slot at lap -1 gets -1, not 10 + 1 = 11.
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->RestRunden[1], 6);
    EXPECT_EQ(SingleAusgabe->RestRunden[2], -1) << "no lap yet";
    EXPECT_EQ(SingleAusgabe->Rennzeit, 230000) << "a race counts down";
    EXPECT_EQ(SingleAusgabe->RennzeitInvers, 70000);

    td.RennStatus = rnTraining;
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->RestRunden[1], -1) << "only in a race";
    EXPECT_EQ(SingleAusgabe->Rennzeit, 70000);
    EXPECT_EQ(SingleAusgabe->RennzeitInvers, 230000);

    // Without a limit there is nothing to count down from, so both values give the elapsed time
    // instead of 0 - 70000.
    SingleAusgabe->ZeitLimitSek = 0;
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->Rennzeit, 70000);
    EXPECT_EQ(SingleAusgabe->RennzeitInvers, 70000);
}

TEST_F(AusgabeHelper, PenaltyPointsEveryEleventhTick)
{
    int abfragen = 0;
    // The callback holds abfragen by reference while Helper outlives the test body, so no tick may
    // follow once the body has ended.
    Helper.StrafPunkteVonFahrer = [&](const QString& fahrer) {
        ++abfragen;
        return fahrer == QStringLiteral("Carla") ? 7 : 0;
    };
    // Helper is new in each test, so its tick count starts afresh: ten ticks ask nothing, and the
    // eleventh both asks and stores the points.
    for (int i = 0; i < 10; ++i)
        Helper.Aktualisieren();
    EXPECT_EQ(abfragen, 0);
    Helper.Aktualisieren();
    EXPECT_EQ(SingleAusgabe->StrafPunkte[3], 7);
    EXPECT_GT(abfragen, 0);
}

TEST_F(AusgabeHelper, GapsToLeaderAndCarAhead)
{
    tTimerData& td = *TimerData;
    td.RennStatus = rnRennen;
    // Anna leads with three laps at 10, 20 and 30 s; Bernd is on her lap, Carla a lap down.
    const qint32 anna[] = {10000, 20000, 30000};
    for (int i = 0; i < 3; ++i) {
        tSlotData& s = td.Slot[1];
        s.Runde = i + 1;
        s.GesamtZeit = anna[i];
        s.StartRennzeit = 1000;
        // NeueRunde gets just the slot number, so lap and total time must be in the slot first.
        // The lock lasts for one pass of the loop and is free again before SchreibeRunden.
        std::lock_guard sperre(*RealTimeCriticalSection);
        RoundDataHelper->NeueRunde(1);
    }
    const qint32 bernd[] = {11000, 22000, 33500};
    for (int i = 0; i < 3; ++i) {
        tSlotData& s = td.Slot[2];
        s.Runde = i + 1;
        s.GesamtZeit = bernd[i];
        std::lock_guard sperre(*RealTimeCriticalSection);
        RoundDataHelper->NeueRunde(2);
    }
    RoundDataHelper->SchreibeRunden();
    // Carla gets no recorded laps, only her current lap and total time. Her gaps compare that time
    // with the others' recorded second laps: 25000 - 20000 and 25000 - 22000.
    td.Slot[3].Runde = 2;
    td.Slot[3].GesamtZeit = 25000;

    // One slot per call: the leader first, then Bernd, then Carla.
    Helper.BerechneAbstaende();
    EXPECT_EQ(SingleAusgabe->AbstandZeitFuehrenden[1], 0);
    Helper.BerechneAbstaende();
    EXPECT_EQ(SingleAusgabe->AbstandZeitFuehrenden[2], 3500);
    EXPECT_EQ(SingleAusgabe->AbstandZeitVordermann[2], 3500);
    EXPECT_EQ(SingleAusgabe->AbstandRundeFuehrenden[2], 3500) << "same lap: the time gap";
    Helper.BerechneAbstaende();
    EXPECT_EQ(SingleAusgabe->AbstandZeitFuehrenden[3], 5000) << "Anna passed lap 2 at 20 s";
    EXPECT_EQ(SingleAusgabe->AbstandZeitVordermann[3], 3000) << "Bernd passed lap 2 at 22 s";
    // This field holds two kinds of value: a time gap in ms on the same lap, otherwise the lap
    // difference as a negative number, here 2 - 3 = -1.
    EXPECT_EQ(SingleAusgabe->AbstandRundeFuehrenden[3], -1);
    EXPECT_EQ(SingleAusgabe->AbstandRundeVordermann[3], -1);

    td.RennStatus = rnTraining;
    Helper.BerechneAbstaende();
    EXPECT_EQ(SingleAusgabe->AbstandZeitFuehrenden[3], 0) << "no gaps outside a race";
    EXPECT_EQ(SingleAusgabe->AbstandRundeVordermann[3], 0);
}
