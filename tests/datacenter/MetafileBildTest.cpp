// Windows metafiles in the driver editor's picture frame, taken through the real open dialog as
// a user takes them: "Laden", the dialog starting in the data folder's "Bilder", the file name
// typed and Enter. The WMF and the EMF show their shapes; a damaged one is refused with the
// message of any unreadable picture and the picture shown before stays.
#include "common/Meldungstexte.h"
#include "common/ModalAntwort.h"
#include "common/TestMetafile.h"
#include "core/ProgrammUmgebung.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/ui/FoFahrerDaten.h"
#include "datacenter/ui/FrBildLaden.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace TestMetafile;

QString MbSchreibe(const QTemporaryDir& dir, const QString& name, const QByteArray& inhalt)
{
    const QString datei = dir.filePath(name);
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return datei;
}

// Clicks "Laden", notes the folder the dialog starts in, types the file name and presses Enter.
QString WaehleMitDialog(TFrameBildLaden& frame, const QString& datei)
{
    QString startOrdner;
    TModalAntwort antwort([&](QWidget* fenster) {
        auto* dialog = qobject_cast<QFileDialog*>(fenster);
        if (!dialog || !dialog->isVisible())
            return false;
        if (!QTest::qWaitForWindowExposed(dialog))
            return false;
        startOrdner = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        name->setFocus();
        QTest::keyClicks(name, datei);
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    QTest::mouseClick(frame.btnLaden, Qt::LeftButton);
    EXPECT_TRUE(antwort.Beantwortet()) << "no open dialog";
    return startOrdner;
}

bool IstEtwa(QColor c, QColor soll)
{
    return std::abs(c.red() - soll.red()) < 24 && std::abs(c.green() - soll.green()) < 24 &&
           std::abs(c.blue() - soll.blue()) < 24;
}

} // namespace

TEST(FahrerBildMetafile, WmfAndEmfShownDamagedOneRefused)
{
    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    const QString bilder = QDir(u.Daten.DatenPfad() + QStringLiteral("Bilder")).absolutePath();
    ASSERT_TRUE(QDir().mkpath(bilder));
    QTemporaryDir quelle, temp;
    const QString wmf = MbSchreibe(quelle, QStringLiteral("wagen.wmf"), RoteRechteckWmf());
    const QString emf = MbSchreibe(quelle, QStringLiteral("fahrer.emf"), RoteRechteckEmf());
    QByteArray zerbrochen = RoteRechteckEmf();
    zerbrochen.chop(30);
    const QString kaputt = MbSchreibe(quelle, QStringLiteral("kaputt.emf"), zerbrochen);

    TFormFahrerDaten form(nullptr);
    ASSERT_TRUE(form.LadeFahrer(0, 5));
    form.FrameBild->TempOrdner = temp.path();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    struct
    {
        QString Datei;
        QPoint Rot, Blau; // where the picture shows its rectangle and its ellipse
    } const faelle[] = {{wmf, {38, 36}, {80, 36}}, {emf, {50, 40}, {85, 40}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(qPrintable(f.Datei));
        EXPECT_EQ(WaehleMitDialog(*form.FrameBild, f.Datei), bilder)
            << "the dialog starts in the data folder's pictures";
        ASSERT_TRUE(form.FrameBild->BildGesetzt());
        EXPECT_TRUE(form.FrameBild->ZielName().endsWith(QLatin1String(".jpg")));
        const QImage gezeigt = form.FrameBild->Image1->pixmap().toImage();
        ASSERT_FALSE(gezeigt.isNull());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(f.Rot), Qt::red))
            << qPrintable(gezeigt.pixelColor(f.Rot).name());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(f.Blau), Qt::blue))
            << qPrintable(gezeigt.pixelColor(f.Blau).name());
        EXPECT_TRUE(IstEtwa(gezeigt.pixelColor(2, 2), Qt::white)) << "the ground is white";
        EXPECT_TRUE(Meldungstexte().isEmpty()) << qPrintable(Meldungstexte().join('\n'));
    }
    const QString gezeigterPfad = form.FrameBild->AktuellerPfad();
    // The editor with the EMF shown, for a look: the build folder's "screenshots".
    const QString fotos = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(fotos);
    EXPECT_TRUE(form.grab().save(fotos + QStringLiteral("/fahrer-metafile-bild.png")));

    LoescheAufgezeichneteMeldungen();
    WaehleMitDialog(*form.FrameBild, kaputt);
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_EQ(Meldungstexte().first(),
              QStringLiteral("Das Bild %1 kann nicht gelesen werden: Bilddaten sind beschädigt")
                  .arg(QDir::toNativeSeparators(kaputt)));
    EXPECT_EQ(form.FrameBild->AktuellerPfad(), gezeigterPfad) << "the picture before stays";

    // Stored with the record: a JPEG under the digest of the metafile's bytes.
    const QString name = form.FrameBild->SpeichereBild();
    EXPECT_TRUE(QImage(bilder + QLatin1Char('/') + name).size() == QSize(100, 80));
    EXPECT_TRUE(QFile::exists(bilder + QStringLiteral("/tn_") + name));
    form.close();
}

TEST(FahrerBildMetafile, DialogStartsInPicturesFolders)
{
    QTemporaryDir daten;
    const QString mitBildern = daten.filePath(QStringLiteral("a/"));
    ASSERT_TRUE(QDir().mkpath(mitBildern + QStringLiteral("Bilder")));
    EXPECT_EQ(BildDialogOrdner(mitBildern), mitBildern + QStringLiteral("Bilder"));
    // No "Bilder" yet: the user's pictures, or home where there is no such folder; never the
    // program's folder.
    const QString eigene = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString ohne = BildDialogOrdner(daten.filePath(QStringLiteral("b/")));
    EXPECT_EQ(ohne, QFileInfo(eigene).isDir() ? eigene : QDir::homePath());
    EXPECT_EQ(BildDialogOrdner(QString()), ohne);
}
