// The text report: marks in a line, pages and the bold face in a PDF it prints.
#include "common/PdfLeser.h"
#include "statistics/PdfSeiten.h"
#include "statistics/UTextReport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

TEST(TextReport, MarksAnywhereInALine)
{
    struct Fall
    {
        const char* zeile;
        const char* text;
        bool fett;
        bool neueSeite;
    } faelle[] = {
        {"/BErgebnis", "Ergebnis", true, false},
        {"Platz 1 /B", "Platz 1 ", true, false},
        {"/bklein", "/bklein", true, false}, // any case marks, only "/B" is taken out
        {"/P", "", false, true},
        {"/B/PSeite zwei", "Seite zwei", true, true},
        {"Pfad C:/Boot", "Pfad C:oot", true, false}, // marks count anywhere
        {"normal", "normal", false, false},
    };
    for (const Fall& f : faelle) {
        const TReportZeile z = ZerlegeReportZeile(QString::fromUtf8(f.zeile));
        EXPECT_EQ(z.Text, QString::fromUtf8(f.text)) << f.zeile;
        EXPECT_EQ(z.Fett, f.fett) << f.zeile;
        EXPECT_EQ(z.NeueSeite, f.neueSeite) << f.zeile;
    }
}

QByteArray Pdf(const TTextReport& report, int* seiten)
{
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&puffer);
        pdf.setResolution(300);
        *seiten = report.Drucke(pdf, QDateTime(QDate(2026, 12, 13), QTime(20, 1, 37)));
    }
    return puffer.data();
}

TEST(TextReport, BoldLinesPageMarksAndOverflow)
{
    TTextReport report; // no title: its bold face would hide the lines'
    report.Zeilen = {QStringLiteral("Anna"), QStringLiteral("Bernd")};
    int seiten = 0;
    QByteArray pdf = Pdf(report, &seiten);
    EXPECT_EQ(seiten, 1);
    EXPECT_EQ(PdfSeiten(pdf), 1);
    EXPECT_TRUE(pdf.contains("LiberationMono"));
    EXPECT_FALSE(pdf.contains("LiberationMono-Bold"));

    report.Zeilen = {QStringLiteral("/P"), QStringLiteral("/BErgebnis"), QStringLiteral("/P"),
                     QStringLiteral("Anna")};
    pdf = Pdf(report, &seiten);
    EXPECT_EQ(seiten, 2) << "a mark on an empty first page opens no empty page";
    EXPECT_EQ(PdfSeiten(pdf), 2);
    EXPECT_TRUE(pdf.contains("LiberationMono-Bold"));
    // As a viewer shows it: the bold line alone on the first page, the rest on the second.
    const tPdfInhalt gelesen = LiesPdf(pdf);
    ASSERT_TRUE(gelesen.Geladen);
    ASSERT_EQ(gelesen.Seiten, 2);
    EXPECT_TRUE(gelesen.Texte[0].contains(QStringLiteral("Ergebnis")))
        << gelesen.Texte[0].toStdString();
    EXPECT_FALSE(gelesen.Texte[0].contains(QStringLiteral("Anna")));
    EXPECT_TRUE(gelesen.Texte[1].contains(QStringLiteral("Anna")))
        << gelesen.Texte[1].toStdString();
    EXPECT_FALSE(gelesen.Texte[1].contains(QStringLiteral("/P")));
    EXPECT_TRUE(HatInhalt(gelesen.ErsteSeite));

    report.Zeilen.clear();
    for (int i = 0; i < 200; ++i)
        report.Zeilen << QString::number(i);
    pdf = Pdf(report, &seiten);
    EXPECT_GE(seiten, 3);
    EXPECT_EQ(PdfSeiten(pdf), seiten);
}

// A list as the export window lays it out: columns of twelve characters, the captions "S01",
// "S02", ... and the cells "r1c01", ...
QStringList BreiteListe(int spalten)
{
    QStringList zeilen;
    for (int r = 0; r < 4; ++r) {
        QString zeile;
        for (int c = 1; c <= spalten; ++c)
            zeile += (r == 0 ? QStringLiteral("S%1").arg(c, 2, 10, QLatin1Char('0'))
                             : QStringLiteral("r%1c%2").arg(r).arg(c, 2, 10, QLatin1Char('0')))
                         .leftJustified(12);
        zeilen << zeile;
    }
    return zeilen;
}

TEST(TextReport, WideListsFitThePageOrGoOnInStripsOfColumns)
{
    const struct
    {
        int Spalten;
        bool Quer;
        int Seiten;
    } faelle[] = {
        {6, false, 1},  // 72 characters fit the portrait page
        {12, true, 1},  // 144 characters: landscape and a slightly smaller face
        {40, true, 3},  // 480 characters: strips of whole columns, one page each
    };
    for (const auto& f : faelle) {
        TTextReport report;
        report.Titel = QStringLiteral("Liste");
        report.Zeilen = BreiteListe(f.Spalten);
        int seiten = 0;
        const QByteArray bytes = Pdf(report, &seiten);
        const tPdfInhalt pdf = LiesPdf(bytes);
        ASSERT_TRUE(pdf.Geladen) << f.Spalten;
        EXPECT_EQ(pdf.Seiten, f.Seiten) << f.Spalten;
        EXPECT_EQ(seiten, f.Seiten) << f.Spalten;
        EXPECT_EQ(pdf.SeitenGroesse.width() > pdf.SeitenGroesse.height(), f.Quer) << f.Spalten;
        const QString text = OhneLeerraum(SichtbareTexte(bytes).join(QString()));
        for (int c = 1; c <= f.Spalten; ++c) {
            const QString nr = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
            EXPECT_TRUE(text.contains(QStringLiteral("S") + nr) &&
                        text.contains(QStringLiteral("r3c") + nr))
                << "column " << c << " of " << f.Spalten << " is missing or cut";
        }
    }
}

} // namespace
