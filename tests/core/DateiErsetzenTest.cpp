// Files that replace a file of the same name (a copied file, an imported sound, a car property's
// picture, a thumbnail, a pasted picture, a CSV file, the designer's working copy, an XML
// document such as a session, series or device list, a race screen, the settings) when the disk
// fills while the new one is written: the old file stays whole, nothing cut off is put in its
// place, and the failure is reported instead of success.
#include "common/DateiGroessenGrenze.h"
#include "common/TestWav.h"
#include "core/Meldungen.h"
#include "core/ProgrammUmgebung.h"
#include "core/UBilder.h"
#include "core/UCsvBase.h"
#include "core/UDateiUtils.h"
#include "core/URegHelper.h"
#include "core/UXMLHelper.h"
#include "datacenter/UBildDatei.h"
#include "datacenter/UFahrzeugEigenschaften.h"
#include "screens/UDesignerArbeitskopie.h"
#include "screens/URennBildschirmDokument.h"
#include "sound/USoundImport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray ErsetzenInhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
}

void ErsetzenSchreibe(const QString& datei, const QByteArray& inhalt)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(inhalt), inhalt.size());
}

} // namespace

TEST(DateiErsetzen, AFullDiskKeepsTheOldFileAndSaysSo)
{
    TProgrammUmgebung u(true);
    ASSERT_TRUE(u.IstBereit());
    QTemporaryDir quelle;
    ASSERT_TRUE(quelle.isValid());
    // Each new file is larger than the limit but small enough to stay in the write buffer until
    // the file is closed: the write itself succeeds, the flush fails.
    // A sound, since the sound import takes nothing else; the other rows copy it as bytes.
    const QByteArray neu = TestWav(70);
    const rlim_t grenze = 100;
    const QByteArray alt("alt");
    const QString daten = u.Daten.DatenPfad();
    QImage muster(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            muster.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    ASSERT_TRUE(muster.save(quelle.filePath(QStringLiteral("Muster.png"))));

    struct Fall
    {
        const char* Name;
        QString Ziel;   // the file that must stay as it was
        bool SagtWarum; // a German message names the file (a bare copy reports by its result)
        std::function<bool(QString&)> Ersetze;
    };
    const std::vector<Fall> faelle{
        {"Datei kopieren", quelle.filePath(QStringLiteral("ziel/Kopie.bin")), false,
         [&](QString&) {
             return KopiereDateiUeberschreiben(quelle.filePath(QStringLiteral("Neu.bin")),
                                               quelle.filePath(QStringLiteral("ziel/Kopie.bin")));
         }},
        {"Sound laden", daten + QStringLiteral("Sounds/Neu.bin"), true,
         [&](QString& fehler) {
             const TSoundImport e = ImportiereSound(quelle.filePath(QStringLiteral("Neu.bin")));
             fehler = e.Fehler;
             return e.Ok;
         }},
        {"Bild einer Fahrzeug-Eigenschaft", daten + QStringLiteral("Bilder/Neu.bin"), true,
         [&](QString& fehler) {
             tCarDataZeile z;
             z.Property = QStringLiteral("Decoder Bild");
             z.XMLIndex = QStringLiteral("8");
             z.Value = QStringLiteral("Neu.bin");
             z.BildNeu = true;
             return SchreibeCarData(QStringLiteral("Flitzer"), {z}, quelle.path(),
                                    daten + QStringLiteral("Bilder"), fehler);
         }},
        {"Vorschaubild", quelle.filePath(QStringLiteral("ziel/Vorschau.jpg")), true,
         [&](QString& fehler) {
             return TGrafikHelper().ErzeugeJPEGThumbnail(
                 quelle.filePath(QStringLiteral("Muster.png")),
                 quelle.filePath(QStringLiteral("ziel/Vorschau.jpg")), 48, &fehler);
         }},
        {"Bild aus der Zwischenablage", quelle.filePath(QStringLiteral("ziel/Cliboard.jpg")), true,
         [&](QString& fehler) {
             QString name, pfad;
             return UebernimmBild(muster, quelle.filePath(QStringLiteral("ziel")), name, pfad,
                                  &fehler);
         }},
        {"CSV-Datei", quelle.filePath(QStringLiteral("ziel/Liste.csv")), true,
         [&](QString& fehler) {
             TCSVBase csv;
             LegeAntwortFest(mrYes); // "Replace existing database?"
             const bool ok = csv.NeueDatei(quelle.filePath(QStringLiteral("ziel/Liste.csv")),
                                           QStringList(40, QStringLiteral("Spalte")));
             fehler = csv.Fehler();
             return ok;
         }},
        {"Arbeitskopie des Designers", quelle.filePath(QStringLiteral("ziel/Rennen.xml.tmp")), true,
         [&](QString& fehler) {
             TDesignerArbeitskopie kopie;
             kopie.Setze(quelle.filePath(QStringLiteral("ziel/Rennen.xml")));
             return kopie.SchreibeText(
                 kopie.Arbeitskopie(),
                 QStringLiteral("<Rennen>%1</Rennen>").arg(QString(400, QLatin1Char('x'))), fehler);
         }},
        {"XML-Dokument", quelle.filePath(QStringLiteral("ziel/Serie.xml")), true,
         [&](QString& fehler) {
             TXMLHelper xml;
             xml.LoadXML(QStringLiteral("<Serie>%1</Serie>").arg(QString(400, QLatin1Char('s'))));
             const bool ok = xml.SaveToFile(quelle.filePath(QStringLiteral("ziel/Serie.xml")));
             fehler = xml.Fehlertext();
             return ok;
         }},
        {"Rennbildschirm", quelle.filePath(QStringLiteral("ziel/Screen.xml")), true,
         [&](QString& fehler) {
             TRennBildschirmDokument doc;
             EXPECT_TRUE(doc.LadeDaten(QStringLiteral("<Screen><Text>%1</Text></Screen>")
                                           .arg(QString(400, QLatin1Char('t')))
                                           .toUtf8()));
             const bool ok = doc.SpeichereDatei(quelle.filePath(QStringLiteral("ziel/Screen.xml")));
             fehler = doc.Fehlertext();
             return ok;
         }},
        // Told in the system log and once in a box (RegHelperTest).
        {"Einstellungen", quelle.filePath(QStringLiteral("ziel/registry.ini")), false,
         [&](QString&) {
             TRegHelper reg(quelle.filePath(QStringLiteral("ziel/registry.ini")));
             return reg.WriteString(QStringLiteral("Software\\LapwerkV2"), QStringLiteral("Lang"),
                                    QString(400, QLatin1Char('e')));
         }},
    };
    ErsetzenSchreibe(quelle.filePath(QStringLiteral("Neu.bin")), neu);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        ErsetzenSchreibe(f.Ziel, alt);
        const QDir ordner(QFileInfo(f.Ziel).path());
        const QStringList vorher = ordner.entryList(QDir::Files | QDir::Hidden);
        QString fehler;
        bool ok = true;
        {
            TDateiGroessenGrenze begrenzt(grenze);
            ASSERT_TRUE(begrenzt.Gesetzt());
            ok = f.Ersetze(fehler);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ErsetzenInhalt(f.Ziel), alt) << "the old file stays whole";
        EXPECT_EQ(ordner.entryList(QDir::Files | QDir::Hidden), vorher)
            << "no cut-off copy is left beside it";
        if (f.SagtWarum) {
            EXPECT_TRUE(fehler.contains(QFileInfo(f.Ziel).fileName())) << fehler.toStdString();
            // and why: the system's text of the refused write
            EXPECT_TRUE(fehler.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
                << fehler.toStdString();
        }

        // Without the limit the same call replaces the file.
        fehler.clear();
        EXPECT_TRUE(f.Ersetze(fehler)) << fehler.toStdString();
        EXPECT_GT(ErsetzenInhalt(f.Ziel).size(), qsizetype(grenze));
    }
}
