// The start light on a Control Unit track whose own start light leads ("CCU_Startampel"): the
// ".ccu" sequence, waits that follow the unit's start-light state, the unit's false start and
// the requests left for the Control Unit thread.
#include "StartampelTest.h"

namespace {

class StartampelCU : public StartampelTest
{
protected:
    // Ticks until the sequence waits for the unit (or at most `max` ticks).
    void TicksBisCUWarten(int max = 50)
    {
        // Stops for three reasons: the limit is reached, the sequence waits for the unit, or it
        // has ended. Nothing tells the caller which, so the test checks WarteCUStartampel itself
        // afterwards.
        for (int i = 0; i < max && Ablauf->WarteCUStartampel() == 0 && Ablauf->Laeuft(); ++i)
            Ablauf->Tick();
    }
};

} // namespace

TEST_F(StartampelCU, ShippedSequenceFollowsTheUnitThroughFalseStartAndRestart)
{
    KopiereStandard();
    CUBahn();
    // Mark 99 belongs to the screen's plain file. No mark at the end of the test proves that this
    // file was passed over.
    const QString screen = Sequenz(QStringLiteral("Screen/Startampel.xml"),
                                   "<rennen><start><scriptevent parameter=\"99\"/></start>"
                                   "</rennen>");
    Status(rsStartphase);
    Ablauf->StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("start"));
    EXPECT_TRUE(Ablauf->Datei().endsWith(QLatin1String("Lw Defaults/Startampel.xml.ccu")))
        << "the screen has no \".ccu\" variant: the shipped one";

    Umgebung.CUZustand = 0; // the unit lets the cars drive
    TicksBisCUWarten();
    EXPECT_EQ(Umgebung.Anforderungen, (QStringList{"GeschwBremswerte", "TankMenge", "Starttaste"}))
        << "values sent, then the unit put into its start mode";
    EXPECT_EQ(Ablauf->WarteCUStartampel(), 1);
    Ticks(3);
    EXPECT_EQ(Ablauf->WarteCUStartampel(), 1) << "waits for the unit";

    Umgebung.Anforderungen.clear();
    Umgebung.CUZustand = 1;
    Ticks(1);
    EXPECT_EQ(Umgebung.Anforderungen, QStringList{"Starttaste"}) << "countdown started";
    // Lamp n lights when the unit's state reaches n + 1: state 2 for lamp 1, 3 for lamp 2, 4 for
    // lamp 3. The check before the state is raised makes sure that no lamp runs ahead of the unit.
    for (int lampe = 1; lampe <= 3; ++lampe) {
        EXPECT_EQ(Ablauf->Lampe(lampe).Phase(), apAus) << "lamp " << lampe;
        Umgebung.CUZustand = lampe + 1;
        Ticks(1);
        EXPECT_EQ(Ablauf->Lampe(lampe).Phase(), apRot) << "lamp " << lampe << " follows the unit";
    }

    // The unit reports a false start: abort, then the "fruehstart" event of the race.
    Umgebung.CUZustand = 8;
    Ticks(1);
    EXPECT_EQ(Status(), rsAbbruch);
    EXPECT_EQ(Umgebung.CUZustand, 0) << "cleared while the button \"Frühstart\" shows";
    // The sequencer has put the state back to 0, so the test must set 8 again; it is this second
    // report that leads to the event.
    Umgebung.CUZustand = 8; // the unit's next status answer
    Ticks(1);
    EXPECT_EQ(Ablauf->Event(), QStringLiteral("fruehstart"));
    EXPECT_EQ(Ablauf->FruehstarterSlot(), 1);
    EXPECT_TRUE(Ablauf->FruehstarterName().isEmpty());
    EXPECT_TRUE(Umgebung.Meldungen.empty()) << "the unit's own false start needs no message";
    Ticks(5);
    EXPECT_TRUE(Ansicht.FruehstarterSichtbar);
    EXPECT_EQ(Ablauf->WarteCUStartampel(), 10) << "waits until the unit clears it";

    Umgebung.Anforderungen.clear();
    Umgebung.CUZustand = 1;
    Ticks(1);
    EXPECT_EQ(Umgebung.Anforderungen, QStringList{"RennleitungZu"});
    EXPECT_EQ(Umgebung.Meldungen, std::vector<int>{3}) << "the race window restarts the race";
    EXPECT_FALSE(Ablauf->Laeuft());
    EXPECT_TRUE(Marken().empty());
}

TEST_F(StartampelCU, ScreenVariantAndTheFalseStartButton)
{
    CUBahn();
    const QByteArray start = R"(<rennen><start><wait time="100" custartampel="2"/>)"
                             R"(<scriptevent parameter="2"/></start>)"
                             R"(<fruehstart><scriptevent parameter="8"/></fruehstart></rennen>)";
    // The plain file is empty, so a sequence that runs can have come from the ".ccu" file alone.
    const QString screen = Sequenz(QStringLiteral("Screen/Startampel.xml"), "");
    Sequenz(QStringLiteral("Screen/Startampel.xml.ccu"), start);
    Ablauf->StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("start"));
    EXPECT_TRUE(Ablauf->Datei().endsWith(QLatin1String("Screen/Startampel.xml.ccu")));
    EXPECT_TRUE(Ansicht.KnopfSichtbar);
    // The wait asks for state 2, so state 1 must hold it and no mark appears.
    Umgebung.CUZustand = 1; // start mode, no lamp yet
    Ticks(2);
    EXPECT_TRUE(Marken().empty());

    // The button goes the way of a report from the unit: it sets state 8 and the next tick turns
    // that into the event. What tells them apart is the name, which is filled here and empty when
    // the unit itself reports.
    Ablauf->FruehstartKnopf();
    EXPECT_EQ(Umgebung.CUZustand, 8) << "the driver's start-light state";
    Ticks(1);
    EXPECT_EQ(Ablauf->Event(), QStringLiteral("fruehstart"));
    EXPECT_EQ(Ablauf->FruehstarterName(), QStringLiteral("Der Chef wieder"));
    Ticks(1);
    EXPECT_EQ(Marken(), std::vector<int>{8});

    // After the sequence ended a press is ignored: the next sequence is no false start.
    ASSERT_FALSE(Ablauf->Laeuft());
    Ablauf->FruehstartKnopf();
    // The file has no "pause", so nothing runs, but the event is kept; a press that had been
    // remembered would show "fruehstart" here instead.
    Ablauf->StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("pause"));
    Ticks(1);
    EXPECT_EQ(Ablauf->Event(), QStringLiteral("pause"));
}

TEST_F(StartampelCU, FuelAndValueRequests)
{
    struct Fall
    {
        const char* Name;
        int Version;
        int Zustand;
        bool Serie;
        bool QualiVorher;
        QStringList Sofort;  // requests in the command's tick
        QStringList Spaeter; // requests five ticks later
    };
    // 5335 and 5336 are the two sides of a limit. With 5336 a unit in state 1 first gets
    // "Esctaste" and the values five ticks later; in state 0, or with the older number, the values
    // go out at once. "TankMenge" is missing in the last two cases, where the fuel is not to be
    // set.
    const Fall faelle[] = {
        {"older unit", 5335, 1, false, false, {"GeschwBremswerte", "TankMenge"}, {}},
        {"newer unit in start mode",
         5336,
         1,
         false,
         false,
         {"Esctaste"},
         {"GeschwBremswerte", "TankMenge"}},
        {"newer unit driving", 5336, 0, false, false, {"GeschwBremswerte", "TankMenge"}, {}},
        {"race after qualifying keeps the fuel", 5000, 0, false, true, {"GeschwBremswerte"}, {}},
        {"series easy mode without next heat", 5000, 0, true, false, {"GeschwBremswerte"}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TearDown();
        SetUp();
        CUBahn(f.Version);
        Umgebung.CUZustand = f.Zustand;
        Umgebung.QualiVorher = f.QualiVorher;
        GlobalData->Session.cbQualiTankInhalt = true;
        GlobalData->SerieDaten.SerieAktiv = f.Serie ? 1 : 0;
        GlobalData->cbEasyModus = f.Serie;
        const QString datei = Sequenz(QStringLiteral("t/Startampel.xml.ccu"),
                                      R"(<rennen><start><setzetankmenge value="1"/>)"
                                      R"(<scriptevent parameter="1"/></start></rennen>)");
        Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QStringLiteral("start"));
        Ticks(1);
        EXPECT_EQ(Umgebung.Anforderungen, f.Sofort);
        Umgebung.Anforderungen.clear();
        // 1 + 4 + 1 ticks: the first runs the command, the next four must add nothing, and the
        // late requests are due in the sixth, five after the command. Clearing the list between
        // the checks keeps the two groups apart.
        Ticks(4);
        EXPECT_TRUE(Umgebung.Anforderungen.isEmpty());
        Ticks(1);
        EXPECT_EQ(Umgebung.Anforderungen, f.Spaeter);
        EXPECT_EQ(Marken(), std::vector<int>{1}) << "the sequence goes on after the command";
    }
}
