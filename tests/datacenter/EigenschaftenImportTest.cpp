// Reading a property list back from the list export's fixed-width text and CSV files.
#include "common/Windows1252Tabelle.h"
#include "datacenter/UEigenschaftenImport.h"
#include "statistics/UListExport.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>

namespace {

// Checks the property import from three sides: a model exported and read back in both formats,
// single bytes decoded by code page, and hand-written input with missing or empty files. The round
// trip runs one table of cases through export, ANSI encoding, a temporary file and the reader,
// then compares by position, so the order of the rows matters as well as their content. Each case
// holds two expected values because the text form cannot keep a line break while CSV can.
struct tImportFall
{
    const char* Name;
    const char* Wert;
    const char* WertAlsText; // a line break becomes a blank in the text form
};

// A short write counts as failure too. The file is closed when f goes out of scope, so the bytes
// are written out before a caller opens the same path for reading.
bool SchreibeImportDatei(const QString& datei, const QByteArray& bytes)
{
    QFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(EigenschaftenImport, ExportedTextAndCsvReadBackAsWritten)
{
    // Each row aims at one hazard: blanks that look like a column gap, a separator and quotes
    // inside a value, characters outside ASCII, an empty value that must still yield an entry, and
    // a line break.
    const tImportFall faelle[] = {
        {"Aktueller Reifenhersteller", "Ortmann", "Ortmann"},
        {"Motor  Typ", "Plafit  Super 22", "Plafit  Super 22"}, // double blanks inside
        {"Öl", "3 Tropfen; \"fein\"", "3 Tropfen; \"fein\""},
        {"Preis", "12 €", "12 €"},
        {"Leer", "", ""},
        {"Notiz", "Zeile 1\nZeile 2", "Zeile 1 Zeile 2"},
    };
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    for (const tImportFall& f : faelle)
        model.appendRow({new QStandardItem(QString::fromUtf8(f.Name)),
                         new QStandardItem(QString::fromUtf8(f.Wert))});
    QList<int> zeilen;
    for (int r = 0; r < model.rowCount(); ++r)
        zeilen << r;

    QTemporaryDir ordner;
    for (const TEigenschaftenFormat format :
         {TEigenschaftenFormat::Text, TEigenschaftenFormat::CSV}) {
        const bool text = format == TEigenschaftenFormat::Text;
        SCOPED_TRACE(text ? "text" : "csv");
        const QString datei = ordner.filePath(text ? "e.txt" : "e.csv");
        // The export is stored as ANSI, not UTF-8, so the reader must recognise the encoding
        // itself. The "Ö" of "Öl" becomes a single byte followed by a plain "l", which is not
        // valid UTF-8.
        ASSERT_TRUE(SchreibeImportDatei(
            datei, KodiereAnsi(ErzeugeExportText(
                       model, zeilen, {0, 1}, text ? TExportFormat::Text : TExportFormat::CSV))));
        QList<TEigenschaftWert> gelesen;
        QString fehler;
        ASSERT_TRUE(LeseEigenschaftenDatei(datei, format, gelesen, fehler)) << qPrintable(fehler);
        // Has to stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(gelesen.size(), qsizetype(std::size(faelle)));
        for (int i = 0; i < gelesen.size(); ++i) {
            const tImportFall& f = faelle[i];
            EXPECT_EQ(gelesen[i].Name, QString::fromUtf8(f.Name)) << f.Name;
            // For "Notiz" the text file must give "Zeile 1 Zeile 2", while the CSV file must
            // return the value with its line break.
            EXPECT_EQ(gelesen[i].Wert, QString::fromUtf8(text ? f.WertAlsText : f.Wert)) << f.Name;
        }
    }
}

// A file that is no UTF-8 is windows-1252: its bytes 0x80 to 0x9F are the code page's
// characters (a free byte the character of its number); a UTF-8 file keeps a character beyond.
TEST(EigenschaftenImport, WindowsFilesReadWithTheCodePagesCharacters)
{
    for (const TWindows1252Byte& b : Windows1252Obere) {
        SCOPED_TRACE(int(b.Byte));
        // A byte from 0x80 to 0x9F after a blank is a UTF-8 continuation byte with no lead byte,
        // so the input cannot pass as UTF-8 and the code page has to apply.
        EXPECT_EQ(DekodiereEigenschaftenDatei(QByteArray("Preis;12 ") + char(b.Byte)),
                  QStringLiteral("Preis;12 ") + QChar(Windows1252Gelesen(b)));
    }
    const QString jenseits = QStringLiteral("Hersteller;") + QChar(JenseitsWindows1252);
    EXPECT_EQ(DekodiereEigenschaftenDatei(jenseits.toUtf8()), jenseits);
}

TEST(EigenschaftenImport, TextWithoutHeaderAndFilesWithoutProperties)
{
    // With no heading to give the column position, the run of blanks separates name and value,
    // while the single blank in "Ortmann neu" stays in the value. The empty line yields no entry,
    // so four lines give three properties; "Motor" has no gap and gets an empty value, and the
    // blanks after "1:32" are dropped.
    const QList<TEigenschaftWert> ohneKopf = LeseEigenschaftenText(
        QStringLiteral("Reifen    Ortmann neu\r\n\r\nMotor\r\nGröße     1:32  \r\n"),
        TEigenschaftenFormat::Text);
    ASSERT_EQ(ohneKopf.size(), 3);
    EXPECT_EQ(ohneKopf[0].Name, QStringLiteral("Reifen"));
    EXPECT_EQ(ohneKopf[0].Wert, QStringLiteral("Ortmann neu"));
    EXPECT_EQ(ohneKopf[1].Name, QStringLiteral("Motor"));
    EXPECT_TRUE(ohneKopf[1].Wert.isEmpty());
    EXPECT_EQ(ohneKopf[2].Wert, QStringLiteral("1:32"));

    QTemporaryDir ordner;
    const QString utf8 = ordner.filePath("utf8.csv");
    ASSERT_TRUE(SchreibeImportDatei(utf8, QStringLiteral("Größe;1:24;\n").toUtf8()));
    QList<TEigenschaftWert> gelesen;
    QString fehler;
    ASSERT_TRUE(LeseEigenschaftenDatei(utf8, TEigenschaftenFormat::CSV, gelesen, fehler));
    EXPECT_EQ(gelesen.value(0).Name, QStringLiteral("Größe"));

    // Meldung is only a part of the expected message. The two "nurkopf" files show that a heading,
    // with or without its dashed line, does not count as a property.
    const struct
    {
        const char* Name;
        QByteArray Inhalt; // empty: the file is missing
        const char* Meldung;
    } schlecht[] = {
        {"fehlt.txt", {}, "kann nicht gelesen werden"},
        {"leer.csv", "\r\n\r\n", "enthält keine Eigenschaften"},
        {"nurkopf.txt", "Eigenschaft  Wert  \r\n------------------\r\n",
         "enthält keine Eigenschaften"},
        {"nurkopf.csv", "Eigenschaft;Wert;\r\n", "enthält keine Eigenschaften"},
    };
    for (const auto& s : schlecht) {
        const QString datei = ordner.filePath(QString::fromLatin1(s.Name));
        // For "fehlt.txt" nothing is written, so the reader meets a path that does not exist.
        if (!s.Inhalt.isEmpty()) {
            ASSERT_TRUE(SchreibeImportDatei(datei, s.Inhalt));
        }
        const TEigenschaftenFormat format = datei.endsWith(QLatin1String(".txt"))
                                                ? TEigenschaftenFormat::Text
                                                : TEigenschaftenFormat::CSV;
        // Emptied so that the text checked below can only come from this case.
        fehler.clear();
        EXPECT_FALSE(LeseEigenschaftenDatei(datei, format, gelesen, fehler)) << s.Name;
        // The message must name the file as well as the reason.
        EXPECT_TRUE(fehler.contains(datei) && fehler.contains(QString::fromUtf8(s.Meldung)))
            << s.Name << ": " << qPrintable(fehler);
    }
}

} // namespace
