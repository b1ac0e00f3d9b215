// Package text files saved through the one routine the viewer and the data centre share: the
// bytes of an unchanged save, the encoding after an edit, and a failed write.
#include "common/DateiGroessenGrenze.h"
#include "common/Windows1252Tabelle.h"
#include "scripting/UPaketDatei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that package text files keep their bytes through reading, editing and saving. Each case
// writes raw bytes, reads them with LesePaketText, optionally edits the text, saves it with
// SchreibePaketText and compares the bytes on disk. The TPaketText filled on reading carries the
// encoding over to the save, so the read has to come first. An unreadable file yields a marker
// text here, which no expected content equals.
QByteArray PaketTextBytes(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nicht lesbar>");
}

// The file is closed on return, so the code under test sees all bytes. A failed assertion ends
// only this helper.
void SchreibePaketTestDatei(const QString& datei, const QByteArray& inhalt)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

} // namespace

TEST(PaketText, SavedBytesFollowTheEncodingReadAndDeclared)
{
    struct Fall
    {
        const char* Name;
        const char* Datei;
        QByteArray Inhalt;
        const char* Von; // edit: the text replaced; none: saved unchanged
        const char* Nach;
        QByteArray Erwartet;
    };
    // The doubled blank, single quotes, tab, comment and CRLF line ends are deliberate: parsing
    // the XML and writing it out anew would not reproduce them all.
    const QByteArray latin1Xml("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                               "<!-- Kommentar -->\r\n<Paket  name='M\xe4rz'>\r\n"
                               "\t<a>\xe4</a>\r\n</Paket>\r\n");
    // Begins with the UTF-8 byte order mark; C3 A4 is the UTF-8 form of the letter that is the
    // single byte E4 in Latin-1.
    const QByteArray bomXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>");
    // The euro shows the difference between the kinds: U+20AC is 8364, so the Latin-1 XML gets
    // "&#8364;", while the undeclared text stores the windows-1252 byte 80. U+0141 has no such
    // byte and turns the whole text into UTF-8, so FC becomes C3 BC as well. Some literals are
    // split because a hex escape would otherwise swallow the "e" that follows.
    const Fall faelle[] = {
        {"Latin-1 XML unchanged, layout and comment kept", "ConfigPackage.xml", latin1Xml, nullptr,
         nullptr, latin1Xml},
        {"Windows-1252 declaration counts as Latin-1", "Version.xml",
         "<?xml version='1.0' encoding='Windows-1252'?><a>\xfc</a>", nullptr, nullptr,
         "<?xml version='1.0' encoding='Windows-1252'?><a>\xfc</a>"},
        {"UTF-8 with mark and declaration unchanged", "Anzeige.xml", bomXml, nullptr, nullptr,
         bomXml},
        {"euro in a Latin-1 XML becomes a reference", "ConfigPackage.xml", latin1Xml, "<a>\u00e4",
         "<a>\u00e4\u20ac", QByteArray(latin1Xml).replace("<a>\xe4", "<a>\xe4&#8364;")},
        {"a character beyond windows-1252 in a text without declaration makes it UTF-8",
         "Info.txt",
         "Gr\xfc\xdf"
         "e",
         "e", "e \u0141",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC5\x81"},
        {"euro in a windows-1252 text without declaration stays one byte", "Info.txt",
         "Gr\xfc\xdf"
         "e",
         "e", "e \u20ac", "Gr\xfc\xdf"
                          "e \x80"},
        {"declaration changed to UTF-8", "ConfigPackage.xml",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xe4</a>", "iso-8859-1", "UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA4</a>"},
        {"declaration changed to Latin-1 drops the mark", "Anzeige.xml", bomXml, "UTF-8",
         "ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe4</a>"},
    };
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    for (const Fall& f : faelle) {
        // Several cases share a file name; each one overwrites the file before reading it.
        const QString datei = ordner.filePath(QLatin1String(f.Datei));
        SchreibePaketTestDatei(datei, f.Inhalt);
        TPaketText art;
        QString fehler;
        ASSERT_TRUE(LesePaketText(datei, art, &fehler)) << f.Name << ": " << fehler.toStdString();
        EXPECT_TRUE(art.Lesbar) << f.Name << ": " << art.Fehler.toStdString();
        // U+FFFD is what a decoder puts in place of bytes it cannot read, so finding it would mean
        // that content was lost.
        EXPECT_FALSE(art.Text.contains(QChar(0xFFFD))) << f.Name;
        QString text = art.Text;
        if (f.Von) {
            // Guards the case itself: if the text to replace were absent, the edit would do
            // nothing and the case would test an unchanged save.
            ASSERT_TRUE(text.contains(QString::fromUtf8(f.Von))) << f.Name;
            text.replace(QString::fromUtf8(f.Von), QString::fromUtf8(f.Nach));
        }
        ASSERT_TRUE(SchreibePaketText(datei, art, text, &fehler))
            << f.Name << ": " << fehler.toStdString();
        EXPECT_EQ(PaketTextBytes(datei), f.Erwartet) << f.Name;
        // Read again the same text comes back (a reference stays one in the editor).
        TPaketText wieder;
        ASSERT_TRUE(LesePaketText(datei, wieder, nullptr)) << f.Name;
        // With a reference the texts differ by design: the edited text holds the euro itself, the
        // one read again holds "&#8364;".
        if (!f.Erwartet.contains("&#")) {
            EXPECT_EQ(wieder.Text, text) << f.Name;
        }
    }
}

// The bytes 0x80 to 0x9F of a file declared windows-1252 and of a text file that is no UTF-8
// read as the code page's characters (a free byte as the character of its number) and are
// saved unchanged as they were; only in XML a free byte becomes a reference, as the XML code
// writes it. A character beyond windows-1252 becomes a reference in XML and makes a text file
// UTF-8.
TEST(PaketText, Windows1252BytesReadAsTheCodePageAndSavedAsTheyWere)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QByteArray kopf("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>");
    const QString jenseits{QChar(JenseitsWindows1252)};
    // Each entry is one byte of the upper range; a Zeichen of 0 marks a byte to which the code
    // page assigns no character.
    for (const TWindows1252Byte& b : Windows1252Obere) {
        const QByteArray byte(1, char(b.Byte));
        const QString zeichen{QChar(Windows1252Gelesen(b))};
        // The reference is decimal, so the free byte 0x81 gives "&#129;".
        const QByteArray referenz = "&#" + QByteArray::number(b.Byte) + ";";
        const struct
        {
            const char* Datei;
            QByteArray Inhalt;
            QByteArray Gespeichert;       // saved unchanged
            QByteArray MitJenseits;       // the character beyond windows-1252 appended
        } faelle[] = {
            {"Version.xml", kopf + byte + "</a>", kopf + (b.Zeichen ? byte : referenz) + "</a>",
             kopf + (b.Zeichen ? byte : referenz) + "&#321;</a>"},
            {"Info.txt", "x" + byte, "x" + byte, (QStringLiteral("x") + zeichen + jenseits).toUtf8()},
        };
        for (const auto& f : faelle) {
            // Names file and byte in every failure message inside the loop, since the assertions
            // themselves do not.
            SCOPED_TRACE(std::string(f.Datei) + " byte " + std::to_string(b.Byte));
            const QString datei = ordner.filePath(QLatin1String(f.Datei));
            SchreibePaketTestDatei(datei, f.Inhalt);
            TPaketText art;
            ASSERT_TRUE(LesePaketText(datei, art, nullptr));
            // The flag is set for windows-1252 as well, both when declared and when the bytes are
            // simply not valid UTF-8.
            EXPECT_TRUE(art.Latin1);
            EXPECT_TRUE(art.Text.contains(zeichen)) << art.Text.toStdString();
            ASSERT_TRUE(SchreibePaketText(datei, art, art.Text, nullptr));
            EXPECT_EQ(PaketTextBytes(datei), f.Gespeichert);
            // Works on a copy, so art still holds the text as first read. The second save uses
            // that same art, although the first one has already rewritten the file.
            const QString text = QString(art.Text).replace(zeichen, zeichen + jenseits);
            ASSERT_TRUE(SchreibePaketText(datei, art, text, nullptr));
            EXPECT_EQ(PaketTextBytes(datei), f.MitJenseits);
        }
    }
}

TEST(PaketText, FailuresLeaveTheFileAndSayWhy)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    TPaketText art;
    QString fehler;
    EXPECT_FALSE(LesePaketText(ordner.filePath(QStringLiteral("Fehlt.txt")), art, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht gelesen werden")))
        << fehler.toStdString();

    const QString datei = ordner.filePath(QStringLiteral("Info.txt"));
    SchreibePaketTestDatei(datei, "alt");
    ASSERT_TRUE(LesePaketText(datei, art, nullptr));
    {
        // The limit holds only inside this block. A text of 4096 characters cannot fit under 16,
        // so the write has to fail.
        TDateiGroessenGrenze grenze(16);
        ASSERT_TRUE(grenze.Gesetzt());
        // Still holds the message about the missing file; emptied so that the check below sees
        // only what the write reports.
        fehler.clear();
        EXPECT_FALSE(SchreibePaketText(datei, art, QString(4096, QLatin1Char('x')), &fehler));
    }
    EXPECT_TRUE(fehler.contains(QStringLiteral("kann nicht geschrieben werden")))
        << fehler.toStdString();
    EXPECT_EQ(PaketTextBytes(datei), QByteArray("alt")) << "the old file stays whole";
    // A listing with only the original file shows that a failed save also clears away anything it
    // wrote beside it.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{QStringLiteral("Info.txt")})
        << "no half-written copy is left behind";
}
