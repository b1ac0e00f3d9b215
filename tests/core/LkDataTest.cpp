/*
 * Checks the global race records: their default values, creating and freeing them, the session
 * times in milliseconds and the copy taken of them, and also the colour conversion and the bounds
 * check of LkArray. The tests on the fixture share the global pointers, which ErzeugeLkData fills
 * before each test and FreigebeLkData releases after it. A test that frees the records itself
 * therefore has to create them again before it ends. The colour and array tests use none of these
 * records.
 */
#include "core/LwGlobals.h"
#include "core/ULkData.h"

#include <gtest/gtest.h>

namespace {

class LkData : public ::testing::Test
{
protected:
    void SetUp() override { ErzeugeLkData(); }
    void TearDown() override { FreigebeLkData(); }
};

} // namespace

TEST_F(LkData, FreshRecordsHoldTheDefaults)
{
    // Fatal on failure, because the next line already reads through the pointer.
    ASSERT_NE(GlobalData, nullptr);
    const tAllgemeineEinstellungen& allg = GlobalData->Session.AllgemeineEinstellungen;
    EXPECT_EQ(allg.AuswahlBildWidth, 30);
    EXPECT_EQ(allg.AuswahlBildHeight, 25);
    EXPECT_EQ(allg.AuswahlFahrerLen, 210);
    EXPECT_EQ(allg.AuswahlFahrzeugLen, 210);
    EXPECT_EQ(allg.AuswahlAnzahlEintraege, 0);
    EXPECT_EQ(allg.AuswahlSlotFont.pointSize(), 8);
    EXPECT_TRUE(allg.AuswahlSlotFont.bold());
    // Selector bytes: the "Global" audio assignments live in the session unless stated.
    EXPECT_EQ(allg.cbAudioManager, OptionenQuelleSession);
    EXPECT_EQ(allg.cbFruehstarter, OptionenQuelleAllgDaten);

    const tOptionenRennen& opt = GlobalData->Session.OptionenRennen;
    for (const tBestrafung* b : {&opt.FruehStarter, &opt.TastenBestrafung}) {
        EXPECT_EQ(b->bRundenStrafe, 1);
        EXPECT_EQ(b->RundenStrafe, 3);
        // One sum stands for four switches: it is 0 only if each of them is 0, as long as none can
        // be negative.
        EXPECT_EQ(b->bZeitStrafe + b->bBxgStrafe + b->bBxgDisq + b->bAuftankenNachBxStrafe, 0);
        EXPECT_EQ(b->ZeitStrafe + b->BxgMussNachRunden + b->BxgRundenStrafe + b->BxgStrafzeit +
                      b->BxgRundenAbzugNachRennende,
                  0);
    }
    // Slots count from 1, so index 0 is left out here, while the driver and car records below are
    // checked from 0.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE(GlobalData->Session.SlotFarben[i].IsColorSet) << i;
        EXPECT_EQ(GlobalData->Session.SlotFarben[i].SlotBackgroundColor, clWhite) << i;
    }
    EXPECT_EQ(GlobalData->ScriptEngine.ScriptSprache, QStringLiteral("PascalScript"));

    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(FahrzeugData[i].SpgOhneTankSimu, 50) << i;
        EXPECT_FALSE(FahrerData[i].InBenutzung) << i;
    }
    ASSERT_NE(TimerData, nullptr);
    ASSERT_NE(RealTimeCriticalSection, nullptr);
    ASSERT_NE(SingleAusgabe, nullptr);
    EXPECT_EQ(SingleAusgabe->RestRunden[8], -1);
}

TEST_F(LkData, RecreatingStartsFromFreshRecordsAndFreeingClearsTheGlobals)
{
    GlobalData->Session.RennRunden = 42;
    FahrerData[3].FahrerName = QStringLiteral("Anna");
    TimerData->Slot[2].Runde = 7;
    TimerData->EventRing.Schreibe(tScriptEvent{1, 1, 1, 4, 0});

    // Called while records still exist: the old ones have to be replaced, not kept or added to.
    ErzeugeLkData();
    EXPECT_EQ(GlobalData->Session.RennRunden, 0);
    EXPECT_TRUE(FahrerData[3].FahrerName.isEmpty());
    // A fresh slot starts at lap -1, not 0, so records that were merely zeroed would fail here.
    EXPECT_EQ(TimerData->Slot[2].Runde, -1);
    EXPECT_EQ(TimerData->EventRing.Anzahl(), 0);

    FreigebeGlobals();
    EXPECT_EQ(GlobalData, nullptr);
    EXPECT_FALSE(FahrerData);
    EXPECT_FALSE(FahrzeugData);
    EXPECT_FALSE(ExtendedData);
    EXPECT_EQ(SingleAusgabe, nullptr);
    EXPECT_EQ(TimerData, nullptr);
    EXPECT_EQ(RealTimeCriticalSection, nullptr);
    ErzeugeGlobals();
    EXPECT_NE(GlobalData, nullptr);
    // Leave only the records behind, as the fixture made them: the service objects that
    // ErzeugeGlobals also creates must not leak into later tests.
    FreigebeGlobals();
    ErzeugeLkData();
}

TEST_F(LkData, SessionTimesInMilliseconds)
{
    struct Fall
    {
        const char* Name;
        qint32 Zeit;
        bool Sekunden;
        qint32 Ms;
    };
    // 2 minutes are 2 * 60 * 1000 = 120000 ms. 50000 minutes would be 3000000000 ms, more than the
    // 2147483647 an int32 holds, so the result stops at MaxInt instead of wrapping to a negative
    // time.
    const Fall faelle[] = {
        {"zwei Minuten", 2, false, 120000},
        {"zwei Sekunden", 2, true, 2000},
        {"null", 0, false, 0},
        {"zu gross fuer int32", 50000, false, MaxInt},
    };
    for (const Fall& f : faelle) {
        tSession s;
        s.QualiZeit = f.Zeit;
        s.QualiZeitSek = f.Sekunden;
        // The seconds switch set above belongs to the qualifying time only; the training time is
        // expected to follow TrainingZeitMs for the same number in every row.
        s.TrZeitRunden = f.Zeit;
        s.BerechneZeitenMs();
        EXPECT_EQ(s.QualiZeitMs, f.Ms) << f.Name;
        EXPECT_EQ(s.TrZeitMs, TrainingZeitMs(f.Zeit)) << f.Name;
    }
    // The loop only shows that both ways agree; this fixes the unit with a plain number: 5 minutes
    // * 60000.
    EXPECT_EQ(TrainingZeitMs(5), 300000);
}

TEST_F(LkData, CopyOfTheRaceRecordsCarriesTheValues)
{
    {
        // The inner block releases the lock before KopiereRennDaten is called, so this thread does
        // not hold it during the copy.
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Slot[4].Runde = 12;
        TimerData->Bahnrekord = 8123;
        TimerData->BahnrekordFahrer = QStringLiteral("Bea");
        FahrerData[4].FahrerName = QStringLiteral("Carl");
        FahrzeugData[4].Massstab = 32;
    }
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    EXPECT_EQ(kopie.Timer.Slot[4].Runde, 12);
    EXPECT_EQ(kopie.Timer.Bahnrekord, 8123);
    EXPECT_EQ(kopie.Timer.BahnrekordFahrer, QStringLiteral("Bea"));
    EXPECT_EQ(kopie.Fahrer[4].FahrerName, QStringLiteral("Carl"));
    EXPECT_EQ(kopie.Fahrzeug[4].Massstab, 32);

    // The copy is detached from the records.
    TimerData->Slot[4].Runde = 13;
    EXPECT_EQ(kopie.Timer.Slot[4].Runde, 12);
}

TEST(LkFarbe, WindowsColourNumbersAndQColor)
{
    struct Fall
    {
        const char* Name;
        TColor Farbe;
        QColor Erwartet;
        TColor Zurueck; // the number the QColor converts back to
    };
    // A TColor keeps red in the lowest byte: 0x00336699 is red 0x99, green 0x66, blue 0x33. System
    // colours and the 0x02 prefix do not survive the way back, so clBtnFace returns as the plain
    // 0x00F0F0F0 (240 = 0xF0).
    const Fall faelle[] = {
        {"rot", clRed, QColor(255, 0, 0), clRed},
        {"blau", clBlue, QColor(0, 0, 255), clBlue},
        {"gemischt", 0x00336699, QColor(0x99, 0x66, 0x33), 0x00336699},
        {"weiss", clWhite, QColor(255, 255, 255), clWhite},
        {"Schaltflaeche", clBtnFace, QColor(240, 240, 240), 0x00F0F0F0},
        {"Fenstertext", clWindowText, QColor(0, 0, 0), clBlack},
        {"palettenbezogen", 0x02336699, QColor(0x99, 0x66, 0x33), 0x00336699},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(TColorZuQColor(f.Farbe), f.Erwartet) << f.Name;
        EXPECT_EQ(QColorZuTColor(f.Erwartet), f.Zurueck) << f.Name;
    }
    EXPECT_FALSE(TColorZuQColor(clNone).isValid());
    EXPECT_FALSE(TColorZuQColor(clDefault).isValid());
    // Both clNone and clDefault become an invalid QColor, so the way back can give only one of
    // them: clNone.
    EXPECT_EQ(QColorZuTColor(QColor()), clNone);
    // The colour is stored as hue, saturation and value here, so it has to be turned into red,
    // green and blue before the number is built.
    EXPECT_EQ(QColorZuTColor(QColor::fromHsv(0, 255, 255)), clRed);
}

TEST(LkArrayDeathTest, IndexOutsideTheBoundsEndsTheProgram)
{
    // In this style the child process runs the test program again from the start instead of going
    // on from a fork, which is more dependable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LkArray<qint32, 1, 8> feld;
    feld[1] = 1;
    feld[8] = 8;
    // The lower bound is subtracted: index 1 lies in Werte[0] and index 8 in Werte[7].
    EXPECT_EQ(feld.Werte[0], 1);
    EXPECT_EQ(feld.Werte[7], 8);
    const int neun = 9;
    // The second argument is a pattern searched in the child's error output, so the message has to
    // name the bad index, and in the next check the bounds.
    EXPECT_DEATH(feld[neun] = 1, "9");
    EXPECT_DEATH(feld[0] = 1, "1..8");
}
