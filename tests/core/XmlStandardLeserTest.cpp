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

#include <functional>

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
        {"Namensraum, der nicht angegeben ist",
         [](TXMLHelper& xml) { xml.AddValue(QStringLiteral("Durch:gang"), QStringLiteral("1")); },
         QStringLiteral("Namensraum")},
        {"Attribut mit Namensraum, der nicht angegeben ist",
         [](TXMLHelper& xml) {
             xml.AddValue(QStringLiteral("Wert"), QStringLiteral("x"));
             xml.SetAttribute(QStringLiteral("q:a"), QStringLiteral("1"));
         },
         QStringLiteral("Namensraum")},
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
// references for the characters it reads otherwise, ASCII with references for all beyond it.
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
        {"windows-1252", "<?xml", "\xE4&#8364;&#133;"},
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
