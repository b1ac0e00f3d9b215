// Print templates: race-screen files kept below the data folder in "DruckVorlagen/EinfachesRennen"
// (kind 1, a simple race) and "DruckVorlagen/Serie" (kind 2, a series), drawn by the race-screen
// runtime from the current race data and printed scaled to the page.
//
// The listing and the geometry are pure; DruckeVorlagenBild paints and so runs on the window
// thread (fonts, QPainter on a printer).
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QImage;
class QPagedPaintDevice;
struct TLwDruckText;

enum : int {
    dvEinfachesRennen = 1,
    dvSerie = 2,
};

// The zoom field's range and default, in percent.
inline constexpr int DruckZoomMin = 1;
inline constexpr int DruckZoomMax = 200;
inline constexpr int DruckZoomStandard = 100;

// The kind's folder below the data folder, ending with "/"; empty for an unknown kind.
QString DruckVorlagenOrdner(int art);
// The names of the kind's templates: the plain files matching "*.xml" in any letter case,
// sorted by name (the file system gives no order of its own on Linux).
QStringList DruckVorlagenListe(int art);

// The zoom field's text as a factor: percent / 100, 0.01 when the text is no whole number.
double DruckFaktor(const QString& zoomText);
// Where a picture of `bild` size goes on a page of `seite` size: fitted keeping its aspect
// ratio, scaled by the factor and centred.
QRect DruckZiel(const QSize& seite, const QSize& bild, double faktor);

// Prints the template's picture once per copy, each on a page of its own, stretched into
// DruckZiel of the device's page, with the template's texts (design coordinates of the
// picture) drawn over it as text. Returns the pages printed; 0 for an empty picture, no copy
// or a device that cannot be painted on.
int DruckeVorlagenBild(QPagedPaintDevice& geraet, const QImage& bild,
                       const std::vector<TLwDruckText>& texte, double faktor, int kopien);
