// The data of the program's own refuelling ("Lapwerk-Tanken") as its editors handle it: the
// consumption curve over the lap time with its template document (object type 7), and a car's
// voltage curve of the refuelling power supply over the fuel level with its template document
// (object type 8).
//
// Units: in the consumption record the lap times (eRzSchnell, eRzLangsam, ePktX1) are seconds
// here, as the documents keep them; the refuelling times are ms. The car curve holds volts x 10.
//
// Plain data and functions, any thread.
#pragma once

#include "core/ULkArray.h"
#include "core/ULkData.h"

#include <QString>

// The values a new consumption record starts with (refuelling only on reserve, 10 s refuelling,
// 5 s wait, 5 per lap at 5 s down to 3 per lap at 10 s, the middle point at 7,5 s and 4).
void TankSimuStandardwerte(tTankSimuVerbrauch& v);
// The curve made drawable: the fast lap time not above the slow one, the fast consumption not
// below the slow one, a missing middle point (ePktY1 0) in the middle, and the middle point
// inside the rectangle of the two end points.
void KorrigiereTankKurve(tTankSimuVerbrauch& v);
// The middle point clamped into the rectangle of the two end points.
void BegrenzeMittelpunkt(const tTankSimuVerbrauch& v, double& x, double& y);
// Consumption per lap at lap time t (seconds) on the polyline fast point - middle point - slow
// point; flat outside the two lap times.
double VerbrauchBeiRundenzeit(const tTankSimuVerbrauch& v, double t);
// Rounds to one decimal.
double AufZehntel(double wert);

// The consumption template: false when the text is no well-formed document. Fields that are
// missing or no number keep the record's values, a middle point that cannot be read goes to the
// middle; documents with "ver1"/"ver2" (an older scale of 500) give the two consumptions.
bool LeseTankSimuVorlage(const QString& xml, tTankSimuVerbrauch& v);
// False with the German reason when the document cannot be written (a character XML cannot
// carry in the name): nothing is to be stored then.
bool SchreibeTankSimuVorlage(const tTankSimuVerbrauch& v, const QString& name, QString& text,
                             QString& fehler);

// A car's voltage curve of the refuelling power supply: eleven points at 0, 10, ..., 100 % fuel.
struct tTNTFahrzeugKurve
{
    double Max = 20.0; // axis range in volts
    double Min = 0.0;
    LkArray<qint32, 0, 10> Punkte; // volts x 10

    bool operator==(const tTNTFahrzeugKurve&) const = default;
};
constexpr qint32 TNTFahrzeugMaxVolt10 = 250;

bool LeseTNTFahrzeugVorlage(const QString& xml, tTNTFahrzeugKurve& k);
// False with the German reason when the document cannot be written (a character XML cannot
// carry in the name): nothing is to be stored then.
bool SchreibeTNTFahrzeugVorlage(const tTNTFahrzeugKurve& k, const QString& name, QString& text,
                                QString& fehler);
// The car record's curve (fuel % and volts x 10 per point) and back.
void TNTKurveInFahrzeug(const tTNTFahrzeugKurve& k, LkArray<tTNTKurvenPunkt, 0, 10>& kurve);
void TNTKurveAusFahrzeug(const LkArray<tTNTKurvenPunkt, 0, 10>& kurve, tTNTFahrzeugKurve& k);

// The editing steps of the car curve. Ziehe: the point nearest to `prozent` (within 5 %) takes
// `volt` to the nearest 0,1 V, at most 25 V; false when no point is that near.
bool ZieheTNTPunkt(tTNTFahrzeugKurve& k, double prozent, double volt);
// +0,1 V on every point unless one is at the axis maximum already.
void TNTKurvePlus(tTNTFahrzeugKurve& k);
// -0,1 V on every point, stopping at the first point that is not above the axis minimum.
void TNTKurveMinus(tTNTFahrzeugKurve& k);
void SetzeTNTKurve(tTNTFahrzeugKurve& k, double volt);
