/*
 * Converts the engine's XML item tree into nested nodes in one forward pass. BaueFsTreeKnoten
 * picks the branches to show and hands each to LiesFsTreeItem, which recurses through the children
 * and settles leaf state, text and image afterwards. Each call consumes its element up to the end
 * tag, so the reader is ready for the next sibling.
 */
#include "scripting/UfsTreeDaten.h"

#include <QXmlStreamReader>

#include <array>

namespace {

enum class TfsTreeZweig { Klassen, Funktionen, Typen, Variablen };

constexpr int FsTreeMaxText = 255;

// Reads the element the reader stands on (its start tag read) with its children.
TfsTreeKnoten LiesFsTreeItem(QXmlStreamReader& r, TfsTreeZweig zweig, int tiefe)
{
    TfsTreeKnoten k;
    // Read before the loop, because moving the reader on replaces the current attributes.
    k.Text = r.attributes().value(QStringLiteral("text")).toString();
    while (r.readNextStartElement()) {
        // Directly below "Classes" only the program's own classes.
        const QString text = r.attributes().value(QStringLiteral("text")).toString();
        if (zweig == TfsTreeZweig::Klassen && tiefe == 0 && !IstFsTreeKlasse(text)) {
            // Without the skip, the rejected class's members would be read as classes and its end
            // tag would end this loop early.
            r.skipCurrentElement();
            continue;
        }
        k.Kinder.push_back(LiesFsTreeItem(r, zweig, tiefe + 1));
    }
    // Known only after the children are read; an empty branch at depth 0 is not a leaf, so it
    // offers no item to insert.
    k.IstBlatt = k.Kinder.empty() && tiefe > 0;
    if (tiefe > 0) {
        switch (zweig) {
        case TfsTreeZweig::Funktionen:
            if (k.IstBlatt) {
                const qsizetype blank = k.Text.indexOf(QLatin1Char(' '));
                // "function Trim(s: string)" has its first blank at 8 and becomes "Trim(s:
                // string)"; a text without a blank stays whole.
                k.Text = (blank < 0 ? k.Text : k.Text.mid(blank + 1)).left(FsTreeMaxText);
            } else
                k.Text = FsTreeKategorieName(k.Text);
            break;
        case TfsTreeZweig::Typen:
            k.Text = k.Text.left(FsTreeMaxText);
            break;
        default:
            break;
        }
    }
    if (!k.Kinder.empty())
        k.Bild = TfsTreeKnoten::OrdnerZu;
    else
        k.Bild = zweig == TfsTreeZweig::Klassen ? TfsTreeKnoten::Klasse : TfsTreeKnoten::Blatt;
    return k;
}

} // namespace

QString FsTreeKategorieName(const QString& kategorie)
{
    static const std::array<std::pair<const char*, const char*>, 6> namen = {{
        {"ctConv", "Conversion"},
        {"ctFormat", "Formatting"},
        {"ctDate", "Date/Time"},
        {"ctString", "String routines"},
        {"ctMath", "Mathematical"},
        {"ctOther", "Other"},
    }};
    for (const auto& [code, name] : namen)
        if (kategorie == QLatin1String(code))
            return QString::fromLatin1(name);
    return kategorie;
}

bool IstFsTreeKlasse(const QString& text)
{
    for (const char* praefix : {"TLapwerk", "TCSerie", "TZQuery", "TLwComPort", "TLwScreen"})
        if (text.startsWith(QLatin1String(praefix)))
            return true;
    return false;
}

std::vector<TfsTreeKnoten> BaueFsTreeKnoten(const QString& itemXml, const TfsTreeAuswahl& wahl)
{
    std::vector<TfsTreeKnoten> zweige;
    QXmlStreamReader r(itemXml);
    // The root element's name is not checked; input without any start element gives an empty list.
    if (!r.readNextStartElement())
        return zweige;
    while (r.readNextStartElement()) {
        const auto name = r.name();
        TfsTreeZweig zweig = TfsTreeZweig::Klassen;
        bool zeigen = false;
        if (name == QLatin1String("Classes")) {
            zweig = TfsTreeZweig::Klassen;
            zeigen = wahl.ShowClasses;
        } else if (name == QLatin1String("Functions")) {
            zweig = TfsTreeZweig::Funktionen;
            zeigen = wahl.ShowFunctions;
        } else if (name == QLatin1String("Types")) {
            zweig = TfsTreeZweig::Typen;
            zeigen = wahl.ShowTypes;
        } else if (name == QLatin1String("Variables")) {
            zweig = TfsTreeZweig::Variablen;
            zeigen = wahl.ShowVariables;
        }
        // Elements with an unknown name also end here, since zeigen stays false for them.
        if (!zeigen) {
            r.skipCurrentElement();
            continue;
        }
        zweige.push_back(LiesFsTreeItem(r, zweig, 0));
    }
    return zweige;
}
