/*
 * Checks what the audio manager decides to play or say, and when. Each test sets the shared race
 * state in TimerData and SingleAusgabe, calls the manager directly, and reads the outcome from the
 * recording player and speaker, the queue or the reporter's due time. That state and the
 * recorders' lists carry over from step to step within a test, so the order of the assignments and
 * calls matters. Playing an event picks a candidate from its items, while queued entries wait
 * until ProcessQueue takes them.
 */
#include "SoundTestUmgebung.h"

#include "core/ULkTimerData.h"

#include <QCoreApplication>

namespace {

class AudioManagerTest : public SoundUmgebung
{
protected:
    // Status 2 is a race, and slot 1 is put in first place. Lap and clock are not touched, so a
    // test sets them itself or keeps the earlier values.
    void Rennen(int zielRunden, int zeitLimitSek)
    {
        TimerData->RennStatus = 2;
        SingleAusgabe->ZielRundenAnzeige = zielRunden;
        SingleAusgabe->ZeitLimitSek = zeitLimitSek;
        TimerData->Reihenfolge[1] = 1;
    }

    QStringList GespieltUndGesagt() const
    {
        QStringList r = Player.GespieltKopie();
        r << Sprache.Texte();
        return r;
    }

    // The queued events in order, emptying the queue.
    std::vector<int> Warteschlange()
    {
        // Only the event numbers are kept; the driver of each entry is dropped.
        std::vector<int> r;
        tAudioQueueEintrag e;
        while (Manager->NextEvent(e))
            r.push_back(e.Event);
        return r;
    }
};

} // namespace

TEST_F(AudioManagerTest, QueueKeepsTheLastFortyAndDrainsElevenPerCall)
{
    // One more than the queue holds: event 1, the oldest, is pushed out and 2 to 41 remain.
    for (int i = 1; i <= 41; ++i)
        Manager->AddEvent(quint8(i), 0);
    std::vector<int> erwartet;
    for (int i = 2; i <= 41; ++i)
        erwartet.push_back(i);
    EXPECT_EQ(Warteschlange(), erwartet);

    // 15 entries of a race: two calls, no reporter in either.
    Fahrer(2);
    Rennen(0, 0);
    // The race is far enough along for the reporter to speak. A due time of 0 after the second
    // call therefore comes from the draining and not from the race state: 15 entries leave 4, then
    // 0, and only the third call finds the queue empty at its start.
    TimerData->RennUhr = 60000;
    TimerData->Jetzt = 60000;
    TimerData->RealTimeStatus = 1;
    for (int i = 0; i < 15; ++i)
        Manager->AddEvent(12, 1); // no items
    Manager->ProcessQueue(true);
    EXPECT_EQ(TimerData->AudioQueue.Anzahl(), 4);
    Manager->ProcessQueue(true);
    EXPECT_EQ(TimerData->AudioQueue.Anzahl(), 0);
    EXPECT_EQ(Manager->ReporterFaellig(), 0) << "reporter consulted in a call that drained";
    Manager->ProcessQueue(true);
    EXPECT_GT(Manager->ReporterFaellig(), 0);
}

TEST_F(AudioManagerTest, RaceEndAnnouncementsFireOncePerRace)
{
    Rennen(10, 0);
    const struct
    {
        int runde;
        std::vector<int> events;
    } ticks[] = {{4, {}}, {5, {6}}, {5, {}}, {6, {}}, {8, {7}}, {9, {8}}, {9, {}}, {10, {}}};
    // With 10 laps, event 6 comes at lap 5, event 7 at lap 8 and event 8 at lap 9. Repeating laps
    // 5 and 9 shows that each is announced once.
    for (const auto& t : ticks) {
        TimerData->Slot[1].Runde = t.runde;
        Manager->CheckRennende();
        EXPECT_EQ(Warteschlange(), t.events) << "Runde " << t.runde;
    }
    // After the reset the race jumps straight to lap 9 and only event 8 comes: lap announcements
    // that were passed over are not made up. The time announcements below differ, since both come
    // at once.
    Manager->ResetFlags();
    TimerData->Slot[1].Runde = 9;
    Manager->CheckRennende();
    EXPECT_EQ(Warteschlange(), std::vector<int>{8});

    // A time race of 20 s: one minute and thirty seconds at the first call, then nothing.
    Manager->ResetFlags();
    Rennen(0, 20);
    Manager->CheckRennende();
    Manager->CheckRennende();
    EXPECT_EQ(Warteschlange(), (std::vector<int>{4, 5}));

    // The flags are reset again so that the silence is due to the status and not to announcements
    // already made.
    TimerData->RennStatus = 0; // training: nothing
    Manager->ResetFlags();
    Manager->CheckRennende();
    EXPECT_EQ(Warteschlange(), std::vector<int>{});
}

TEST_F(AudioManagerTest, ActivationWindows)
{
    Fahrer(1);
    LegeSoundAn(QStringLiteral("a.wav"));
    TAudioEventItem& e = LeeresEvent(12);
    TAudioItem* item = Sounditem(e, QStringLiteral("a.wav"));
    item->cbImmerAktiviert = false;
    const struct
    {
        const char* name;
        int zielRunden, zeitLimitSek, runde, rennUhr;
        std::function<void(TAudioItem&)> setze;
        bool spielt;
    } faelle[] = {
        {"3 vor Ziel, Runde 16", 20, 0, 16, 0,
         [](TAudioItem& i) {
             // With 20 laps to go, lap 16 leaves 4 and is too early, while lap 17 leaves 3 and
             // plays.
             i.rbRundenVonStart = false, i.rbRundenVorZiel = true, i.Value[2] = 3;
         },
         false},
        {"3 vor Ziel, Runde 17", 20, 0, 17, 0,
         [](TAudioItem& i) {
             i.rbRundenVonStart = false, i.rbRundenVorZiel = true, i.Value[2] = 3;
         },
         true},
        {"bis Runde 5", 20, 0, 5, 0, [](TAudioItem& i) { i.Value[1] = 5; }, true},
        {"bis Runde 5, Runde 6", 20, 0, 6, 0, [](TAudioItem& i) { i.Value[1] = 5; }, false},
        {"Zeitfenster 10..20 s vor Ende", 0, 60, 0, 35000,
         [](TAudioItem& i) {
             // The results fit an upper edge that lies Value[8] before the end: 60 - 20 = 40 s of
             // elapsed time, so 35 s plays and 41 s does not.
             i.rbZeitVonStart = false, i.rbZeitZwischen = true, i.Value[7] = 10, i.Value[8] = 20;
         },
         true},
        {"Zeitfenster, zu spaet", 0, 60, 0, 41000,
         [](TAudioItem& i) {
             i.rbZeitVonStart = false, i.rbZeitZwischen = true, i.Value[7] = 10, i.Value[8] = 20;
         },
         false},
        {"Runden und Zeit: kein Fenster", 20, 60, 1, 0, [](TAudioItem& i) { i.Value[1] = 5; },
         false},
        {"Runden und Zeit: Prozent", 20, 60, 1, 0,
         [](TAudioItem& i) { i.rbProzentAus = false, i.rbProzVonStart = true, i.Value[9] = 10; },
         true},
        {"Prozent nach Zeit ueber dem Fenster", 20, 60, 1, 30000,
         [](TAudioItem& i) { i.rbProzentAus = false, i.rbProzVonStart = true, i.Value[9] = 10; },
         false},
        {"nur Training", 20, 0, 1, 0,
         [](TAudioItem& i) { i.cbImmerAktiviert = true, i.cbRennModus = 1; }, false},
    };
    // When both a lap and a time limit are set, lap windows do not apply and only percentages
    // count. Lap 1 of 20 is 5 % and fits the 10 % window, but 30 s of 60 s is 50 % and does not,
    // even though the lap is unchanged. In the last row the race mode overrules cbImmerAktiviert.
    for (const auto& f : faelle) {
        *item = TAudioItem();
        // The item is overwritten in place, so the event keeps it and no setting of the previous
        // row remains. The row's own changes come last because one of them turns cbImmerAktiviert
        // back on.
        item->SoundFile = QStringLiteral("a.wav");
        item->cbImmerAktiviert = false;
        f.setze(*item);
        Rennen(f.zielRunden, f.zeitLimitSek);
        TimerData->Slot[1].Runde = f.runde;
        TimerData->RennUhr = f.rennUhr;
        // The player's list grows over all rows, so only the increase tells whether this one
        // played.
        const qsizetype vorher = Player.GespieltKopie().size();
        Manager->PlayEvent(12, 1);
        EXPECT_EQ(Player.GespieltKopie().size() > vorher, f.spielt) << f.name;
    }
}

// In timed training the kernel counts the clock down: the windows still see the time since
// the start.
TEST_F(AudioManagerTest, CountdownClockGivesElapsedTime)
{
    Fahrer(1);
    TAudioEventItem& e = LeeresEvent(12);
    TAudioItem* item = Sprachitem(e, QStringLiteral("gleich vorbei"));
    item->cbImmerAktiviert = false;
    item->rbZeitVonStart = false;
    item->rbZeitVorZiel = true;
    item->Value[6] = 10;
    TimerData->RennStatus = 0;
    SingleAusgabe->ZeitLimitSek = 120;
    // 120 - 100 = 20 s have passed and 100 s are left, outside the last 10 s. At 5000 only 5 s are
    // left and the text is spoken. Taken as elapsed time, the two values would leave 20 s and 115
    // s, and nothing would be said.
    TimerData->RennUhr = 100000; // 20 s after the start
    Manager->PlayEvent(12, 1);
    TimerData->RennUhr = 5000; // 115 s after the start
    Manager->PlayEvent(12, 1);
    EXPECT_EQ(Sprache.Texte(), QStringList{QStringLiteral("gleich vorbei")});
}

TEST_F(AudioManagerTest, ChoiceRules)
{
    Fahrer(2);
    LegeSoundAn(QStringLiteral("A.wav"));
    TAudioEventItem& e = LeeresEvent(12);
    Sounditem(e, QStringLiteral("A.wav"));
    Sprachitem(e, QStringLiteral("B"));
    Sprachitem(e, QStringLiteral("C"));
    Sprachitem(e, QStringLiteral("%fahrer3% nicht dabei")); // needs three drivers
    Sounditem(e, QStringLiteral("fehlt.wav"));              // missing: never a candidate
    e.rbZufall = false;
    e.rbAbwechselnd = true;
    // C (the second speech candidate), A, B.
    for (int i = 0; i < 3; ++i)
        Manager->PlayEvent(12, 1);
    EXPECT_EQ(Player.GespieltKopie(), QStringList{QStringLiteral("A.wav")});
    EXPECT_EQ(Sprache.Texte(), (QStringList{QStringLiteral("C"), QStringLiteral("B")}));

    // Random: the random source picks among the three candidates.
    e.rbAbwechselnd = false;
    e.rbZufall = true;
    int bereich = 0;
    // Returning b - 1 picks the last candidate, C. A range of 3 shows that the text needing a
    // third driver and the missing file were left out before the draw. The manager keeps this
    // function, so bereich must live as long as events are played.
    Manager->SetzeZufall([&bereich](int b) {
        bereich = b;
        return b - 1;
    });
    Manager->PlayEvent(12, 1);
    EXPECT_EQ(bereich, 3);
    EXPECT_EQ(Sprache.Texte().back(), QStringLiteral("C"));

    // Priority stops what plays first.
    e.cbVorrang = true;
    Manager->PlayEvent(12, 1);
    // A count of exactly 1 also shows that the plays without priority stopped nothing.
    EXPECT_EQ(Sprache.Stopps.load(), 1);
}

TEST_F(AudioManagerTest, LevelsAndSpecialEvents)
{
    Fahrer(2);
    // Emptied first, because the global defaults would otherwise answer for driver 2.
    LeeresEvent(12);
    EXPECT_FALSE(Manager->EventHatItems(2, 12));
    Sprachitem(*FahrzeugData[2].AudioItems->FindByNumber(28), QStringLiteral("Wagen"));
    EXPECT_TRUE(Manager->EventHatItems(2, 28));
    EXPECT_EQ(Manager->FindEventItems(2, 28), FahrzeugData[2].AudioItems->FindByNumber(28));
    // The search goes from the driver's own level to the vehicle's and then to the global one.
    // Driver 1 has no items of his own for event 28 and falls back to the global event; driver 2
    // gets the vehicle's until his own exist.
    EXPECT_EQ(Manager->FindEventItems(1, 28), AudioEventItems->FindByNumber(28));
    Sprachitem(*FahrerData[2].AudioItems->FindByNumber(28), QStringLiteral("Fahrer"));
    EXPECT_EQ(Manager->FindEventItems(2, 28), FahrerData[2].AudioItems->FindByNumber(28));
    Manager->PlayEvent(28, 2);
    EXPECT_EQ(Sprache.Texte(), QStringList{QStringLiteral("Fahrer")});

    // Number 7 produces no text; only number 3 does. Together with "Fahrer" that makes the two
    // texts counted below.
    Manager->PlayEvent(88, 7);
    Manager->PlayEvent(88, 3);
    EXPECT_EQ(Sprache.Texte().back(), QStringLiteral("Fahrzeug 3 nicht angemeldet"));
    EXPECT_EQ(Sprache.Texte().size(), 2);

    Manager->PlayEventByName(QStringLiteral("rennen ENDE"));
    EXPECT_EQ(Sprache.Texte().back(), QStringLiteral("Das Rennen ist beendet"));

    // A stop entry stops the event's sounds.
    LegeSoundAn(QStringLiteral("LwAuftanken.wav"));
    Manager->PlayEvent(31, 1);
    // Stop entries go through the queue as well, so the sound is stopped only by the ProcessQueue
    // call.
    Manager->AddStopEvent(31, 1);
    Manager->ProcessQueue(false);
    EXPECT_EQ(Tools->AnzahlSounds(), 0);

    // Events the kernel wants at once are played on the window thread.
    Manager->SofortAusKernel(60, 0);
    Manager->SofortAusKernel(59, 0);
    // SofortAusKernel only hands the events over; they are played when the event loop runs, in the
    // order they were requested.
    QCoreApplication::processEvents();
    EXPECT_EQ(Sprache.Texte().mid(Sprache.Texte().size() - 2),
              (QStringList{QStringLiteral("Das Rennen ist beendet"),
                           QStringLiteral("Das Rennen geht weiter")}));
}

TEST_F(AudioManagerTest, ReporterSpeaksAtRandomIntervals)
{
    Fahrer(2);
    Rennen(100, 0);
    TimerData->RealTimeStatus = 1;
    TimerData->Slot[1].Runde = 70;
    SingleAusgabe->RestRunden[1] = 30;
    TimerData->Reihenfolge[2] = 2;
    // Two clocks are involved: RennUhr must reach 15000 before the reporter speaks at all, and
    // Jetzt is the base for his next due time.
    TimerData->RennUhr = 14999;
    TimerData->Jetzt = 100000;
    Manager->CheckReporter();
    EXPECT_EQ(Manager->ReporterFaellig(), 0);
    EXPECT_TRUE(Sprache.Texte().isEmpty());

    Manager->SetzeZufall({}); // the real random source
    TimerData->RennUhr = 15000;
    Manager->CheckReporter();
    // The next turn is due 10 s to just under 20 s after Jetzt, which matches the default
    // MinTimeRep of 10 and MaxTimeRep of 20. Only a range can be checked with the real random
    // source.
    EXPECT_GE(Manager->ReporterFaellig(), 110000);
    EXPECT_LE(Manager->ReporterFaellig(), 119999);
    // One text whose window fits 70 % of the race.
    EXPECT_EQ(Sprache.Texte().size(), 1);
    const qint64 faellig = Manager->ReporterFaellig();
    // Earlier than the earliest possible due time of 110000, so this call must leave the schedule
    // alone whatever was drawn.
    TimerData->Jetzt = 105000;
    Manager->CheckReporter();
    EXPECT_EQ(Manager->ReporterFaellig(), faellig) << "not due yet";
}
