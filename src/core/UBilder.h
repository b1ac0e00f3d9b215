// Pictures of drivers, cars and tracks: scaled JPEG copies and thumbnails, tiles for image
// lists, the fit rectangle of a picture in a box and reading a picture file's size.
//
// A picture's kind is taken from the last three letters of its file name ("BMP", "JPG",
// "PNG", "WMF", "EMF", any case; "JPEG" is not one of them). The copy and thumbnail routines
// only ask whether the name ends in ".png" and treat every other picture as one to re-encode as
// JPEG; they read it by its content through the picture gate (core/UBilderLesen.h), Windows
// metafiles included.
//
// The thumbnail of "<folder>/<name>" is "<folder>/tn_<name>".
//
// Threading: the routines keep no state and may run on any thread; the size warning goes
// through Meldungen.h (never call them under the kernel's lock).
#pragma once

#include "core/UBilderLesen.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// Shown (ZeigeWarnung) when a PNG copied unchanged is larger than its limit.
extern const QString BildGroessenWarnung;

// The colour image-list tiles are filled with and that becomes transparent in the list.
inline const QColor KachelHintergrund = QColor(254, 255, 255);

// "BMP", "JPG", "PNG", "WMF" or "EMF" by the last three letters of the name, upper-cased;
// empty otherwise.
QString BildArt(const QString& datei);
// "<folder>/tn_<name>" for "<folder>/<name>".
QString ThumbnailName(const QString& datei);
// Size of a picture scaled down to fit maxBreite x maxHoehe: first the width, then the height
// is brought within its limit, each keeping the aspect ratio (halves rounded to even). A
// picture within both limits keeps its size: nothing is enlarged.
QSize SkalierteGroesse(const QSize& bild, int maxBreite, int maxHoehe);
// Size of a thumbnail whose longer side is at most n.
QSize ThumbnailGroesse(const QSize& bild, int n);

// The picture with every pixel of exactly the colour (alpha ignored) made transparent.
QImage MacheFarbeTransparent(const QImage& bild, const QColor& farbe);

// Writes the picture as JPEG of quality 100, replacing ziel only once it is completely written
// (QImage::save truncates the old file first and does not see a write that fails when the file
// is closed). False with "Bild <ziel> kann nicht geschrieben werden..." in fehler.
bool SchreibeJPEG(const QImage& bild, const QString& ziel, QString* fehler = nullptr);

class TGrafikHelper
{
public:
    // Copy of quelle as ziel, scaled down to fit maxBreite x maxHoehe. A PNG is copied
    // unchanged (refused, before anything is copied, when the picture gate would refuse it:
    // PruefeBildDatei) and the size warning is shown when its width or height exceeds
    // maxBreite; anything else goes through SkaliereJPEG. False with the reason in fehler when
    // reading or writing failed (ziel is then left as it was).
    bool KopiereBildSkaliert(const QString& quelle, const QString& ziel, int maxBreite,
                             int maxHoehe, QString* fehler = nullptr);
    // Thumbnail ziel of quelle with the longer side at most groesse. A PNG is copied unchanged
    // (refused like KopiereBildSkaliert's) and the size warning is shown when its width or height
    // exceeds 500 pixels; anything else goes through ErzeugeJPEGThumbnail.
    bool ErzeugeThumbnail(const QString& quelle, const QString& ziel, int groesse,
                          QString* fehler = nullptr);
    // The picture scaled (SkalierteGroesse) onto white and written as JPEG of quality 100,
    // replacing ziel only once it is completely written.
    bool SkaliereJPEG(const QString& quelle, const QString& ziel, int maxBreite, int maxHoehe,
                      QString* fehler = nullptr);
    // The picture scaled (ThumbnailGroesse) onto white, JPEG of quality 100.
    bool ErzeugeJPEGThumbnail(const QString& quelle, const QString& ziel, int groesse,
                              QString* fehler = nullptr);

    // A zellBreite x zellHoehe tile of the picture for an image list: bild, or standardBild
    // when bild is empty; its thumbnail is tried before the file itself, then standardBild.
    // The picture is stretched into its fit rectangle on KachelHintergrund. markiert draws icon
    // 100 of the 32-pixel set over the top-left 32 x 32 pixels; ampel 1, 2 or 3 draws icon 143,
    // 144 or 145 of the 16-pixel set into the top-left 12 x 12 pixels; an icon that cannot be
    // had leaves a black square. A file that is missing, of another kind or unreadable gives a
    // white tile.
    QImage ErzeugeKachel(int zellBreite, int zellHoehe, const QString& bild,
                         const QString& standardBild, int ampel, bool markiert) const;
    // Appends ErzeugeKachel's tile to liste (KachelHintergrund made transparent; a white tile as
    // it is) and returns its index. Never fails.
    int LadeBildInImageList(QList<QImage>& liste, int zellBreite, int zellHoehe,
                            const QString& bild, const QString& standardBild, int ampel,
                            bool markiert) const;

    // The rectangle that fits a picture into a box keeping its aspect ratio, centred along the
    // shorter fit. QRect(left, top, width, height); a zero size gives (0, 0, bildBreite,
    // bildHoehe).
    static QRect BerechneZielRect(int bildHoehe, int bildBreite, int boxHoehe, int boxBreite);

    // The picture's size; 0 x 0 when the file is missing, of another kind or unreadable.
    static void HoleBildGroesse(const QString& datei, int& breite, int& hoehe);
    // Shows the size warning when the PNG's width or height is greater than grenze; a file
    // that cannot be read shows nothing.
    void PNGGroessenWarnung(const QString& datei, int grenze) const;

    // Where the marks' icons come from: (icon number, set size 16/24/32) -> picture, a null
    // image when it cannot be had. By default the program's icon resources
    // ":/symbole/X<n>_<size>X<size>" (registered by the window layer at start-up).
    std::function<QImage(int, int)> SymbolQuelle;

    TGrafikHelper();
};

// The same as TGrafikHelper::HoleBildGroesse; true when a size could be read.
bool LeseBildGroesse(const QString& datei, int& breite, int& hoehe);

// The program-wide instance; nullptr before ErzeugeGrafikHelper and after FreigebeGrafikHelper.
extern TGrafikHelper* GrafikHelper;
void ErzeugeGrafikHelper();
void FreigebeGrafikHelper();
