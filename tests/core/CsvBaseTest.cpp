/*
 * Exercises the CSV reader on small files written as exact bytes into a temporary folder. Oeffne
 * loads a file and takes its first line as the header; ErsterDatensatz and NaechsterDatensatz then
 * move through the records, with Datensatz holding the current fields. Index follows that
 * position: -1 without a header, 0 on the header, then the number of the record. Message boxes are
 * recorded instead of shown, and their answers are set beforehand.
 */
#include "core/Meldungen.h"
#include "core/UCsvBase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is closed on return, so the bytes are on disk before the reader opens the path.
QString SchreibeCsv(const QTemporaryDir& ordner, const QString& name, const QByteArray& inhalt)
{
    const QString pfad = ordner.filePath(name);
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    return pfad;
}

// All records after the header, each as its fields joined by "|".
QStringList AlleDatensaetze(TCSVBase& csv)
{
    QStringList saetze;
    if (!csv.ErsterDatensatz())
        return saetze;
    // ErsterDatensatz has already loaded a record, so it is collected before moving on.
    do
        saetze << csv.Datensatz.join(QLatin1Char('|'));
    while (csv.NaechsterDatensatz());
    return saetze;
}

} // namespace

TEST(CsvBase, SplitsLinesInOnePassWithQuotesAndBothSeparators)
{
    QTemporaryDir ordner;
    struct Fall
    {
        const char* name;
        QByteArray inhalt;
        QString kopf;
        QStringList saetze;
    };
    // Separators inside quotes are text, and a doubled quote stands for one. A separator at the
    // line's end adds no field, so "a;b;c;" gives three, but "a,,c" keeps its empty middle field.
    // Text that is not UTF-8 is read as Windows-1252, where byte 0x80 is the euro sign.
    const Fall faelle[] = {
        {"semicolons and quoted commas agree",
         "Name;Auto;Spur\r\nAnna;BMW;1\n\"Anna\",\"BMW\",1\n",
         "Name|Auto|Spur",
         {"Anna|BMW|1", "Anna|BMW|1"}},
        {"header only", "A;B;C\r\n", "A|B|C", {}},
        {"trailing separator adds no field", "A;B;\na;b;c;\n", "A|B", {"a|b|c"}},
        {"empty field between separators stays", "A,B,C\na,,c\n", "A|B|C", {"a||c"}},
        {"blank line is a record without fields", "A\nx\n\ny\n", "A", {"x", "", "y"}},
        {"quoted comma stays text", "A;B\n\"Meier, Hans\";2\n", "A|B", {"Meier, Hans|2"}},
        {"quoted semicolon stays text", "A;B\n\"a;b\";c\n", "A|B", {"a;b|c"}},
        {"doubled quote is one quote", "A\n\"sagt \"\"hallo\"\"\",x\n", "A", {"sagt \"hallo\"|x"}},
        {"quote inside an unquoted field", "A\nab\"c;d\n", "A", {"ab\"c|d"}},
        {"windows-1252 text", "A\n\x80 \xe4\xf6\xfc\n", "A", {QString::fromUtf8("€ äöü")}},
        {"UTF-8 text",
         "A\n\xe2\x82\xac \xc3\xa4\xc3\xb6\xc3\xbc\n",
         "A",
         {QString::fromUtf8("€ äöü")}},
        {"UTF-8 with byte order mark",
         "\xef\xbb\xbf\xc3\x84;B\nJ\xc3\xbcrgen;1\n",
         QString::fromUtf8("Ä|B"),
         {QString::fromUtf8("Jürgen|1")}},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TCSVBase csv;
        ASSERT_TRUE(csv.Oeffne(SchreibeCsv(ordner, QString::number(++nr) + ".csv", f.inhalt)));
        EXPECT_EQ(csv.Kopfzeile.join(QLatin1Char('|')), f.kopf);
        EXPECT_EQ(AlleDatensaetze(csv), f.saetze);
        // Running past the end leaves the index on the last record: two records give 2, a header
        // alone gives 0.
        EXPECT_EQ(csv.Index(), f.saetze.isEmpty() ? 0 : qsizetype(f.saetze.size()));
    }
}

TEST(CsvBase, NormalFormQuotesEveryField)
{
    EXPECT_EQ(TCSVBase::NormalisiereZeile(QStringLiteral("a;b c,\"d,e\"")),
              QStringLiteral("\"a\",\"b c\",\"d,e\""));
    EXPECT_EQ(TCSVBase::NormalisiereZeile(QString()), QString());
    TCSVBase csv;
    QTemporaryDir ordner;
    ASSERT_TRUE(csv.Oeffne(SchreibeCsv(ordner, "n.csv", "X;Y\n1;\"2;3\"\n")));
    // Zeilen keeps the header as its first entry, and the semicolon inside the quotes survives
    // normalising.
    EXPECT_EQ(csv.Zeilen, QStringList({"\"X\",\"Y\"", "\"1\",\"2;3\""}));
}

TEST(CsvBase, MissingFileIsReportedAndNothingIsCreated)
{
    QTemporaryDir ordner;
    LoescheAufgezeichneteMeldungen();
    TCSVBase csv;
    EXPECT_FALSE(csv.Oeffne(ordner.filePath("liste.txt")));
    EXPECT_TRUE(csv.Fehler().contains(QStringLiteral("nicht gefunden")));
    // NeueDatei turns a .txt name into .csv, so the file is looked for under that name.
    EXPECT_FALSE(QFile::exists(ordner.filePath("liste.csv")));
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
    EXPECT_EQ(csv.Index(), -1);
    EXPECT_FALSE(csv.ErsterDatensatz());
    EXPECT_FALSE(csv.NaechsterDatensatz());
}

TEST(CsvBase, NewFileAsksBeforeReplacing)
{
    QTemporaryDir ordner;
    LoescheAufgezeichneteMeldungen();
    TCSVBase csv;
    // The comma in the second column name has to be quoted on writing, or reading would yield
    // three columns.
    ASSERT_TRUE(csv.NeueDatei(ordner.filePath("serie.txt"), {"Name", "Auto, rot"}));
    ASSERT_TRUE(csv.Oeffne(ordner.filePath("serie.csv")));
    EXPECT_EQ(csv.Kopfzeile, QStringList({"Name", "Auto, rot"}));
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());

    // With No the call fails and the old file keeps its two columns.
    LegeAntwortFest(mrNo);
    EXPECT_FALSE(csv.NeueDatei(ordner.filePath("serie.csv")));
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_EQ(AufgezeichneteMeldungen()[0].Meldung.Text,
              QStringLiteral("Replace existing database?"));
    ASSERT_TRUE(csv.Oeffne(ordner.filePath("serie.csv")));
    EXPECT_EQ(csv.Kopfzeile.size(), 2);

    LegeAntwortFest(mrYes);
    EXPECT_TRUE(csv.NeueDatei(ordner.filePath("serie.csv")));
    ASSERT_TRUE(csv.Oeffne(ordner.filePath("serie.csv")));
    // Replacing without column names leaves a file that opens but has no header, hence -1.
    EXPECT_EQ(csv.Index(), -1);
    LoescheAufgezeichneteMeldungen();
}
