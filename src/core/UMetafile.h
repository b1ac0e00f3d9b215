// Windows metafiles (WMF, with or without the placeable header, and EMF) drawn into a QImage by
// our own player of the GDI records that pictures use: pens, brushes, fonts, lines, polygons,
// rectangles, ellipses, arcs, paths, text and bitmaps. Records it does not know are skipped.
//
// A file is damaged when its header is wrong, a record runs past the end or is too short for
// its fields, or the end-of-file record is missing: nothing is drawn then and the reason is
// given (the caller shows its own message). EMF+ records inside comments are skipped; their
// EMF fallback records draw the picture.
//
// The program reads metafiles through Qt's image readers (QImage, QImageReader, QPixmap) once
// the "wmf"/"emf" format is registered (core/UMetafilePlugin.h), so every place that loads a
// picture reads them. No state; any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

enum class TMetafileArt { Keine, Wmf, Emf };

// The kind by the first bytes (at least 44 for an EMF); Keine for anything else.
TMetafileArt MetafileArt(const QByteArray& kopf);

// The picture's size in pixels at 96 dpi; false with the reason when the header is damaged.
bool MetafileGroesse(const QByteArray& daten, QSize& groesse, QString* fehler = nullptr);

// The picture drawn at groesse (its own size when groesse is empty) on transparent ground;
// a null image with the reason when the file is damaged or its drawing costs more than the
// player's budget (TMetafileDC::Budget), which zuAufwendig then tells.
QImage ZeichneMetafile(const QByteArray& daten, QSize groesse = {}, QString* fehler = nullptr,
                       bool* zuAufwendig = nullptr);
// The reason a drawing stopped for its cost.
extern const QString MetafileZuAufwendig;

// The size a picture the user picks is shown and taken at, when it is a metafile: a metafile
// has no pixels of its own, and drawn at its own size (up to 4000 x 4000) a file of a few
// kilobytes could cost seconds and hundreds of MB.
inline constexpr QSize MetafileAnzeigeGrenze{1024, 1024};

// For a reader about to read: when its picture is a metafile larger than grenze, it is drawn
// at its own size brought within grenze (aspect ratio kept). Any other picture is read as it is.
void BegrenzeMetafile(QImageReader& leser, QSize grenze = MetafileAnzeigeGrenze);

// The record walkers (UMetafileWmf.cpp, UMetafileEmf.cpp).
// *SaetzeGanz: true when every record lies within the file up to the end record; false with
// the reason otherwise. Cheap: nothing is drawn.
bool WmfGroesse(const QByteArray& daten, QSize& groesse, QString& fehler);
bool WmfSaetzeGanz(const QByteArray& daten, QString& fehler);
bool ZeichneWmf(const QByteArray& daten, QImage& bild, QString& fehler);
bool EmfGroesse(const QByteArray& daten, QSize& groesse, QString& fehler);
bool EmfSaetzeGanz(const QByteArray& daten, QString& fehler);
bool ZeichneEmf(const QByteArray& daten, QImage& bild, QString& fehler);
