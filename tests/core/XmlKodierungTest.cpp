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
