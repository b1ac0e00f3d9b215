// Fuzz target: the XML value documents' writer. The input builds a document through the same
// calls the program makes (values, sub-values, attributes, names and texts taken from the
// input, and the processing instructions, comments and CDATA sections a loaded file brings)
// under one of the declarations the program meets. The document keeps every text as it was
// given. Whatever the writer hands out, as a file or as the text form for database rows, must
// be read by the program as it was, say the same in both forms, stay as it is over further
// rounds, and be read by a standard XML reader (QXmlStreamReader) as the same elements,
// attributes and texts; what it refuses it must refuse with a reason.
#include "core/UXMLHelper.h"
#include "core/UXmlKodierung.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const QString kKoepfe[] = {
    QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
    QString(),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"us-ascii\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-32\"?>"),
};

QString Datei()
{
    static const QString pfad =
        QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                       : QDir::tempPath())
            .filePath(QStringLiteral("lw-fuzz-xml-%1.xml").arg(qint64(::getpid())));
    return pfad;
}

// Names the broken promise and the input, then ends the run (libFuzzer keeps the input).
[[noreturn]] void Bruch(const char* was, const uint8_t* data, size_t size)
{
    std::fprintf(
        stderr, "XML-Schreiber: %s\nEingabe: %s\n", was,
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 4096)))
            .toPercentEncoding()
            .constData());
    std::abort();
}

// Elements (name, attributes, the text of an element without children) and processing
// instructions in document order, as pugixml holds them or as QXmlStreamReader reads them.
QStringList Bild(const pugi::xml_node& eltern)
{
    QStringList bild;
    for (pugi::xml_node n = eltern.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pi) {
            bild << QStringLiteral("?") + AusXmlUtf8(n.name()) + u' ' + AusXmlUtf8(n.value());
        } else if (n.type() == pugi::node_element) {
            bild << QStringLiteral("<") + AusXmlUtf8(n.name());
            QStringList attribute;
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
                attribute << QStringLiteral("@") + AusXmlUtf8(a.name()) + u'=' +
                                 AusXmlUtf8(a.value());
            attribute.sort();
            bild << attribute;
            QString text;
            bool kinder = false;
            for (pugi::xml_node k = n.first_child(); k; k = k.next_sibling()) {
                kinder = kinder || (k.type() != pugi::node_pcdata && k.type() != pugi::node_cdata);
                text += AusXmlUtf8(k.value());
            }
            if (!kinder && !text.isEmpty())
                bild << QStringLiteral("=") + text;
            bild << Bild(n);
        }
    }
    return bild;
}

bool StandardBild(QXmlStreamReader& r, QStringList& bild)
{
    struct TOffen
    {
        QString Text;
        bool Kinder = false;
        qsizetype Platz = 0;
    };
    QList<TOffen> offen;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!offen.isEmpty())
                offen.last().Kinder = true;
            bild << QStringLiteral("<") + r.qualifiedName().toString();
            // Namespace declarations are attributes to the writer, apart to this reader.
            QStringList attribute;
            for (const QXmlStreamAttribute& a : r.attributes())
                attribute << QStringLiteral("@") + a.qualifiedName().toString() + u'=' +
                                 a.value().toString();
            for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                attribute << (d.prefix().isEmpty()
                                  ? QStringLiteral("@xmlns=")
                                  : QStringLiteral("@xmlns:") + d.prefix().toString() + u'=') +
                                 d.namespaceUri().toString();
            attribute.sort();
            bild << attribute;
            offen.append({{}, false, bild.size()});
            break;
        }
        case QXmlStreamReader::EndElement: {
            const TOffen e = offen.takeLast();
            if (!e.Kinder && !e.Text.isEmpty())
                bild.insert(e.Platz, QStringLiteral("=") + e.Text);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!offen.isEmpty())
                offen.last().Text += r.text();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!offen.isEmpty())
                offen.last().Kinder = true;
            bild << QStringLiteral("?") + r.processingInstructionTarget().toString() + u' ' +
                        r.processingInstructionData().toString();
            break;
        case QXmlStreamReader::Comment:
            if (!offen.isEmpty())
                offen.last().Kinder = true;
            break;
        default:
            break;
        }
    }
    return !r.hasError();
}

} // namespace

#ifdef LW_FUZZ_PROGRAMM
// AddressSanitizer keeps the call stack of every allocation, unwound through frame pointers.
// Qt and pugixml are built without them, so the stacks through them hold stray frames, nearly
// every one new: kept for ever, they grew the run by about half a megabyte per thousand inputs
// until the memory limit ended it. Two frames (the allocating function and its caller) stay
// exact and bounded; a finding is replayed with ASAN_OPTIONS=malloc_context_size=30 for the
// full stacks. The quarantine of freed memory (256 MB by default) must fit well under the
// run's memory limit of 200 MB beside the allocator's free lists: 16 MB still hold the memory
// of a few hundred inputs.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=2:quarantine_size_mb=16";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 128 * 1024)
        return 0;
    TXMLHelper xml;
    if (!xml.LoadXML(kKoepfe[data[0] % 8] + QStringLiteral("<items/>")))
        Bruch("Kopf nicht lesbar", data, size);
    // The rest as UTF-8, or with bit 3 of the first byte set as UTF-16 code units as they come
    // (lone surrogates included, which no UTF-8 text holds). Each line: one operation letter,
    // then "name=text".
    QString eingabe;
    if (data[0] & 0x08) {
        eingabe.resize(qsizetype((size - 1) / 2));
        std::memcpy(eingabe.data(), data + 1, size_t(eingabe.size()) * 2);
    } else {
        eingabe = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    }
    const QStringList zeilen = eingabe.split(QLatin1Char('\n'));
    for (const QString& zeile : zeilen) {
        if (zeile.isEmpty())
            continue;
        const QString rest = zeile.mid(1);
        const qsizetype gleich = rest.indexOf(QLatin1Char('='));
        const QString name = gleich < 0 ? rest : rest.left(gleich);
        const QString text = gleich < 0 ? QString() : rest.mid(gleich + 1);
        pugi::xml_node wurzel = xml.Dokument().document_element();
        switch (zeile.at(0).unicode() % 8) {
        case 0:
            xml.AddValue(name, text);
            // The document holds the text as it was given (a NUL and a lone surrogate too).
            if (!text.isEmpty() && AusXmlUtf8(wurzel.last_child().first_child().value()) != text)
                Bruch("Text im Dokument verändert", data, size);
            break;
        case 1:
            xml.AddSubValue(name, text);
            break;
        case 2:
            xml.SetAttribute(name, text);
            break;
        case 3:
            xml.DeleteValue(name);
            break;
        case 4: {
            pugi::xml_node pi = wurzel.append_child(pugi::node_pi);
            pi.set_name(XmlUtf8(name).c_str());
            pi.set_value(XmlUtf8(text).c_str());
            break;
        }
        case 5:
            wurzel.append_child(pugi::node_comment).set_value(XmlUtf8(text).c_str());
            break;
        default: {
            // A CDATA section as a loaded file brings it, in the last element.
            pugi::xml_node e = wurzel.last_child();
            (e.type() == pugi::node_element ? e : wurzel)
                .append_child(pugi::node_cdata)
                .set_value(XmlUtf8(text).c_str());
            break;
        }
        }
    }

    const QStringList bild = Bild(xml.Dokument());
    QString text, grund;
    const bool alsText = xml.GetXMLText(text, grund);
    if (alsText) {
        TXMLHelper wieder;
        if (!wieder.LoadXML(text)) // a text for a database row that its reader refuses
            Bruch("Text nicht lesbar", data, size);
        if (Bild(wieder.Dokument()) != bild)
            Bruch("Text vom Programm anders gelesen", data, size);
        // Read back, it stays as it is at every further load and save. (The first round may
        // drop a whitespace-only text beside sub-elements, which the reader does not keep.)
        QString einmal, zweimal, g2;
        if (!wieder.GetXMLText(einmal, g2))
            Bruch("Gelesener Text nicht schreibbar", data, size);
        TXMLHelper nochmal;
        if (!nochmal.LoadXML(einmal) || !nochmal.GetXMLText(zweimal, g2) || zweimal != einmal)
            Bruch("Text bleibt nicht, wie er ist", data, size);
        QXmlStreamReader standard(text);
        QStringList gelesen;
        if (!StandardBild(standard, gelesen))
            Bruch("Text vom Standardleser verweigert", data, size);
        if (gelesen != bild)
            Bruch("Text vom Standardleser anders gelesen", data, size);
    } else if (grund.isEmpty()) {
        Bruch("Text ohne Grund verweigert", data, size);
    }

    const bool gespeichert = xml.SaveToFile(Datei());
    if (gespeichert) {
        TXMLHelper wieder;
        if (!wieder.LoadFromFile(Datei()))
            Bruch("Datei nicht lesbar", data, size);
        if (Bild(wieder.Dokument()) != bild)
            Bruch("Datei vom Programm anders gelesen", data, size);
        QFile f(Datei());
        if (!f.open(QIODevice::ReadOnly))
            Bruch("Datei nicht zu öffnen", data, size);
        QXmlStreamReader standard(f.readAll());
        QStringList gelesen;
        if (!StandardBild(standard, gelesen))
            Bruch("Datei vom Standardleser verweigert", data, size);
        if (gelesen != bild)
            Bruch("Datei vom Standardleser anders gelesen", data, size);
    } else if (xml.Fehlertext().isEmpty()) {
        Bruch("Datei ohne Grund verweigert", data, size);
    }
    QFile::remove(Datei());
    return 0;
}
