// A PNG of 16 bits a channel rewritten as the same picture at 8 bits a channel, without ever
// holding its pixels: the image data is inflated, unfiltered and brought to 8 bits one row at a
// time and deflated again. Qt's reader decodes a 16-bit PNG whole, at eight bytes a pixel, and
// scales it afterwards; the 8-bit picture it reads while scaling, row by row (an interlaced one,
// which stays interlaced, at four bytes a pixel).
//
// Kept: the header (depth 8), the chunks that say how to show the pixels (gAMA, cHRM, sRGB,
// pHYs) and the transparent colour (tRNS, brought to 8 bits); left out: sBIT, whose 16-bit
// values no longer apply, and every other chunk.
//
// No state; any thread.
#pragma once

#include <QByteArray>
#include <QString>

enum class TPngAchtBitFehler {
    Keiner,
    Beschaedigt, // the image data cannot be inflated, has an unknown filter or ends too soon
    ZuGross      // the rewritten data would take more than the bound
};

// png: a whole PNG of depth 16 whose chunks were walked (UBilderKopf). groessteBytes bounds
// the rewritten file. On failure `achtBit` is empty and `grund` says why in German (without the
// file's name).
TPngAchtBitFehler PngAufAchtBit(const QByteArray& png, qint64 groessteBytes, QByteArray& achtBit,
                                QString& grund);
