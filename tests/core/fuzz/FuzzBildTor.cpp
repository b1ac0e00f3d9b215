// Fuzz target: the picture gate (core/UBilderLesen.h) as every place that reads a picture calls
// it, over every format it reads. The first byte chooses the way: bits 0-1 the box (none: own
// size; 300 x 300 as the editors; 100 x 100 as a tile; a thumbnail's size through groesseFuer),
// bit 2 the header check alone. A picture is read within its box or refused with a German reason
// saying why; it never crashes, hangs or takes unbounded memory.
#include "core/UBilderLesen.h"
#include "core/UMetafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void SorgeFuerBildAnwendung()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_bild_tor";
    static char* argv[] = {name, nullptr};
    static QGuiApplication anwendung(argc, argv);
    // The font database (metafile text) and the image plugins, once, outside the first input.
    QImage bild(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter(&bild).drawText(0, 8, QStringLiteral("A"));
    LeseBildBegrenzt(QByteArray("\xFF\xD8\xFF\xD9", 4), QSize());
}

} // namespace

#ifdef LW_FUZZ_PROGRAMM
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SorgeFuerBildAnwendung();
    return 0;
}
#endif

// Says what the gate gave before a finding stops the run.
[[noreturn]] void Befund(const char* was, const TGelesenesBild& e)
{
    std::fprintf(stderr, "%s: %s %dx%d -> %dx%d, %s\n", was, e.Format.constData(), e.Eigene.width(),
                 e.Eigene.height(), e.Bild.width(), e.Bild.height(), qPrintable(e.Grund));
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1024 * 1024)
        return 0;
    SorgeFuerBildAnwendung();
    const QByteArray datei(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int weg = data[0] & 3;
    TGelesenesBild e;
    if (data[0] & 4) {
        e = PruefeBildDaten(datei);
    } else {
        const QSize grenze = weg == 1 ? QSize(300, 300) : weg == 2 ? QSize(100, 100) : QSize();
        TBildGroesseFuer groesseFuer;
        if (weg == 3)
            groesseFuer = [](const QSize& eigene) {
                return eigene.scaled(64, 64, Qt::KeepAspectRatio);
            };
        e = LeseBildBegrenzt(datei, grenze, groesseFuer);
        QSize hoechstens = weg == 1 ? QSize(300, 300) : weg == 2 ? QSize(100, 100) : QSize(64, 64);
        if (weg == 0) // at its own size: a raster picture bounded by its bytes below
            hoechstens = e.Format == "wmf" || e.Format == "emf" ? MetafileAnzeigeGrenze
                                                                : QSize(INT_MAX, INT_MAX);
        if (!e.Bild.isNull() &&
            (e.Bild.width() > hoechstens.width() || e.Bild.height() > hoechstens.height()))
            Befund("read beyond its box", e);
        if (!e.Bild.isNull() && weg == 0 && e.Bild.sizeInBytes() > 2 * GroessteBildBytes)
            Befund("beyond the bound of a decoded picture", e);
    }
    if ((e.Fehler == TBildFehler::Keiner) != e.Grund.isEmpty())
        Befund("refused without a reason, or a reason without a refusal", e);
    if (!(data[0] & 4) && (e.Fehler == TBildFehler::Keiner) == e.Bild.isNull())
        Befund("no picture without a refusal", e);
    return 0;
}
