#include "common/Windows1252Tabelle.h"
#include "core/UXmlKodierung.h"

#include <gtest/gtest.h>

TEST(XmlKodierung, DeklarationUndLatin1)
{
    struct Fall
    {
        const char* name;
        QByteArray daten;
        const char* kodierung;
        bool latin1;
    };
    const Fall faelle[] = {
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "ISO-8859-1", true},
        {"einfache Anfuehrung, Blanks", "<?xml version='1.0' encoding = 'windows-1252' ?>",
         "windows-1252", true},
        {"Tab und Zeilenende um =", "<?xml version=\"1.0\" encoding\t=\r\n\"iso_8859-1\"?>",
         "iso_8859-1", true},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "UTF-8", false},
        {"ohne encoding", "<?xml version=\"1.0\"?><a encoding=\"latin1\"/>", "", false},
        {"ohne Deklaration", "<a encoding=\"latin1\"/>", "", false},
        {"nicht geschlossen", "<?xml version=\"1.0\" encoding=\"latin1", "", false},
    };
    for (const Fall& f : faelle) {
        const QString k = DeklarierteKodierung(f.daten);
        EXPECT_EQ(k, QString::fromLatin1(f.kodierung)) << f.name;
        EXPECT_EQ(IstLatin1Name(k), f.latin1) << f.name;
    }
}

TEST(XmlKodierung, ZuLatin1BehaeltZeichenJenseitsAlsReferenz)
{
    EXPECT_EQ(ZuLatin1(QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80x")),
              QByteArray("\xE4&#8364;&#128512;x"));
}

// The bytes 0x80 to 0x9F of a file declared windows-1252 read as the code page's characters and
// are written back as the same bytes; a free byte reads as the character of its number, which
// has no byte of its own and, like a character beyond the code page, is written as a reference.
// Outside XML the free bytes come back only when asked for, and a lacking character is a "?".
TEST(XmlKodierung, Windows1252ObereBytesHinUndZurueck)
{
    const QString name = QStringLiteral("windows-1252");
    for (const TWindows1252Byte& b : Windows1252Obere) {
        SCOPED_TRACE(int(b.Byte));
        const QByteArray byte(1, char(b.Byte));
        const QString zeichen{QChar(Windows1252Gelesen(b))};
        EXPECT_EQ(AusWindows1252(byte), zeichen);
        EXPECT_EQ(AusLatin1Datei("<?xml version='1.0' encoding='cp1252'?>" + byte),
                  "<?xml version='1.0' encoding='cp1252'?>" + zeichen);
        int fehlend = -1;
        if (b.Zeichen) {
            EXPECT_EQ(ZuLatin1Datei(zeichen, name), byte);
            EXPECT_EQ(ZuWindows1252(zeichen, &fehlend), byte);
            EXPECT_EQ(fehlend, 0);
        } else {
            EXPECT_EQ(ZuLatin1Datei(zeichen, name), "&#" + QByteArray::number(b.Byte) + ";");
            EXPECT_EQ(ZuWindows1252(zeichen, &fehlend), "?");
            EXPECT_EQ(fehlend, 1);
            EXPECT_EQ(ZuWindows1252(zeichen, &fehlend, true), byte);
            EXPECT_EQ(fehlend, 0);
        }
        // A file declared Latin-1 keeps the byte's Latin-1 meaning.
        EXPECT_EQ(AusLatin1Datei("<?xml version='1.0' encoding='iso-8859-1'?>" + byte),
                  "<?xml version='1.0' encoding='iso-8859-1'?>" + QString(QChar(b.Byte)));
    }
    const QString jenseits{QChar(JenseitsWindows1252)};
    EXPECT_EQ(ZuLatin1Datei(jenseits, name), "&#321;");
    int fehlend = -1;
    EXPECT_EQ(ZuWindows1252(jenseits + QStringLiteral("\U0001F3C1"), &fehlend, true), "??");
    EXPECT_EQ(fehlend, 2);
}
