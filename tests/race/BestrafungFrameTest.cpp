// The penalty settings frame and its XML element, and the lane colour frame.
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "core/UXMLHelper.h"
#include "core/ui/LapwerkEdit.h"
#include "race/ui/FrBestrafung.h"
#include "race/ui/FrColorFahrerFahrzeug.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Checks that penalty settings survive the trip from record to frame and back, and from record to
// XML and back, and that lane colours chosen in their frame reach the session. The penalty tests
// push a tBestrafung in, read it out into another one and compare whole records. The colour test
// instead looks at the shared GlobalData, which the frame writes directly.
class BestrafungFrame : public ::testing::Test
{
protected:
    void SetUp() override { ErzeugeLkData(); }
    void TearDown() override { FreigebeLkData(); }
};

} // namespace

TEST_F(BestrafungFrame, StandingTimeInTenthsAndOneKindOn)
{
    TFrameBestrafung frame;
    tBestrafung b;
    b.bRundenStrafe = 0;
    b.bBxgStrafe = 1;
    // The record counts in tenths of a second, the field shows seconds with a decimal comma: 104
    // appears as "10,4", and "2,5" comes back as 25.
    b.BxgStrafzeit = 104;
    b.BxgMussNachRunden = 3;
    frame.SetzeWerte(b);
    EXPECT_EQ(frame.seBxgStrafzeit->text(), "10,4");
    EXPECT_TRUE(frame.rbBxgStrafe->isChecked());
    tBestrafung zurueck;
    frame.HoleWerte(zurueck);
    EXPECT_EQ(zurueck, b);

    frame.seBxgStrafzeit->setText("2,5");
    frame.rbZeitstrafe->setChecked(true);
    // Reads into the record that still holds bBxgStrafe = 1, so the 0 below shows that HoleWerte
    // also clears the flags of the kinds not chosen.
    frame.HoleWerte(zurueck);
    EXPECT_EQ(zurueck.BxgStrafzeit, 25);
    EXPECT_EQ(zurueck.bZeitStrafe, 1);
    EXPECT_EQ(zurueck.bBxgStrafe, 0) << "the kinds exclude each other";

    b = tBestrafung();
    b.bRundenStrafe = 0;
    frame.SetzeWerte(b);
    EXPECT_TRUE(frame.rbRundenstrafe->isChecked()) << "a record with no kind shows laps";

    frame.SetzeStandardwerte();
    EXPECT_EQ(frame.eRundenstrafe->value(), 2);
}

TEST_F(BestrafungFrame, XmlElementKeepsFieldsItDoesNotHold)
{
    tBestrafung b;
    b.bRundenStrafe = 0;
    b.bZeitStrafe = 1;
    b.ZeitStrafe = 7;
    b.BxgStrafzeit = 104;
    TXMLHelper xml;
    xml.NewXML("items");
    TFrameBestrafung::SchreibeXML(xml, b);
    tBestrafung gelesen;
    TXMLHelper wieder;
    ASSERT_TRUE(wieder.LoadXML(xml.GetXMLText()));
    TFrameBestrafung::LeseXML(wieder, gelesen);
    EXPECT_EQ(gelesen, b);

    TXMLHelper teil;
    ASSERT_TRUE(teil.LoadXML("<items><Bestrafung><bZeitStrafe>true</bZeitStrafe>"
                             "<RundenStrafe>x</RundenStrafe></Bestrafung></items>"));
    // Preset with values the fragment lacks (ZeitStrafe) or holds as "x" (RundenStrafe), so that a
    // field kept can be told from one overwritten.
    tBestrafung alt;
    alt.ZeitStrafe = 9;
    alt.RundenStrafe = 5;
    TFrameBestrafung::LeseXML(teil, alt);
    EXPECT_EQ(alt.bZeitStrafe, 1);
    EXPECT_EQ(alt.ZeitStrafe, 9) << "a missing value keeps its field";
    EXPECT_EQ(alt.RundenStrafe, 5) << "a value that is no number keeps its field";
}

TEST_F(BestrafungFrame, ChosenLaneColourIsTakenOver)
{
    TFrameColorFahrerFahrzeug frame;
    frame.SetzeSlot(3);
    // Stands in for the colour dialog, so the click returns at once with red.
    frame.WaehleFarbe = [](const QColor&) { return QColor(Qt::red); };
    frame.btnHintergrund->click();
    const tSlotFarbe& e = GlobalData->Session.SlotFarben[3];
    EXPECT_TRUE(e.IsColorSet);
    EXPECT_EQ(e.SlotBackgroundColor, clRed);
    EXPECT_TRUE(GlobalData->FahrerZeilenGeaendert);
    EXPECT_FALSE(GlobalData->Session.SlotFarben[2].IsColorSet);

    // An invalid QColor is what a cancelled choice returns. The flag is reset first because the
    // red choice left it set.
    frame.WaehleFarbe = [](const QColor&) { return QColor(); };
    GlobalData->FahrerZeilenGeaendert = false;
    frame.btnSchriftart->click();
    EXPECT_FALSE(GlobalData->FahrerZeilenGeaendert) << "a cancelled dialog changes nothing";
}
