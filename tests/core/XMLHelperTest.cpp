/*
 * Exercises reading and writing of XML through TXMLHelper and, on top of it, the records that
 * TXMLWriter stores. A helper holds one document and a cursor: NewXML or LoadXML sets the
 * document, GetValue moves to an element, and the Next, Sub and attribute calls work from where
 * the last call left it. The tests check that saved bytes and texts read back the same, and that
 * content which would not is refused with a reason and without a file. Messages go to a recording
 * shared by the tests, so those that count them clear it first.
 */
#include "core/Meldungen.h"
#include "core/UXMLHelper.h"
#include "core/UXMLWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so a caller
// comparing contents needs another check that there is something to compare.
QByteArray LiesDatei(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A document with umlauts, repeated elements, groups, attributes and a comment.
void BaueBeispiel(TXMLHelper& xml)
{
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("Info"), QString());
    // Attributes go to the node added last, so the order of calls decides where they land; Info
    // carries these three.
    xml.SetAttribute(QStringLiteral("typ"), QStringLiteral("otSerie"));
    xml.SetAttributeInt(QStringLiteral("typid"), 2);
    xml.SetAttribute(QStringLiteral("name"), QStringLiteral("Übersicht Größe"));
    xml.AddValue(QStringLiteral("Durchgang"), QStringLiteral("erster Lauf äöü"));
    // b goes in before a, and the value of a holds markup characters, so the round trip covers
    // attribute order and escaping.
    xml.SetAttribute(QStringLiteral("b"), QStringLiteral("2"));
    xml.SetAttribute(QStringLiteral("a"), QStringLiteral("1 & <x> \"q\""));
    xml.AddValue(QStringLiteral("Durchgang"), QStringLiteral("zweiter Lauf ß"));
    xml.AddValue(QStringLiteral("Gruppe"), QString());
    xml.AddSubValue(QStringLiteral("Item"), QStringLiteral("eins"));
    xml.AddSubValue(QStringLiteral("Item"), QStringLiteral("zwei"));
    // Lands on the second Item, not on Gruppe, because the sub-element is now the last node; the
    // cursor test reads it back there.
    xml.SetAttributeBool(QStringLiteral("aktiv"), true);
    xml.AddSubValue(QStringLiteral("Item"), QStringLiteral("drei"));
    // A single space, which a parser that drops blank text would lose.
    xml.AddValue(QStringLiteral("Leer"), QStringLiteral(" "));
    xml.AddValueInt(QStringLiteral("Zahl"), -42);
    xml.AddValueBool(QStringLiteral("Schalter"), true);
    xml.AddValue(QStringLiteral("Fremd"), QStringLiteral("Ł€☺"));
    // An XML parser turns a plain CR LF into LF, so the CR has to be written in a form that
    // survives reading.
    xml.AddValue(QStringLiteral("Mehrzeilig"), QStringLiteral("Zeile 1\r\nZeile 2"));
}

} // namespace

// Goes save, load, save again and compares the two files byte by byte; the values are then read
// from the loaded copy, so a loss in either direction shows.
TEST(XMLHelper, NewDocumentIsLatin1AndRoundTripsByteIdentical)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.xml"));
    const QString b = dir.filePath(QStringLiteral("b.xml"));

    TXMLHelper xml;
    BaueBeispiel(xml);
    ASSERT_TRUE(xml.SaveToFile(a));
    const QByteArray bytes = LiesDatei(a);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"))
        << bytes.left(60).constData();
    // "ä" is one byte; characters outside Latin-1 become references.
    EXPECT_TRUE(bytes.contains("erster Lauf \xE4\xF6\xFC"));
    EXPECT_FALSE(bytes.contains("\xC3\xA4"));
    EXPECT_TRUE(bytes.contains("&#321;&#8364;&#9786;"));

    TXMLHelper wieder;
    ASSERT_TRUE(wieder.LoadFromFile(a)) << wieder.Fehlertext().toStdString();
    ASSERT_TRUE(wieder.SaveToFile(b));
    EXPECT_EQ(LiesDatei(b), bytes);

    // Values read back unchanged, in order.
    QString text;
    ASSERT_TRUE(wieder.GetValue(QStringLiteral("Info"), text));
    // The attribute is taken from Info, the element the call before found; that element's own
    // value is empty and does not matter here.
    ASSERT_TRUE(wieder.GetAttribute(QStringLiteral("name"), text));
    EXPECT_EQ(text, QStringLiteral("Übersicht Größe"));
    ASSERT_TRUE(wieder.GetValue(QStringLiteral("Durchgang"), text));
    EXPECT_EQ(text, QStringLiteral("erster Lauf äöü"));
    ASSERT_TRUE(wieder.GetAttribute(QStringLiteral("a"), text));
    EXPECT_EQ(text, QStringLiteral("1 & <x> \"q\""));
    // Continues after the first Durchgang. When no further one follows, the result is false and
    // text is emptied rather than left at the last value.
    EXPECT_TRUE(wieder.GetNextValue(QStringLiteral("Durchgang"), text));
    EXPECT_EQ(text, QStringLiteral("zweiter Lauf ß"));
    EXPECT_FALSE(wieder.GetNextValue(QStringLiteral("Durchgang"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(wieder.GetValue(QStringLiteral("Leer"), text));
    EXPECT_EQ(text, QStringLiteral(" "));
    EXPECT_TRUE(wieder.GetValue(QStringLiteral("Fremd"), text));
    EXPECT_EQ(text, QStringLiteral("Ł€☺"));
    EXPECT_TRUE(wieder.GetValue(QStringLiteral("Mehrzeilig"), text));
    EXPECT_EQ(text, QStringLiteral("Zeile 1\r\nZeile 2"));

    // The text handed to the database loads to the same document.
    TXMLHelper ausText;
    // The text still declares iso-8859-1 although it is a QString by now, so LoadXML must not
    // decode it by that declaration. The bytes made from it have to equal those of the file.
    ASSERT_TRUE(ausText.LoadXML(wieder.GetXMLText()));
    EXPECT_EQ(ausText.GetXMLBytes(), bytes);
}

// A Latin-1 document cannot carry a name beyond Latin-1 (a reference in a name makes the file
// unreadable): saving refuses it and writes nothing. A CDATA value with such a character comes
// back unchanged; a Latin-1 CDATA section stays CDATA.
TEST(XMLHelper, Latin1DocumentRefusesUnencodableNamesAndKeepsCdataValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString datei = dir.filePath(QStringLiteral("a.xml"));

    TXMLHelper element;
    element.NewXML(QStringLiteral("items"));
    element.AddValue(QStringLiteral("Preis€"), QStringLiteral("5"));
    TXMLHelper attribut;
    attribut.NewXML(QStringLiteral("items"));
    attribut.AddValue(QStringLiteral("Preis"), QStringLiteral("5"));
    attribut.SetAttribute(QStringLiteral("Währung€"), QStringLiteral("EUR"));
    // A declaration read from a text may carry anything; a reference cannot stand in it.
    TXMLHelper deklaration;
    ASSERT_TRUE(deklaration.LoadXML(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"€\"?><items/>")));
    // The three share one path: since no save may create the file, the check for its absence holds
    // in each round. GetXMLBytes has to refuse as well, or the unreadable bytes could be taken
    // from there.
    for (TXMLHelper* xml : {&element, &attribut, &deklaration}) {
        EXPECT_FALSE(xml->SaveToFile(datei));
        EXPECT_TRUE(xml->Fehlertext().contains(QStringLiteral("€")))
            << xml->Fehlertext().toStdString();
        EXPECT_FALSE(QFileInfo::exists(datei));
        EXPECT_TRUE(xml->GetXMLBytes().isEmpty());
    }

    TXMLHelper cdata;
    // Inside CDATA a reference would be plain text, so "€" cannot be written there as &#8364; and
    // the value needs another form in the file. The second section has only Latin-1 characters and
    // can stay as it is.
    ASSERT_TRUE(cdata.LoadXML(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><items><Preis><![CDATA[5 € <b>]]>"
        "</Preis><Alt><![CDATA[ä <i>]]></Alt></items>")));
    ASSERT_TRUE(cdata.SaveToFile(datei)) << cdata.Fehlertext().toStdString();
    EXPECT_TRUE(LiesDatei(datei).contains("<![CDATA[\xE4 <i>]]>"));
    TXMLHelper wieder;
    ASSERT_TRUE(wieder.LoadFromFile(datei)) << wieder.Fehlertext().toStdString();
    QString wert;
    ASSERT_TRUE(wieder.GetValue(QStringLiteral("Preis"), wert));
    EXPECT_EQ(wert, QStringLiteral("5 € <b>"));
    ASSERT_TRUE(wieder.GetValue(QStringLiteral("Alt"), wert));
    EXPECT_EQ(wert, QStringLiteral("ä <i>"));
    // The document itself still holds its CDATA section.
    EXPECT_TRUE(cdata.GetXMLText().contains(QStringLiteral("<![CDATA[5 € <b>]]>")));
}

// What the reader would refuse, or read otherwise, is not written: a processing instruction
// named beyond Latin-1, a declaration after another node (the file would not be read as
// Latin-1), a name that is no XML name. Each save fails with a German reason and writes
// nothing; a document that passes is read back as it was.
TEST(XMLHelper, Latin1DocumentIsWrittenOnlyWhenItReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString datei = dir.filePath(QStringLiteral("a.xml"));
    const QString kopf = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    const struct
    {
        const char* Name;
        QString Text;    // read with LoadXML; empty: NewXML with an element named Element
        QString Element; // the element added to a new document
        QString Grund;   // in the reason
    } faelle[] = {
        {"PI-Name", kopf + QStringLiteral("<?p€ x?><items>ä</items>"), {}, QStringLiteral("p€")},
        {"PI-Name im Element",
         kopf + QStringLiteral("<items><?Zähler€?></items>"),
         {},
         QStringLiteral("Zähler€")},
        {"Deklaration nach Kommentar",
         QStringLiteral("<!-- Liste -->") + kopf + QStringLiteral("<items>ä</items>"),
         {},
         QStringLiteral("nicht am Anfang")},
        {"Deklaration nach Wurzel",
         QStringLiteral("<items>ä</items>") + kopf,
         {},
         QStringLiteral("nicht am Anfang")},
        {"Name mit Leerzeichen",
         {},
         QStringLiteral("Preis neu"),
         QStringLiteral("\"Preis neu\" ist kein XML-Name")},
        {"Name mit Ziffer vorn",
         {},
         QStringLiteral("1Preis"),
         QStringLiteral("\"1Preis\" ist kein XML-Name")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        TXMLHelper xml;
        if (f.Text.isEmpty()) {
            xml.NewXML(QStringLiteral("items"));
            xml.AddValue(f.Element, QStringLiteral("5"));
        } else {
            // LoadXML takes these texts without complaint, so the refusal has to come from the
            // save.
            ASSERT_TRUE(xml.LoadXML(f.Text)) << xml.Fehlertext().toStdString();
        }
        EXPECT_FALSE(xml.SaveToFile(datei));
        EXPECT_TRUE(xml.Fehlertext().contains(f.Grund)) << xml.Fehlertext().toStdString();
        EXPECT_FALSE(QFileInfo::exists(datei));
    }

    // A processing instruction in Latin-1 is fine and comes back as it was.
    TXMLHelper gut;
    ASSERT_TRUE(gut.LoadXML(kopf + QStringLiteral("<?Zähler ä=1?><items>ä €</items>")));
    ASSERT_TRUE(gut.SaveToFile(datei)) << gut.Fehlertext().toStdString();
    TXMLHelper wieder;
    ASSERT_TRUE(wieder.LoadFromFile(datei)) << wieder.Fehlertext().toStdString();
    EXPECT_EQ(wieder.GetXMLText(), gut.GetXMLText());
}

// The same holds whatever the document declares: UTF-8, UTF-16 or nothing. A name the reader
// refuses keeps the file from being written and the text form (what goes into database rows)
// from being handed out; the plain text form reports it and gives nothing to store.
TEST(XMLHelper, EveryEncodingAndTheTextFormOnlyCarryWhatReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString datei = dir.filePath(QStringLiteral("a.xml"));
    const QString koepfe[] = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
        QString(),
    };
    const struct
    {
        const char* Name;
        QString Element;
        QString Attribut;
    } faelle[] = {
        {"Attributname mit Stern", QStringLiteral("Name"), QStringLiteral("a*b")},
        {"Elementname mit Leerzeichen", QStringLiteral("a b"), QString()},
        // Both are read, but as another name: "a" and ":anonymous".
        {"Elementname mit Leerzeichen am Ende", QStringLiteral("a "), QString()},
        {"Leerer Elementname", QString(), QString()},
    };
    for (const QString& kopf : koepfe) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.Name + std::string(" / ") + kopf.toStdString());
            TXMLHelper xml;
            ASSERT_TRUE(xml.LoadXML(kopf + QStringLiteral("<items><Alt>ä</Alt></items>")));
            xml.AddValue(f.Element, QStringLiteral("x"));
            if (!f.Attribut.isEmpty())
                xml.SetAttribute(f.Attribut, QStringLiteral("Wert"));
            EXPECT_FALSE(xml.SaveToFile(datei));
            EXPECT_TRUE(xml.Fehlertext().contains(QStringLiteral("nicht wieder lesbar")))
                << xml.Fehlertext().toStdString();
            EXPECT_FALSE(QFileInfo::exists(datei));
            EXPECT_TRUE(xml.GetXMLBytes().isEmpty());

            // Two ways to ask for the text: this one returns the reason to the caller, the one
            // without arguments below records a message and gives an empty text.
            QString text, grund;
            EXPECT_FALSE(xml.GetXMLText(text, grund));
            EXPECT_TRUE(grund.contains(QStringLiteral("nicht wieder lesbar")))
                << grund.toStdString();
            EXPECT_TRUE(text.isEmpty());
            // Whatever the calls above may have recorded is dropped, so that exactly one message
            // can be expected from GetXMLText.
            LoescheAufgezeichneteMeldungen();
            EXPECT_TRUE(xml.GetXMLText().isEmpty());
            ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
            EXPECT_TRUE(AufgezeichneteMeldungen()[0].Meldung.Text.contains(
                QStringLiteral("nicht wieder lesbar")));
            LoescheAufgezeichneteMeldungen();
        }
        // A readable document in the same encoding is written and read back as it was.
        TXMLHelper gut;
        ASSERT_TRUE(gut.LoadXML(kopf + QStringLiteral("<items><Alt a=\"1\">ä €</Alt></items>")));
        ASSERT_TRUE(gut.SaveToFile(datei)) << gut.Fehlertext().toStdString();
        TXMLHelper wieder;
        ASSERT_TRUE(wieder.LoadFromFile(datei)) << wieder.Fehlertext().toStdString();
        EXPECT_EQ(wieder.GetXMLText(), gut.GetXMLText());
        QString text, grund;
        EXPECT_TRUE(gut.GetXMLText(text, grund)) << grund.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<Alt a=\"1\">ä €</Alt>")));
        // The next encoding starts with checks that the file does not exist.
        QFile::remove(datei);
    }
}

TEST(XMLHelper, FixtureWithCommentsKeepsOrderAndBytes)
{
    const QString pfad = QStringLiteral(LW_TEST_DATA_DIR "/xml/Beispiel-latin1.xml");
    const QByteArray original = LiesDatei(pfad);
    // LiesDatei gives empty bytes for a missing file too, so this stops the test before nothing is
    // compared with nothing.
    ASSERT_FALSE(original.isEmpty());
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(pfad)) << xml.Fehlertext().toStdString();
    EXPECT_EQ(xml.GetXMLBytes(), original);
    QString text;
    ASSERT_TRUE(xml.GetValue(QStringLiteral("Fahrer"), text));
    EXPECT_EQ(text, QStringLiteral("Jürgen Groß"));
}

TEST(XMLHelper, CursorWalksRepeatedElementsAndSubElements)
{
    TXMLHelper xml;
    BaueBeispiel(xml);
    // Loading resets the cursor that building the document moved; the check below needs a document
    // without a current element.
    ASSERT_TRUE(xml.LoadXML(xml.GetXMLText()));

    QString text;
    EXPECT_FALSE(xml.GetSubValue(QStringLiteral("Item"), text)) << "nothing current yet";

    ASSERT_TRUE(xml.GetValue(QStringLiteral("Gruppe"), text));
    QStringList items;
    // GetSubValue starts at the first Item of Gruppe, GetNextSubValue goes on from the one found;
    // a false result ends the walk before text is taken over.
    for (bool ok = xml.GetSubValue(QStringLiteral("Item"), text); ok;
         ok = xml.GetNextSubValue(QStringLiteral("Item"), text))
        items << text;
    EXPECT_EQ(items, (QStringList{"eins", "zwei", "drei"}));

    // The last node follows sub-elements: the attribute of the second item.
    ASSERT_TRUE(xml.GetSubValue(QStringLiteral("Item"), text));
    ASSERT_TRUE(xml.GetNextSubValue(QStringLiteral("Item"), text));
    bool aktiv = false;
    EXPECT_TRUE(xml.GetAttributeBool(QStringLiteral("aktiv"), aktiv));
    EXPECT_TRUE(aktiv);

    // A missing element leaves the cursor where it was.
    EXPECT_FALSE(xml.GetValue(QStringLiteral("Gibtsnicht"), text));
    EXPECT_TRUE(xml.GetSubValue(QStringLiteral("Item"), text));

    // Removes the first Durchgang alone, so the second is now the first one found and has no
    // successor.
    xml.DeleteValue(QStringLiteral("Durchgang"));
    ASSERT_TRUE(xml.GetValue(QStringLiteral("Durchgang"), text));
    EXPECT_EQ(text, QStringLiteral("zweiter Lauf ß"));
    EXPECT_FALSE(xml.GetNextValue(QStringLiteral("Durchgang"), text));
}

TEST(XMLHelper, NumbersAndBooleans)
{
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items><A>12a</A><B>-17</B><C>True</C><D>true</D><E "
                                           "a=\"12a\" b=\" 5\" c=\"$1F\" d=\"-$80000000\" "
                                           "e=\"-$FFFFFFFF\"/></items>")));
    // Set to 99 before the failing reads, so that the 0 has to come from the call: text that is no
    // number and a missing element both give false and 0.
    int zahl = 99;
    EXPECT_FALSE(xml.GetValueInt(QStringLiteral("A"), zahl));
    EXPECT_EQ(zahl, 0);
    EXPECT_TRUE(xml.GetValueInt(QStringLiteral("B"), zahl));
    EXPECT_EQ(zahl, -17);
    zahl = 99;
    EXPECT_FALSE(xml.GetValueInt(QStringLiteral("Fehlt"), zahl));
    EXPECT_EQ(zahl, 0);

    bool b = true;
    // The result says whether the element was found, not what it holds: "True" is found and read
    // as false.
    EXPECT_TRUE(xml.GetValueBool(QStringLiteral("C"), b));
    EXPECT_FALSE(b) << "only exactly \"true\" is true";
    EXPECT_TRUE(xml.GetValueBool(QStringLiteral("D"), b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(xml.GetValueBool(QStringLiteral("Fehlt"), b));
    EXPECT_FALSE(b);

    QString leer;
    ASSERT_TRUE(xml.GetValue(QStringLiteral("E"), leer));
    zahl = 99;
    // Unlike GetValueInt, which fails on the same text in A, the attribute form succeeds here and
    // gives 0 for text that is no number.
    EXPECT_TRUE(xml.GetAttributeInt(QStringLiteral("a"), zahl)) << "attribute read, text no number";
    EXPECT_EQ(zahl, 0);
    EXPECT_TRUE(xml.GetAttributeInt(QStringLiteral("b"), zahl));
    EXPECT_EQ(zahl, 5);
    // $ marks hexadecimal digits: $1F is 1 * 16 + 15 = 31.
    EXPECT_TRUE(xml.GetAttributeInt(QStringLiteral("c"), zahl));
    EXPECT_EQ(zahl, 31);
    // The digits are taken as 32 bits and then negated, wrapping round: $80000000 is the smallest
    // int and stays so when negated, while $FFFFFFFF is -1 and becomes 1.
    EXPECT_TRUE(xml.GetAttributeInt(QStringLiteral("d"), zahl));
    EXPECT_EQ(zahl, std::numeric_limits<int>::min());
    EXPECT_TRUE(xml.GetAttributeInt(QStringLiteral("e"), zahl));
    EXPECT_EQ(zahl, 1);
    QString text = QStringLiteral("x");
    // A missing attribute is not a failure while an element is current; the old text "x" is
    // replaced by an empty one.
    EXPECT_TRUE(xml.GetAttribute(QStringLiteral("fehlt"), text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(XMLHelper, BrokenTextIsReportedAndLeavesEmptyDocument)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("A"), QStringLiteral("1"));
    // A is still open when items is closed. The document built before has to be gone as well, so
    // that later reads find nothing rather than old data.
    EXPECT_FALSE(xml.LoadXML(QStringLiteral("<items><A>1</items>")));
    EXPECT_FALSE(xml.Fehlertext().isEmpty());
    QString text;
    EXPECT_FALSE(xml.GetValue(QStringLiteral("A"), text));

    QTemporaryDir dir;
    EXPECT_FALSE(xml.LoadFromFile(dir.filePath(QStringLiteral("fehlt.xml"))));
    EXPECT_FALSE(xml.Fehlertext().isEmpty());
}

// The parser takes a reference to the character 0 and ends the text there: the rest of the
// text would be gone from what is read and from every later save, so such a document is
// refused. In comments, CDATA sections and instructions the reference is plain text.
TEST(XMLHelper, ReferenceToCharacterZeroIsRefusedWhereItWouldCutTheText)
{
    const struct
    {
        const char* Name;
        QByteArray Daten;
        QString Fehler; // empty: read
    } faelle[] = {
        {"im Text", "<items>\n  <A>vor&#0;nach</A>\n</items>",
         QStringLiteral("Zeile 2, Spalte 9: Ein Zeichenverweis nennt das Zeichen 0, das XML nicht "
                        "erlaubt; der Text dahinter ginge verloren.")},
        {"hexadezimal im Attribut", "<items><A b=\"x&#x000;y\"/></items>",
         QStringLiteral("Zeile 1, Spalte 15: Ein Zeichenverweis nennt das Zeichen 0, das XML nicht "
                        "erlaubt; der Text dahinter ginge verloren.")},
        {"woertlich",
         "<?xml version=\"1.0\"?><?p &#0;?><items><!-- &#0; --><A><![CDATA[&#0;]]>"
         "&#10;&#48;</A></items>",
         QString()},
    };
    for (const auto& f : faelle) {
        TXMLHelper xml;
        EXPECT_EQ(xml.LoadXML(QString::fromUtf8(f.Daten)), f.Fehler.isEmpty()) << f.Name;
        EXPECT_EQ(xml.Fehlertext(), f.Fehler) << f.Name;
    }
    // UTF-16 with its byte order mark: the same place.
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("utf16.xml"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("<items>\n<A>&#0;</A></items>");
    // FF FE announces little-endian; utf16() gives the machine's own order, so the two match on a
    // little-endian machine. Each code unit takes 2 bytes, hence size() * 2.
    f.write("\xFF\xFE");
    f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    f.close();
    TXMLHelper xml;
    EXPECT_FALSE(xml.LoadFromFile(datei));
    // Just the end is compared, which leaves room for words of LoadFromFile before the reason. The
    // "&" follows the three characters of <A>, which makes column 4.
    EXPECT_TRUE(xml.Fehlertext().endsWith(QStringLiteral(
        "Zeile 2, Spalte 4: Ein Zeichenverweis nennt das Zeichen 0, das XML nicht erlaubt; der "
        "Text dahinter ginge verloren.")))
        << xml.Fehlertext().toStdString();
}

TEST(XMLHelper, MisuseIsReportedAsBoxOnlyOnTheWindowThread)
{
    LoescheAufgezeichneteMeldungen();
    std::thread worker([] {
        TXMLHelper xml;
        xml.NewXML(QStringLiteral("items"));
        xml.SetAttribute(QStringLiteral("a"), QStringLiteral("1")); // no element yet
        xml.AddSubValue(QStringLiteral("b"), QStringLiteral("2"));  // no current element
    });
    // Joined before the recording is read, so both misuses have happened by then.
    worker.join();
    EXPECT_TRUE(AufgezeichneteMeldungen().empty()) << "a worker thread goes to the log only";

    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    // The same misuse on the test's own thread, which counts as the window thread, must give
    // exactly one message, and it names the attribute.
    xml.SetAttribute(QStringLiteral("a"), QStringLiteral("1"));
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_TRUE(AufgezeichneteMeldungen()[0].Meldung.Text.contains(QStringLiteral("\"a\"")));
    LoescheAufgezeichneteMeldungen();
}

TEST(XMLHelper, FontGroupAndStyleWords)
{
    struct Fall
    {
        const char* name;
        bool bold, italic, underline, strike;
        const char* text;
    };
    const Fall faelle[] = {
        {"none", false, false, false, false, ""},
        {"bold", true, false, false, false, "fsBold"},
        {"italic+strike", false, true, false, true, "fsItalic fsStrikeOut"},
        {"all", true, true, true, true, "fsBold fsItalic fsUnderline fsStrikeOut"},
    };
    for (const Fall& f : faelle) {
        QFont font(QStringLiteral("Arial"), 11);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strike);
        // The words come in the order bold, italic, underline, strike-out with one blank between,
        // and no style gives an empty text.
        EXPECT_EQ(FontStyleZuText(font), QString::fromLatin1(f.text)) << f.name;

        TXMLHelper xml;
        xml.NewXML(QStringLiteral("item"));
        xml.AddFont(QStringLiteral("FontInGrids"), font);
        ASSERT_TRUE(xml.LoadXML(xml.GetXMLText()));
        // Family, size and weight start out different from the stored font, so a match afterwards
        // has to come from the XML.
        QFont gelesen(QStringLiteral("Courier"), 7);
        gelesen.setBold(!f.bold);
        ASSERT_TRUE(xml.GetFont(QStringLiteral("FontInGrids"), gelesen)) << f.name;
        EXPECT_EQ(gelesen.family(), QStringLiteral("Arial")) << f.name;
        EXPECT_EQ(gelesen.pointSize(), 11) << f.name;
        EXPECT_EQ(gelesen.bold(), f.bold) << f.name;
        EXPECT_EQ(gelesen.italic(), f.italic) << f.name;
        EXPECT_EQ(gelesen.underline(), f.underline) << f.name;
        EXPECT_EQ(gelesen.strikeOut(), f.strike) << f.name;
    }
    // A word anywhere in the text sets its style; an empty FontName leaves the font alone.
    QFont font;
    // Neither the separators nor the order matter: fsUnderline stands before fsBold here, the
    // reverse of what FontStyleZuText writes.
    TextZuFontStyle(QStringLiteral("xx,fsUnderline;fsBold"), font);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.italic());

    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(
        QStringLiteral("<item><F><FontName></FontName><FontSize>20</FontSize></F></item>")));
    // GetFont fails as a whole: a FontSize of 20 is there, but the size stays 7.
    QFont unveraendert(QStringLiteral("Courier"), 7);
    EXPECT_FALSE(xml.GetFont(QStringLiteral("F"), unveraendert));
    EXPECT_EQ(unveraendert.pointSize(), 7);
}

namespace {

// Gives the names of the root's children in document order, duplicates included. It works on a
// copy loaded from the text, so the cursor of the given document does not move; a text that fails
// to load gives an empty list.
QStringList RootNamen(const TXMLHelper& xml)
{
    QStringList namen;
    TXMLHelper kopie;
    kopie.LoadXML(xml.GetXMLText());
    for (pugi::xml_node n = kopie.Dokument().document_element().first_child(); n;
         n = n.next_sibling())
        namen << QString::fromUtf8(n.name());
    return namen;
}

// The numbers differ from one another and one is negative, so a value written under the wrong key
// shows in the comparison. The switches are mixed and the name holds an umlaut.
tTankSimuVerbrauch BeispielVerbrauch()
{
    tTankSimuVerbrauch v;
    v.TankenNurBeiReserve = true;
    v.TankInhaltLaufend = false;
    v.TankverbrauchFahrzeugAktiv = true;
    v.Tank100Proz = false;
    v.TankLeerRz = true;
    v.edTankZeitMax = 12;
    v.edTankZeitMax2 = 34;
    v.edTankWartezeitVorTanken = -5;
    v.eVerbrauchSchnell = 4.5;
    v.eVerbrauchLangsam = 2.5;
    v.eRzSchnell = 6.8;
    v.eRzLangsam = 11.2;
    v.ePktX1 = 9.0;
    v.ePktY1 = 3.5;
    v.edNameVorlage = QStringLiteral("Langstrecke Süd");
    return v;
}

} // namespace

TEST(XMLWriter, RecordsRoundTripInTheirKeyOrder)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    const tTankSimuVerbrauch v = BeispielVerbrauch();
    TXMLWriter::SchreibeTankSimuVerbrauch(xml, v);
    // Pins the order of the keys, which a comparison of the read values alone would not notice.
    EXPECT_EQ(RootNamen(xml),
              (QStringList{"TankverbrauchFahrzeugAktiv", "eVerbrauchSchnell", "eVerbrauchLangsam",
                           "eRzSchnell", "eRzLangsam", "ePktX1", "ePktY1", "edNameVorlage",
                           "Tank100Proz", "TankLeerRz", "TankenNurBeiReserve", "TankInhaltLaufend",
                           "edTankZeitMax", "edTankZeitMax2", "edTankWartezeitVorTanken"}));
    QString text;
    // Numbers are written with a decimal comma, so 11.2 becomes 11,2.
    ASSERT_TRUE(xml.GetValue(QStringLiteral("eRzLangsam"), text));
    EXPECT_EQ(text, QStringLiteral("11,2"));
    tTankSimuVerbrauch gelesen;
    TXMLWriter::LeseTankSimuVerbrauch(xml, gelesen);
    EXPECT_TRUE(gelesen == v);

    tControlCenterCU cu;
    cu.TankSimuVerbrauch = v;
    cu.CUWerteSetztLapwerk = true;
    cu.CUTankInhalt = 7;
    cu.CUGeschwindigkeit = 12;
    cu.CUBremse = 3;
    // One table rises from 1 to 16, the other falls from 15 to 0, so a shifted index or swapped
    // tables show.
    for (int i = 0; i <= 15; ++i) {
        cu.CUValuesTabelle.CUGeschwTankTabelle[i] = i + 1;
        cu.CUValuesTabelle.CUBremsTankTabelle[i] = 15 - i;
    }
    cu.CUValuesTabelle.CUGeschwTankTabelleVorlage = QStringLiteral("G");
    cu.CUValuesTabelle.CUBremsTankTabelleVorlage = QStringLiteral("B");
    TXMLHelper cuXml;
    cuXml.NewXML(QStringLiteral("items"));
    TXMLWriter::SchreibeControlCenterCU(cuXml, cu);
    const QStringList namen = RootNamen(cuXml);
    // 53 names: 4 single values, 2 tables of 16, their 2 template names, 6 consumption values with
    // their template name, 5 switches and 3 times. The tables begin at index 4 and 20, and index
    // 36 is the first name after them.
    ASSERT_EQ(namen.size(), 4 + 32 + 2 + 7 + 5 + 3);
    EXPECT_EQ(namen.mid(0, 5), (QStringList{"CUTankInhalt", "CUGeschwindigkeit", "CUBremse",
                                            "CUWerteSetztLapwerk", "CUGeschwTankTabelle0"}));
    EXPECT_EQ(namen[20], QStringLiteral("CUBremsTankTabelle0"));
    EXPECT_EQ(namen.mid(36),
              (QStringList{"CUGeschwTankTabelleVorlage", "CUBremsTankTabelleVorlage",
                           "CUsVerbrauchSchnell", "CUsVerbrauchLangsam", "CUsRzSchnell",
                           "CUsRzLangsam", "CUsPktX1", "CUsPktY1", "CUNameVorlage",
                           "CUTankverbrauchFahrzeugAktiv", "CUTank100Proz", "CUTankLeerRz",
                           "CUTankenNurBeiReserve", "CUTankInhaltLaufend", "CUTankZeitMax",
                           "CUTankZeitMax2", "CUTankWartezeitVorTanken"}));
    ASSERT_TRUE(cuXml.LoadXML(cuXml.GetXMLText()));
    tControlCenterCU cuGelesen;
    TXMLWriter::LeseControlCenterCU(cuXml, cuGelesen);
    EXPECT_TRUE(cuGelesen == cu);
}

TEST(XMLWriter, OldConsumptionKeysAreConverted)
{
    struct Fall
    {
        const char* name;
        // Once the new consumption keys are there, the old one is not used and missing values read
        // as 0; with neither kind, the ends get 5.0, 3.0, 7.0 and 10.0. Both comma and point are
        // taken as decimal sign, and text that is no number gives 0.
        const char* dokument;
        // Old consumption values are divided by 20 and rounded to one decimal: 100 gives 5.0, 60
        // gives 3.0, and 101 gives 5.05 and so 5.1. The middle point is the mean of both ends: x
        // is (8 + 12) / 2 = 10 and y is (5 + 3) / 2 = 4. For 101 and 61, y comes from the
        // unrounded 5.05 and 3.05, which gives 4.05; the rounded 5.1 and 3.1 would give 4.1.
        double schnell, langsam, rzSchnell, rzLangsam, x, y;
    };
    // Both document kinds: the plain keys and the Control Unit keys with their prefixes.
    const Fall faelle[] = {
        {"old keys",
         "<stbVerbrauchSchnell>100</stbVerbrauchSchnell><stbVerbrauchLangsam>60"
         "</stbVerbrauchLangsam><edRzSchnell>8</edRzSchnell><edRzLangsam>12</edRzLangsam>",
         5.0, 3.0, 8, 12, 10, 4.0},
        {"no keys: defaults, middle point as read", "<ePktX1>8,5</ePktX1><ePktY1>x</ePktY1>", 5.0,
         3.0, 7.0, 10.0, 8.5, 0},
        {"new keys win over old ones",
         "<eVerbrauchSchnell>4.5</eVerbrauchSchnell><eVerbrauchLangsam>2,5</eVerbrauchLangsam>"
         "<stbVerbrauchSchnell>100</stbVerbrauchSchnell>",
         4.5, 2.5, 0, 0, 0, 0},
        {"middle y from unrounded consumption",
         "<stbVerbrauchSchnell>101</stbVerbrauchSchnell><stbVerbrauchLangsam>61"
         "</stbVerbrauchLangsam><edRzSchnell>7</edRzSchnell><edRzLangsam>10</edRzLangsam>",
         5.1, 3.1, 7, 10, 8.5, 4.05},
    };
    for (const Fall& f : faelle) {
        for (const bool cu : {false, true}) {
            QString dok = QString::fromUtf8(f.dokument);
            if (cu) {
                // The order matters: edRz has to get its prefix before the general step that turns
                // <e into <CUs. Once it reads <CUedRz it no longer begins with <e; the other way
                // round it would become <CUsdRz and the old key would not be found.
                dok.replace(QStringLiteral("<stb"), QStringLiteral("<CUstb"))
                    .replace(QStringLiteral("</stb"), QStringLiteral("</CUstb"))
                    .replace(QStringLiteral("<edRz"), QStringLiteral("<CUedRz"))
                    .replace(QStringLiteral("</edRz"), QStringLiteral("</CUedRz"))
                    .replace(QStringLiteral("<e"), QStringLiteral("<CUs"))
                    .replace(QStringLiteral("</e"), QStringLiteral("</CUs"));
            }
            TXMLHelper xml;
            ASSERT_TRUE(xml.LoadXML(QStringLiteral("<items>") + dok + QStringLiteral("</items>")))
                << f.name;
            tTankSimuVerbrauch v;
            if (cu) {
                tControlCenterCU c;
                TXMLWriter::LeseControlCenterCU(xml, c);
                v = c.TankSimuVerbrauch;
            } else {
                TXMLWriter::LeseTankSimuVerbrauch(xml, v);
            }
            const std::string fall = std::string(f.name) + (cu ? " (CU)" : "");
            EXPECT_NEAR(v.eVerbrauchSchnell, f.schnell, 1e-9) << fall;
            EXPECT_NEAR(v.eVerbrauchLangsam, f.langsam, 1e-9) << fall;
            EXPECT_DOUBLE_EQ(v.eRzSchnell, f.rzSchnell) << fall;
            EXPECT_DOUBLE_EQ(v.eRzLangsam, f.rzLangsam) << fall;
            EXPECT_DOUBLE_EQ(v.ePktX1, f.x) << fall;
            EXPECT_NEAR(v.ePktY1, f.y, 1e-9) << fall;
        }
    }
}
