// The items of the best list ("Die schnellsten Fahrer" / "Die schnellsten Fahrzeuge"): every
// driver or car of a track (or of all tracks) in the order of its best lap, with the gap to the
// first, the row of that lap, the master data of driver and car and the all-time counters.
//
// Master data, folder names and counters are read once into maps keyed by the upper-cased name
// (QString::toUpper, so "käfer" finds "Käfer"), not with one statement per item.
//
// Reads on the calling thread's statistics and master connections (UStatistikLeser.h): a
// page's reader thread, or the data module's.
#pragma once

#include <QString>

#include <vector>

enum class TDieBestenArt { Fahrer, Fahrzeuge };

// One card of the best list.
struct TDieBestenItem
{
    int Platz = 0; // 1, 2, ...
    QString FahrerName, FahrzeugName;
    QString Kategorie = QStringLiteral("Fahrzeug nicht mehr in der DB");
    QString Rennbahn;
    // "1" active, "0" inactive, "2" not in the master data.
    QString FahrerAktiv = QStringLiteral("2");
    QString FahrzeugAktiv = QStringLiteral("2");
    QString FahrerBild, FahrzeugBild, FlaggeBild; // full paths; empty when none
    QString Datum;                                // of the best lap, day.month.year
    qint32 BesteRunde = 0;                        // ms
    qint32 Abstand = 0;                           // ms behind the first
    qint32 Slot = 0;
    int ServiceAmpel = 0; // 0..3
    // From the all-time counters; empty when the driver or car has none.
    QString Fahrzeit, Strecke, Runden, LetzteFahrt;
};

// "Die schnellsten Fahrer (Rennbahn: T)" or "... (alle Rennbahnen)"; cars likewise.
QString DieBestenTitel(TDieBestenArt art, const QString& rennbahn);

// The items in best-lap order; picture paths lie under the data folder `datenPfad` (ends
// with "/"). False with a German text in fehler when a statement was refused (items then
// empty).
bool LeseDieBesten(TDieBestenArt art, const QString& rennbahn, const QString& datenPfad,
                   std::vector<TDieBestenItem>& items, QString* fehler = nullptr);
