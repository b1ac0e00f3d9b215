// The Control Unit value curves of a car: a speed curve and a brake curve over the fuel level,
// 16 points (point i at a fuel level of i x 100 / 15 %), values 0..15, and their template
// document (object type 10); and the rules of the car settings panels (which gauges a track's
// Control Unit options leave to the user).
//
// An editor keeps a curve in tenths, as the template document stores it, so that a template
// value such as 12,5 is shown as it was stored; a car gets whole values only (the unit takes
// one nibble), rounded to the nearest integer with halves to even and held to 0..15.
//
// Plain data and functions, any thread.
#pragma once

#include "core/ULkArray.h"

#include <QString>

struct tCu30352;

inline constexpr int CUWertMax = 15;
inline constexpr int CUKurveStandardWert = 12;
// What a curve shows when its template cannot be read.
inline constexpr int CUKurveErsatzWert = 5;

// One curve in tenths of a value (0..150), point 0..15.
using tCUKurve = LkArray<qint32, 0, 15>;

// Every point at 12.
tCUKurve CUKurveStandard();
// Every point at 5: a template that cannot be read.
tCUKurve CUKurveErsatz();
// Fuel level in percent of point i.
double CUKurveProzent(int punkt);
// Whole value of a point as the car record takes it: nearest integer, halves to even, 0..15.
qint32 CUWertAusZehnteln(qint32 zehntel);
// The curve as the car record keeps it (whole values), and a record's table as a curve (values
// held to 0..15).
void CUKurveInTabelle(const tCUKurve& kurve, LkArray<qint32, 0, 15>& tabelle);
tCUKurve CUKurveAusTabelle(const LkArray<qint32, 0, 15>& tabelle);

// The template document: root "items", "Info" (typ "otCUValues", typid 10, the name), "max" 15,
// "min" 1 and "x0".."x15" in tenths. Reading: false when the text is no well-formed document; a
// missing or non-numeric "x" reads as 0, values beyond 0..15 are held to it.
bool LeseCUWerteVorlage(const QString& xml, tCUKurve& kurve);
// False with the German reason when the document cannot be written (a character XML cannot
// carry in the name): nothing is to be stored then.
bool SchreibeCUWerteVorlage(const tCUKurve& kurve, const QString& name, QString& text,
                            QString& fehler);

// The editing steps. Ziehe: the point nearest to `prozent` takes `wert` to the nearest integer,
// within 0..15; false when `prozent` lies outside 0..100.
bool ZieheCUPunkt(tCUKurve& kurve, double prozent, double wert);
// +1 on every point unless one is at 15 already.
void CUKurvePlus(tCUKurve& kurve);
// -1 on every point, stopping at the first point that is not above 0.
void CUKurveMinus(tCUKurve& kurve);
// Every point at `wert` (held to 0..15).
void SetzeCUKurve(tCUKurve& kurve, qint32 wert);

// What a gauge shows of a value 0..15: value x 100 / 15 percent (15 gives exactly 100).
int CUWertProzent(qint32 wert);

// The car settings panels on a track with these Control Unit options.
struct tCUPanelZustand
{
    QString TankTitel;
    bool TankAktiv = true;        // the fuel panel takes input
    bool TankGauge = true;        // the fuel gauge and its buttons are shown
    bool TankEinstellung = false; // the change-settings button of the fuel panel
    QString GeschwTitel;
    QString BremsTitel;
    bool GeschwBremsGauge = true;        // the speed and brake gauges and buttons
    bool GeschwBremsEinstellung = false; // the change-settings buttons of speed and brake
    bool GeschwBremsPanel = true;        // false: speed and brake are switched off entirely
};
// `eigeneWerte`: the car has its own settings (or the frame edits the global ones); without them
// every gauge and button is hidden. `cuBahn`: the active track has a Control Unit (else the
// options are not looked at).
tCUPanelZustand CUPanelZustand(const tCu30352& optionen, bool cuBahn, bool eigeneWerte);
