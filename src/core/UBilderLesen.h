// The one gate every picture the program reads passes: files and data a user, a script, a
// package or another program hands over (driver, car and track pictures, tiles and thumbnails,
// race-screen backgrounds and graphics, start lights, the designer, the converter).
//
// A picture is read at the size it is shown: the decoder is told that size before it starts
// (a JPEG is then decoded smaller by libjpeg itself, a PNG scaled row by row, one of 16 bits a
// channel after it was rewritten in 8 bits (UPngAchtBit.h), a metafile drawn at that size). An
// interlaced PNG, a BMP and a GIF are decoded whole and then scaled: their whole size counts.
// Before anything is decoded, its cost is reckoned from its header by what
// its format really costs (UBilderKopf.h: a progressive JPEG's coefficient buffer and scans,
// a PNG's depth and colour type) and a picture costing more than the bounds below is refused.
// A PNG reaches the decoder without its text chunks. Only BMP, JPEG, PNG, GIF and Windows
// metafiles are read, decided by the content (the name's extension may lie).
//
// A refused picture says why in German and whether it is damaged or too large; the caller
// shows the message where the user put the picture.
//
// Threading: no state; QImage only (no QPixmap), so any thread may read, never under the
// kernel's lock.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QMimeData;

// The most a picture may take decoded. A file of a few kilobytes can claim 20000 x 20000
// pixels, which a decoder allocates (and fills) before it finds the data missing. A larger file
// may take JeDateiByteBildBytes times its own size (an uncompressed bitmap, a photo read whole).
inline constexpr qint64 GroessteBildBytes = qint64(32) * 1024 * 1024;
inline constexpr qint64 JeDateiByteBildBytes = 16;
// A JPEG decoded through its whole-picture coefficient buffer (progressive) may take that
// buffer up to GroessteBildBytes, or JeDateiByteKoeffizientenBytes times the file's size (a
// photo stores about one byte for 10 to 40 of its coefficients), and its scans may walk
// GroessteBlockArbeitBytes of coefficient blocks, or JeDateiByteBlockArbeit times the file's
// size (a real progressive photo walks its buffer some ten times).
inline constexpr qint64 JeDateiByteKoeffizientenBytes = 64;
inline constexpr qint64 GroessteBlockArbeitBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 JeDateiByteBlockArbeit = 256;
// Larger files are not read at all.
inline constexpr qint64 GroessteBildDateiBytes = qint64(256) * 1024 * 1024;

// Why a picture was not read.
enum class TBildFehler {
    Keiner,
    Unlesbar,    // missing, cannot be opened, or of no picture format the program reads
    Beschaedigt, // its data is damaged or cut off
    ZuGross      // it would take more to decode or draw than the bounds allow
};

struct TGelesenesBild
{
    QImage Bild; // null when refused
    TBildFehler Fehler = TBildFehler::Keiner;
    QString Grund;     // in German, without the file's name
    QByteArray Format; // "jpeg", "png", "bmp", "gif", "wmf", "emf"; empty when unknown
    QSize Eigene;      // the picture's own size, when its header tells it
};

// The size a picture of its own size `eigene` is to be read at; an empty size or one larger
// than eigene on a side reads it at its own size (a metafile: within MetafileAnzeigeGrenze).
using TBildGroesseFuer = std::function<QSize(const QSize& eigene)>;

// The gate. `grenze`: the box the picture is shown in; a larger picture is read at its size
// brought within it, aspect ratio kept (empty: at its own size); a metafile is drawn within
// MetafileAnzeigeGrenze as well. `groesseFuer`, when given, chooses the size instead (a
// thumbnail's, the converter's). A JPEG or PNG is checked whole before decoding: one cut off is
// damaged.
TGelesenesBild LeseBildBegrenzt(const QByteArray& daten, QSize grenze,
                                const TBildGroesseFuer& groesseFuer = {});
// The same for a file, which is refused unread when larger than GroessteBildDateiBytes.
TGelesenesBild LeseBildDateiBegrenzt(const QString& datei, QSize grenze,
                                     const TBildGroesseFuer& groesseFuer = {});
// Everything the gate checks before decoding, at the picture's own size, without decoding:
// Fehler and Grund as LeseBildBegrenzt would give them before decoding, Format and Eigene.
TGelesenesBild PruefeBildDaten(const QByteArray& daten);

// "Bild <name> kann nicht gelesen werden: <Grund>".
QString BildFehlerText(const QString& name, const TGelesenesBild& ergebnis);

// The gate with the message BildFehlerText gives in fehler: a null image when the file is
// missing, unreadable, damaged or too large.
QImage LeseBildDatei(const QString& datei, QSize grenze = {}, QString* fehler = nullptr);
// The same for a picture handed over in memory; the message names `name`. `format` is kept
// for the callers: the content decides.
QImage LeseBildDaten(const QByteArray& daten, const QByteArray& format, QSize grenze,
                     const QString& name, QString* fehler = nullptr);
// A picture from the clipboard or a drop. Another program offers it as the bytes of a picture
// format ("image/png", "image/jpeg", ...), which Qt's own conversion to a picture would decode
// unbounded: those bytes go through the gate, a PNG, BMP, JPEG or GIF before other formats.
// A picture this program put there is taken as it is. Null when there is none (fehler left
// empty) or when it was refused (fehler: LeseBildDaten's message).
QImage LeseBildAusMimeDaten(const QMimeData* daten, QSize grenze, QString* fehler = nullptr);
// The gate's checks without decoding, for a picture read by a reader the program does not
// drive itself (an animation) or copied unchanged: false with LeseBildDatei's message.
bool PruefeBildDatei(const QString& datei, QString* fehler = nullptr);
// The picture's own size from its header; invalid (with the message) when it is unreadable,
// damaged or too large to decode.
QSize LeseBildDateiGroesse(const QString& datei, QString* fehler = nullptr);
