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

} // namespace
