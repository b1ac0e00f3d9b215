// The refuelling options: the consumption curve and its template documents (also the older
// scale), a car's voltage curve with its editing steps, and the frames that edit them.
#include "common/LogUmleitung.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/UObject.h"
#include "core/URegHelper.h"
#include "race/UTankSimulation.h"
#include "race/ui/FrLapwerkTanken.h"
#include "race/ui/FrTankSimulation.h"
#include "race/ui/FrTankenFahrzeug.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The common starting point of the tests: fast lap 5 with consumption 5, slow lap 10 with
// consumption 3, and the middle point at 7.5 and 4. The expected numbers below are derived from
// these values.
tTankSimuVerbrauch Standard()
{
    tTankSimuVerbrauch v;
    TankSimuStandardwerte(v);
    return v;
}

// Wraps the given fields in a complete template document, so that a case spells out just the
// fields it is about.
QString Dokument(const QString& felder)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><items>"
                          "<Info typ=\"otTankSimu\" typid=\"7\"/>") +
           felder + QStringLiteral("</items>");
}

} // namespace

TEST(TankSimulation, ConsumptionAtALapTime)
{
    const tTankSimuVerbrauch v = Standard();
    // The curve is two straight lines joined at the middle point: 6.25 lies halfway between 5 and
    // 7.5 and gives 4.5, 8.75 lies halfway between 7.5 and 10 and gives 3.5. Beyond the end points
    // the end value holds, so 1.0 gives 5 and 30.0 gives 3.
    const std::pair<double, double> faelle[] = {{7.5, 4.0}, {6.25, 4.5}, {8.75, 3.5}, {5.0, 5.0},
                                                {1.0, 5.0}, {10.0, 3.0}, {30.0, 3.0}};
    for (const auto& [t, verbrauch] : faelle)
        EXPECT_DOUBLE_EQ(VerbrauchBeiRundenzeit(v, t), verbrauch) << t;
}

TEST(TankSimulation, CurveIsMadeDrawable)
{
    struct tFall
    {
        const char* Name;
        std::function<void(tTankSimuVerbrauch&)> Setze;
        double RzSchnell, VerbrauchSchnell, PktX1, PktY1;
    };
    // The end points are corrected before the middle point has to fit between them. A fast lap of
    // 12 is pulled down to the slow 10, which forces the middle to 10 as well. A fast consumption
    // of 2 is raised to the slow 3, and the middle follows to 3. A middle with y 0 counts as
    // missing and becomes 7.5 and 4; one at 2 and 9 is moved to the nearest limits, 5 and 5.
    const tFall faelle[] = {
        {"fast lap time above the slow one", [](auto& v) { v.eRzSchnell = 12; }, 10, 5, 10, 4},
        {"fast consumption below the slow one", [](auto& v) { v.eVerbrauchSchnell = 2; }, 5, 3, 7.5,
         3},
        {"no middle point", [](auto& v) { v.ePktY1 = 0; }, 5, 5, 7.5, 4},
        {"middle point outside", [](auto& v) { v.ePktX1 = 2, v.ePktY1 = 9; }, 5, 5, 5, 5},
    };
    for (const tFall& f : faelle) {
        // Starts afresh for each case, so that no change carries over into the next one.
        tTankSimuVerbrauch v = Standard();
        f.Setze(v);
        KorrigiereTankKurve(v);
        EXPECT_DOUBLE_EQ(v.eRzSchnell, f.RzSchnell) << f.Name;
        EXPECT_DOUBLE_EQ(v.eVerbrauchSchnell, f.VerbrauchSchnell) << f.Name;
        EXPECT_DOUBLE_EQ(v.ePktX1, f.PktX1) << f.Name;
        EXPECT_DOUBLE_EQ(v.ePktY1, f.PktY1) << f.Name;
    }
}

TEST(TankSimulation, ConsumptionTemplates)
{
    tTankSimuVerbrauch v = Standard();
    v.eVerbrauchSchnell = 6.5;
    v.eRzLangsam = 12.0;
    // This middle point lies between the new end points, 5 to 12 and 3 to 6.5, so the round trip
    // can be compared without a correction getting in the way.
    v.ePktX1 = 8.0;
    v.ePktY1 = 4.5;
    QString text, fehler;
    ASSERT_TRUE(SchreibeTankSimuVorlage(v, QStringLiteral("Sprint"), text, fehler))
        << fehler.toStdString();
    // Numbers are written with a decimal comma, and the reader must accept that form for the
    // comparison below to hold.
    EXPECT_TRUE(text.contains(QStringLiteral("<rz1>12,0</rz1>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("typ=\"otTankSimu\""))) << text.toStdString();
    tTankSimuVerbrauch gelesen = Standard();
    ASSERT_TRUE(LeseTankSimuVorlage(text, gelesen));
    EXPECT_EQ(gelesen, v);

    struct tFall
    {
        const char* Name;
        QString Felder;
        double Schnell, Langsam, PktX1, PktY1;
    };
    // In the older scale 20 units make 1, so 60 becomes 3 and 100 becomes 5; rz1 and ver1 belong
    // to the slow end. In the second case PktX1 is a number but PktY1 is not, which discards both:
    // the middle is then (5+10)/2=7.5 and (4+0)/2=2.
    const tFall faelle[] = {
        {"older scale of 500",
         QStringLiteral("<rz1>10</rz1><rz2>5</rz2><ver1>60</ver1>"
                        "<ver2>100</ver2>"),
         5, 3, 7.5, 4},
        // A consumption that is no number counts 0; a middle point that is none is the middle.
        {"fields that are no number",
         QStringLiteral("<VerbrauchSchnell>4</VerbrauchSchnell><VerbrauchLangsam>wenig"
                        "</VerbrauchLangsam><PktX1>6</PktX1><PktY1>?</PktY1>"),
         4, 0, 7.5, 2},
    };
    QTemporaryDir logOrdner;
    // Must exist before the documents are read, since the log is searched for the complaint about
    // the bad field. It is declared after its folder, so it is destroyed before the folder is
    // removed.
    TLogUmleitung log(logOrdner.path());
    for (const tFall& f : faelle) {
        tTankSimuVerbrauch w = Standard();
        ASSERT_TRUE(LeseTankSimuVorlage(Dokument(f.Felder), w)) << f.Name;
        EXPECT_DOUBLE_EQ(w.eVerbrauchSchnell, f.Schnell) << f.Name;
        EXPECT_DOUBLE_EQ(w.eVerbrauchLangsam, f.Langsam) << f.Name;
        EXPECT_DOUBLE_EQ(w.ePktX1, f.PktX1) << f.Name;
        EXPECT_DOUBLE_EQ(w.ePktY1, f.PktY1) << f.Name;
    }
    EXPECT_TRUE(log.SystemLog().contains("\"VerbrauchLangsam\" ist keine Zahl (\"wenig\")"))
        << log.SystemLog().toStdString();
    tTankSimuVerbrauch w = Standard();
    EXPECT_FALSE(LeseTankSimuVorlage(QStringLiteral("<items><rz1>"), w));
    // A document that cannot be parsed leaves the target as it was.
    EXPECT_EQ(w, Standard());
}

TEST(TankSimulation, CarVoltageCurve)
{
    tTNTFahrzeugKurve k;
    // Point i belongs to i times 10 %, and its value is in tenths of a volt: this runs from 5.0 V
    // at 0 % to 15.0 V at 100 %. Min and Max are in whole volts.
    for (int i = 0; i <= 10; ++i)
        k.Punkte[i] = 50 + 10 * i;
    k.Max = 16.0;
    QString text, fehler;
    ASSERT_TRUE(SchreibeTNTFahrzeugVorlage(k, QStringLiteral("Slot-It"), text, fehler));
    tTNTFahrzeugKurve gelesen;
    ASSERT_TRUE(LeseTNTFahrzeugVorlage(text, gelesen));
    EXPECT_EQ(gelesen, k);
    // The target still holds the curve read above. A successful read replaces it instead of
    // merging: point 4 drops to 0 and the maximum, absent here, goes from 16 to 20.
    ASSERT_TRUE(
        LeseTNTFahrzeugVorlage(QStringLiteral("<items><x3>70</x3><x4>x</x4></items>"), gelesen));
    EXPECT_EQ(gelesen.Punkte[3], 70);
    EXPECT_EQ(gelesen.Punkte[4], 0) << "missing or no number: 0";
    EXPECT_EQ(gelesen.Max, 20.0);
    EXPECT_FALSE(LeseTNTFahrzeugVorlage(QStringLiteral("<items"), gelesen));

    // 34 % is 4 away from 30 % and 6 away from 40 %, so point 3 moves; 12.34 V is stored as 123
    // tenths.
    EXPECT_TRUE(ZieheTNTPunkt(k, 34.0, 12.34)); // nearest point: 30 %
    EXPECT_EQ(k.Punkte[3], 123);
    // 105.5 % is 5.5 away from the last point at 100 %, just too far to catch it.
    EXPECT_FALSE(ZieheTNTPunkt(k, 105.5, 5.0)) << "more than 5 % from every point";
    EXPECT_TRUE(ZieheTNTPunkt(k, 100.0, 40.0));
    EXPECT_EQ(k.Punkte[10], 250) << "at most 25 V";

    tTNTFahrzeugKurve p;
    p.Max = 16.0;
    // 159 tenths, one step below the maximum of 16.0 V: the first plus reaches 160, the second
    // changes nothing.
    SetzeTNTKurve(p, 15.9);
    TNTKurvePlus(p);
    EXPECT_EQ(p.Punkte[0], 160);
    TNTKurvePlus(p);
    EXPECT_EQ(p.Punkte[0], 160) << "a point at the axis maximum stops +";

    tTNTFahrzeugKurve m;
    // 1.0 V equals 10 tenths, so points 4 to 10 already lie at the minimum while points 0 to 3 can
    // still be lowered.
    m.Min = 1.0;
    for (int i = 0; i <= 10; ++i)
        m.Punkte[i] = i < 4 ? 20 : 10;
    TNTKurveMinus(m);
    EXPECT_EQ(m.Punkte[0], 19);
    EXPECT_EQ(m.Punkte[3], 19);
    EXPECT_EQ(m.Punkte[4], 10) << "stops at the first point not above the minimum";
    EXPECT_EQ(m.Punkte[10], 10);

    LkArray<tTNTKurvenPunkt, 0, 10> fahrzeug;
    // The percentage is made from the index, 7 becoming 70, while the value is carried over in
    // tenths of a volt.
    TNTKurveInFahrzeug(m, fahrzeug);
    EXPECT_EQ(fahrzeug[7].Prozent, 70);
    EXPECT_EQ(fahrzeug[0].Wert, 19);
}

// ---- frames -------------------------------------------------------------------------------

class TankSimulationFrames : public ::testing::Test
{
protected:
    // Prepares what the frames rely on: the database, the settings store in the temporary folder
    // and the global data. A failed assertion here keeps the test body from running. Recorded
    // messages are cleared on both sides, because the tests count them.
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.IstBereit()) << m_Ordner.Fehler().toStdString();
        ASSERT_TRUE(m_Ordner.VerbindeDataModul2());
        ErzeugeRegHelper(m_Ordner.DatenPfad() + QStringLiteral("Einstellungen.ini"));
        ErzeugeLkData();
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        // Released in reverse order of creation. The folder is a member and outlives TearDown, so
        // the settings file's directory still exists while the store is freed.
        FreigebeLkData();
        FreigebeRegHelper();
        LoescheAufgezeichneteMeldungen();
    }

    TTempDataFolder m_Ordner;
};

TEST_F(TankSimulationFrames, ConsumptionFrameDrawsDragsAndReadsTemplates)
{
    TFrameTankSimulation f;
    EXPECT_DOUBLE_EQ(f.VerbrauchBeiRundenzeit(7.5), 4.0);
    EXPECT_DOUBLE_EQ(f.VerbrauchBeiRundenzeit(6.25), 4.5);
    f.seRzSchnell->setValue(12.0);
    tTankSimuVerbrauch v;
    f.SpeichereWerte(v);
    EXPECT_DOUBLE_EQ(v.eRzSchnell, 10.0) << "both lap times at 10";
    // Point 1 of the drawn line is the fast end: its lap time corrected to 10, its consumption
    // still 5.
    EXPECT_EQ(f.Kurve->at(1), QPointF(10.0, 5.0));

    f.LadeWerte(Standard());
    // Dragging rounds to tenths: 6.04 becomes 6.0 and 4.66 becomes 4.7.
    f.ZieheMittelpunkt(6.04, 4.66);
    f.SpeichereWerte(v);
    EXPECT_DOUBLE_EQ(v.ePktX1, 6.0);
    EXPECT_DOUBLE_EQ(v.ePktY1, 4.7);
    // A y of 0 from dragging is limited to 3 and not taken as a missing middle point, which would
    // have given 7.5 and 4.
    f.ZieheMittelpunkt(2.0, 0.0);
    f.SpeichereWerte(v);
    EXPECT_DOUBLE_EQ(v.ePktX1, 5.0) << "kept between the end points";
    EXPECT_DOUBLE_EQ(v.ePktY1, 3.0);
    f.ZeigeHilfslinien(7.5);
    EXPECT_EQ(f.Hilfslinien->count(), 3);

    EXPECT_TRUE(f.FromXML(Dokument(QStringLiteral("<ver1>60</ver1><ver2>100</ver2>"))));
    f.SpeichereWerte(v);
    EXPECT_DOUBLE_EQ(v.eVerbrauchLangsam, 3.0);
    EXPECT_DOUBLE_EQ(v.eVerbrauchSchnell, 5.0);
    EXPECT_DOUBLE_EQ(f.seVerbrauchSchnell->value(), 5.0);
    // Checked before the broken document is loaded, so that the single message counted afterwards
    // must come from that failure.
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    EXPECT_FALSE(f.FromXML(QStringLiteral("<items><rz1>")));
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Tankverbrauch Vorlage konnte nicht geladen werden"));
}

TEST_F(TankSimulationFrames, RefuellingOptionsByModeAndTimes)
{
    struct tFall
    {
        const char* Name;
        int Modus;
        bool CUBahn;
        bool Einstellungen, Reserve, FahrzeugAktiv;
    };
    const tFall faelle[] = {
        {"car editor", ltmFahrzeug, false, false, false, true},
        {"car editor on a Control Unit track", ltmFahrzeug, true, false, false, false},
        {"start centre", ltmStartCenter, false, true, true, false},
        {"Control Unit control centre", ltmControlCenterCU, true, true, true, false},
    };
    for (const tFall& f : faelle) {
        // Has to be set before the frame is constructed, as the groups are checked directly after
        // construction.
        GlobalData->RunTime.CUBahn = f.CUBahn;
        TFrameLapwerkTanken frame(nullptr, f.Modus);
        EXPECT_EQ(!frame.gbEinstellungen->isHidden(), f.Einstellungen) << f.Name;
        EXPECT_EQ(!frame.cbTankenNurBeiReserve->isHidden(), f.Reserve) << f.Name;
        EXPECT_EQ(!frame.cbTankLeerRz->isHidden(), f.Reserve) << f.Name;
        EXPECT_EQ(!frame.cbTankverbrauchFahrzeugAktiv->isHidden(), f.FahrzeugAktiv) << f.Name;
    }

    TFrameLapwerkTanken frame(nullptr, ltmStartCenter);
    tTankSimuVerbrauch v;
    frame.SpeichereWerte(v);
    EXPECT_EQ(v, Standard()) << "the defaults";

    // Stored in milliseconds but shown in seconds, so 12500 appears as 12.5. The second time may
    // not be lower than the first, which is why 8000 gives way to it.
    v.edTankZeitMax = 12500;
    v.edTankZeitMax2 = 8000;
    v.TankLeerRz = true;
    frame.LadeWerte(v);
    EXPECT_DOUBLE_EQ(frame.edTankZeitMax2->value(), 12.5) << "raised on showing";
    frame.edTankZeitMax->setValue(20.25);
    // Setting a value by code does not emit editingFinished, so the test sends it as if the user
    // had left the field.
    emit frame.edTankZeitMax->editingFinished();
    EXPECT_DOUBLE_EQ(frame.edTankZeitMax2->value(), 20.25) << "raised when the field is left";
    // This time the signal is left out: the second field still holds 20.25, and SpeichereWerte
    // itself has to raise it to 30000.
    frame.edTankZeitMax->setValue(30.0);
    tTankSimuVerbrauch gespeichert;
    frame.SpeichereWerte(gespeichert);
    EXPECT_EQ(gespeichert.edTankZeitMax, 30000);
    EXPECT_EQ(gespeichert.edTankZeitMax2, 30000) << "raised on storing";
    EXPECT_TRUE(gespeichert.TankLeerRz);
}

TEST_F(TankSimulationFrames, CarCurveFrameAndItsTemplates)
{
    TFrameTankenFahrzeug f;
    EXPECT_EQ(f.Kurve(), tTNTFahrzeugKurve());
    f.seSetze->setValue(12.0);
    // Sets the whole curve to 120 tenths; plus then makes that 121.
    f.btnSetze->click();
    f.btnPlus->click();
    EXPECT_EQ(f.Kurve().Punkte[5], 121);
    // 52 % is nearest to point 5 at 50 %, which becomes 80. The drawn line carries percent and
    // volts, hence 8.0 there.
    f.ZiehePunkt(52.0, 8.0);
    EXPECT_EQ(f.Kurve().Punkte[5], 80);
    EXPECT_EQ(f.Linie->at(5), QPointF(50.0, 8.0));
    // Lowers the points by a tenth: 121 becomes 120 and the dragged 80 becomes 79, the value
    // expected again after loading.
    f.btnMinus->click();
    EXPECT_EQ(f.Kurve().Punkte[0], 120);
    f.seMax->setValue(15.0);

    QString text, fehler;
    ASSERT_TRUE(f.ToXML(QStringLiteral("Wagen"), text, fehler)) << fehler.toStdString();
    ASSERT_TRUE(TObjectDB().SpeichernXML(otTNTFahrzeug, QStringLiteral("Wagen"), text));
    // Clears the frame between storing and loading, so that the 79 and the maximum of 15 can only
    // come from the stored template.
    f.btnReset->click();
    EXPECT_EQ(f.Kurve(), tTNTFahrzeugKurve());
    QString gespeichert;
    ASSERT_TRUE(TObjectDB().Laden(otTNTFahrzeug, QStringLiteral("Wagen"), gespeichert));
    ASSERT_TRUE(f.FromXML(gespeichert));
    EXPECT_EQ(f.Kurve().Punkte[5], 79);
    EXPECT_DOUBLE_EQ(f.seMax->value(), 15.0);
    EXPECT_FALSE(f.FromXML(QString()));
    EXPECT_EQ(f.Kurve().Punkte[5], 79) << "a failed load keeps the curve";

    // A name XML cannot carry (a car's name from a damaged store): no text to store, the
    // German reason instead (the car editor keeps its stored curve and shows it).
    text = QStringLiteral("alt");
    // U+0001 is a control character that XML 1.0 does not allow. The text was filled beforehand to
    // show that a failed ToXML empties it, so a caller cannot store an old document by mistake.
    EXPECT_FALSE(f.ToXML(QStringLiteral("Wa\x01gen"), text, fehler));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(fehler.contains(QStringLiteral("U+0001")) &&
                fehler.contains(QStringLiteral("bleibt erhalten")))
        << fehler.toStdString();
}
