// The printed best list: A4 portrait with 10 mm margins, the title at the top of every page
// and bands of three cards, one card per driver or car of the best list
// (statistics/UStatistikDieBesten.h): pictures of driver, car and flag, the service light, the
// marks of drivers and cars that are inactive or gone from the master data, the best lap and
// the gap to the first, the place, the date, the all-time counters, car, category and track.
//
// Paints, so it runs on the window thread.
#pragma once

#include "statistics/UDruckItems.h"
#include "statistics/UStatistikDieBesten.h"

#include <QRect>
#include <QString>

#include <vector>

class QPagedPaintDevice;

// The mark beside a driver or car name: none, the "inactive" mark, the "not in the master
// data" mark.
enum class TBestenMarke { Keine, Inaktiv, NichtDa };

// Driver: active state "1" no mark, "0" inactive, anything else not in the master data.
TBestenMarke FahrerMarke(const QString& aktiv);
// Car: no mark for an active car or an empty car name; else as for drivers.
TBestenMarke FahrzeugMarke(const QString& aktiv, const QString& name);

// A label text that is wider than its room: its first 29 characters and "...".
QString KuerzeDruckText(const QString& text, bool zuBreit);

struct TBestenKarte
{
    int Platz = 0;
    QString Name; // the driver (driver list) or the car (car list)
    TBestenMarke Fahrer = TBestenMarke::Keine;
    TBestenMarke Fahrzeug = TBestenMarke::Keine;
};

struct TBestenBand
{
    int Seite = 1;
    QRect Rechteck;                   // device pixels on its page
    std::vector<TBestenKarte> Karten; // the filled cards, 1 to 3; the others stay empty
};

// Prints the items, three to a band. Returns the bands (empty when the device cannot be
// painted on); seiten gets the page count.
std::vector<TBestenBand> DruckeDieBesten(QPagedPaintDevice& geraet, TDieBestenArt art,
                                         const std::vector<TDieBestenItem>& items,
                                         const QString& titel, const TDruckSymbolQuelle& symbole,
                                         int* seiten = nullptr);
