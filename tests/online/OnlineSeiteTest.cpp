// The online set-up page: web folder name rules, activation against a loopback server, the
// links and their QR codes, the design chooser; design and package previews read within bounded
// memory.
#include "OnlineUmgebung.h"

#include "common/BildGrenzFaelle.h"
#include "common/DateiGroessenGrenze.h"
#include "online/UUpdateServiceHelper.h"

#include "online/UOnlineEinrichten.h"
#include "online/ui/FoHoleNeuesOnlineDesign.h"
#include "online/ui/FrOnline.h"
#include "online/ui/FrOnlineDesignAuswahl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {

// Extends the online fixture with a design on disk. The base SetUp points DatenPfad at Ordner, so
// a folder written below Ordner.path() is where the page and the chooser look for "Standard/Blau".
class OnlineSeite : public OnlineUmgebung
{
protected:
    // Call this before the page activates or the chooser is opened. ASSERT_TRUE in a helper only
    // leaves the helper, so after a failure here the calling test still goes on.
    void LegeDesignAn()
    {
        const QString d = Ordner.path() + QStringLiteral("/Online/Standard/Blau/");
        // Twice as wide as high on purpose: scaled into the 200 x 200 square it becomes 200 x 100,
        // and the chooser test looks for the white band above it.
        QImage vorschau(40, 20, QImage::Format_RGB32);
        vorschau.fill(Qt::blue);
        QDir().mkpath(d);
        ASSERT_TRUE(vorschau.save(d + QStringLiteral("Vorschau.jpg")));
        // The port is known only at run time, so the base link is put together here. The
        // activation test finds the same address again in the page's link and in the QR link.
        SchreibeTestDatei(d + QStringLiteral("onlinedef.xml"),
                          "<online><webserverdef><item webserverbaselink=\"127.0.0.1:" +
                              QByteArray::number(Server.Port()) + "\"/></webserverdef></online>");
        // One cell per name, each with another slot number. The activation test counts four
        // variables from this page, two names times two slots, so that count depends on these two
        // lines.
        SchreibeTestDatei(d + QStringLiteral("index.html"),
                          "<td id=\"fahrer(1)\"></td>\n<td id=\"runde(2)\"></td>\n");
    }
};

} // namespace

TEST(OnlineWebVerzeichnis, NameRules)
{
    // An empty refusal marks an accepted name. ABCD is one character too short and the row of
    // letters a to u, with 21, one too long. The other two refused names have a valid length, so
    // only their characters can be the reason: "abcdä" is five characters, though six bytes in
    // UTF-8.
    const struct
    {
        const char* eingabe;
        const char* ablehnung;
        const char* name;
    } faelle[] = {
        {"ABCD", "Web Verzeichnis Name muss mind. 5 Zeichen aber maximal 20 Zeichen haben", ""},
        {"abcdefghijklmnopqrstu",
         "Web Verzeichnis Name muss mind. 5 Zeichen aber maximal 20 Zeichen haben", ""},
        {"_abcde", "_ als erstes Zeichen ist nicht erlaubt", ""},
        {"abcdä", "Name nicht erlaubt", ""},
        {"My_Race1", "", "my_race1"},
    };
    for (const auto& f : faelle) {
        QString name;
        // Input and message go through fromUtf8 because the table holds UTF-8 bytes; read as
        // Latin-1 the "ä" would count as two characters.
        EXPECT_EQ(PruefeWebVerzeichnisName(QString::fromUtf8(f.eingabe), name),
                  QString::fromUtf8(f.ablehnung))
            << f.eingabe;
        // The name is compared only for accepted input; what a refusal leaves in it is not laid
        // down here.
        if (!*f.ablehnung) {
            EXPECT_EQ(name, QLatin1String(f.name));
        }
    }
}

TEST_F(OnlineSeite, ActivationAsksForFoldersCreatesTheEventUploadsAndPreparesTheVariables)
{
    LegeDesignAn();
    TFrameOnline seite;
    seite.FrameOnlineDesignAuswahl1->SetzeDesign(QStringLiteral("Standard/Blau"));
    ASSERT_EQ(seite.FrameOnlineDesignAuswahl1->HoleDesign(), QStringLiteral("Standard/Blau"));
    seite.eEventName->setText(QStringLiteral("Vereinsmeisterschaft"));
    seite.cbAktivierungszeit->setCurrentIndex(4);
    // The third line of this answer, "club", is the folder that must come back in the upload's
    // sessionname and in both links below.
    Server.StelleAn({200, "text/html", "x\r\nOK\r\nclub\r\nclub_p\r\n"});
    seite.btnAktiviereOnlineClick();
    ASSERT_EQ(Meldungen(),
              QStringList({QStringLiteral("Online Rennen wurde erfolgreich aktiviert !")}));
    EXPECT_TRUE(OnlineManager->OnlineAktiv);
    EXPECT_EQ(OnlineManager->SendeIntervallMs, 5000);
    EXPECT_EQ(seite.btnAktiviereOnline->text(),
              QStringLiteral("Online Rennen wieder deaktivieren"));
    EXPECT_FALSE(seite.gbWeitereEinstellungen->isEnabled());
    // The order of the requests is part of the check: ask for the folders, create the event,
    // upload the page. The ASSERT on the count comes first because the lines below index the list.
    const QList<TTestAnfrage> a = Server.Anfragen();
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0].Part("id") + "/" + a[0].Part("sessionname"), QByteArray("5/Xvyd34"));
    EXPECT_EQ(a[1].Part("id") + "/" + a[1].Part("eventname") + "/" + a[1].Part("option"),
              QByteArray("6/Vereinsmeisterschaft/10"));
    EXPECT_EQ(a[2].Part("sessionname") + "/" + a[2].DateiName(), QByteArray("club/index.html"));
    // value(0) yields an empty string for an empty list, so a missing command fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(OnlineManager->Befehlsliste.value(0), QStringLiteral("%DELETE%"));
    EXPECT_EQ(OnlineManager->Variablen().size(), 4u); // fahrer and runde for slots 1 and 2
    const QString port = QString::number(Server.Port());
    EXPECT_EQ(seite.sopenLink->text(),
              QStringLiteral("127.0.0.1:") + port + QStringLiteral("/club"));

    // The driver QR codes point below the race's link.
    seite.ZeigeQRCode(seite.sbF[2]);
    // The buttons count from 0 and the drivers from 1, so sbF[2] belongs to driver 3 and to
    // Fahrer3.html.
    EXPECT_EQ(seite.sQRCodeInfo->text(), QStringLiteral("Link Fahrer 3"));
    EXPECT_EQ(seite.sQRCodeLink->text(),
              QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/club/Fahrer3.html"));
    const QImage& qr = seite.QRBild();
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    // A QR code has 21 modules a side in version 1 and 4 more for each further version. With one
    // pixel per module and one pixel of margin on both sides, version 3 gives 29 + 2 = 31, and 31
    // - 2 - 21 = 8 divides by 4.
    EXPECT_EQ((qr.width() - 2 - 21) % 4, 0); // a QR version plus the quiet zone
    // Pixel (0, 0) lies in the margin, and (1, 1) is the first module, the dark corner of a finder
    // pattern. Together they show that the margin is exactly one pixel.
    EXPECT_EQ(qr.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(qr.pixelColor(1, 1), QColor(Qt::black)); // finder pattern

    // Deactivating sends nothing.
    seite.btnAktiviereOnlineClick();
    // The same handler switches both ways, depending on whether the race is active. The request
    // count still being 3 shows that this second call stayed local.
    EXPECT_FALSE(OnlineManager->OnlineAktiv);
    EXPECT_EQ(Server.Anzahl(), 3);
}

// A click on a race's link opens it in the browser; a desktop without one is said in German.
TEST_F(OnlineSeite, ALinkTheDesktopCannotOpenIsSaid)
{
    TFrameOnline seite;
    seite.sopenLink->setText(QStringLiteral("127.0.0.1:8080/club"));
    for (const bool oeffnet : {true, false}) {
        SCOPED_TRACE(oeffnet ? "opened" : "no browser");
        QList<QUrl> gereicht;
        // The hook takes the place of the desktop call, so no browser starts during the test. Its
        // return value plays the desktop's answer, and the lambda is set anew in each round
        // because it refers to that round's variables.
        seite.OeffneMitDesktop = [&](const QUrl& url) {
            gereicht << url;
            return oeffnet;
        };
        // Cleared in each round, so the box counts of 0 and 1 below belong to this click alone.
        LoescheAufgezeichneteMeldungen();
        QTest::mousePress(seite.sopenLink, Qt::LeftButton);
        ASSERT_EQ(gereicht.size(), 1);
        // The label's text has no scheme. Host and path can be told apart only if the page makes a
        // complete URL of it before handing it on.
        EXPECT_EQ(gereicht[0].host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(gereicht[0].path(), QStringLiteral("/club"));
        if (oeffnet) {
            EXPECT_TRUE(Meldungen().isEmpty()) << Meldungen().join('|').toStdString();
        } else {
            ASSERT_EQ(Meldungen().size(), 1);
            EXPECT_TRUE(Meldungen()[0].contains(gereicht[0].toDisplayString()) &&
                        Meldungen()[0].contains(QStringLiteral("Webbrowser")))
                << Meldungen()[0].toStdString();
        }
    }
}

TEST_F(OnlineSeite, FirstUseShowsTheSetUpTabAndCreatesTheFolder)
{
    LegeDesignAn();
    TFrameOnline seite;
    seite.FrameOnlineDesignAuswahl1->SetzeDesign(QStringLiteral("Standard/Blau"));
    seite.eEventName->setText(QStringLiteral("Cup"));
    // The server refuses the question about folders, which the page must take as a first use: it
    // shows the set-up tab and stays inactive.
    Server.StelleAn({200, "text/html", "x\r\nNOK\r\n"});
    seite.btnAktiviereOnlineClick();
    EXPECT_EQ(seite.pcOnline->currentWidget(), seite.tsPage2);
    EXPECT_EQ(seite.pcOnline->tabText(seite.pcOnline->currentIndex()),
              QStringLiteral("Einmaliges Einrichten"));
    EXPECT_FALSE(OnlineManager->OnlineAktiv);

    // Four characters, one below the minimum. The refusal appears in the page's memo, not in a
    // message box.
    seite.eSessionName->setText(QStringLiteral("ABCD"));
    seite.btnSessionAnlegenClick();
    EXPECT_TRUE(seite.sMemo1->toPlainText().endsWith(
        QStringLiteral("Web Verzeichnis Name muss mind. 5 Zeichen aber maximal 20 Zeichen haben")));
    Server.StelleAn({200, "text/html", "x\r\nOK\r\nmy_race1\r\n\r\n"});
    seite.eSessionName->setText(QStringLiteral("My_Race1"));
    seite.btnSessionAnlegenClick();
    // The typed "My_Race1" must already be in lower case when it is sent. last() is used because
    // earlier steps have left requests in the list.
    EXPECT_EQ(Server.Anfragen().last().Part("sessionname"), QByteArray("my_race1"));
    EXPECT_EQ(Server.Anfragen().last().Part("id"), QByteArray("4"));
    // indexOf gives -1 for a page that is not in the tab widget, so a negative index means that
    // the set-up tab was taken out once the folder existed.
    EXPECT_LT(seite.pcOnline->indexOf(seite.tsPage2), 0);

    // A refused event request shows the error tab with the server's answer.
    Server.StelleAn({200, "text/html", "x\r\nOK\r\nmy_race1\r\nmy_race1_p\r\n"});
    // Second of two answers used in order: the first lets the question about folders succeed, and
    // this one refuses the event. Swapped, the page would fail one step earlier.
    Server.StelleAn({200, "text/html", "x\r\nNOK\r\nEvent belegt\r\n"});
    seite.btnAktiviereOnlineClick();
    EXPECT_EQ(seite.pcOnline->tabText(seite.pcOnline->currentIndex()),
              QStringLiteral("Fehler aufgetreten"));
    EXPECT_TRUE(seite.sMemo1->toPlainText().contains(QStringLiteral("Event belegt")));
    // The button must be usable after the failure so that the user can try again.
    EXPECT_TRUE(seite.btnAktiviereOnline->isEnabled());
}

TEST_F(OnlineSeite, MissingEventNameOrDesignFileStopsWithABox)
{
    // The design exists on disk but is never chosen on the page. The first click therefore stops
    // at the empty event name, and the second, with a name given, at loading onlinedef.xml.
    LegeDesignAn();
    TFrameOnline seite;
    seite.btnAktiviereOnlineClick();
    seite.eEventName->setText(QStringLiteral("Cup"));
    seite.btnAktiviereOnlineClick();
    const QStringList m = Meldungen();
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], QStringLiteral("Bitte einen Eventnamen vergeben !"));
    // Only the beginning is compared, because the text goes on with a file path that depends on
    // the run.
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("Load onlinedef.xml\rFile: ")));
    EXPECT_EQ(Server.Anzahl(), 0);
}

TEST_F(OnlineSeite, ChooserListsDesignsOfTheChosenCategory)
{
    LegeDesignAn();
    // A folder holding nothing but an empty subfolder, so it has no preview picture. The list
    // below must leave it out and show one entry.
    QDir().mkpath(Ordner.path() + QStringLiteral("/Online/Standard/OhneVorschau/x"));
    TFormHoleNeuesOnlineDesign dialog;
    ASSERT_EQ(dialog.tv->topLevelItemCount(), 1);
    // The handlers are called directly instead of by a mouse click, so the current item has to be
    // set first; the same goes for the row before btnSaveClick.
    dialog.tv->setCurrentItem(dialog.tv->topLevelItem(0));
    dialog.tvClick();
    ASSERT_EQ(dialog.lv->count(), 1);
    EXPECT_EQ(dialog.lv->item(0)->text(), QStringLiteral("Blau"));
    dialog.lv->setCurrentRow(0);
    dialog.btnSaveClick();
    EXPECT_EQ(dialog.Ergebnis, QStringLiteral("Standard/Blau"));
    const QImage vorschau = TFormHoleNeuesOnlineDesign::LadeVorschau(
        Ordner.path() + QStringLiteral("/Online/Standard/Blau"));
    // The 40 x 20 picture grows fivefold to 200 x 100, which leaves 50 white rows above and below.
    // Row 10 is thus white and row 100 picture. The second check asks only for "not white", since
    // JPEG may shift the blue a little.
    EXPECT_EQ(vorschau.size(), QSize(200, 200));
    EXPECT_EQ(vorschau.pixelColor(100, 10), QColor(Qt::white)); // 200 x 100 centred
    EXPECT_NE(vorschau.pixelColor(100, 100), QColor(Qt::white));
}

// A design's preview in the chooser's list and in the page's frame with each costly small file
// as "Vorschau.jpg": a refused file shows the white square or no picture like one that cannot
// be read, a metafile with a huge frame and the picture just inside the bound are shown within
// the square and the frame.
TEST_F(OnlineSeite, DesignPreviewsAreReadWithinBoundedMemory)
{
    const QString design = Ordner.path() + QStringLiteral("/Online/Standard/Gross");
    // The cases below put their files at this path, so the folder must exist first.
    ASSERT_TRUE(QDir().mkpath(design));
    TFrameOnlineDesignAuswahl frame;
    // The frame gets a size and is shown before the cases run, because the picture is measured
    // against the current size of Image1.
    frame.resize(300, 200);
    frame.show();
    BildGrenzFaelle::JeWegUndFall(
        design + QStringLiteral("/Vorschau.jpg"),
        {
            {"chooser list",
             [&] {
                 // LadeVorschau returns a picture even when nothing could be read, so the middle
                 // pixel decides: white there is reported as an empty size, meaning refused.
                 const QImage bild = TFormHoleNeuesOnlineDesign::LadeVorschau(design);
                 // The white square when nothing could be read.
                 return bild.pixelColor(100, 100) == QColor(Qt::white) ? QSize() : bild.size();
             },
             QSize(200, 200)},
            {"page frame",
             [&] {
                 if (!frame.ZeigeDesign(QStringLiteral("Standard/Gross")))
                     return QSize();
                 // The displayed pixmap is measured, not the file, and must fit into the label in
                 // both directions.
                 const QSize gezeigt = frame.Image1->pixmap().size();
                 EXPECT_LE(gezeigt.width(), frame.Image1->width());
                 EXPECT_LE(gezeigt.height(), frame.Image1->height());
                 return gezeigt;
             },
             QSize(2800, 2800)},
        });
}

// A package's downloaded preview is kept as a copy at the width the list shows it; a file
// claiming a huge picture is removed and shows no preview, each within bounded memory.
TEST(UpdateVorschau, DownloadedPreviewIsKeptSmallOrRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BildGrenzFaelle::JeBildGrenzFall(dir.path(), [&](const auto&, const QString& datei) {
        // VorschauHtml works on the file itself: afterwards the path holds either the small copy
        // or nothing, and the returned HTML tells which.
        const QString html = TServiceHelper::VorschauHtml(datei);
        if (html.isEmpty()) {
            // An empty result must go together with a removed file, so that a refused picture does
            // not stay on disk.
            EXPECT_FALSE(QFile::exists(datei));
            return QSize();
        }
        EXPECT_TRUE(html.contains(QStringLiteral("file://") + datei)) << qPrintable(html);
        // QImageReader can usually tell the size from the header, so the check does not have to
        // decode the whole picture.
        const QSize gespeichert = QImageReader(datei).size();
        EXPECT_LE(gespeichert.width(), 50);
        return gespeichert;
    });
}

// A disk that fills while the small copy is written leaves no cut-off preview that the list
// would show as if it were whole: no preview, and nothing left beside it.
TEST(UpdateVorschau, APreviewThatCannotBeWrittenIsNotShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString datei = dir.filePath(QStringLiteral("Vorschau.jpg"));
    QImage bild(400, 200, QImage::Format_RGB32);
    // The channels vary from pixel to pixel so that JPEG cannot shrink the picture to almost
    // nothing and the small copy runs into the limit. The masks keep each channel within 0 to 255,
    // as the width of 400 goes beyond that.
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgb(x & 255, y, (x * y) & 255));
    // Saved before the limit is set, because the starting file has to be complete.
    ASSERT_TRUE(bild.save(datei, "JPEG"));
    QString html;
    {
        // The limit holds for this block only. The result is declared outside so that the checks
        // and the second save run without it.
        TDateiGroessenGrenze begrenzt(100);
        ASSERT_TRUE(begrenzt.Gesetzt());
        html = TServiceHelper::VorschauHtml(datei);
    }
    EXPECT_TRUE(html.isEmpty()) << html.toStdString();
    // Hidden files are listed too, since a temporary file may have a name with a leading dot. The
    // list must be empty, so the downloaded original has to be gone as well.
    const QStringList uebrig = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(uebrig.isEmpty()) << "neither the cut-off copy nor a temporary file stays: "
                                  << uebrig.join(' ').toStdString();

    // The same picture once more without the limit: this proves that the refusal above came from
    // the failed write and not from the picture.
    ASSERT_TRUE(bild.save(datei, "JPEG"));
    EXPECT_FALSE(TServiceHelper::VorschauHtml(datei).isEmpty()) << "without the limit it is shown";
    EXPECT_EQ(QImageReader(datei).size().width(), 50);
}
