// Bars drawn into an offscreen back buffer and checked by pixel probes.
#include "core/ULkData.h"
#include "screens/GrafObjekteHilfe.h"
#include "screens/UGrafBar.h"
#include "screens/ULwWerte.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The context points to the buffer and the values, and the values point to the race data and the
// output settings. These are all members, so a test changes m_Renn or m_Ausgabe and the next call
// with m_Kontext sees it without further wiring.
class GrafObjekteBalken : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QImage leaves new pixels uninitialised, so the fill is needed before colours can be
        // counted.
        m_Puffer = QImage(300, 100, QImage::Format_RGB32);
        m_Puffer.fill(Weiss);
        m_Renn.Timer.CountOfSlots = 4;
        m_Werte.Renn = &m_Renn;
        m_Werte.Ausgabe = &m_Ausgabe;
        m_Kontext.Puffer = &m_Puffer;
        m_Kontext.Werte = &m_Werte;
    }

    // A bar at 10,10 of 100 x 20: "nc" green, "tc" red, "opt1c" blue, no frame.
    static TRbElement Balken(int art, int breite = 100, int hoehe = 20)
    {
        TRbElement e;
        e.Art = TRbArt::Balken;
        e.ElementName = art == rbaTank ? QStringLiteral("tankbar") : QStringLiteral("progressbar");
        e.BalkenArt = art;
        e.Left = 10;
        // With Left 10 and Width 100 the box covers columns 10 to 109, and with height 20 rows 10
        // to 29. The expected numbers in the tests follow from this.
        e.Top = 10;
        e.Width = breite;
        e.Height = hoehe;
        e.Nr = 1;
        e.Nc = clLime;
        e.Tc = clRed;
        e.Opt1c = clBlue;
        return e;
    }

    // Columns of the bar's row y = 20 in `farbe`.
    std::pair<int, int> Zeile(QRgb farbe, int y = 20) const
    {
        return FarbSpalten(m_Puffer, QRect(0, y, m_Puffer.width(), 1), farbe);
    }

    QImage m_Puffer;
    tRennDatenKopie m_Renn;
    tSingleAusgabe m_Ausgabe;
    TLwWertKontext m_Werte;
    TGrafKontext m_Kontext;
};

TEST_F(GrafObjekteBalken, TankBarBelowAndAboveItsThreshold)
{
    m_Renn.Timer.TankReserve = 20;
    // The reserve itself still counts as low: 20 against 20 is red. The fill ends at 10 + 15 - 1 =
    // 24 for 15 %, and starts at column 11.
    const struct
    {
        const char* name;
        int tank;
        QRgb farbe;
        int bis; // last filled column: 10 + 100 * tank / 100 - 1
    } faelle[] = {{"15 % below the reserve", 15, Rot, 24},
                  {"20 % at the reserve", 20, Rot, 29},
                  {"25 % above the reserve", 25, Gruen, 34},
                  {"100 %", 100, Gruen, 109}};
    for (const auto& f : faelle) {
        // The bars share one place in the buffer, so without this fill a longer bar from an
        // earlier case could remain visible.
        m_Puffer.fill(Weiss);
        m_Renn.Timer.Slot[1].TankProzent = f.tank;
        TGrafBar bar(Balken(rbaTank));
        bar.Vorbereiten(m_Kontext);
        bar.Binde(1);
        bar.Zeichne(m_Kontext);
        EXPECT_EQ(Zeile(f.farbe), std::make_pair(11, f.bis)) << f.name;
        EXPECT_EQ(m_Puffer.pixel(11, 10), Weiss) << f.name << ": the top row stays free";
        EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), f.farbe == Rot ? Gruen : Rot), 0)
            << f.name;
    }

    // Refuelling: the refuelling share in "opt1c"; a stopped slot shows its level.
    m_Puffer.fill(Weiss);
    tSlotData& s = m_Renn.Timer.Slot[1];
    s.TankProzent = 40;
    s.EsWirdGetankt = 1;
    // 2000 of 4000 is 50 %, so the bar ends at 10 + 50 - 1 = 59. The tank level of 40 % would end
    // at 49, which tells the two sources apart.
    s.TankZeit = 2000; // the refuelling clock; the standing time stays 0 while refuelling
    m_Renn.Timer.TankDauer = 4000;
    TGrafBar bar(Balken(rbaTank));
    bar.Vorbereiten(m_Kontext);
    bar.Binde(1);
    bar.Zeichne(m_Kontext);
    EXPECT_EQ(Zeile(Blau), std::make_pair(11, 59));
    s.Gestoppt = 1;
    // The stop changes both value and colour, so the bar is redrawn: it shrinks from 59 to 49, and
    // columns 50 to 59 must return to the background.
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(Zeile(Gruen), std::make_pair(11, 49));
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Blau), 0) << "background put back";

    // A Control Unit fills the tank itself: no refuelling clock runs, and the bar shows the
    // level the unit reports in "opt1c", not an empty tank.
    m_Puffer.fill(Weiss);
    s.Gestoppt = 0;
    s.TankProzent = 60;
    s.TankZeit = 0;
    // EsWirdGetankt is still 1, but a duration of 0 allows no share to be computed. The level of
    // 60 % is used instead and ends at column 69.
    m_Renn.Timer.TankDauer = 0;
    TGrafBar cu(Balken(rbaTank));
    cu.Vorbereiten(m_Kontext);
    cu.Binde(1);
    cu.Zeichne(m_Kontext);
    EXPECT_EQ(Zeile(Blau), std::make_pair(11, 69));

    // Unbound: 20 against 20, drawn in "tc".
    m_Puffer.fill(Weiss);
    // Binde is not called here. That differs from Binde(0) below, which stands for a slot that was
    // looked up and not found.
    TGrafBar frei(Balken(rbaTank));
    frei.Vorbereiten(m_Kontext);
    frei.Zeichne(m_Kontext);
    EXPECT_EQ(Zeile(Rot), std::make_pair(11, 29));

    // Bound to an element number that resolved to no slot (a lane not in use): empty.
    m_Puffer.fill(Weiss);
    TGrafBar ohneSlot(Balken(rbaTank));
    ohneSlot.Vorbereiten(m_Kontext);
    ohneSlot.Binde(0);
    ohneSlot.Zeichne(m_Kontext);
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Rot), 0);
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Gruen), 0);
}

TEST_F(GrafObjekteBalken, UnchangedBarIsNotRedrawn)
{
    m_Renn.Timer.Slot[1].TankProzent = 50;
    TGrafBar bar(Balken(rbaTank));
    bar.Vorbereiten(m_Kontext);
    bar.Binde(1);
    bar.Zeichne(m_Kontext);
    // A marker inside the box but right of the fill, which ends at column 59. A redraw would paint
    // over it, so its survival proves that the pixels were left alone, besides the counter.
    m_Puffer.setPixel(100, 25, qRgb(1, 2, 3));
    m_Kontext.AnzahlGezeichnet = 0;
    EXPECT_FALSE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Kontext.AnzahlGezeichnet, 0);
    EXPECT_EQ(m_Puffer.pixel(100, 25), qRgb(1, 2, 3));
    // One percent less is enough for a redraw. The marker is gone and the fill ends at 10 + 49 - 1
    // = 58.
    m_Renn.Timer.Slot[1].TankProzent = 49;
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(100, 25), Weiss);
    EXPECT_EQ(Zeile(Gruen), std::make_pair(11, 58));
}

TEST_F(GrafObjekteBalken, VerticalBarGrowsUpwardsWithFrameAndBeyondHundredIsClipped)
{
    TRbElement e = Balken(rbaTank, 20, 50);
    e.Horizontal = false;
    e.Lc = 0x404040;
    m_Renn.Timer.Slot[1].TankProzent = 40;
    TGrafBar bar(e);
    bar.Vorbereiten(m_Kontext);
    bar.Binde(1);
    bar.Zeichne(m_Kontext);
    // Box 10..29 x 10..59; 40 % of 50 = 20 rows from the bottom: 40..59.
    const auto spalte = [&](int x) {
        int oben = INT_MAX, unten = INT_MIN;
        for (int y = 0; y < m_Puffer.height(); ++y)
            if (m_Puffer.pixel(x, y) == Gruen) {
                oben = qMin(oben, y);
                unten = qMax(unten, y);
            }
        return std::make_pair(oben, unten);
    };
    EXPECT_EQ(spalte(20), std::make_pair(40, 59));
    EXPECT_EQ(m_Puffer.pixel(10, 30), qRgb(64, 64, 64)) << "frame in lc";
    EXPECT_EQ(m_Puffer.pixel(20, 10), qRgb(64, 64, 64));

    // Unclipped, 250 % of 50 rows would be 125 and run over the top of the buffer. Full, the fill
    // also covers row 10, where the frame showed before; row 9 above the box must stay white.
    m_Renn.Timer.Slot[1].TankProzent = 250;
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(spalte(20), std::make_pair(10, 59)) << "clipped to the box";
    EXPECT_EQ(m_Puffer.pixel(20, 9), Weiss);
}

TEST_F(GrafObjekteBalken, RaceTimeBarAndScriptVariableBar)
{
    m_Ausgabe.ZeitLimitSek = 600;
    m_Renn.Timer.RennUhr = 150000;
    // 150000 ms of 600 s is 25 %. Element number 1 shows the remaining 75 %, and so does training
    // whatever the number. A target time of 0 must give 0 and not a division by zero.
    const struct
    {
        const char* name;
        int rennStatus;
        int nr;
        int ziel;
        int prozent;
    } faelle[] = {{"race, a quarter gone", 2, 2, 600, 25},
                  {"race, element number 1", 2, 1, 600, 75},
                  {"training counts down", 0, 2, 600, 75},
                  {"no target time", 2, 2, 0, 0}};
    for (const auto& f : faelle) {
        m_Renn.Timer.RennStatus = quint8(f.rennStatus);
        m_Ausgabe.ZeitLimitSek = f.ziel;
        TRbElement e = Balken(rbaRennzeit);
        e.Nr = f.nr;
        TGrafBar bar(e);
        bar.Binde(0); // the race clock needs no slot
        // Start values outside the expected results, so a call that leaves them untouched is
        // noticed. Wert needs neither Vorbereiten nor a drawn bar.
        int prozent = -1;
        TColor farbe = 0;
        bar.Wert(m_Kontext, prozent, farbe);
        EXPECT_EQ(prozent, f.prozent) << f.name;
        EXPECT_EQ(farbe, clLime) << f.name;
    }

    // A stand-alone source that knows one variable in one package and refuses other names. The bar
    // therefore has to ask for the second package after the first fails.
    struct TQuellen : TLwWertQuellen
    {
        bool SkriptVariable(const QString& paket, const QString& name, TLwSkriptTyp& typ, QString&,
                            qint64&, double& real) const override
        {
            if (paket != QLatin1String("GlobalPackageXXX0") || name != QLatin1String("fuell"))
                return false;
            typ = TLwSkriptTyp::Real;
            real = 62.6;
            return true;
        }
    } quellen;
    m_Werte.Quellen = &quellen;
    TRbElement e = Balken(rbaVariable);
    e.AddonVariablenName = QStringLiteral("fuell");
    TGrafBar bar(e);
    bar.Binde(3); // no variable in "GlobalPackageXXX3": "GlobalPackageXXX0"
    int prozent = -1;
    TColor farbe = 0;
    bar.Wert(m_Kontext, prozent, farbe);
    // 62.6 is rounded to 63; cutting off the decimals would give 62.
    EXPECT_EQ(prozent, 63);

    // A bar without kind draws nothing; in the designer every bar is full in "nc".
    m_Puffer.fill(Weiss);
    TGrafBar ohne(Balken(rbaKeine));
    ohne.Vorbereiten(m_Kontext);
    ohne.Zeichne(m_Kontext);
    // The bars above were asked for their value but not drawn, so the counter is still 0 without a
    // reset.
    EXPECT_EQ(m_Kontext.AnzahlGezeichnet, 0);
    ohne.DesignerModus = true;
    ohne.Zeichne(m_Kontext);
    EXPECT_EQ(Zeile(Gruen), std::make_pair(11, 109));
}

TEST_F(GrafObjekteBalken, PenaltyBarShowsLapThenWaitingTimeThenRunningTimePenalty)
{
    // Lap and time penalty are active together from the start. The test switches off the one in
    // front each time, so the next in rank has to appear.
    tTimerWerte& t = m_Renn.Timer;
    t.RundenStrafe[1] = {1, 1, 4}; // 3 of 4 laps still not counted
    t.ZeitStrafe[1].Aktiv = 1;
    t.ZeitStrafe[1].Strafzeit = 5000;
    t.ZeitStrafe[1].StrafzeitKopie = 10000;
    // Builds a new bar for each call, so a result depends on the timer data alone and not on a
    // value kept from the call before.
    const auto wert = [&] {
        TGrafBar bar(Balken(rbaStrafe));
        bar.Binde(1);
        int prozent = -1;
        TColor farbe = 0;
        bar.Wert(m_Kontext, prozent, farbe);
        return std::make_pair(prozent, farbe);
    };
    EXPECT_EQ(wert(), std::make_pair(75, clLime)) << "lap penalty first";
    t.RundenStrafe[1].Aktiv = 0;
    EXPECT_EQ(wert(), std::make_pair(100, clRed)) << "time penalty not yet started";
    // Until a release time is set the bar is full. With one, 5000 of 10000 ms remain and give 50
    // %.
    t.ZeitStrafe[1].Freigabezeit = 90000;
    EXPECT_EQ(wert(), std::make_pair(50, clRed)) << "running time penalty";
    t.ZeitStrafe[1].Aktiv = 0;
    t.BoxenStrafe[1].Aktiv = 1;
    // One of 4 laps has passed, so 3 of 4 are left: 75 %.
    t.BoxenStrafe[1].BxgMussNachRunden = 4;
    t.BoxenStrafe[1].RundenSeitStrafe = 1;
    EXPECT_EQ(wert(), std::make_pair(75, clLime)) << "pit lane not yet entered";
    t.BoxenStrafe[1].Status = 1;
    // Penalty time is in tenths of a second, standing time in milliseconds: 5000 less 1000 of 5000
    // leaves 80 %.
    t.BoxenStrafe[1].BxgStrafzeit = 50; // 5 s
    t.Slot[1].StandZeit = 1000;
    EXPECT_EQ(wert(), std::make_pair(80, clRed)) << "waiting in the pit lane";
    t.BoxenStrafe[1].Aktiv = 0;
    EXPECT_EQ(wert(), std::make_pair(0, clLime)) << "no penalty";
}

TEST_F(GrafObjekteBalken, PenaltyTextBarWithLapAndTimePenaltiesSplitsTheBox)
{
    tTimerWerte& t = m_Renn.Timer;
    // 2 of 3 laps are open. That is 66.67 %, cut to 66 in the share below.
    t.RundenStrafe[1] = {1, 1, 3};
    t.ZeitStrafe[1].Aktiv = 1;
    t.ZeitStrafe[1].Strafzeit = 7400;
    t.ZeitStrafe[1].StrafzeitKopie = 7400;
    TRbElement e = Balken(rbaStrafe2, 200, 40);
    e.Lc = clBlack;
    TGrafBar bar(e);
    bar.Vorbereiten(m_Kontext);
    bar.Binde(1);

    std::array<TGrafBar::TTeil, 3> teile;
    // The result says how many entries of the array are filled; entries behind that count must not
    // be read.
    ASSERT_EQ(bar.Teile(m_Kontext, teile), 2);
    EXPECT_EQ(teile[0].Label, QStringLiteral("Rd"));
    EXPECT_EQ(teile[0].Text, QStringLiteral("noch 2 Rd. Strafe"));
    EXPECT_EQ(teile[0].Anteil, 66);
    EXPECT_EQ(teile[1].Label, QStringLiteral("Zt"));
    EXPECT_EQ(teile[1].Text, QStringLiteral("Zeitstrafe 7 Sek."));
    EXPECT_EQ(teile[1].Anteil, 100);

    bar.Zeichne(m_Kontext);
    // Box 10..209: the lap part in the left half (10..109), the time part in the right.
    const QRect oben(10, 12, 200, 6); // upper half, where the shares lie
    const auto [gruenL, gruenR] = FarbSpalten(m_Puffer, oben, Gruen);
    const auto [rotL, rotR] = FarbSpalten(m_Puffer, oben, Rot);
    // INT_MAX means that the colour was not found. Without this check a missing green part would
    // pass the "greater than 10" test below.
    ASSERT_NE(gruenL, INT_MAX);
    ASSERT_NE(rotL, INT_MAX);
    EXPECT_GT(gruenL, 10);
    EXPECT_LT(gruenR, 110);
    EXPECT_GT(rotL, 110);
    EXPECT_LE(rotR, 209);
    EXPECT_GE(rotR, 205) << "the time part is full";
    // Row 45 lies in the lower half, below the shares. Each part has its own frame, so the right
    // edge of one and the left edge of the other stand side by side at columns 109 and 110.
    EXPECT_EQ(m_Puffer.pixel(109, 45), qRgb(0, 0, 0)) << "frame of the left part";
    EXPECT_EQ(m_Puffer.pixel(110, 45), qRgb(0, 0, 0)) << "frame of the right part";
    // The texts lie in the lower half. Glyph shapes depend on the installed font, so a minimum of
    // blue pixels is asked for instead of exact positions.
    EXPECT_GT(ZaehleFarbe(m_Puffer, QRect(10, 31, 100, 19), Blau), 5) << "texts in opt1c";
    EXPECT_GT(ZaehleFarbe(m_Puffer, QRect(110, 31, 100, 19), Blau), 5);

    // Unchanged: not drawn; a stopped slot changes the time text; no penalty: background.
    m_Kontext.AnzahlGezeichnet = 0;
    EXPECT_FALSE(bar.Aktualisiere(m_Kontext));
    t.Slot[1].Gestoppt = 1;
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    ASSERT_EQ(bar.Teile(m_Kontext, teile), 2);
    EXPECT_EQ(teile[1].Text, QStringLiteral("Zeitstrafe läuft"));
    t.RundenStrafe[1].Aktiv = 0;
    t.ZeitStrafe[1].Aktiv = 0;
    // With both penalties gone the update still has work to do: the old parts must be wiped,
    // leaving the full 300 x 100 buffer white.
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(ZaehleFarbe(m_Puffer, m_Puffer.rect(), Weiss), 300 * 100);

    // One pit-lane penalty in the pit lane fills the box with its waiting time.
    t.BoxenStrafe[1].Aktiv = 1;
    t.BoxenStrafe[1].Status = 1;
    t.BoxenStrafe[1].BxgStrafzeit = 30;
    // 30 tenths are 3000 ms; less 750 ms leaves 2.25 s, shown with one decimal and a comma as
    // "2,3".
    t.Slot[1].StandZeit = 750;
    ASSERT_EQ(bar.Teile(m_Kontext, teile), 1);
    EXPECT_EQ(teile[0].Text, QStringLiteral("Warten 2,3 Sek."));
    EXPECT_EQ(teile[0].Farbe, clRed);
    // The waiting time is used up, so the text drops the number rather than show zero or a
    // negative time.
    t.Slot[1].StandZeit = 3000;
    bar.Teile(m_Kontext, teile);
    EXPECT_EQ(teile[0].Text, QStringLiteral("Warten"));
    EXPECT_TRUE(bar.Aktualisiere(m_Kontext));
    EXPECT_EQ(m_Puffer.pixel(110, 45), Weiss) << "one part has no middle frame";
}

} // namespace
