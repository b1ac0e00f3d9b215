// Fuzz target: a race-screen file from untrusted bytes through the screen reader, as the race
// window and the designer load it. Every message names the file in German. A file the reader
// took whole and the designer saves unchanged reads back to the same elements and saves again
// to the same bytes; a refused save says why in German and leaves the file as it was.
#include "common/LesbareMeldung.h"
#include "core/Meldungen.h"
#include "screens/URennBildschirmXml.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QByteArray LiesBildschirmDatei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the reader made of a screen, element by element.
QStringList Zusammenfassung(const TRennBildschirmXml& s)
{
    QStringList z;
    z << QStringLiteral("%1 %2 %3 %4")
             .arg(s.Elemente.size())
             .arg(s.Datagrids.size())
             .arg(s.SubScreens.size())
             .arg(s.Meldungen.size());
    for (const TRbElement& e : s.Elemente)
        z << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(e.ElementName)
                 .arg(e.Left)
                 .arg(e.Top)
                 .arg(e.Width)
                 .arg(e.Height)
                 .arg(e.Nr)
                 .arg(e.Typ, e.Text, e.Datei);
    return z;
}

// Saves the screen as read, nothing changed; false when the save was refused (in German, the
// file left as it was).
bool SpeichereUnveraendert(const QString& datei, TRennBildschirmXml& s, QByteArray& inhalt)
{
    const QByteArray vorher = LiesBildschirmDatei(datei);
    std::vector<TRbElement*> elemente;
    for (TRbElement& e : s.Elemente)
        elemente.push_back(&e);
    QString fehler;
    if (!SpeichereGeaenderteRennBildschirmXml(datei, s.Basis, elemente, true, &fehler)) {
        if (!IstDeutscheMeldung(fehler) || LiesBildschirmDatei(datei) != vorher)
            std::abort();
        return false;
    }
    inhalt = LiesBildschirmDatei(datei);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    // First byte: bits 0-1 the track kind, bit 2 the designer.
    static const QString datei =
        QDir::temp().filePath(QStringLiteral("lw-fuzz-rennbildschirm-%1.xml").arg(getpid()));
    const QByteArray inhalt(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    {
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
            std::abort();
    }
    TRbLadeOptionen optionen;
    const int arten[] = {RbBahnAlle, RbBahnAnalog, RbBahnDigital, RbBahnAlle};
    optionen.BahnArt = arten[data[0] & 3];
    optionen.DesignerModus = (data[0] & 4) != 0;
    LoescheAufgezeichneteMeldungen();
    TRennBildschirmXml s;
    const bool ganz = LeseRennBildschirmXml(datei, optionen, s);
    for (const QString& m : s.Meldungen)
        if (!IstDeutscheMeldung(m) || !m.contains(datei))
            std::abort();
    LoescheAufgezeichneteMeldungen();

    if (ganz && optionen.DesignerModus) {
        // The save writes the document anew (blanks inside a tag may go); what it says stays.
        QByteArray gespeichert;
        if (!SpeichereUnveraendert(datei, s, gespeichert))
            return 0;
        TRennBildschirmXml wieder;
        if (!LeseRennBildschirmXml(datei, optionen, wieder) ||
            Zusammenfassung(wieder) != Zusammenfassung(s))
            std::abort();
        QByteArray nochmal;
        if (!SpeichereUnveraendert(datei, wieder, nochmal) || nochmal != gespeichert)
            std::abort();
    }
    QFile::remove(datei);
    return 0;
}
