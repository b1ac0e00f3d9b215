// What a picture file is and what it costs to decode, from its bytes alone and before any
// decoder sees them: the kind by its first bytes (JPEG, PNG, BMP, GIF, WMF, EMF), its size, and
// what the format's decoder allocates and walks beyond the picture itself.
//
// JPEG: the frame header (SOF) and every scan header (SOS) are read and the entropy-coded data
// between them skipped. A progressive JPEG, or one whose first scan holds fewer components than
// the frame, is decoded through a buffer of every DCT coefficient of the whole picture at its
// full size, whatever size it is read at (KoeffizientenBytes); each scan walks the blocks of its
// components (BlockArbeitBytes, in the same bytes). A JPEG without its end marker after the scans
// was cut off: libjpeg would fill the rest with grey and call it read.
//
// PNG: the chunks are walked; one running past the end, a missing IHDR or IEND makes the file
// damaged. Text chunks (which libpng inflates, every one of them, before the first pixel) and
// every other chunk the decoder makes no use of for the pixels are left out of Entschlackt.
//
// No state; any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct TBildKopf
{
    // "jpeg", "png", "bmp", "gif", "wmf" or "emf"; empty when the bytes are none of these.
    QByteArray Format;
    // The picture's own size from a JPEG's, PNG's or metafile's header (a metafile's at 96 dpi,
    // within 4000 x 4000); invalid for BMP and GIF, whose headers Qt's readers read cheaply.
    QSize Groesse;
    // Why the file is damaged (German), empty when it is not.
    QString Beschaedigt;

    // JPEG: grey (one component), decoded through the whole-picture coefficient buffer, that
    // buffer's bytes and the bytes of coefficient blocks all scans walk.
    bool Grau = false;
    bool MehrereDurchgaenge = false;
    qint64 KoeffizientenBytes = 0;
    qint64 BlockArbeitBytes = 0;

    // PNG: bit depth, colour type, interlaced, a usable palette; and the file without the
    // chunks left out (empty when none was).
    int PngTiefe = 0;
    int PngFarbart = 0;
    bool PngZeilensprung = false;
    bool PngPalette = false;
    QByteArray Entschlackt;
};

TBildKopf LeseBildKopf(const QByteArray& daten);

// The format Qt's reader decodes a PNG of this header to at its own size and whether it can
// scale while decoding (8-bit colour without interlace only).
QImage::Format PngZielFormat(const TBildKopf& kopf, bool& skaliertBeimLesen);
