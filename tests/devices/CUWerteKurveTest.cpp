// Control Unit value curves: the template document in tenths, the whole values a car gets
// (halves to even, held to 0..15), the editing steps and the panel rules per track option.
#include "core/ULkData.h"
#include "devices/cu/UCUWerteKurve.h"

#include <gtest/gtest.h>

namespace {

// Wraps the given points in a template document with a fixed head. The points come as raw XML, so
// a test can leave some out or give one that is no number.
QString CUVorlage(const QString& punkte)
{
    return QStringLiteral("<items><Info typ=\"otCUValues\" typid=\"10\"/><max>15</max>"
                          "<min>1</min>%1</items>")
        .arg(punkte);
}

} // namespace

TEST(CUWerteKurve, TemplateValuesAreReadInTenthsAndHandedOverWhole)
{
    // The curve starts with the standard values, so the 0 expected for the missing point 5 shows
    // that reading replaces a point the document lacks instead of leaving it.
    tCUKurve kurve = CUKurveStandard();
    ASSERT_TRUE(LeseCUWerteVorlage(
        CUVorlage("<x0>125</x0><x1>135</x1><x2>-20</x2><x3>999</x3><x4>abc</x4><x15>150</x15>"),
        kurve));
    EXPECT_EQ(kurve[0], 125);
    EXPECT_EQ(kurve[2], 0) << "below 0 is held to 0";
    EXPECT_EQ(kurve[3], 150) << "beyond 15 is held to 15";
    EXPECT_EQ(kurve[4], 0) << "no number reads as 0";
    EXPECT_EQ(kurve[5], 0) << "a missing point reads as 0";

    LkArray<qint32, 0, 15> tabelle;
    CUKurveInTabelle(kurve, tabelle);
    EXPECT_EQ(tabelle[0], 12) << "12,5: half to even";
    EXPECT_EQ(tabelle[1], 14) << "13,5: half to even";
    EXPECT_EQ(tabelle[3], 15);
    EXPECT_EQ(tabelle[15], 15);

    // Tenths to whole values: 4 and 5 give 0, 6 gives 1, and 15 and 25 both give 2. Rounding
    // halves up would give 1 for 5 and 3 for 25. 151 and -7 are held to the ends of the range.
    const struct
    {
        qint32 Zehntel;
        qint32 Wert;
    } faelle[] = {{0, 0},  {4, 0},  {5, 0},    {6, 1},    {15, 2},
                  {25, 2}, {26, 3}, {149, 15}, {151, 15}, {-7, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(CUWertAusZehnteln(f.Zehntel), f.Wert) << f.Zehntel;

    // A document cut short and an empty one are refused through the return value, so a caller has
    // to check it before using the curve.
    EXPECT_FALSE(LeseCUWerteVorlage(QStringLiteral("<items><x0>"), kurve));
    EXPECT_FALSE(LeseCUWerteVorlage(QString(), kurve));
}

TEST(CUWerteKurve, TemplateDocumentRoundTrip)
{
    tCUKurve kurve = CUKurveStandard();
    // 35 stands for 3,5: the document keeps the tenths, which handing over to the car would round
    // to 4.
    kurve[7] = 35;
    kurve[15] = 0;
    QString text, fehler;
    ASSERT_TRUE(SchreibeCUWerteVorlage(kurve, QStringLiteral("Regen"), text, fehler))
        << fehler.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("typ=\"otCUValues\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("typid=\"10\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<max>15</max>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<min>1</min>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<x7>35</x7>"))) << text.toStdString();
    tCUKurve gelesen;
    ASSERT_TRUE(LeseCUWerteVorlage(text, gelesen));
    EXPECT_EQ(gelesen, kurve);
}

TEST(CUWerteKurve, EditingSteps)
{
    tCUKurve kurve = CUKurveStandard();
    // One point at the upper limit blocks the step for the whole curve; the other points are not
    // raised on their own.
    kurve[4] = 150;
    const tCUKurve vorher = kurve;
    CUKurvePlus(kurve);
    EXPECT_EQ(kurve, vorher) << "\"+\" with a point at 15 changes nothing";

    kurve = CUKurveStandard();
    CUKurvePlus(kurve);
    EXPECT_EQ(kurve, tCUKurve::Gefuellt(130));

    // "-" stops at the first point that is not above 0: the points before it are lowered.
    kurve = tCUKurve::Gefuellt(50);
    kurve[3] = 0;
    CUKurveMinus(kurve);
    EXPECT_EQ(kurve[0], 40);
    EXPECT_EQ(kurve[2], 40);
    EXPECT_EQ(kurve[3], 0);
    EXPECT_EQ(kurve[4], 50);

    // SetzeCUKurve takes a whole value, not tenths, and gives it to every point: 8 becomes 80, and
    // 40 is held to 150.
    SetzeCUKurve(kurve, 8);
    EXPECT_EQ(kurve, tCUKurve::Gefuellt(80));
    SetzeCUKurve(kurve, 40);
    EXPECT_EQ(kurve, tCUKurve::Gefuellt(150));

    // Dragging: the point nearest to the fuel level takes the value to the nearest integer.
    kurve = CUKurveStandard();
    // Points are 100 / 15 = 6,67 % apart, so 50 % falls midway between point 7 (46,7 %) and point
    // 8 (53,3 %) and goes to the upper one. The value 3.4 becomes 3, stored as 30.
    EXPECT_TRUE(ZieheCUPunkt(kurve, 50.0, 3.4)); // 50 % lies nearest to point 8 (53,3 %)
    EXPECT_EQ(kurve[8], 30);
    EXPECT_TRUE(ZieheCUPunkt(kurve, 100.0, 22.0));
    EXPECT_EQ(kurve[15], 150);
    EXPECT_TRUE(ZieheCUPunkt(kurve, 0.0, -3.0));
    EXPECT_EQ(kurve[0], 0);
    // A dragged value out of range is held to 0 or 15, as above, but a fuel level outside 0 to 100
    // is refused.
    EXPECT_FALSE(ZieheCUPunkt(kurve, 101.0, 5.0));
    EXPECT_FALSE(ZieheCUPunkt(kurve, -1.0, 5.0));

    EXPECT_EQ(CUWertProzent(15), 100);
    EXPECT_EQ(CUWertProzent(8), 53);
    EXPECT_EQ(CUWertProzent(0), 0);
    EXPECT_DOUBLE_EQ(CUKurveProzent(15), 100.0);
}

TEST(CUWerteKurve, PanelsFollowTheTrackOptions)
{
    tCu30352 tanken;
    tanken.CCU_LapwerkTankenSensoren = 1;
    tCu30352 profile;
    profile.CCU_ProfileAktiviert = 1;
    // Both options are set, to show that switching speed off wins over the profiles.
    tCu30352 aus;
    aus.CCU_ProfileAktiviert = 1;
    aus.CCU_GeschwBremswertNichtSetzen = 1;
    const struct
    {
        const char* Name;
        tCu30352 Optionen;
        bool CuBahn;
        bool Eigene;
        const char* Tank;
        const char* Geschw;
        bool TankAktiv;
        bool TankKnopf;
        bool Gauges;
        bool GeschwKnopf;
    } faelle[] = {
        {"plain",
         {},
         true,
         true,
         "TankInhalt (FUEL)",
         "Geschwindigkeit (SPEED) 0-15",
         true,
         false,
         true,
         false},
        {"own refuelling", tanken, true, true, "Lapwerk-Tanken aktiviert",
         "Geschwindigkeit (SPEED) 0-15", false, true, true, false},
        {"profiles", profile, true, true, "TankInhalt (FUEL)", "SPEED geht über die Profile", true,
         false, false, true},
        {"speed switched off", aus, true, true, "TankInhalt (FUEL)", "SPEED ausgeschaltet", true,
         false, false, false},
        {"options of a track without unit", aus, false, true, "TankInhalt (FUEL)",
         "Geschwindigkeit (SPEED) 0-15", true, false, true, false},
        {"global settings in use", profile, true, false, "TankInhalt (FUEL)",
         "SPEED geht über die Profile", true, false, false, false},
    };
    for (const auto& f : faelle) {
        // The options count only with CuBahn: without it, aus gives the plain titles. Without
        // Eigene the titles still follow the options, but the button for the profiles goes off and
        // so does the tank gauge.
        const tCUPanelZustand z = CUPanelZustand(f.Optionen, f.CuBahn, f.Eigene);
        EXPECT_EQ(z.TankTitel, QString::fromUtf8(f.Tank)) << f.Name;
        EXPECT_EQ(z.GeschwTitel, QString::fromUtf8(f.Geschw)) << f.Name;
        EXPECT_EQ(z.TankAktiv, f.TankAktiv) << f.Name;
        EXPECT_EQ(z.TankEinstellung, f.TankKnopf) << f.Name;
        EXPECT_EQ(z.GeschwBremsGauge, f.Gauges) << f.Name;
        EXPECT_EQ(z.GeschwBremsEinstellung, f.GeschwKnopf) << f.Name;
        if (!f.Eigene) {
            EXPECT_FALSE(z.TankGauge) << f.Name;
        }
    }
}
