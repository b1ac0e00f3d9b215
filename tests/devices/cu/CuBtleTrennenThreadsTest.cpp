// A Bluetooth LE connection that ends: the framework forgets the services and characteristics
// of the device that went, so nothing is written to handles of a connection that is gone, and
// the next open reads them afresh.
#include "CuTestUmgebung.h"

#include "common/WarteBis.h"
#include "devices/cu/UBTFramework.h"
#include "devices/cu/UCUBtle.h"

class CuBtleTrennenThreads : public CuTestUmgebung
{
};

TEST_F(CuBtleTrennenThreads, DisconnectedEmptiesTheGattTablesAndTheNextOpenReadsThemAgain)
{
    ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
    TBTFramework& f = *Cu->Btle().Framework();
    ASSERT_EQ(f.Services().size(), 3u);
    ASSERT_EQ(f.Characteristics().size(), 2u);
    ASSERT_GE(f.SelectedService(), 0);
    ASSERT_GE(f.SelectedCharacteristic(), 0);

    f.Disconnect();
    ASSERT_TRUE(WarteBis([&] { return f.Services().empty(); })) << "\"Disconnected\" came";
    EXPECT_TRUE(f.Characteristics().empty());
    EXPECT_EQ(f.SelectedService(), -1);
    EXPECT_EQ(f.SelectedCharacteristic(), -1);
    EXPECT_FALSE(f.Verbunden());
    // The event's log line follows the emptied tables.
    EXPECT_TRUE(WarteBis(
        [&] { return SystemLog().contains(QStringLiteral("Event: Disconnected Param: Reason")); }));

    // A command to the device that went fails with the framework's own text.
    QByteArray antwort;
    EXPECT_EQ(Cu->Btle().SendString("\"?", antwort), 12);
    EXPECT_EQ(Meldung(), QStringLiteral("TBTFramework.SendString: Select characteristic"));

    ASSERT_TRUE(Cu->Reopen());
    EXPECT_EQ(f.Services().size(), 3u);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    EXPECT_EQ(a.Art, tCuAbfrage::Status);
}
