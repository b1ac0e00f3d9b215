// Fuzz target: the XML value documents' writer. The input builds a document through the same
// calls the program makes (values, sub-values, attributes, names and texts taken from the
// input) under one of the declarations the program meets. Whatever the writer hands out, as a
// file or as the text form for database rows, must load again, say the same in both forms and
// stay as it is over further rounds; what it refuses it must refuse with a reason.
#include "core/UXMLHelper.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kKoepfe[] = {
    QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
    QString(),
};

QString Datei()
{
    static const QString pfad =
        QDir::temp().filePath(QStringLiteral("lw-fuzz-xml-%1.xml").arg(qint64(::getpid())));
    return pfad;
}

// Names the broken promise and the input, then ends the run (libFuzzer keeps the input).
[[noreturn]] void Bruch(const char* was, const uint8_t* data, size_t size)
{
    std::fprintf(stderr, "XML-Schreiber: %s\nEingabe: %s\n", was,
                 QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                     .toPercentEncoding()
                     .constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 16 * 1024)
        return 0;
    TXMLHelper xml;
    if (!xml.LoadXML(kKoepfe[data[0] % 4] + QStringLiteral("<items/>")))
        Bruch("Kopf nicht lesbar", data, size);
    // Each further line: one operation letter, then "name=text".
    const QStringList zeilen =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))
            .split(QLatin1Char('\n'));
    for (const QString& zeile : zeilen) {
        if (zeile.isEmpty())
            continue;
        const QString rest = zeile.mid(1);
        const qsizetype gleich = rest.indexOf(QLatin1Char('='));
        const QString name = gleich < 0 ? rest : rest.left(gleich);
        const QString text = gleich < 0 ? QString() : rest.mid(gleich + 1);
        switch (zeile.at(0).unicode() % 4) {
        case 0:
            xml.AddValue(name, text);
            break;
        case 1:
            xml.AddSubValue(name, text);
            break;
        case 2:
            xml.SetAttribute(name, text);
            break;
        default:
            xml.DeleteValue(name);
            break;
        }
    }

    QString text, grund;
    const bool alsText = xml.GetXMLText(text, grund);
    if (alsText) {
        TXMLHelper wieder;
        if (!wieder.LoadXML(text)) // a text for a database row that its reader refuses
            Bruch("Text nicht lesbar", data, size);
        // Read back, it stays as it is at every further load and save. (The first round may
        // drop a whitespace-only text beside sub-elements, which the reader does not keep.)
        QString einmal, zweimal, g2;
        if (!wieder.GetXMLText(einmal, g2))
            Bruch("Gelesener Text nicht schreibbar", data, size);
        TXMLHelper nochmal;
        if (!nochmal.LoadXML(einmal) || !nochmal.GetXMLText(zweimal, g2) || zweimal != einmal)
            Bruch("Text bleibt nicht, wie er ist", data, size);
    } else if (grund.isEmpty()) {
        Bruch("Text ohne Grund verweigert", data, size);
    }

    const bool gespeichert = xml.SaveToFile(Datei());
    if (gespeichert) {
        TXMLHelper wieder;
        if (!wieder.LoadFromFile(Datei()))
            Bruch("Datei nicht lesbar", data, size);
        TXMLHelper alsTextGelesen;
        if (alsText && alsTextGelesen.LoadXML(text) &&
            wieder.GetXMLText() != alsTextGelesen.GetXMLText())
            Bruch("Datei sagt anderes als der Text", data, size);
    } else if (xml.Fehlertext().isEmpty()) {
        Bruch("Datei ohne Grund verweigert", data, size);
    }
    QFile::remove(Datei());
    return 0;
}
