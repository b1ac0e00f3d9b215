// The list export: fixed-width text and CSV of a list model, windows-1252 bytes, the automatic
// file name and the all-or-nothing file write.
#include "common/DateiGroessenGrenze.h"
#include "common/Windows1252Tabelle.h"
#include "statistics/UListExport.h"

#include <QDateTime>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fahrer / Runden with Anna 12 and Bernhard 7, and a third column "Notiz".
std::unique_ptr<QStandardItemModel> Runden(const QString& notiz = QString())
{
    // Two rows whose widths differ, for checking the column widths. Only Anna's row takes `notiz`;
    // Bernhard's note stays empty. The model owns the items handed to it, and the caller owns the
    // model.
    auto m = std::make_unique<QStandardItemModel>(0, 3);
    m->setHorizontalHeaderLabels(
        {QStringLiteral("Fahrer"), QStringLiteral("Runden"), QStringLiteral("Notiz")});
    m->appendRow({new QStandardItem(QStringLiteral("Anna")),
                  new QStandardItem(QStringLiteral("12")), new QStandardItem(notiz)});
    m->appendRow({new QStandardItem(QStringLiteral("Bernhard")),
                  new QStandardItem(QStringLiteral("7")), new QStandardItem()});
    return m;
}

TEST(ListExport, TextAndCsvOfTheChosenRowsAndColumns)
{
    // This note holds what CSV must quote: a semicolon, quotation marks and a line break.
    const auto m = Runden(QStringLiteral("Sieg; \"knapp\"\nDreher"));
    struct Fall
    {
        const char* name;
        // Row and column numbers in the order they are to be written, not merely a set: {1, 0}
        // puts Bernhard first, and {2, 0} puts the note before the driver.
        QList<int> zeilen;
        QList<int> spalten;
        TExportFormat format;
        QString erwartet;
    } faelle[] = {
        {"text",
         {0, 1},
         {0, 1},
         TExportFormat::Text,
         QStringLiteral("Fahrer    Runden  \r\n------------------\r\n"
                        "Anna      12      \r\nBernhard  7       \r\n")},
        {"csv",
         {0, 1},
         {0, 1},
         TExportFormat::CSV,
         QStringLiteral("Fahrer;Runden;\r\nAnna;12;\r\nBernhard;7;\r\n")},
        {"no rows selected",
         {},
         {0, 1},
         TExportFormat::Text,
         QStringLiteral("Fahrer  Runden  \r\n----------------\r\n")},
        {"csv quotes a field with ; quote or line break",
         {1, 0},
         {2},
         TExportFormat::CSV,
         QStringLiteral("Notiz;\r\n;\r\n\"Sieg; \"\"knapp\"\"\nDreher\";\r\n")},
        {"text keeps a row on one line",
         {0},
         {2, 0},
         TExportFormat::Text,
         QStringLiteral("Notiz                 Fahrer  \r\n------------------------------\r\n"
                        "Sieg; \"knapp\" Dreher  Anna    \r\n")},
    };
    // Text widths come from the longest of caption and chosen cells plus two: "Bernhard" gives 10
    // and "Runden" 8, so 18 dashes. Without rows only the captions count: 8 + 8 = 16. The note
    // takes 20 + 2 = 22, its line break turned into one space; CSV keeps the break inside quotes
    // and doubles the inner quotes.
    for (const Fall& f : faelle)
        EXPECT_EQ(ErzeugeExportText(*m, f.zeilen, f.spalten, f.format), f.erwartet) << f.name;
}

TEST(ListExport, TakesAtMostFortyOneColumnsAndAnEmptyColumnAddsNoDashes)
{
    QStandardItemModel m(1, 45);
    // Column 1 has neither caption nor content, so its width is 0 rather than the usual two
    // spaces.
    for (int s = 0; s < 45; ++s)
        m.setHorizontalHeaderItem(s, new QStandardItem(s == 1 ? QString() : QStringLiteral("x")));
    QList<int> alle;
    for (int s = 0; s < 45; ++s)
        alle << s;
    const QString csv = ErzeugeExportText(m, {0}, alle, TExportFormat::CSV);
    // The caption line has one semicolon per column, the empty one included, so 45 columns are cut
    // to 41.
    EXPECT_EQ(csv.section(QStringLiteral("\r\n"), 0, 0).count(QLatin1Char(';')), 41);
    const QString text = ErzeugeExportText(m, {0}, alle, TExportFormat::Text);
    // Of the 41 columns, 40 are one character plus two spaces wide and the empty one adds nothing:
    // 40 * 3 = 120 dashes.
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 1, 1), QString(40 * 3, QLatin1Char('-')));
}

TEST(ListExport, AnsiBytesMarkWhatTheCodePageLacks)
{
    // Starts at -1, so the expected 0 proves that the count is written even when nothing was
    // replaced.
    int ersetzt = -1;
    EXPECT_EQ(KodiereAnsi(QStringLiteral("Müller 5 € – ß"), &ersetzt),
              QByteArray("M\xFCller 5 \x80 \x96 \xDF"));
    EXPECT_EQ(ersetzt, 0);
    // The literal is split because 'd' is a hexadecimal digit and would be read as part of \xF3.
    // Replaced are the Ł, the ź and the flag; the flag is two UTF-16 units but becomes one '?' and
    // counts once, which makes 3.
    EXPECT_EQ(KodiereAnsi(QStringLiteral("Łódź 🏁"), &ersetzt), QByteArray("?\xF3"
                                                                          "d? ?"));
    EXPECT_EQ(ersetzt, 3);
}

// Every character of windows-1252's bytes 0x80 to 0x9F is written as its byte; the characters
// of the five free bytes and one beyond the code page are marked as lacking.
TEST(ListExport, AnsiBytesOfTheUpperControlRange)
{
    for (const TWindows1252Byte& b : Windows1252Obere) {
        SCOPED_TRACE(int(b.Byte));
        // Set anew for each byte, so a count left from the one before can't pass.
        int ersetzt = -1;
        const QString text = QStringLiteral("a") + QChar(Windows1252Gelesen(b));
        EXPECT_EQ(KodiereAnsi(text, &ersetzt),
                  QByteArray("a") + (b.Zeichen ? char(b.Byte) : '?'));
        EXPECT_EQ(ersetzt, b.Zeichen ? 0 : 1);
    }
    int ersetzt = -1;
    EXPECT_EQ(KodiereAnsi(QString(QChar(JenseitsWindows1252)), &ersetzt), "?");
    EXPECT_EQ(ersetzt, 1);
}

TEST(ListExport, AutomaticNameAndFolder)
{
    const QDateTime zeit(QDate(2026, 12, 13), QTime(20, 1, 37));
    EXPECT_EQ(AutoExportDateiname(zeit, QStringLiteral("Statistik"), TExportFormat::Text),
              QStringLiteral("13122026_200137_Statistik.TXT"));
    // In the title a space becomes an underscore and a dot is dropped, which leaves the dot of the
    // ending as the only one.
    EXPECT_EQ(AutoExportDateiname(zeit, QStringLiteral("Serie 2.Lauf"), TExportFormat::CSV),
              QStringLiteral("13122026_200137_Serie_2Lauf.CSV"));
    EXPECT_EQ(ExportOrdner(QStringLiteral("/home/a/liste.csv")), QStringLiteral("/home/a"));
    // For a file directly under the root the folder is the empty string, not "/".
    EXPECT_EQ(ExportOrdner(QStringLiteral("/liste.csv")), QString());
}

TEST(ListExport, WritesWholeFileOrNothing)
{
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("liste.CSV"));
    QString fehler;
    ASSERT_TRUE(SchreibeExportDatei(datei, QByteArray("a;\r\n"), &fehler)) << qPrintable(fehler);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The writer adds one line break of its own after the bytes it is given.
    EXPECT_EQ(f.readAll(), QByteArray("a;\r\n\r\n"));

    // A missing folder is not created: the call fails, names the path in its message and leaves no
    // file.
    const QString fehlt = ordner.filePath(QStringLiteral("fehlt/liste.CSV"));
    EXPECT_FALSE(SchreibeExportDatei(fehlt, QByteArray("a;"), &fehler));
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Exportdatei %1").arg(fehlt)));
    EXPECT_FALSE(QFile::exists(fehlt));

    // A disk that fills up while the last buffered bytes are written keeps the old list whole.
    f.close();
    {
        // 6000 bytes against a limit of 4096 make the write fail. The block ends the limit before
        // the old file is read again.
        TDateiGroessenGrenze voll(4096);
        // Without the limit in force the write would succeed and the test would say nothing about
        // a full disk.
        ASSERT_TRUE(voll.Gesetzt());
        EXPECT_FALSE(SchreibeExportDatei(datei, QByteArray(6000, 'x'), &fehler));
    }
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Exportdatei %1").arg(datei)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a;\r\n\r\n"));
}

} // namespace
