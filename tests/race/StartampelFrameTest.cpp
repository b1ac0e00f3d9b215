// The lamp widget's pictures and drawing area, the start-light frame driven by the shipped
// sequence on a host window, and every start-light and start-button picture read within bounded
// memory.
#include "StartampelTest.h"

#include "common/BildGrenzFaelle.h"
#include "core/ProgrammUmgebung.h"
#include "race/ui/FrStartRennen.h"
#include "race/ui/FrStartampelXML.h"
#include "race/ui/StartAmpel.h"

#include <QComboBox>
#include <QIcon>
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
    // The longer side of the picture is fitted first and the other side only if that overflows. A
    // 200x100 picture in a 100x20 lamp would be 50 high at full width, so it takes the height 20,
    // the width 40 and the left edge (100 - 40) / 2 = 30. A square in 60x90 starts with the
    // height, gets 90 wide, falls back to 60x60 and sits at y = (90 - 60) / 2 = 15.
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
    // Both copies hold the same valid PNG bytes, so whether they load depends on the ending of the
    // name alone.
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

    // Nothing is written at this path. The data folder holds only the copied defaults, so what the
    // frame shows below comes from them.
    const QString screen = Daten.filePath(QStringLiteral("Screen/Startampel.xml"));
    frame.StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("init"));
    frame.Tick();
    // A frame of 360x130 centred on the 1000x700 host has its corner at (320, 285).
    EXPECT_EQ(frame.geometry(), QRect((1000 - 360) / 2, (700 - 130) / 2, 360, 130));
    EXPECT_EQ(frame.Lampe(3)->geometry(), QRect(150, 10, 60, 60));
    // Qt reports a child of a hidden parent as not visible, so the lamp's visibility counts only
    // once the frame itself is shown.
    EXPECT_TRUE(frame.Lampe(3)->isVisible() || !frame.isVisible());
    EXPECT_FALSE(frame.Lampe(3)->RotBild().isEmpty());

    // The race status has to be in the start phase before the "start" event is begun.
    Status(rsStartphase);
    frame.StarteAmpelAblauf(screen, apRennen, false, false, QStringLiteral("start"));
    frame.Tick();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.FruehstartKnopf()->isVisible());
    // With the tick above these are 21 ticks, a point in the sequence where two lamps are red and
    // the third is still dark.
    for (int i = 0; i < 20; ++i)
        frame.Tick();
    EXPECT_EQ(frame.Lampe(1)->Phase(), apRot);
    EXPECT_EQ(frame.Lampe(2)->Phase(), apRot);
    EXPECT_EQ(frame.Lampe(3)->Phase(), apAus);

    // The click is followed by ticks because its effects are expected only once the sequencer has
    // been stepped on.
    frame.FruehstartKnopf()->click();
    frame.Tick();
    frame.Tick();
    EXPECT_TRUE(frame.FruehstarterLabel()->isVisible());
    EXPECT_EQ(frame.FruehstarterLabel()->text(), QStringLiteral("Frühstart: Der Chef wieder"));
    EXPECT_FALSE(frame.FruehstartKnopf()->isVisible()) << "only during the race start";
    EXPECT_EQ(Umgebung.Meldungen, std::vector<int>{1});
}

// The start light's pictures with each costly small file: a lamp takes only BMP, JPEG and PNG
// and keeps its previous picture for a refused one; the frame's background picture keeps the
// previous background; the start button's track picture is left empty. A metafile with a huge
// frame is drawn within the display bound, the picture just inside the bound shown.
TEST(StartampelAmpel, CostlyPicturesAreRefusedOrReadWithinBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rot =
        QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lw Defaults/AmpelRot.png");
    TAmpel lampe;
    BildGrenzFaelle::JeBildGrenzFall(
        dir.path(),
        [&](const auto&, const QString& datei) {
            // Loading the known picture first in each round gives a refused file something
            // definite to leave behind, whatever the round before it did.
            EXPECT_TRUE(lampe.SetzeRotBild(rot));
            if (!lampe.SetzeRotBild(datei)) {
                EXPECT_EQ(lampe.RotBild(), rot) << "the previous picture stays";
                return QSize();
            }
            // An empty size reports a refusal; otherwise the size of the picture really held is
            // reported, so that the case can compare it with its bound.
            lampe.SetzePhase(0);
            return lampe.AktuellesBild().size();
        },
        {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("bmp")});

    QWidget host;
    host.resize(400, 300);
    TFrameStartAmpelXML frame(&host);
    const QRect rahmen(10, 10, 120, 80);
    BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto&, const QString& datei) {
        // The frame offers no answer on whether a picture was taken, so it is painted blue first.
        // If the pixel at (5, 5) is still blue afterwards, the file was refused.
        tRahmenHintergrund blau;
        blau.Farbe = Qt::blue;
        frame.PlatziereRahmen(rahmen, blau);
        tRahmenHintergrund bild;
        bild.BildDatei = datei;
        frame.PlatziereRahmen(rahmen, bild);
        const QColor ecke = frame.grab().toImage().pixelColor(5, 5);
        return ecke == QColor(Qt::blue) ? QSize() : rahmen.size();
    });

    // A phone photo (12 MP) as the frame's background is read within the frame and shown.
    QImage foto(4000, 3000, QImage::Format_RGB32);
    // 4000 x 3000 are 12 million pixels, or 48 MB at four bytes each when decoded in full.
    foto.fill(Qt::red);
    const QString fotoDatei = dir.filePath(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(foto.save(fotoDatei, "JPEG", 80));
    tRahmenHintergrund blau;
    blau.Farbe = Qt::blue;
    frame.PlatziereRahmen(rahmen, blau);
    tRahmenHintergrund bild;
    bild.BildDatei = fotoDatei;
    frame.PlatziereRahmen(rahmen, bild);
    const QColor ecke = frame.grab().toImage().pixelColor(5, 5);
    // JPEG is lossy, so the red is checked with thresholds and not for equality; blue below 60
    // also rules out the earlier background.
    EXPECT_GT(ecke.red(), 200) << qPrintable(ecke.name());
    EXPECT_LT(ecke.blue(), 60) << qPrintable(ecke.name());
}

TEST(StartampelAmpel, StartButtonTrackPictureWithinBoundedMemory)
{
    TProgrammUmgebung u(false);
    ASSERT_TRUE(u.IstBereit());
    const QString bilder = GlobalData->DatenPfad + QStringLiteral("Bilder");
    ASSERT_TRUE(QDir().mkpath(bilder));
    TFrameStartRennen start(nullptr);
    start.cbRennbahn->addItem(QStringLiteral("Bahn"));
    QTemporaryDir dir;
    BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto& fall, const QString&) {
        // Without a picture of its own the track shows the data folder's stand-in.
        GlobalData->Rennbahn.BildPfad.clear();
        // Each case overwrites the same file name, whatever its own format is, because the track
        // without a picture looks for this name.
        BildGrenzFaelle::SchreibeFall(bilder, QStringLiteral("designer.rennbahn.png"), fall.Daten);
        // The icon is cleared so that a refused file cannot pass with the picture of the case
        // before it.
        start.btnStart->setIcon(QIcon());
        start.RennbahnChange();
        const QIcon icon = start.btnStart->icon();
        if (icon.isNull())
            return QSize();
        // value(0) gives an invalid size instead of reading past the end when the icon lists no
        // sizes.
        const QSize groesse = icon.availableSizes().value(0);
        // The button's picture has to be scaled into 80x50, however large its source is.
        EXPECT_LE(groesse.width(), 80);
        EXPECT_LE(groesse.height(), 50);
        return groesse;
    });
}
