// Records, fastest lap of the session, difference to the best lap and the running order.
#include "KernelTest.h"

#include "devices/URealTimeRekorde.h"

namespace {

// Calls the record, fastest-lap, difference, best-lap and running-order calculations directly:
// each test writes lap values into the slots, runs one function and compares what it left behind.
// No passes are simulated, so a test must itself set the fields its function reads. Results show
// up in the shared TimerData, in the slot data, in the sounds recorded by Umgebung and in the
// script event queue. Sounds and events pile up, so tests that count them clear or drain them
// first.
class KernelRecords : public KernelTest
{
protected:
    // Analogue track, drivers in slots 1..3, every record of every slot at 5000 ms.
    void SetUp() override
    {
        KernelTest::SetUp();
        Bahn(0, 3, 1000);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Fahrer(3, 3, QStringLiteral("Cleo"));
        Sitzung(rnTraining);
        TimerData->Bahnrekord = 5000;
        // Records fall only to a strictly smaller time, so with everything at 5000 a lap of 4999
        // beats them all and one of 5000 beats none.
        for (int s = 1; s <= 3; ++s) {
            tRundenrekord& r = Slot(s).Rekorde;
            r.PersRundenrekord = r.FahrzeugRekordAbsolut = r.PersRundenrekordFz = 5000;
            r.Slotrekord = r.PersSlotrekord = r.PersSlotrekordFz = 5000;
        }
    }
};

} // namespace

// Which record sound is queued for a lap, by the records it beats and the sounds that have
// items. At most one per lap, in the order of the checks.
TEST_F(KernelRecords, OneRecordSoundPerLap)
{
    struct Fall
    {
        const char* Name;
        qint32 Rundenzeit;
        qint32 Bahnrekord, PersRekord, Slotrekord;
        qint32 Andere; // car, car-personal and personal slot records
        // Sound numbers that Umgebung reports as having no items; the check then moves on to the
        // next record that was beaten.
        std::set<int> OhneItems;
        int Audio; // 0 = none
        // Unlike the sound, several events can come from one lap: 9 for the track record, 7 for
        // the personal one, 8 for the slot record, in this order. A car record alone gives a sound
        // but no event.
        std::vector<quint8> Events;
    };
    // The second row differs from the first only in the missing items for 10: the sound drops to
    // 11, while the events stay 9, 7, 8. In the third row 5000 only equals the track record but is
    // below the 6000 of the personal and slot records, hence 11 with events 7 and 8.
    const Fall faelle[] = {
        {"beats everything: track record", 4000, 5000, 5000, 5000, 5000, {}, 10, {9, 7, 8}},
        {"track record without items: personal", 4000, 5000, 5000, 5000, 5000, {10}, 11, {9, 7, 8}},
        {"equal to the track record is no record", 5000, 5000, 6000, 6000, 5000, {}, 11, {7, 8}},
        {"only the car's own record", 4500, 4000, 4000, 4000, 5000, {}, 83, {}},
        {"only the slot record", 4500, 4000, 4000, 5000, 4000, {}, 15, {8}},
        {"at the security time: nothing", 1000, 5000, 5000, 5000, 5000, {}, 0, {}},
        {"nothing beaten", 6000, 5000, 5000, 5000, 5000, {}, 0, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        Neu();
        Umgebung.OhneItems = f.OhneItems;
        TimerData->Bahnrekord = f.Bahnrekord;
        tRundenrekord& r = Slot(1).Rekorde;
        r.PersRundenrekord = f.PersRekord;
        r.Slotrekord = f.Slotrekord;
        r.FahrzeugRekordAbsolut = r.PersRundenrekordFz = r.PersSlotrekord = r.PersSlotrekordFz =
            f.Andere;
        // Drains what the setup queued, so that the events read below come from PruefeRekorde
        // alone.
        HoleScriptEvents();
        Slot(1).Rundenzeit = f.Rundenzeit;
        // The return value tells whether a record sound was queued, not whether a record was
        // beaten.
        const bool gemeldet = PruefeRekorde(1);
        EXPECT_EQ(gemeldet, f.Audio != 0);
        if (f.Audio) {
            ASSERT_EQ(Umgebung.Audios.size(), 1u);
            EXPECT_EQ(Umgebung.Audios[0].Event, f.Audio);
        } else {
            EXPECT_TRUE(Umgebung.Audios.empty());
        }
        std::vector<quint8> events;
        for (const tScriptEvent& e : HoleScriptEvents())
            events.push_back(e.Event);
        EXPECT_EQ(events, f.Events);
    }
}

TEST_F(KernelRecords, RecordHolderAndDatesAreStored)
{
    // The picture is copied along with the record, so it has to be in place before the check.
    FahrerData[2].Bild = QStringLiteral("bert.jpg");
    Slot(2).Rundenzeit = 4200;
    PruefeRekorde(2);
    EXPECT_EQ(TimerData->Bahnrekord, 4200);
    EXPECT_EQ(TimerData->BahnrekordFahrer, QStringLiteral("Bert"));
    EXPECT_EQ(TimerData->BahnrekordFahrzeug, QStringLiteral("Berts Wagen"));
    EXPECT_EQ(TimerData->BahnrekordFahrerBild, QStringLiteral("bert.jpg"));
    EXPECT_EQ(TimerData->BahnrekordFahrerID, 2);
    const tRundenrekord& r = Slot(2).Rekorde;
    EXPECT_EQ(r.Speichern, 1);
    EXPECT_EQ(r.SpeicherZeit, 4200);
    EXPECT_EQ(r.PersRundenrekord, 4200);
    EXPECT_EQ(r.PersRundenrekordDatum, QStringLiteral("01.02.2024"));
    EXPECT_EQ(r.FahrzeugRekordAbsolutFahrer, QStringLiteral("Bert"));
    EXPECT_EQ(r.SlotrekordFahrzeug, QStringLiteral("Berts Wagen"));
    EXPECT_EQ(r.PersSlotrekordFz, 4200);
    // Slot records belong to analogue tracks only.
    TimerData->CourseTyp = 1;
    // 4100 is below the slot record of 5000 too, so only the course type keeps that one unchanged;
    // the personal record still falls.
    Slot(3).Rundenzeit = 4100;
    PruefeRekorde(3);
    EXPECT_EQ(Slot(3).Rekorde.Slotrekord, 5000);
    EXPECT_EQ(Slot(3).Rekorde.PersRundenrekord, 4100);
}

TEST_F(KernelRecords, FastestLapOfTheSession)
{
    struct Schritt
    {
        const char* Name;
        int Slot;
        qint32 Bestzeit; // the slot's new fastest lap
        int Halter;
        int Audio; // 13 "Neue schnellste Runde" or 14 "Schnellste Runde von allen"
    };
    // The steps build on each other, as the slots keep their times. In the fourth, slot 3 ties
    // slot 2 at 4700: it gets sound 14 although the holder does not change, so 14 does not imply a
    // new holder.
    const Schritt schritte[] = {
        {"alone: no other time to beat", 1, 4800, 1, 13},
        {"slower than slot 1", 2, 4900, 1, 13},
        {"fastest of all", 2, 4700, 2, 14},
        {"equal time: the holder stays", 3, 4700, 2, 14},
        {"slot 1 takes it back", 1, 4600, 1, 14},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.Name);
        Umgebung.Audios.clear();
        Slot(s.Slot).SchnellsteRunde = s.Bestzeit;
        PruefeSchnellsteRunde(s.Slot, false);
        EXPECT_EQ(TimerData->SchnellsteRundeSlot, s.Halter);
        ASSERT_EQ(Umgebung.Audios.size(), 1u);
        EXPECT_EQ(Umgebung.Audios[0].Event, s.Audio);
    }
    // Without items for 14 the plain sound is queued; after a record sound none.
    Umgebung.Audios.clear();
    Umgebung.OhneItems = {14};
    PruefeSchnellsteRunde(1, false);
    // The second argument says that a record sound was already queued for this lap. This call must
    // add nothing, which leaves the one sound of the call before.
    PruefeSchnellsteRunde(1, true);
    ASSERT_EQ(Umgebung.Audios.size(), 1u);
    EXPECT_EQ(Umgebung.Audios[0].Event, 13);

    // A slot without a driver is not compared.
    FahrerData[1].FahrerName.clear();
    // Slot 1 still has 4600 against slot 2's 4700, but without a driver name it drops out and slot
    // 2 becomes the holder. Passing true silences only the sound; the holder is still updated.
    PruefeSchnellsteRunde(2, true);
    EXPECT_EQ(TimerData->SchnellsteRundeSlot, 2);
}

TEST_F(KernelRecords, DifferenceToTheBestLapOnlyWhenAsked)
{
    Slot(1).SchnellsteRunde = 4800;
    Slot(2).SchnellsteRunde = 4500;
    BerechneDiffBesteRunde();
    // MaxInt stands for "no difference": here because the calculation is switched off, further
    // down for slot 3 because it has no lap time.
    EXPECT_EQ(Slot(1).DiffBesteRunde, MaxInt);
    TimerData->RundenDifferenzenAktiv = 1;
    BerechneDiffBesteRunde();
    EXPECT_EQ(Slot(1).DiffBesteRunde, 300);
    EXPECT_EQ(Slot(2).DiffBesteRunde, 0);
    EXPECT_EQ(Slot(3).DiffBesteRunde, MaxInt);
}

TEST_F(KernelRecords, BestLapsEqualTimesGoBehind)
{
    tSlotData& s = Slot(1);
    const qint32 runden[] = {5000, 4000, 5000, 4500};
    for (int i = 0; i < 4; ++i) {
        // The lap number is stored with the time, so both fields must be set before the call.
        s.Runde = i + 1;
        s.Rundenzeit = runden[i];
        TrageBesteRundeEin(1);
    }
    // After three laps the list is 4000, 5000 (lap 1), 5000 (lap 3); the 4500 of lap 4 then moves
    // both 5000s down one place. Unused entries stay at -1.
    const qint32 zeiten[] = {4000, 4500, 5000, 5000, -1};
    const qint32 nummern[] = {2, 4, 1, 3, -1};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(s.BesteRunden[n], zeiten[n - 1]) << n;
        EXPECT_EQ(s.BesteRundenNr[n], nummern[n - 1]) << n;
    }
}

TEST_F(KernelRecords, RunningOrder)
{
    struct SlotWerte
    {
        // -1 = not started, 0 = first pass made but no lap completed.
        qint32 Runde;
        qint16 LetzteStation;
        qint32 GesamtZeit;
        qint32 Zwischenzeit; // of LetzteStation
        qint32 SchnellsteRunde;
    };
    struct Fall
    {
        const char* Name;
        quint8 RennStatus;
        SlotWerte Werte[3];
        qint16 Reihenfolge[3];
    };
    // In the same-station case slot 2 leads with 15500 + 2400 = 17900 against 18000 for slots 1
    // and 3, whose tie keeps the slot order. In the unsigned case -2 reads as 4294967294 and
    // therefore sorts behind 2000000000.
    const Fall faelle[] = {
        {"training: by fastest lap, none counts last",
         rnTraining,
         {{3, 0, 0, 0, -1}, {3, 0, 0, 0, 4500}, {3, 0, 0, 0, 4200}},
         {3, 2, 1}},
        {"training: ties keep the slot order",
         rnTraining,
         {{3, 0, 0, 0, -1}, {3, 0, 0, 0, -1}, {3, 0, 0, 0, -1}},
         {1, 2, 3}},
        {"race: more laps first, not started last",
         rnRennen,
         {{-1, 0, 0, 0, 0}, {4, 0, 20000, 0, 0}, {5, 0, 21000, 0, 0}},
         {3, 2, 1}},
        {"race: same lap, station 2 ahead of station 1 whatever the times",
         rnRennen,
         {{4, 1, 15000, 900, 0}, {4, 2, 19000, 2500, 0}, {4, 0, 14000, 0, 0}},
         {2, 1, 3}},
        {"race: same station, total plus intermediate time",
         rnRennen,
         {{4, 2, 15000, 3000, 0}, {4, 2, 15500, 2400, 0}, {4, 2, 15000, 3000, 0}},
         {2, 1, 3}},
        {"race: total time compared unsigned",
         rnRennen,
         {{4, 0, -2, 0, 0}, {4, 0, 2000000000, 0, 0}, {4, 0, 10, 0, 0}},
         {3, 2, 1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TimerData->RennStatus = f.RennStatus;
        for (int s = 1; s <= 3; ++s) {
            const SlotWerte& w = f.Werte[s - 1];
            tSlotData& sl = Slot(s);
            sl.Runde = w.Runde;
            sl.LetzteStation = w.LetzteStation;
            sl.GesamtZeit = w.GesamtZeit;
            if (w.LetzteStation >= 1)
                sl.Zwischenzeit[w.LetzteStation] = w.Zwischenzeit;
            sl.SchnellsteRunde = w.SchnellsteRunde;
        }
        BerechnePositionen();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(TimerData->Reihenfolge[i], f.Reihenfolge[i - 1]) << "place " << i;
            // Position is the inverse of Reihenfolge: one gives the place of a slot, the other the
            // slot at a place, and both must agree.
            EXPECT_EQ(Slot(f.Reihenfolge[i - 1]).Position, i);
        }
        // Only three slots are in use; the entries behind them keep their own number.
        EXPECT_EQ(TimerData->Reihenfolge[8], 8);
    }
}
