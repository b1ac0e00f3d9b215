// The refuelling-station queue and the on/off status symbols.
#include "core/ULkData.h"
#include "devices/USymboleEinAus.h"
#include "devices/UTankenBelegt.h"

#include <gtest/gtest.h>

TEST(TankenBelegt, OnlyFirstCarOfAnInputMayRefuel)
{
    TTankenBelegtHelper q;
    // The first argument is the input, the second the car: 11 and 12 share input 3, while 13
    // stands alone at input 5.
    q.Anmelden(3, 11);
    q.Anmelden(3, 12);
    q.Anmelden(5, 13);
    q.Anmelden(3, 11); // the same car again: no second entry
    EXPECT_EQ(q.Anzahl(), 3);

    EXPECT_TRUE(q.DarfTanken(11));
    EXPECT_FALSE(q.DarfTanken(12)) << "second car at input 3 waits";
    EXPECT_TRUE(q.DarfTanken(13)) << "input 5 has its own queue";
    EXPECT_TRUE(q.DarfTanken(99)) << "a car not in the queue (input without the option)";

    // Car 12 was refused only because 11 stood before it at input 3, so signing off the front car
    // is enough to let it refuel.
    q.Abmelden(11);
    EXPECT_TRUE(q.DarfTanken(12));
    q.Leeren();
    EXPECT_EQ(q.Anzahl(), 0);
    // Here car 12 may refuel for the same reason as car 99 above: it is no longer queued at all.
    EXPECT_TRUE(q.DarfTanken(12));
}

TEST(SymboleEinAus, EventsAndAddOnNamesSwitchTheirSlotOnly)
{
    ErzeugeLkData(); // the symbols lock RealTimeCriticalSection
    TSymboleEinAus symbole;
    // The returned reference is kept and read after each switch, so later registrations must not
    // move the stored symbol.
    const auto& reserve1 = symbole.RegistriereSymbol(1, 21, 22);
    EXPECT_EQ(&symbole.RegistriereSymbol(1, 21, 22), &reserve1) << "same event symbol twice";
    const auto& reserve2 = symbole.RegistriereSymbol(2, 21, 22);
    const auto& blinker = symbole.RegistriereSymbol(1, 30, 30);
    const auto& addOn = symbole.RegistriereSymbol(1, 0, 0, QStringLiteral("Regen"));
    EXPECT_EQ(&symbole.RegistriereSymbol(1, 0, 0, QStringLiteral("Regen")), &addOn);
    EXPECT_NE(&symbole.RegistriereSymbol(1, 0, 0, QStringLiteral("regen")), &addOn)
        << "registration compares names exactly";
    // Five symbols: two reserve lamps, the blinker, "Regen" and "regen". The two repeated
    // registrations add nothing.
    EXPECT_EQ(symbole.Anzahl(), 5);

    symbole.SchalteEvent(21, 1);
    EXPECT_EQ(reserve1.load(), 1);
    EXPECT_EQ(reserve2.load(), 0) << "other slot";
    symbole.SchalteEvent(30, 1);
    EXPECT_EQ(blinker.load(), 0) << "on and off event equal: ends off";
    symbole.SchalteEvent(22, 1);
    EXPECT_EQ(reserve1.load(), 0);

    symbole.SetzeAddOnSymbol(QStringLiteral("REGEN"), 1, true);
    EXPECT_EQ(addOn.load(), 1) << "scripts find add-on symbols without letter case";
    // The add-on symbol was registered with 0 as both on and off event. If event 0 matched it, it
    // would end off like the blinker, so the value 1 shows that it was passed over.
    symbole.SchalteEvent(0, 1);
    EXPECT_EQ(addOn.load(), 1) << "event 0 switches no add-on symbol";

    symbole.Clear();
    EXPECT_EQ(symbole.Anzahl(), 0);
    FreigebeLkData();
}
