// The printed item list of the data centre: the drivers, cars or tracks of its current list as a
// report on A4 portrait with one band per item (picture, names, categories, type and service
// light) and a page footer with the date and the page number.
//
// The list is read with this unit's own statement for the list kind, restricted to the list's
// folders (category ids, matched as bound parameters): callers hand in no SQL text.
//
// LeseDruckItems uses the program-wide data module (main thread); DruckeItems paints and so runs
// on the window thread.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

enum : int {
    diFahrer = 0,
    diFahrzeuge = 1,
    diRennbahnen = 2,
};

// One printed item.
struct TItemObj
{
    int Typ = diFahrer;
    QString Name;
    QString Kategorie; // the names of its folders joined by "+"
    QString FullName;
    quint8 Activ = 1;
    QString Bild; // data folder + "Bilder/" + Picture; empty without one
    QString FahrzeugTyp;
    int ServiceAmpel = 0; // 0..3
    QString Kurzname;
    int BahnTyp = 0;
};

// What the data centre hands over: the list kind, the folders of the list shown (none: the
// whole list), the category path shown and the names of the rows selected in its list.
struct TDruckItemAuswahl
{
    int Typ = diFahrer;
    QList<qint32> Kategorien;
    QString Pfad;
    QStringList Ausgewaehlt;
};

// The heading above the list: "Fahrer sichtbar in Kategorie: Fahrer/" and so on, then the path.
QString DruckItemsUeberschrift(int typ, const QString& pfad);
// CarType 0 "Analog", 1 "Digital", 2 "PRO-X", anything else "Alle".
QString DruckFahrzeugTyp(int carType);
// CourseTyp 0 "Analog", 2 "PRO-X", anything else "Digital".
QString DruckRennbahnTyp(int courseTyp);

// The items of the list in name order: all rows when none was selected, else only the rows
// whose name is one of the selected names. False with a German text in `fehler` when the list
// kind is unknown or the database refused the statement (items then empty).
bool LeseDruckItems(const TDruckItemAuswahl& auswahl, std::vector<TItemObj>& items,
                    QString* fehler = nullptr);

// Where each item's band went (tests and the preview look at it).
struct TDruckBand
{
    QString Name;
    int Seite = 1;
    QRect Rechteck; // device pixels on its page
};

// A picture of a printout, read within the box it is printed in (LeseBildDatei): null when the
// path is empty, the file unreadable or claiming too large a picture; a ".png" file (by its
// extension in any case) with white made transparent.
QImage LadeDruckBild(const QString& datei, QSize grenze);

// An A4 portrait page begun on a printer: the area inside the margins (the painter's origin is
// its top-left corner) and a scale from 96-dpi layout units to device pixels.
struct TDruckSeite
{
    QRect Seite;
    double Skala = 1.0;
    int operator()(int einheiten) const { return int(einheiten * Skala + 0.5); }
};

// Sets the page layout (margins in millimetres) and begins `p` on the device; false when the
// device cannot be painted on.
bool BeginneA4Druck(QPagedPaintDevice& geraet, QPainter& p, const QMarginsF& randMm,
                    TDruckSeite& seite);

// The icons of the service lights 1..3: (icon number, set size) -> picture; null: none drawn.
using TDruckSymbolQuelle = std::function<QImage(int, int)>;

// Prints the report: the title and the heading on the first page, one band per item, the
// footer with `zeit` and "Seite n" on every page. Returns the bands in order (empty when the
// device cannot be painted on); `seiten` gets the page count.
std::vector<TDruckBand> DruckeItems(QPagedPaintDevice& geraet, const std::vector<TItemObj>& items,
                                    const QString& titel, const QString& ueberschrift,
                                    const QDateTime& zeit, const TDruckSymbolQuelle& symbole,
                                    int* seiten = nullptr);
