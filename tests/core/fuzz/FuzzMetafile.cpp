// Fuzz target: a Windows metafile read as the program reads a picture the user picks (the image
// plugin's reader, decided by content, drawn within MetafileAnzeigeGrenze), or drawn at a size
// as thumbnails and tiles draw it; the first byte chooses (odd: picked, else 8 to 1024 pixels
// wide). A file is drawn or refused with a reason; it never crashes, hangs or asks for
// unbounded memory.
//
// Run on its own it creates the Qt application object that text drawing needs (offscreen) and
// sets up the font database once.
#include "core/UMetafile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtPlugin>

#include <cstdint>
#include <cstdlib>

#ifdef LW_FUZZ_PROGRAMM
// In the test programs the engine library imports the plugin (core/UBilder.cpp).
Q_IMPORT_PLUGIN(TMetafileLeserPlugin)
#endif

namespace {

void SorgeFuerAnwendung()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char* argv[] = {name, nullptr};
    static QGuiApplication anwendung(argc, argv);
    // The font database is set up by the first text drawn, the image format plugins are loaded
    // by the first reader that decides by content: once here, not in the first input.
    QImage bild(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter(&bild).drawText(0, 8, QStringLiteral("A"));
    QByteArray leer(64, '\0');
    QBuffer puffer(&leer);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    leser.setDecideFormatFromContent(true);
    leser.format();
}

} // namespace

#ifdef LW_FUZZ_PROGRAMM
// Before the first input, outside its time limit: the application object and the font
// database take seconds to set up on a loaded machine.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SorgeFuerAnwendung();
    return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1024 * 1024)
        return 0;
    SorgeFuerAnwendung();
    QByteArray datei(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    if (data[0] & 1) {
        QBuffer puffer(&datei);
        puffer.open(QIODevice::ReadOnly);
        QImageReader leser(&puffer);
        leser.setDecideFormatFromContent(true);
        const QByteArray format = leser.format();
        if (format != "wmf" && format != "emf")
            return 0;
        BegrenzeMetafile(leser);
        const QImage bild = leser.read();
        if (!bild.isNull() && (bild.width() > MetafileAnzeigeGrenze.width() ||
                               bild.height() > MetafileAnzeigeGrenze.height()))
            std::abort(); // drawn beyond the bound
        return 0;
    }
    const int seite = 8 + (data[0] >> 1) * 8;
    QString fehler;
    const QImage bild = ZeichneMetafile(datei, QSize(seite, seite * 3 / 4 + 1), &fehler);
    if (bild.isNull() && fehler.isEmpty() && MetafileArt(datei) != TMetafileArt::Keine)
        std::abort(); // refused without a reason
    return 0;
}
