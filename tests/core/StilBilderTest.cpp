// Pictures a skin's style sheet names go through the picture gate before Qt reads them: a
// refused one is taken out of the sheet (and named), the others and the program's own resources
// stay, and drawing a widget with the sheet allocates nothing huge.
#include "common/AnspruchsBilder.h"
#include "common/BildGrenzFaelle.h"
#include "common/BildTorSamen.h"
#include "common/SpeicherAnstieg.h"
#include "core/UBilderStil.h"

#include <QFrame>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString StilMit(const QString& datei)
{
    return QStringLiteral("QFrame { background-image: url(\"%1\"); color: red; }").arg(datei);
}

// Draws a frame with a sheet naming the picture file, gated; non-empty when the picture stayed
// in it. Gating and drawing take less than 50 MB more memory at the peak.
QSize ZeigeStil(const QString& datei, QStringList& meldungen)
{
    QSize gezeigt;
    const qint64 mb = SpeicherAnstiegMb([&] {
        const QString gegated = BegrenzeStilBilder(StilMit(datei), &meldungen);
        QFrame rahmen;
        rahmen.setStyleSheet(gegated);
        rahmen.resize(40, 30);
        rahmen.grab();
        if (gegated.contains(QLatin1String("url(")))
            gezeigt = rahmen.size();
    });
    if (SpeicherAnstiegOhneWerkzeug) {
        EXPECT_LT(mb, 50);
    }
    return gezeigt;
}

} // namespace

// The files every picture place is tried with: in a skin, only what a decoration may cost is
// drawn (a metafile's 30000-pixel frame and a 2800 x 2800 picture are more).
TEST(StilBilder, JederGrenzfallGehtDurchDasTor)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (const BildGrenzFaelle::tFall& fall : BildGrenzFaelle::Faelle()) {
        SCOPED_TRACE(qPrintable(fall.Name));
        const QString datei = BildGrenzFaelle::SchreibeFall(ordner.path(), fall.Name, fall.Daten);
        QStringList meldungen;
        const QSize gezeigt = ZeigeStil(datei, meldungen);
        EXPECT_TRUE(gezeigt.isEmpty());
        ASSERT_EQ(meldungen.size(), 1);
        EXPECT_TRUE(meldungen.first().startsWith(QStringLiteral("Bild ") + datei))
            << meldungen.first().toStdString();
    }
}

TEST(StilBilder, FormateUndSchreibweisen)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QImage muster = BildTorSamen::Muster(16, 16);
    const QByteArray jpeg = BildTorSamen::Schreibe(BildTorSamen::Muster(64, 64), "JPEG", 85);
    const struct
    {
        const char* Name;
        QByteArray Daten; // empty: no file
        bool Bleibt;
        const char* Grund; // part of the message of a refused one
    } faelle[] = {
        {"gut.png", BildTorSamen::Schreibe(muster, "PNG"), true, ""},
        {"gut.gif", AnspruchsBilder::Gif(16, 16, 2), true, ""},
        {"gross.png", BildTorSamen::Schreibe(BildTorSamen::Muster(2100, 2100), "PNG"), false,
         "zu groß zum Anzeigen"},
        {"gut.bmp", BildTorSamen::Schreibe(muster, "BMP"), true, ""},
        {"riesig.gif", AnspruchsBilder::Gif(20000, 20000, 3), false, "zu groß"},
        {"abgeschnitten.jpg", jpeg.left(jpeg.size() / 2), false, "beschädigt"},
        {"text.png", BildTorSamen::PngMitText(muster, 20, 1 << 20), false, "gepackte"},
        {"bild.svg",
         QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\"/>"),
         false, "nicht unterstützt"},
        {"bild.ico", BildTorSamen::Schreibe(muster, "ICO"), false, "nicht unterstützt"},
        {"fehlt.png", QByteArray(), false, "nicht gefunden"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const QString datei = ordner.filePath(QString::fromLatin1(fall.Name));
        if (!fall.Daten.isEmpty())
            BildGrenzFaelle::SchreibeFall(ordner.path(), QString::fromLatin1(fall.Name),
                                          fall.Daten);
        QStringList meldungen;
        const QSize gezeigt = ZeigeStil(datei, meldungen);
        EXPECT_EQ(!gezeigt.isEmpty(), fall.Bleibt);
        if (!fall.Bleibt) {
            ASSERT_EQ(meldungen.size(), 1);
            EXPECT_TRUE(meldungen.first().contains(QString::fromUtf8(fall.Grund)))
                << meldungen.first().toStdString();
        }
    }

    // Every way of writing url(...) is seen; the rest of the sheet and the program's own
    // pictures stay as they were.
    const QString riesig = BildGrenzFaelle::SchreibeFall(ordner.path(), QStringLiteral("r.png"),
                                                         AnspruchsBilder::Png(30000, 30000));
    QStringList meldungen;
    const QString stil =
        QStringLiteral("A { image: url(%1); }\nB { border-image: URL( '%1' ) 4 4 4 4; }\n"
                       "C { background: url(file:%1) }\n"
                       "QCheckBox::indicator { image: url(:/indikatoren/haken.svg); }")
            .arg(riesig);
    EXPECT_EQ(BegrenzeStilBilder(stil, &meldungen),
              QStringLiteral("A { image: none; }\nB { border-image: none 4 4 4 4; }\n"
                             "C { background: none }\n"
                             "QCheckBox::indicator { image: url(:/indikatoren/haken.svg); }"));
    EXPECT_EQ(meldungen.size(), 3);
}

// Rich text from outside (a server's package descriptions) names pictures by <img>: the same
// gate; pictures from the network, which rich text does not read, and other tags stay.
TEST(StilBilder, BilderImHtmlText)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString riesig = BildGrenzFaelle::SchreibeFall(ordner.path(), QStringLiteral("r.png"),
                                                         AnspruchsBilder::Png(30000, 30000));
    const QString gut = BildGrenzFaelle::SchreibeFall(
        ordner.path(), QStringLiteral("g.jpg"),
        BildTorSamen::Schreibe(BildTorSamen::Muster(50, 40), "JPEG", 85));
    const QString html =
        QStringLiteral("<b>Paket</b> <IMG src=\"file://%1\" width=\"50\"> <img src='%1'>"
                       "<img SRC=%1 /> <img src=\"file://%2\" align=\"top\">"
                       "<img src=\"https://example.org/a.png\"><img alt=\"x\">")
            .arg(riesig, gut);
    QStringList meldungen;
    EXPECT_EQ(BegrenzeHtmlBilder(html, &meldungen),
              QStringLiteral("<b>Paket</b>   <img src=\"file://%1\" align=\"top\">"
                             "<img src=\"https://example.org/a.png\"><img alt=\"x\">")
                  .arg(gut));
    ASSERT_EQ(meldungen.size(), 3);
    EXPECT_TRUE(meldungen.first().contains(QStringLiteral("zu groß")))
        << meldungen.first().toStdString();
}
