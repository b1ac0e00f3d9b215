// Fuzz target: a Windows metafile read through the image plugin's entry, as every picture of
// the program is read. The first byte picks the size it is drawn at; the rest is the file. A
// file is drawn or refused with a reason; it never crashes, hangs or asks for unbounded memory.
#include "core/UMetafile.h"
#include "core/UMetafilePlugin.h"

#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    QByteArray datei(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QBuffer puffer(&datei);
    puffer.open(QIODevice::ReadOnly);
    TMetafileLeserPlugin plugin;
    if (!(plugin.capabilities(&puffer, QByteArray()) & QImageIOPlugin::CanRead))
        return 0;
    std::unique_ptr<QImageIOHandler> leser(plugin.create(&puffer, QByteArray()));
    if (!leser)
        std::abort();                  // said it can read, gave no reader
    const int seite = 1 + data[0] * 2; // up to 511 pixels: fast enough to fuzz
    leser->setOption(QImageIOHandler::ScaledSize, QSize(seite, seite * 3 / 4 + 1));
    QImage bild;
    if (leser->read(&bild) && bild.isNull())
        std::abort(); // read with success, gave no picture

    QString fehler;
    if (ZeichneMetafile(datei, QSize(seite, seite), &fehler).isNull() && fehler.isEmpty())
        std::abort(); // refused without a reason
    return 0;
}
