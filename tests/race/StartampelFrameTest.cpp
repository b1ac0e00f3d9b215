// The lamp widget's pictures and drawing area, and the start-light frame driven by the shipped
// sequence on a host window.
#include "StartampelTest.h"

#include "race/ui/FrStartampelXML.h"
#include "race/ui/StartAmpel.h"

#include <QLabel>
#include <QPushButton>

TEST(StartampelAmpel, PictureAreaKeepsTheAspectRatioCentred)
{
    struct Fall
    {
        const char* Name;
        QSize Bild;
        QSize Lampe;
        QRect Erwartet;
    };
    const Fall faelle[] = {
        {"wide picture fills the width", {100, 50}, {20, 80}, {0, 35, 20, 10}},
        {"wide picture too high fills the height", {200, 100}, {100, 20}, {30, 0, 40, 20}},
        {"tall picture fills the height", {50, 100}, {60, 80}, {10, 0, 40, 80}},
        {"tall picture too wide fills the width", {50, 100}, {20, 80}, {0, 20, 20, 40}},
        {"square picture counts as tall", {64, 64}, {60, 90}, {0, 15, 60, 60}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TAmpel::BildRechteck(f.Bild, f.Lampe), f.Erwartet) << f.Name;
}

TEST(StartampelAmpel, OnlyBmpJpgAndPngEndingsAreLoaded)
{
    QTemporaryDir dir;
    const QString rot =
        QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lw Defaults/AmpelRot.png");
    const QString gif = dir.filePath(QStringLiteral("AmpelRot.gif"));
    const QString gross = dir.filePath(QStringLiteral("AMPEL.PNG"));
    ASSERT_TRUE(QFile::copy(rot, gif));
    ASSERT_TRUE(QFile::copy(rot, gross));

    TAmpel lampe;
    EXPECT_EQ(lampe.Phase(), 3);
    EXPECT_TRUE(lampe.SetzeRotBild(rot));
    EXPECT_FALSE(lampe.SetzeRotBild(gif)) << "a gif ending loads nothing";
    EXPECT_EQ(lampe.RotBild(), rot) << "the previous picture stays";
    EXPECT_FALSE(lampe.SetzeRotBild(dir.filePath(QStringLiteral("fehlt.png"))));
    EXPECT_EQ(lampe.RotBild(), rot);
    EXPECT_TRUE(lampe.SetzeGruenBild(gross)) << "the ending in any letter case";
    lampe.SetzePhase(0);
    EXPECT_FALSE(lampe.AktuellesBild().isNull());
}

TEST_F(StartampelTest, FrameShowsTheShippedSequence)
{
    KopiereStandard();
    QWidget host;
    host.resize(1000, 700);
    TFrameStartAmpelXML frame(&host);
    frame.Ablauf().SetzeUmgebung(&Umgebung);
    frame.Initialisiere();
    host.show();

    const QString screen = Daten.filePath(QStringLiteral("Screen/Startampel.xml"));
    frame.StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("init"));
    frame.Tick();
    EXPECT_EQ(frame.geometry(), QRect((1000 - 360) / 2, (700 - 130) / 2, 360, 130));
    EXPECT_EQ(frame.Lampe(3)->geometry(), QRect(150, 10, 60, 60));
    EXPECT_TRUE(frame.Lampe(3)->isVisible() || !frame.isVisible());
    EXPECT_FALSE(frame.Lampe(3)->RotBild().isEmpty());

    Status(rsStartphase);
    frame.StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("start"));
    frame.Tick();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.FruehstartKnopf()->isVisible());
    for (int i = 0; i < 20; ++i)
        frame.Tick();
    EXPECT_EQ(frame.Lampe(1)->Phase(), apRot);
    EXPECT_EQ(frame.Lampe(2)->Phase(), apRot);
    EXPECT_EQ(frame.Lampe(3)->Phase(), apAus);

    frame.FruehstartKnopf()->click();
    frame.Tick();
    frame.Tick();
    EXPECT_TRUE(frame.FruehstarterLabel()->isVisible());
    EXPECT_EQ(frame.FruehstarterLabel()->text(), QStringLiteral("Frühstart: Der Chef wieder"));
    EXPECT_FALSE(frame.FruehstartKnopf()->isVisible()) << "only during the race start";
    EXPECT_EQ(Umgebung.Meldungen, std::vector<int>{1});
}
