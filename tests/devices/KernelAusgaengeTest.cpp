// Output switching: minimum on-times, blinking, inversion, pulses, per-car rules, the whole
// image and the track power outputs.
#include "KernelTest.h"

namespace {

class KernelOutputs : public KernelTest
{
protected:
    TDevice* Dev = nullptr;

    void SetUp() override
    {
        KernelTest::SetUp();
        Bahn(0, 2);
        Fahrer(1, 1, QStringLiteral("Anna"));
        Fahrer(2, 2, QStringLiteral("Bert"));
        Dev = Geraet(dtSensorModul16A);
    }

    tSchaltRegel& Regel(int ausgang, int slotID, int funktion, qint32 ausg1 = 0, qint32 ausg0 = 0,
                        qint32 ausgZeit = 0, bool invertiert = false)
    {
        tSchaltRegel& r = Dev->Schaltregel[ausgang][slotID][funktion];
        r.Aktiv = true;
        r.Ausg1 = ausg1;
        r.Ausg0 = ausg0;
        r.AusgZeit = ausgZeit;
        r.Invertierung = invertiert;
        return r;
    }

    // The output step at `zeit`; returns the sent image as outputs 1..16 in bits 0..15.
    int Schritt(qint32 zeit)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Jetzt = zeit;
        AktualisiereAusgaenge(*Dev);
        const auto bild = RTLeseAusgaenge(*Dev);
        return bild[0] | (bild[1] << 8);
    }
};

} // namespace

TEST_F(KernelOutputs, RuleTimingTable)
{
    // Output 1: winner, minimum on-time 0.5 s, pulsed at 1000.
    Regel(1, 0, afSiegerImZiel, 0, 0, 5);
    // Output 2: fastest lap of car 1 without minimum on-time, pulsed at 1000.
    Regel(2, 1, afSchnellsteRunde);
    // Output 3: pause, blinking 500 ms on / 500 ms off, switched on at 1000.
    Regel(3, 0, afPause, 50, 50);
    // Output 4: chaos, only an on time given: stays dark while switched.
    Regel(4, 0, afChaos, 50, 0);
    // Output 5: two rules, one inverted: the output is inverted as a whole.
    Regel(5, 0, afAbbruch);
    Regel(5, 0, afStartknopfSimulation, 0, 0, 0, true);
    // Output 6: tank empty of car 2 (slot 2).
    Regel(6, 2, afTankLeer);
    // Output 9: steady, on the second image byte.
    Regel(9, 0, afFahrtrichtung);
    Sitzung(rnTraining);

    EXPECT_EQ(Schritt(500), 1 << 4) << "only the inverted output is on";
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        PulseAusgangsFunktion(afSiegerImZiel, 0);
        PulseAusgangsFunktion(afSchnellsteRunde, 1);
        SchalteAusgangsFunktion(afPause, 0, true);
        SchalteAusgangsFunktion(afChaos, 0, true);
        SchalteAusgangsFunktion(afFahrtrichtung, 0, true);
    }
    struct Fall
    {
        const char* Name;
        qint32 Zeit;
        int Bild;
    };
    const int aus5 = 1 << 4, an1 = 1, an3 = 1 << 2, an9 = 1 << 8;
    const Fall faelle[] = {
        {"all started", 1000, an1 | an3 | aus5 | an9},
        {"blink on phase, minimum on-time holds", 1499, an1 | an3 | aus5 | an9},
        {"minimum on-time over, blink off phase", 1500, aus5 | an9},
        {"blink off phase", 1999, aus5 | an9},
        {"blink on again", 2000, an3 | aus5 | an9},
        {"blink on phase", 2499, an3 | aus5 | an9},
        {"blink off phase", 2500, aus5 | an9},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(Schritt(f.Zeit), f.Bild);
    }

    {
        std::lock_guard lock(*RealTimeCriticalSection);
        SchalteAusgangsFunktion(afAbbruch, 0, true); // the non-inverted rule lights: inverted off
        SchalteAusgangsFunktion(afPause, 0, false);
        Slot(2).SlotID = 0; // a slot without code switches nothing
        SchalteAusgangsFunktion(afTankLeer, 2, true);
    }
    EXPECT_EQ(Schritt(3000), an9);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        Slot(2).SlotID = 2;
        SchalteAusgangsFunktion(afTankLeer, 2, true);
    }
    EXPECT_EQ(Schritt(3100), an9 | (1 << 5));
}

// A pulse re-arms its timers: a second pulse long after the first gets its full minimum time.
TEST_F(KernelOutputs, SecondPulseGetsFullMinimumTime)
{
    Regel(1, 1, afNeuerRundenrekord, 0, 0, 3);
    Sitzung(rnTraining);
    for (qint32 start : {1000, 9000}) {
        SCOPED_TRACE(start);
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->Jetzt = start;
            PulseAusgangsFunktion(afNeuerRundenrekord, 1);
        }
        EXPECT_EQ(Schritt(start), 1);
        EXPECT_EQ(Schritt(start + 299), 1);
        EXPECT_EQ(Schritt(start + 300), 0);
    }
}

TEST_F(KernelOutputs, AddOnBlinkingJoinsTheImage)
{
    Regel(1, 0, afFahrtrichtung);
    Liste.BaueSchaltTabellen();
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        SchalteAusgangsFunktion(afFahrtrichtung, 0, true);
        Dev->SetBlinkAusgang(7, 200, 300); // bit 7 = output 8
    }
    EXPECT_EQ(Schritt(1000), 1 | 0x80) << "an add-on blink output starts on";
    EXPECT_EQ(Schritt(1199), 1 | 0x80);
    EXPECT_EQ(Schritt(1200), 1);
    EXPECT_EQ(Schritt(1499), 1);
    EXPECT_EQ(Schritt(1500), 1 | 0x80);
}

// Track power: function 26 per car and 11 for the whole track, from the slot and race states.
TEST_F(KernelOutputs, TrackPower)
{
    Regel(1, 1, afSlotAbschaltung);
    Regel(2, 2, afSlotAbschaltung);
    Regel(3, 0, afBahnAbschaltung);
    Sitzung(rnRennen);

    struct Fall
    {
        const char* Name;
        quint8 RennPause, NachlaufAktiv, AbschaltungImNachlauf, LetzteRundeZuEnde;
        quint8 Gestoppt1, LetzteRundeErlaubt2, PowerOnSlots;
        int Bild; // outputs 1..3
    };
    const Fall faelle[] = {
        {"running", 0, 0, 0, 0, 0, 0, 0, 0b000},
        {"last lap allowed keeps its state", 0, 1, 0, 1, 0, 1, 0, 0b101},
        {"slot 1 stopped", 0, 0, 0, 0, 1, 0, 0, 0b001},
        {"paused", 1, 0, 0, 0, 0, 0, 0, 0b111},
        {"run-on of an end", 0, 1, 0, 0, 0, 0, 0, 0b111},
        {"run-on before a pause", 0, 1, 1, 0, 0, 0, 0, 0b111},
        {"scripts keep the slots powered", 1, 0, 0, 0, 1, 0, 1, 0b100},
    };
    qint32 zeit = 1000;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->RennPause = f.RennPause;
            TimerData->NachlaufAktiv = f.NachlaufAktiv;
            TimerData->AbschaltungImNachlauf = f.AbschaltungImNachlauf;
            TimerData->LetzteRundeZuEnde = f.LetzteRundeZuEnde;
            Slot(1).Gestoppt = f.Gestoppt1;
            Slot(2).Gestoppt = 0;
            Slot(2).LetzteRundeErlaubt = f.LetzteRundeErlaubt2;
            GlobalData->PowerOnSlots = f.PowerOnSlots;
            TimerData->Jetzt = zeit;
            SchalteBahnAbschaltung();
        }
        EXPECT_EQ(Schritt(zeit), f.Bild);
        zeit += 10;
    }
}

// A cycle with a new event time runs the output step; the driving direction follows the
// track's setting.
TEST_F(KernelOutputs, CycleSwitchesDrivingDirection)
{
    Regel(4, 0, afFahrtrichtung);
    Sitzung(rnTraining);
    TimerData->Fahrtrichtung = 1;
    Ereignis(nullptr, 100, 0);
    EXPECT_TRUE(Dev->GetAusgang(3));
    TimerData->Fahrtrichtung = 0;
    Ereignis(nullptr, 100, 0); // same time: no output step
    EXPECT_TRUE(Dev->GetAusgang(3));
    Ereignis(nullptr, 101, 0);
    EXPECT_FALSE(Dev->GetAusgang(3));
}
