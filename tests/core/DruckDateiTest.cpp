// Printing into a PDF file: the file is replaced only by a PDF written whole; a full disk (a
// file size limit standing in for it) or a drawing that fails keeps the old file, says so in
// German and leaves nothing beside it.
#include "common/DateiGroessenGrenze.h"
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "core/ui/UDruckDatei.h"
#include "statistics/ui/GrafikDruck.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray AltesPdf = "%PDF-1.4 das alte Dokument %%EOF\n";

// Three pages of text: some tens of KB with the embedded font.
bool ZeichneDreiSeiten(QPrinter& drucker)
{
    QPainter p(&drucker);
    if (!p.isActive())
        return false;
    for (int seite = 1; seite <= 3; ++seite) {
        if (seite > 1)
            drucker.newPage();
        for (int zeile = 0; zeile < 40; ++zeile)
            p.drawText(
                100, 100 + zeile * 60,
                QStringLiteral("Seite %1, Zeile %2: Rundenzeiten äöü").arg(seite).arg(zeile));
    }
    return p.end();
}

QByteArray DruckDateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DruckDatei : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Ordner.isValid());
        m_Pdf = m_Ordner.filePath(QStringLiteral("Ergebnis.pdf"));
        QFile f(m_Pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AltesPdf);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override { LoescheAufgezeichneteMeldungen(); }

    void PdfDrucker(QPrinter& drucker) const
    {
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(m_Pdf);
    }
    QStringList Dateien() const
    {
        return QDir(m_Ordner.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_Ordner;
    QString m_Pdf;
};

} // namespace

TEST_F(DruckDatei, AWholePdfReplacesTheFileAFailedOneKeepsIt)
{
    const struct
    {
        const char* Name;
        rlim_t Grenze; // 0: none
        std::function<bool(QPrinter&)> Zeichne;
        bool Ok;
        bool Ersetzt;
        const char* Fehler;
    } faelle[] = {
        {"disk full while writing", 4096, ZeichneDreiSeiten, false, false,
         "wurde nicht geschrieben: die Datei wurde nicht vollständig geschrieben (Datenträger "
         "voll?). Eine vorhandene Datei dieses Namens bleibt unverändert."},
        {"drawing fails before its first page", 0, [](QPrinter&) { return false; }, false, false,
         ""},
        // As on paper, what was printed before the job stopped stays printed.
        {"drawing stops after its first page", 0,
         [](QPrinter& d) {
             QPainter p(&d);
             for (int zeile = 0; zeile < 40; ++zeile)
                 p.drawText(100, 100 + zeile * 60, QStringLiteral("Zeile %1").arg(zeile));
             return false;
         },
         false, true, ""},
        {"written whole", 0, ZeichneDreiSeiten, true, true, ""},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        QPrinter drucker(QPrinter::HighResolution);
        PdfDrucker(drucker);
        QString fehler;
        bool ok = !fall.Ok;
        {
            std::optional<TDateiGroessenGrenze> begrenzt;
            if (fall.Grenze > 0) {
                begrenzt.emplace(fall.Grenze);
                ASSERT_TRUE(begrenzt->Gesetzt());
            }
            ok = DruckeSicher(drucker, fall.Zeichne, &fehler);
        }
        EXPECT_EQ(ok, fall.Ok);
        if (*fall.Fehler) {
            EXPECT_TRUE(fehler.endsWith(QString::fromUtf8(fall.Fehler))) << qPrintable(fehler);
        } else {
            EXPECT_TRUE(fehler.isEmpty()) << qPrintable(fehler);
        }
        EXPECT_EQ(drucker.outputFileName(), m_Pdf) << "the printer keeps the chosen name";
        EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Ergebnis.pdf")}) << "nothing beside it";
        const QByteArray inhalt = DruckDateiInhalt(m_Pdf);
        if (fall.Ersetzt) {
            EXPECT_TRUE(inhalt.startsWith("%PDF-"));
            EXPECT_GT(inhalt.size(), 4096);
            EXPECT_TRUE(inhalt.right(16).contains("%%EOF"));
        } else {
            EXPECT_EQ(inhalt, AltesPdf);
        }
    }
}

// A printer (no file) and a print preview are drawn on as before.
TEST_F(DruckDatei, WithoutAPdfFileTheDrawingGoesToThePrinterAsItIs)
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat); // a format without a file: nothing to replace
    int gezeichnet = 0;
    EXPECT_TRUE(DruckeSicher(drucker, [&](QPrinter& d) {
        ++gezeichnet;
        return &d == &drucker;
    }));
    EXPECT_EQ(gezeichnet, 1);
    EXPECT_EQ(DruckDateiInhalt(m_Pdf), AltesPdf);
}

// A preview of a printer set to a PDF file draws with its own engine and writes nothing: the
// file is neither touched nor reported as cut.
TEST_F(DruckDatei, APreviewOfAPdfPrinterLeavesTheFileAlone)
{
    QPrinter drucker(QPrinter::HighResolution);
    PdfDrucker(drucker);
    QPrintPreviewWidget vorschau(&drucker);
    int gezeichnet = 0;
    QObject::connect(&vorschau, &QPrintPreviewWidget::paintRequested, &vorschau, [&](QPrinter* p) {
        ++gezeichnet;
        DruckeSicherMitMeldung(*p, ZeichneDreiSeiten);
    });
    vorschau.updatePreview();
    EXPECT_EQ(gezeichnet, 1);
    EXPECT_EQ(vorschau.pageCount(), 3);
    EXPECT_TRUE(Meldungstexte().isEmpty()) << qPrintable(Meldungstexte().join(QLatin1Char('\n')));
    EXPECT_EQ(DruckDateiInhalt(m_Pdf), AltesPdf);
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Ergebnis.pdf")});
}

// A caller that prints through the print dialog: the failure reaches the user, the old file stays.
TEST_F(DruckDatei, ThePrintedChartTellsOfAFullDiskAndKeepsTheOldFile)
{
    QChartView ansicht;
    auto* linie = new QLineSeries;
    for (int i = 0; i < 50; ++i)
        linie->append(i, (i * 37) % 11);
    ansicht.chart()->addSeries(linie);
    ansicht.chart()->createDefaultAxes();
    ansicht.resize(900, 600);

    const auto dialog = GrafikDruckDialog;
    GrafikDruckDialog = [this](QPrinter& drucker, QWidget*) {
        PdfDrucker(drucker);
        return true;
    };
    {
        TDateiGroessenGrenze begrenzt(2048);
        ASSERT_TRUE(begrenzt.Gesetzt());
        DruckeGrafikMitDialog(&ansicht, nullptr);
    }
    EXPECT_EQ(DruckDateiInhalt(m_Pdf), AltesPdf);
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte().first().contains(QStringLiteral("nicht vollständig geschrieben")))
        << qPrintable(Meldungstexte().first());

    DruckeGrafikMitDialog(&ansicht, nullptr);
    GrafikDruckDialog = dialog;
    EXPECT_TRUE(DruckDateiInhalt(m_Pdf).startsWith("%PDF-"));
    EXPECT_EQ(Dateien(), QStringList{QStringLiteral("Ergebnis.pdf")});
}

// A crash leaves a print's hidden file beside the chosen one. The next print into that folder
// removes such files and logs each; a file another print still holds, a print's own and other
// files stay.
TEST_F(DruckDatei, APrintRemovesTheHiddenFilesUnfinishedPrintsLeftInItsFolder)
{
    TLogUmleitung log(m_Ordner.path());
    const QStringList reste = {QStringLiteral(".Ergebnis.pdf.druck-a1B2c3"),
                               QStringLiteral(".Andere Liste.pdf.druck-Zz9876")};
    const QStringList bleiben = {QStringLiteral(".Laufend.pdf.druck-x1y2z3"),
                                 QStringLiteral(".notiz.druck-alt"),
                                 QStringLiteral("Ergebnis.pdf.druck-abcdef")};
    for (const QString& name : reste + bleiben) {
        QFile f(m_Ordner.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 abgebrochen");
    }
    // A print of another process, running: it holds its file.
    const int laufend = ::open(QFile::encodeName(m_Ordner.filePath(bleiben.first())).constData(),
                               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(laufend, 0);
    ASSERT_EQ(::flock(laufend, LOCK_EX | LOCK_NB), 0);

    // A second print into the same folder while the first draws must leave the first's file.
    const QString zweitesPdf = m_Ordner.filePath(QStringLiteral("Zweites.pdf"));
    bool zweitesOk = false;
    QPrinter drucker(QPrinter::HighResolution);
    PdfDrucker(drucker);
    QString fehler;
    const bool ok = DruckeSicher(
        drucker,
        [&](QPrinter& d) {
            QPainter p(&d);
            p.drawText(100, 100, QStringLiteral("Seite 1"));
            QPrinter zweiter(QPrinter::HighResolution);
            zweiter.setOutputFormat(QPrinter::PdfFormat);
            zweiter.setOutputFileName(zweitesPdf);
            zweitesOk = DruckeSicher(zweiter, ZeichneDreiSeiten);
            d.newPage();
            p.drawText(100, 100, QStringLiteral("Seite 2"));
            return p.end();
        },
        &fehler);
    ::close(laufend);
    EXPECT_TRUE(ok) << qPrintable(fehler);
    EXPECT_TRUE(zweitesOk);
    EXPECT_TRUE(DruckDateiInhalt(m_Pdf).startsWith("%PDF-"));
    EXPECT_TRUE(DruckDateiInhalt(zweitesPdf).startsWith("%PDF-"));

    QStringList erwartet = bleiben;
    erwartet << QStringLiteral("Ergebnis.pdf") << QStringLiteral("LogSystem.txt")
             << QStringLiteral("Zweites.pdf");
    erwartet.sort();
    QStringList da = Dateien();
    da.sort();
    EXPECT_EQ(da, erwartet);
    const QString systemLog = QString::fromUtf8(log.SystemLog());
    for (const QString& name : reste)
        EXPECT_TRUE(systemLog.contains(m_Ordner.filePath(name) +
                                       QStringLiteral(" eines nicht beendeten Drucks wurde "
                                                      "entfernt")))
            << qPrintable(name) << "\n"
            << qPrintable(systemLog);
    EXPECT_EQ(systemLog.count(QStringLiteral("nicht beendeten Drucks")), reste.size());
}
