// What the XML value documents' writer hands out, as a file in every encoding it writes and as
// the text form for database rows, reads back as it was: in the program and in a standard XML
// reader (python3's expat). What XML cannot carry is refused with its reason in every form, and
// the document keeps it as it was given.
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {

// Reads each file named on the command line with expat and prints, per file, its elements
// (name, attributes, text when it has no child elements), processing instructions and
// comments in document order. A file ending in ".text" holds the text form: it is given to the
// reader as a string, as a database row's text would be.
const char* const kStandardLeser = R"(
import json, sys
import xml.parsers.expat as expat
ergebnis = {}
for pfad in sys.argv[1:]:
    knoten, offen = [], []
    p = expat.ParserCreate()
    def anfang(name, attrs):
        kind()
        offen.append({"n": name, "a": attrs, "t": "", "kinder": False})
        knoten.append(offen[-1])
    def ende(name):
        e = offen.pop()
        if e.pop("kinder"): e["t"] = ""
    def text(t):
        if offen: offen[-1]["t"] += t
    p.StartElementHandler, p.EndElementHandler, p.CharacterDataHandler = anfang, ende, text
    def kind():
        if offen: offen[-1]["kinder"] = True
    def anweisung(z, d):
        kind()
        knoten.append({"pi": z, "d": d})
    def kommentar(d):
        kind()
        knoten.append({"k": d})
    p.ProcessingInstructionHandler, p.CommentHandler = anweisung, kommentar
    try:
        daten = open(pfad, "rb").read()
        p.Parse(daten.decode("utf-8") if pfad.endswith(".text") else daten, True)
        ergebnis[pfad] = knoten
    except Exception as e:
        ergebnis[pfad] = str(e)
print(json.dumps(ergebnis))
)";

// The same picture of a document as the standard reader gives, from the document itself: an
// element's text only when it has no child but texts (else the writer's indentation is text to
// a standard reader).
QJsonArray XmlKnotenBild(const pugi::xml_node& eltern)
{
    QJsonArray bild;
    for (pugi::xml_node n = eltern.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pi) {
            bild.append(QJsonObject{{QStringLiteral("pi"), AusXmlUtf8(n.name())},
                                    {QStringLiteral("d"), AusXmlUtf8(n.value())}});
        } else if (n.type() == pugi::node_comment) {
            bild.append(QJsonObject{{QStringLiteral("k"), AusXmlUtf8(n.value())}});
        } else if (n.type() == pugi::node_element) {
            QJsonObject attribute;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                attribute.insert(AusXmlUtf8(a.name()), AusXmlUtf8(a.value()));
            QString text;
            bool kinder = false;
            for (pugi::xml_node k = n.first_child(); k; k = k.next_sibling()) {
                kinder = kinder || (k.type() != pugi::node_pcdata && k.type() != pugi::node_cdata);
                if (k.type() == pugi::node_pcdata || k.type() == pugi::node_cdata)
                    text += AusXmlUtf8(k.value());
            }
            bild.append(QJsonObject{{QStringLiteral("n"), AusXmlUtf8(n.name())},
                                    {QStringLiteral("a"), attribute},
                                    {QStringLiteral("t"), kinder ? QString() : text}});
            for (const QJsonValue& v : XmlKnotenBild(n))
                bild.append(v);
        }
    }
    return bild;
}

QJsonObject LiesMitStandardLeser(const QStringList& dateien)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(kStandardLeser)} + dateien);
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

struct TXmlKopf
{
    const char* Name;
    QString Deklaration;
    bool NurAscii = false; // beyond ASCII only references
};

const TXmlKopf kXmlKoepfe[] = {
    {"iso-8859-1", QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")},
    {"windows-1252", QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")},
    {"UTF-8", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")},
    {"UTF-16", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")},
    {"UTF-16BE", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>")},
    {"us-ascii", QStringLiteral("<?xml version=\"1.0\" encoding=\"us-ascii\"?>"), true},
    {"windows-1250", QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"), true},
    {"ohne Deklaration", QString()},
};

using TXmlAufbau = std::function<void(TXMLHelper&)>;

struct TXmlFall
{
    const char* Name;
    TXmlAufbau Aufbau;
    QString Grund; // a part of the reason; empty: written and read back
    // A name beyond ASCII, which an encoding of references beyond ASCII cannot write.
    bool NameJenseitsAscii = false;
};

QString Zeichen(char16_t c)
{
    return QString(QChar(c));
}

TXmlAufbau Wert(const QString& text)
{
    return [text](TXMLHelper& xml) { xml.AddValue(QStringLiteral("Wert"), text); };
}

TXmlAufbau Attribut(const QString& text)
{
    return [text](TXMLHelper& xml) {
        xml.AddValue(QStringLiteral("Wert"), QStringLiteral("x"));
        xml.SetAttribute(QStringLiteral("a"), text);
    };
}

TXmlAufbau Anweisung(const char* name, const char* wert)
{
    return [name, wert](TXMLHelper& xml) {
        pugi::xml_node pi = xml.Dokument().document_element().append_child(pugi::node_pi);
        pi.set_name(name);
        pi.set_value(wert);
    };
}

TXmlAufbau Cdata(const QString& text)
{
    return [text](TXMLHelper& xml) {
        xml.AddValue(QStringLiteral("Wert"), QStringLiteral("vor "));
        xml.Dokument()
            .document_element()
            .last_child()
            .append_child(pugi::node_cdata)
            .set_value(XmlUtf8(text).c_str());
    };
}

TXmlAufbau Kommentar(const char* text)
{
    return [text](TXMLHelper& xml) {
        xml.Dokument().document_element().append_child(pugi::node_comment).set_value(text);
    };
}

std::vector<TXmlFall> XmlFaelle()
{
    const QString nul = QStringLiteral("vor") + Zeichen(0) + QStringLiteral("nach");
    return {
        {"Umlaute, Euro und ein Zeichen jenseits der Grundebene",
         Wert(QStringLiteral("äöü € ☺ 😀")),
         {}},
        {"Zeichen, die XML maskiert", Wert(QStringLiteral("<a> & \"b\" 'c' ]]>")), {}},
        {"U+FEFF am Anfang", Wert(Zeichen(0xFEFF) + QStringLiteral("x")), {}},
        {"Leerraum am Rand", Wert(QStringLiteral("  x\ty\n ")), {}},
        {"Steuerzeichen 0x80 bis 0x9F", Wert(Zeichen(0x85) + Zeichen(0x9F)), {}},
        {"Tab, Zeilenumbruch und Sonderzeichen im Attribut",
         Attribut(QStringLiteral("a\tb\nc <&> \"ä€😀\"")),
         {}},
        {"Elementname mit Umlaut",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("Größe"), QStringLiteral("1")); },
         {},
         true},
        {"Verarbeitungsanweisung", Anweisung("Zaehler", "n=\"1\" ?"), {}},
        {"Namensraum, der angegeben ist",
         [](TXMLHelper& xml) {
             xml.AddValue(QStringLiteral("p:Wert"), QStringLiteral("1"));
             xml.SetAttribute(QStringLiteral("xmlns:p"), QStringLiteral("urn:lapwerk"));
             xml.SetAttribute(QStringLiteral("p:a"), QStringLiteral("2"));
         },
         {}},
        {"Kommentar", Kommentar(" Liste - mit Strich "), {}},
        {"Wagenrücklauf im Text", Wert(QStringLiteral("a\rb\r\nc\r")), {}},
        {"Wagenrücklauf im Attribut", Attribut(QStringLiteral("\ra\r\nb")), {}},
        {"Wagenrücklauf in CDATA", Cdata(QStringLiteral("x\r\ny ]]> \r")), {}},

        {"NUL im Text", Wert(nul), QStringLiteral("U+0000")},
        {"NUL im Attribut", Attribut(nul), QStringLiteral("U+0000")},
        {"NUL im Elementnamen", [nul](TXMLHelper& xml) { xml.AddValue(nul, QStringLiteral("1")); },
         QStringLiteral("kein XML-Name")},
        {"Steuerzeichen", Wert(QStringLiteral("a") + Zeichen(0x01)), QStringLiteral("U+0001")},
        {"Steuerzeichen im Attribut", Attribut(Zeichen(0x1B)), QStringLiteral("U+001B")},
        {"einzelnes hohes Surrogat",
         Wert(QStringLiteral("a") + Zeichen(0xD800) + QStringLiteral("b")),
         QStringLiteral("U+D800")},
        {"einzelnes tiefes Surrogat am Ende", Wert(QStringLiteral("a") + Zeichen(0xDC00)),
         QStringLiteral("U+DC00")},
        {"U+FFFF", Wert(Zeichen(0xFFFF)), QStringLiteral("U+FFFF")},
        {"Verarbeitungsanweisung ohne Namen", Anweisung("", "x"), QStringLiteral("keinen Namen")},
        {"Verarbeitungsanweisung namens XML", Anweisung("XmL", "x"),
         QStringLiteral("Namen der XML-Angabe")},
        {"Verarbeitungsanweisung mit ?>", Anweisung("p", "a?>b"), QStringLiteral("\"?>\"")},
        {"Verarbeitungsanweisung mit Doppelpunkt", Anweisung("p:q", "a"),
         QStringLiteral("Doppelpunkt")},
        {"Verarbeitungsanweisung mit Leerraum vorn", Anweisung("p", " a"),
         QStringLiteral("Leerraum")},
        {"Verarbeitungsanweisung mit Namen, der keiner ist", Anweisung("p q", "a"),
         QStringLiteral("kein XML-Name")},
        {"Kommentar mit --", Kommentar("a--b"), QStringLiteral("\"--\"")},
        {"Wagenrücklauf im Kommentar", Kommentar("a\r\nb"), QStringLiteral("Wagenrücklauf")},
        {"Wagenrücklauf in der Verarbeitungsanweisung", Anweisung("p", "a\rb"),
         QStringLiteral("Wagenrücklauf")},
        {"Namensraum, der nicht angegeben ist",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("Durch:gang"), QStringLiteral("1")); },
         QStringLiteral("Namensraum")},
        {"Attribut mit Namensraum, der nicht angegeben ist",
         [](TXMLHelper& xml) {
             xml.AddValue(QStringLiteral("Wert"), QStringLiteral("x"));
             xml.SetAttribute(QStringLiteral("q:a"), QStringLiteral("1"));
         },
         QStringLiteral("Namensraum")},
        {"Elementname mit dem Präfix xmlns",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("xmlns:p"), QStringLiteral("1")); },
         QStringLiteral("Präfix \"xmlns\"")},
        {"Elementname, dessen Teil nach dem Doppelpunkt mit einer Ziffer beginnt",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("xml:0a"), QStringLiteral("1")); },
         QStringLiteral("kein Name")},
        {"Kommentar mit - am Ende", Kommentar("a-"), QStringLiteral("\"--\"")},
        {"Elementname aus einer neueren Unicode-Fassung",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("a") + Zeichen(0x0220), {}); },
         QStringLiteral("kein XML-Name")},
    };
}

} // namespace

// Every case in every encoding and in the text form: refused with its reason, writing nothing
// and handing out no text, or written and read back by the program and by expat as it was.
TEST(XmlStandardLeser, WrittenDocumentsReadBackAsTheyWereOrAreRefusedWithTheirReason)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    struct TGeschrieben
    {
        QString Fall;
        QString Datei;
        QJsonArray Bild;
    };
    std::vector<TGeschrieben> geschrieben;
    int nr = 0;
    for (const TXmlKopf& kopf : kXmlKoepfe) {
        for (const TXmlFall& fall : XmlFaelle()) {
            const QString name =
                QStringLiteral("%1 / %2").arg(QLatin1String(fall.Name), QLatin1String(kopf.Name));
            SCOPED_TRACE(name.toStdString());
            TXMLHelper xml;
            ASSERT_TRUE(xml.LoadXML(kopf.Deklaration + QStringLiteral("<items/>")));
            fall.Aufbau(xml);
            const QJsonArray bild = XmlKnotenBild(xml.Dokument());
            const QString datei = ordner.filePath(QStringLiteral("f%1.xml").arg(++nr));
            QString text, grund;
            const bool alsText = xml.GetXMLText(text, grund);
            const bool gespeichert = xml.SaveToFile(datei);
            if (fall.NameJenseitsAscii && kopf.NurAscii) {
                EXPECT_FALSE(gespeichert);
                EXPECT_TRUE(xml.Fehlertext().contains(
                    QStringLiteral("Zeichen, die in %1 nicht geschrieben werden können")
                        .arg(QLatin1String(kopf.Name))))
                    << xml.Fehlertext().toStdString();
                EXPECT_TRUE(alsText) << "the text form has no encoding of its own";
                continue;
            }
            if (!fall.Grund.isEmpty()) {
                EXPECT_FALSE(gespeichert);
                EXPECT_TRUE(xml.Fehlertext().contains(fall.Grund))
                    << xml.Fehlertext().toStdString();
                EXPECT_FALSE(QFileInfo::exists(datei));
                EXPECT_FALSE(alsText);
                EXPECT_TRUE(text.isEmpty());
                EXPECT_TRUE(grund.contains(fall.Grund)) << grund.toStdString();
                // The document still holds what it was given.
                EXPECT_EQ(XmlKnotenBild(xml.Dokument()), bild);
                continue;
            }
            ASSERT_TRUE(gespeichert) << xml.Fehlertext().toStdString();
            ASSERT_TRUE(alsText) << grund.toStdString();
            TXMLHelper wieder;
            ASSERT_TRUE(wieder.LoadFromFile(datei)) << wieder.Fehlertext().toStdString();
            EXPECT_EQ(XmlKnotenBild(wieder.Dokument()), bild);
            TXMLHelper ausText;
            ASSERT_TRUE(ausText.LoadXML(text)) << ausText.Fehlertext().toStdString();
            EXPECT_EQ(XmlKnotenBild(ausText.Dokument()), bild);
            QFile textDatei(datei + QStringLiteral(".text"));
            ASSERT_TRUE(textDatei.open(QIODevice::WriteOnly));
            textDatei.write(text.toUtf8());
            geschrieben.push_back({name, datei, bild});
            geschrieben.push_back(
                {name + QStringLiteral(" (Textform)"), textDatei.fileName(), bild});
        }
    }
    QStringList dateien;
    for (const TGeschrieben& g : geschrieben)
        dateien << g.Datei;
    const QJsonObject gelesen = LiesMitStandardLeser(dateien);
    for (const TGeschrieben& g : geschrieben)
        EXPECT_EQ(gelesen.value(g.Datei), QJsonValue(g.Bild))
            << g.Fall.toStdString() << ": "
            << QJsonDocument(QJsonArray{gelesen.value(g.Datei)}).toJson().toStdString();
}

// The bytes are those the declaration names: UTF-16 with its byte order mark, windows-1252 with
// its own byte for the euro sign and references for the characters it has no byte for, ASCII
// with references for all beyond it.
TEST(XmlStandardLeser, FilesAreWrittenInTheDeclaredEncoding)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const struct
    {
        const char* Kodierung;
        QByteArray Anfang;
        QByteArray Wert; // how "ä€" and U+0085 stand in the file
    } faelle[] = {
        {"UTF-16", QByteArray("\xFF\xFE<\0?\0x\0", 8), QByteArray("\xE4\0\xAC\x20\x85\0", 6)},
        {"UTF-16BE", QByteArray("\xFE\xFF\0<\0?\0x", 8), QByteArray("\0\xE4\x20\xAC\0\x85", 6)},
        {"windows-1252", "<?xml", "\xE4\x80&#133;"},
        {"iso-8859-1", "<?xml", "\xE4&#8364;\x85"},
        {"us-ascii", "<?xml", "&#228;&#8364;&#133;"},
        {"UTF-8", "<?xml", "\xC3\xA4\xE2\x82\xAC\xC2\x85"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Kodierung);
        TXMLHelper xml;
        ASSERT_TRUE(xml.LoadXML(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><items/>").arg(fall.Kodierung)));
        xml.AddValue(QStringLiteral("Wert"), QStringLiteral("ä€") + QChar(0x85));
        const QString datei = ordner.filePath(QStringLiteral("k.xml"));
        ASSERT_TRUE(xml.SaveToFile(datei)) << xml.Fehlertext().toStdString();
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(fall.Anfang)) << bytes.left(12).toHex().toStdString();
        EXPECT_TRUE(bytes.contains(fall.Wert)) << bytes.toHex().toStdString();
    }
    // An encoding that is not written is named, and nothing is written.
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-32\"?><items/>")));
    EXPECT_FALSE(xml.SaveToFile(ordner.filePath(QStringLiteral("u.xml"))));
    EXPECT_TRUE(xml.Fehlertext().contains(QStringLiteral("\"UTF-32\"")))
        << xml.Fehlertext().toStdString();
    EXPECT_FALSE(QFileInfo::exists(ordner.filePath(QStringLiteral("u.xml"))));
}

namespace {

// A text of pieces drawn from those that line ends, escaping and the encodings make hard.
QString ZufallsText(std::mt19937& zufall, bool nurKommentar)
{
    static const QStringList kTeile = {
        QStringLiteral("a"),   QStringLiteral(" "),   QStringLiteral("\t"),
        QStringLiteral("\n"),  QStringLiteral("\r"),  QStringLiteral("\r\n"),
        QStringLiteral("ä"),   QStringLiteral("ÿ"),   QStringLiteral("€"),
        QStringLiteral("„“"),  QStringLiteral("–"),   QStringLiteral("😀"),
        QString(QChar(0x85)),  QString(QChar(0x81)),  QStringLiteral("<&>"),
        QStringLiteral("\"'"), QStringLiteral("]]>"), QStringLiteral("&#13;"),
        QStringLiteral("-")};
    // A comment keeps what every encoding can write and no reference can stand for.
    static const QStringList kKommentar = {QStringLiteral("a"), QStringLiteral(" "),
                                           QStringLiteral("\n"), QStringLiteral("<&>"),
                                           QStringLiteral("\t")};
    const QStringList& teile = nurKommentar ? kKommentar : kTeile;
    QString text;
    const int laenge = int(zufall() % 7);
    for (int i = 0; i < laenge; ++i)
        text += teile.at(qsizetype(zufall() % teile.size()));
    return text;
}

void BaueZufallsDokument(std::mt19937& zufall, TXMLHelper& xml)
{
    const int werte = 1 + int(zufall() % 4);
    for (int w = 0; w < werte; ++w) {
        xml.AddValue(QStringLiteral("Wert%1").arg(w), ZufallsText(zufall, false));
        if (zufall() % 2)
            xml.SetAttribute(QStringLiteral("a"), ZufallsText(zufall, false));
        pugi::xml_node element = xml.Dokument().document_element().last_child();
        if (zufall() % 3 == 0) // a CDATA section, as a loaded file brings it
            element.append_child(pugi::node_cdata)
                .set_value(XmlUtf8(ZufallsText(zufall, false)).c_str());
        if (zufall() % 3 == 0)
            xml.AddSubValue(QStringLiteral("Sub"), ZufallsText(zufall, false));
        if (zufall() % 4 == 0)
            xml.Dokument()
                .document_element()
                .append_child(pugi::node_comment)
                .set_value(XmlUtf8(QLatin1Char('k') + ZufallsText(zufall, true) + QLatin1Char('k'))
                               .c_str());
    }
}

} // namespace

// Generated documents in every encoding: written, read back by the program and by expat as
// they were, in the file and in the text form, and from then on written byte for byte the same.
// LW_XML_SEED=<number> checks another set.
TEST(XmlStandardLeser, GeneratedDocumentsReadBackAsTheyWereInEveryEncoding)
{
    const unsigned saat = qEnvironmentVariableIsSet("LW_XML_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("LW_XML_SEED"))
                              : 20261216u;
    std::printf("XmlStandardLeser: Saat %u\n", saat);
    SCOPED_TRACE("LW_XML_SEED=" + std::to_string(saat));
    std::mt19937 zufall(saat);
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QStringList dateien;
    std::vector<QJsonArray> bilder;
    for (int fall = 0; fall < 60; ++fall) {
        for (const TXmlKopf& kopf : kXmlKoepfe) {
            if (kopf.Deklaration.contains(QLatin1String("windows-1250")))
                continue; // the same as us-ascii to the writer, unknown to expat
            SCOPED_TRACE(std::to_string(fall) + " / " + kopf.Name);
            TXMLHelper xml;
            ASSERT_TRUE(xml.LoadXML(kopf.Deklaration + QStringLiteral("<items/>")));
            BaueZufallsDokument(zufall, xml);
            const QJsonArray bild = XmlKnotenBild(xml.Dokument());
            const QString datei = ordner.filePath(QStringLiteral("z%1.xml").arg(dateien.size()));
            ASSERT_TRUE(xml.SaveToFile(datei)) << xml.Fehlertext().toStdString();
            QString text, grund;
            ASSERT_TRUE(xml.GetXMLText(text, grund)) << grund.toStdString();
            TXMLHelper wieder, ausText;
            ASSERT_TRUE(wieder.LoadFromFile(datei)) << wieder.Fehlertext().toStdString();
            ASSERT_TRUE(ausText.LoadXML(text)) << ausText.Fehlertext().toStdString();
            EXPECT_EQ(XmlKnotenBild(wieder.Dokument()), bild);
            EXPECT_EQ(XmlKnotenBild(ausText.Dokument()), bild);
            // Written again, it stays as it is (the first reading may drop a blank text beside
            // child elements, which the reader keeps only as an element's one child).
            const QString nochmal = datei + QStringLiteral(".2");
            ASSERT_TRUE(wieder.SaveToFile(nochmal)) << wieder.Fehlertext().toStdString();
            TXMLHelper dritte;
            ASSERT_TRUE(dritte.LoadFromFile(nochmal)) << dritte.Fehlertext().toStdString();
            EXPECT_EQ(dritte.GetXMLBytes(), wieder.GetXMLBytes());
            QFile textDatei(datei + QStringLiteral(".text"));
            ASSERT_TRUE(textDatei.open(QIODevice::WriteOnly));
            textDatei.write(text.toUtf8());
            dateien << datei << textDatei.fileName();
            bilder.push_back(bild);
            bilder.push_back(bild);
        }
    }
    const QJsonObject gelesen = LiesMitStandardLeser(dateien);
    for (qsizetype i = 0; i < dateien.size(); ++i)
        EXPECT_EQ(gelesen.value(dateien.at(i)), QJsonValue(bilder.at(size_t(i))))
            << dateien.at(i).toStdString() << ": "
            << QJsonDocument(QJsonArray{gelesen.value(dateien.at(i))}).toJson().toStdString();
}

// Files as other programs write them: windows-1252 read with its own characters for the bytes
// 0x80 to 0x9F, and line ends in comments and processing instructions read as every XML reader
// reads them. The program reads what expat reads, and what it writes back reads the same.
TEST(XmlStandardLeser, FilesOfOtherProgramsAreReadAsAStandardReaderReadsThem)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const struct
    {
        const char* Name;
        QByteArray Datei;
        QString Wert;      // the text of <Wert>
        bool GleicheBytes; // written back byte for byte
    } faelle[] = {
        {"windows-1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<items>\n  <Wert a=\"\x80\">\x80 \x84"
         "Zitat\x93 \x96 \x97 \x85 \x8A\x9F \xE4</Wert>\n</items>\n",
         QStringLiteral("€ „Zitat“ – — … ŠŸ ä"), true},
        {"cp1252 mit Referenz auf U+0080",
         "<?xml version=\"1.0\" encoding=\"cp1252\"?>\n<items>\n  <Wert>\x80&#128;</Wert>\n"
         "</items>\n",
         QStringLiteral("€") + QChar(0x80), true},
        {"iso-8859-1 bleibt Latin-1",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<items>\n  <Wert>\x80\xE4</Wert>\n"
         "</items>\n",
         QString(QChar(0x80)) + QStringLiteral("ä"), true},
        {"Zeilenenden in Kommentar und Anweisung",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<items>\r\n  <!-- eins\r\nzwei\rdrei -->"
         "\r\n  <?p a\r\nb?>\r\n  <Wert>x&#13;\ny</Wert>\r\n</items>\r\n",
         QStringLiteral("x\r\ny"), false},
    };
    QStringList dateien;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        const QString datei = ordner.filePath(QStringLiteral("a%1.xml").arg(dateien.size()));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fall.Datei);
        f.close();
        TXMLHelper xml;
        ASSERT_TRUE(xml.LoadFromFile(datei)) << xml.Fehlertext().toStdString();
        QString wert;
        ASSERT_TRUE(xml.GetValue(QStringLiteral("Wert"), wert));
        EXPECT_EQ(wert, fall.Wert);
        const QString neu = datei + QStringLiteral(".neu.xml");
        ASSERT_TRUE(xml.SaveToFile(neu)) << xml.Fehlertext().toStdString();
        QFile n(neu);
        ASSERT_TRUE(n.open(QIODevice::ReadOnly));
        const QByteArray geschrieben = n.readAll();
        if (fall.GleicheBytes)
            EXPECT_EQ(geschrieben, fall.Datei);
        else
            EXPECT_FALSE(geschrieben.contains('\r')) << geschrieben.toStdString();
        dateien << datei << neu;
    }
    // expat reads the original and the written file alike, and as the program does.
    const QJsonObject gelesen = LiesMitStandardLeser(dateien);
    for (qsizetype i = 0; i < dateien.size(); i += 2) {
        SCOPED_TRACE(faelle[i / 2].Name);
        TXMLHelper xml;
        ASSERT_TRUE(xml.LoadFromFile(dateien.at(i)));
        const QJsonValue bild(XmlKnotenBild(xml.Dokument()));
        for (const QString& datei : {dateien.at(i), dateien.at(i + 1)})
            EXPECT_EQ(gelesen.value(datei), bild)
                << datei.toStdString() << ": "
                << QJsonDocument(QJsonArray{gelesen.value(datei)}).toJson().toStdString();
    }
}
