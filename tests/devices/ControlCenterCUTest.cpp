// The Control Unit control centre: a record shown and read back whole, a template value of 12,5
// handed to the car as 12, the tabs a Control Unit track's options show, the global mode and
// the gauges' buttons.
#include "common/BildGrenzFaelle.h"
#include "common/Meldungstexte.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "devices/ui/FrControlCenterCU.h"
#include "devices/ui/FrEditCUValues.h"
#include "devices/ui/FrFahrzeugEinstellungenCU.h"
#include "devices/ui/FrProfileCU.h"
#include "devices/ui/FrSteuerelementeCU.h"
#include "race/ui/FrLapwerkTanken.h"

#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ControlCenterCU : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        ErzeugeRegHelper(m_Tmp.filePath(QStringLiteral("registry.ini")));
        ErzeugeLkData();
        GlobalData->RunTime.CUBahn = true;
    }
    void TearDown() override
    {
        FreigebeLkData();
        FreigebeRegHelper();
    }

    static QStringList SichtbareSeiten(const TFrameControlCenterCU& f)
    {
        QStringList r;
        for (int i = 0; i < f.pcControlCenter->count(); ++i)
            if (f.pcControlCenter->isTabVisible(i))
                r << f.pcControlCenter->widget(i)->objectName();
        return r;
    }

    QTemporaryDir m_Tmp;
};

} // namespace

TEST_F(ControlCenterCU, RecordShownAndReadBackWhole)
{
    tControlCenterCU werte;
    werte.CUWerteSetztLapwerk = true;
    werte.CUGeschwindigkeit = 11;
    werte.CUBremse = 4;
    werte.CUTankInhalt = 15;
    werte.TankSimuVerbrauch.edTankZeitMax = 7000;
    werte.TankSimuVerbrauch.edTankZeitMax2 = 9000;
    for (int i = 0; i <= 15; ++i) {
        werte.CUValuesTabelle.CUGeschwTankTabelle[i] = i;
        werte.CUValuesTabelle.CUBremsTankTabelle[i] = 15 - i;
    }
    werte.CUValuesTabelle.CUGeschwTankTabelleVorlage = QStringLiteral("Trocken");
    werte.CUValuesTabelle.CUBremsTankTabelleVorlage = QStringLiteral("Nass");

    TFrameControlCenterCU frame(nullptr, 1);
    frame.SetDaten(werte);
    EXPECT_TRUE(frame.FrameFahrzeugEinstellungen->rbEigene->isChecked());
    EXPECT_EQ(frame.FrameFahrzeugEinstellungen->FrameTank->lbProzent->text(), "100 %");
    tControlCenterCU gelesen;
    frame.GetDaten(gelesen);
    EXPECT_EQ(gelesen.CUWerteSetztLapwerk, werte.CUWerteSetztLapwerk);
    EXPECT_EQ(gelesen.CUGeschwindigkeit, 11);
    EXPECT_EQ(gelesen.CUBremse, 4);
    EXPECT_EQ(gelesen.CUTankInhalt, 15);
    EXPECT_EQ(gelesen.CUValuesTabelle, werte.CUValuesTabelle);
    EXPECT_EQ(gelesen.TankSimuVerbrauch.edTankZeitMax, 7000);
    EXPECT_EQ(gelesen.TankSimuVerbrauch.edTankZeitMax2, 9000);

    // Values beyond 0..15 in a record are held to it before they are shown or handed on.
    werte.CUValuesTabelle.CUGeschwTankTabelle[3] = 40;
    werte.CUValuesTabelle.CUBremsTankTabelle[3] = -2;
    werte.CUGeschwindigkeit = 99;
    frame.SetDaten(werte);
    frame.GetDaten(gelesen);
    EXPECT_EQ(gelesen.CUValuesTabelle.CUGeschwTankTabelle[3], 15);
    EXPECT_EQ(gelesen.CUValuesTabelle.CUBremsTankTabelle[3], 0);
    EXPECT_EQ(gelesen.CUGeschwindigkeit, 15);

    frame.Leeren();
    frame.GetDaten(gelesen);
    EXPECT_FALSE(gelesen.CUWerteSetztLapwerk);
    EXPECT_EQ(gelesen.CUGeschwindigkeit, 0);
    EXPECT_EQ(gelesen.CUValuesTabelle.CUGeschwTankTabelle,
              (LkArray<qint32, 0, 15>::Gefuellt(CUKurveStandardWert)));
    EXPECT_TRUE(gelesen.CUValuesTabelle.CUBremsTankTabelleVorlage.isEmpty());
    EXPECT_EQ(gelesen.TankSimuVerbrauch.edTankZeitMax, 10000) << "default refuelling options";
}

TEST_F(ControlCenterCU, TemplateValueShownAsHalfAndHandedOverEven)
{
    TFrameProfileCU profile;
    TFrameEditCUValues& geschw = *profile.FrameGeschw;
    ASSERT_TRUE(geschw.FromXML(
        QStringLiteral("<items><Info typ=\"otCUValues\" typid=\"10\"/><x0>125</x0><x1>135</x1>"
                       "<x2>150</x2></items>"),
        QStringLiteral("Rennen")));
    EXPECT_DOUBLE_EQ(geschw.Linie->at(0).y(), 12.5);
    EXPECT_TRUE(geschw.ChartTitel().endsWith(QStringLiteral("Rennen")));
    tCUValuesTabelle t;
    profile.GetWerte(t);
    EXPECT_EQ(t.CUGeschwTankTabelle[0], 12);
    EXPECT_EQ(t.CUGeschwTankTabelle[1], 14);
    EXPECT_EQ(t.CUGeschwTankTabelleVorlage, QStringLiteral("Rennen"));

    // Point 2 is at 15: "+" changes nothing; "Setze" takes the value field.
    geschw.btnPlus->click();
    EXPECT_DOUBLE_EQ(geschw.Linie->at(0).y(), 12.5);
    geschw.btnSetze->click();
    profile.GetWerte(t);
    EXPECT_EQ(t.CUGeschwTankTabelle, (LkArray<qint32, 0, 15>::Gefuellt(8)));

    // A document that cannot be read: the message names the template, and the curve falls
    // back to 5 at every point without the template's name. The brake curve is untouched.
    const tCUKurve bremse = profile.FrameBremse->Kurve();
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(geschw.FromXML(QStringLiteral("<items"), QStringLiteral("kaputt")));
    EXPECT_EQ(Meldungstexte(), QStringList{QStringLiteral(
                                   "CU-Werte Vorlage \"kaputt\" konnte nicht geladen werden")});
    profile.GetWerte(t);
    EXPECT_EQ(t.CUGeschwTankTabelle, (LkArray<qint32, 0, 15>::Gefuellt(5)));
    EXPECT_TRUE(t.CUGeschwTankTabelleVorlage.isEmpty());
    EXPECT_DOUBLE_EQ(geschw.Linie->at(15).y(), 5.0) << "the chart shows it";
    EXPECT_EQ(profile.FrameBremse->Kurve(), bremse);
    EXPECT_FALSE(geschw.FromXML(QString(), QStringLiteral("fehlt")));
    profile.GetWerte(t);
    EXPECT_EQ(t.CUGeschwTankTabelle, (LkArray<qint32, 0, 15>::Gefuellt(5)));
}

TEST_F(ControlCenterCU, TabsAndPanelsFollowTheTrackOptions)
{
    TFrameControlCenterCU frame(nullptr, 1);
    frame.InitAnzeige();
    EXPECT_EQ(SichtbareSeiten(frame), QStringList{"tsFahrzeug"});

    GlobalData->Cu30352.CCU_LapwerkTankenPit = 1;
    GlobalData->Cu30352.CCU_ProfileAktiviert = 1;
    frame.InitAnzeige();
    EXPECT_EQ(SichtbareSeiten(frame), (QStringList{"tsFahrzeug", "tsTanken", "tsProfile"}));

    // The car's own settings show the profile buttons, which switch to the profiles tab.
    TFrameFahrzeugEinstellungenCU& e = *frame.FrameFahrzeugEinstellungen;
    e.rbEigene->setChecked(true);
    EXPECT_EQ(e.FrameGeschw->title(), QStringLiteral("SPEED geht über die Profile"));
    EXPECT_FALSE(e.FrameGeschw->btnEinstellung->isHidden());
    EXPECT_TRUE(e.FrameGeschw->btnPlus->isHidden());
    e.FrameGeschw->btnEinstellung->click();
    EXPECT_EQ(frame.pcControlCenter->currentWidget(), frame.tsProfile);
    e.FrameTank->btnEinstellung->click();
    EXPECT_EQ(frame.pcControlCenter->currentWidget(), frame.tsTanken);
    EXPECT_FALSE(e.FrameTank->btnPlus->isEnabled());

    // With the global settings every gauge is hidden.
    e.rbGlobal->setChecked(true);
    EXPECT_TRUE(e.FrameTank->btnPlus->isHidden());
    EXPECT_TRUE(e.FrameGeschw->btnEinstellung->isHidden());

    // Off a Control Unit track the options are not looked at.
    GlobalData->Cu30352 = tCu30352();
    frame.ZeigeAlleSeiten();
    EXPECT_EQ(SichtbareSeiten(frame).size(), 3);
}

TEST_F(ControlCenterCU, GlobalModeEditsWithoutTheChoice)
{
    TFrameControlCenterCU frame(nullptr, 2);
    TFrameFahrzeugEinstellungenCU& e = *frame.FrameFahrzeugEinstellungen;
    EXPECT_EQ(e.lbTitel->text(), QStringLiteral("Globales CU-ControlCenter"));
    EXPECT_TRUE(e.rbGlobal->isHidden());
    EXPECT_TRUE(e.rbEigene->isHidden());
    EXPECT_FALSE(e.FrameGeschw->btnPlus->isHidden());

    // "+" and "-" within 0..15.
    for (int i = 0; i < 20; ++i)
        e.FrameBremse->btnPlus->click();
    EXPECT_EQ(e.FrameBremse->Wert(), 15);
    EXPECT_EQ(e.FrameBremse->lbProzent->text(), "100 %");
    e.FrameBremse->btnMinus->click();
    EXPECT_EQ(e.FrameBremse->Wert(), 14);
    for (int i = 0; i < 20; ++i)
        e.FrameBremse->btnMinus->click();
    EXPECT_EQ(e.FrameBremse->Wert(), 0);
}

// The car's picture on the settings tab with each costly small file: a refused file shows no
// picture like one that cannot be read; a metafile with a huge frame and the picture just inside
// the bound are shown within the 120 x 60 box.
TEST_F(ControlCenterCU, CarPictureIsReadWithinBoundedMemory)
{
    GlobalData->DatenPfad = m_Tmp.path() + QLatin1Char('/');
    const QString bilder = m_Tmp.filePath(QStringLiteral("Bilder"));
    ASSERT_TRUE(QDir().mkpath(bilder));
    TFrameControlCenterCU frame(nullptr, 1);
    TFrameFahrzeugEinstellungenCU& e = *frame.FrameFahrzeugEinstellungen;
    BildGrenzFaelle::JeBildGrenzFall(bilder, [&](const auto& fall, const QString&) {
        e.SetFahrzeug(fall.Name, QStringLiteral("Flitzer"));
        EXPECT_EQ(e.lbFahrzeug->text(), QStringLiteral("Flitzer"));
        const QPixmap bild = e.imgFahrzeug->pixmap();
        EXPECT_LE(bild.width(), 120);
        EXPECT_LE(bild.height(), 60);
        return bild.size();
    });
}
