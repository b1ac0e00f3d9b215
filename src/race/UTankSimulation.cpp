/*
 * Holds the arithmetic behind two editable curves, consumption over lap time and voltage over fuel
 * level, and turns both into XML templates and back. Template reading goes through tolerant number
 * helpers, so one bad field does not reject the document. A consumption curve is corrected after
 * reading, because the interpolation expects ordered end points with the middle point between
 * them. Voltages are whole tenths in the points but plain volts on the axis limits, so the editing
 * steps convert before they compare.
 */
#include "race/UTankSimulation.h"

#include "core/UKonvertierung.h"
#include "core/ULogFileHelper.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <cmath>

namespace {

enum class TZahlText { Fehlt, Gelesen, Unlesbar };

// A number of the document; the value is kept when the element is missing or no number.
TZahlText LeseZahlText(TXMLHelper& xml, const QString& name, double& wert)
{
    QString text;
    if (!xml.GetValue(name, text))
        return TZahlText::Fehlt;
    double zahl = 0.0;
    // The finite check keeps infinity and NaN out of the curve, where they would spoil comparisons
    // and interpolation.
    if (!StrToFloatTolerant(text.trimmed(), zahl) || !std::isfinite(zahl)) {
        LogSystem(QStringLiteral("Tankverbrauch Vorlage: \"%1\" ist keine Zahl (\"%2\")")
                      .arg(name, text.left(40)));
        return TZahlText::Unlesbar;
    }
    wert = zahl;
    return TZahlText::Gelesen;
}

bool LeseZahl(TXMLHelper& xml, const QString& name, double& wert)
{
    return LeseZahlText(xml, name, wert) == TZahlText::Gelesen;
}

// A consumption value: one that is there but no number counts 0.
bool LeseVorlageVerbrauch(TXMLHelper& xml, const QString& name, double& wert)
{
    const TZahlText t = LeseZahlText(xml, name, wert);
    if (t == TZahlText::Unlesbar)
        wert = 0.0;
    return t != TZahlText::Fehlt;
}

qint32 Volt10(double volt)
{
    // Rounds instead of cutting off: 12.34 V becomes 123, 12.36 V becomes 124.
    return qint32(std::lround(volt * 10.0));
}

} // namespace

double AufZehntel(double wert)
{
    // Halves go away from zero: 2.25 becomes 22.5, then 23, then 2.3.
    return std::round(wert * 10.0) / 10.0;
}

void TankSimuStandardwerte(tTankSimuVerbrauch& v)
{
    v.TankenNurBeiReserve = true;
    v.TankInhaltLaufend = false;
    v.TankverbrauchFahrzeugAktiv = false;
    v.Tank100Proz = false;
    v.TankLeerRz = false;
    v.edTankZeitMax = 10000;
    v.edTankZeitMax2 = 10000;
    v.edTankWartezeitVorTanken = 5000;
    v.eVerbrauchSchnell = 5.0;
    v.eVerbrauchLangsam = 3.0;
    v.eRzSchnell = 5.0;
    v.eRzLangsam = 10.0;
    v.ePktX1 = 7.5;
    v.ePktY1 = 4.0;
    v.edNameVorlage.clear();
}

void BegrenzeMittelpunkt(const tTankSimuVerbrauch& v, double& x, double& y)
{
    // qBound needs a lower limit not above the upper one. The qMax ensures that even for a record
    // whose end points are still in the wrong order; x then falls on eRzSchnell.
    x = qBound(v.eRzSchnell, x, qMax(v.eRzSchnell, v.eRzLangsam));
    y = qBound(v.eVerbrauchLangsam, y, qMax(v.eVerbrauchLangsam, v.eVerbrauchSchnell));
}

void KorrigiereTankKurve(tTankSimuVerbrauch& v)
{
    // The end points come first, since the middle point is computed from them and clamped between
    // them. The slow point stays and the fast one gives way.
    if (v.eRzSchnell > v.eRzLangsam)
        v.eRzSchnell = v.eRzLangsam;
    if (v.eVerbrauchSchnell < v.eVerbrauchLangsam)
        v.eVerbrauchSchnell = v.eVerbrauchLangsam;
    // Only ePktY1 marks the point as missing. Lap times 5 and 10 with consumptions 5 and 3 give
    // the middle 7.5 and 4.
    if (v.ePktY1 == 0.0) {
        v.ePktX1 = (v.eRzLangsam - v.eRzSchnell) / 2.0 + v.eRzSchnell;
        v.ePktY1 = (v.eVerbrauchSchnell - v.eVerbrauchLangsam) / 2.0 + v.eVerbrauchLangsam;
    }
    BegrenzeMittelpunkt(v, v.ePktX1, v.ePktY1);
}

double VerbrauchBeiRundenzeit(const tTankSimuVerbrauch& v, double t)
{
    // These two returns also cover equal end times, so that the interpolation below only sees
    // times strictly between the end points.
    if (t <= v.eRzSchnell)
        return v.eVerbrauchSchnell;
    if (t >= v.eRzLangsam)
        return v.eVerbrauchLangsam;
    double x0 = v.eRzSchnell, y0 = v.eVerbrauchSchnell;
    double x1 = v.ePktX1, y1 = v.ePktY1;
    // Picks the segment that holds t. With the standard values, t = 6 lies on the first: 5 + 1 *
    // (4 - 5) / 2.5 = 4.6. t = 9 lies on the second: 4 + 1.5 * (3 - 4) / 2.5 = 3.4.
    if (t > v.ePktX1) {
        x0 = v.ePktX1;
        y0 = v.ePktY1;
        x1 = v.eRzLangsam;
        y1 = v.eVerbrauchLangsam;
    }
    // Keeps a segment without width from dividing by zero.
    if (x1 <= x0)
        return y1;
    return y0 + (t - x0) * (y1 - y0) / (x1 - x0);
}

bool LeseTankSimuVorlage(const QString& text, tTankSimuVerbrauch& v)
{
    TXMLHelper xml;
    if (!xml.LoadXML(text))
        return false;
    // "rz1" is the slow lap time and "rz2" the fast one; swapping them would turn the curve round.
    LeseZahl(xml, QStringLiteral("rz1"), v.eRzLangsam);
    LeseZahl(xml, QStringLiteral("rz2"), v.eRzSchnell);
    double alt = 0.0;
    // The old scale is converted by 25 / 500, so 100 becomes 5.0.
    if (LeseVorlageVerbrauch(xml, QStringLiteral("ver1"), alt))
        v.eVerbrauchLangsam = AufZehntel(alt * 25.0 / 500.0);
    if (LeseVorlageVerbrauch(xml, QStringLiteral("ver2"), alt))
        v.eVerbrauchSchnell = AufZehntel(alt * 25.0 / 500.0);
    // Read after the old names, so these values win when a document has both. An unreadable fast
    // value becomes 0, and KorrigiereTankKurve then lifts it to the slow one.
    LeseVorlageVerbrauch(xml, QStringLiteral("VerbrauchSchnell"), v.eVerbrauchSchnell);
    LeseVorlageVerbrauch(xml, QStringLiteral("VerbrauchLangsam"), v.eVerbrauchLangsam);
    double x = 0.0;
    double y = 0.0;
    // The point is taken over only when both coordinates are readable, so a new x never meets an
    // old y.
    if (LeseZahl(xml, QStringLiteral("PktX1"), x) && LeseZahl(xml, QStringLiteral("PktY1"), y)) {
        v.ePktX1 = x;
        v.ePktY1 = y;
    } else {
        v.ePktY1 = 0.0; // the middle of the curve
    }
    KorrigiereTankKurve(v);
    return true;
}

bool SchreibeTankSimuVorlage(const tTankSimuVerbrauch& v, const QString& name, QString& text,
                             QString& fehler)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otTankSimu, name);
    // Only the curve is written; the switches and refuelling times of the record are not part of
    // the template.
    xml.AddValue(QStringLiteral("rz1"), FloatZuText(v.eRzLangsam));
    xml.AddValue(QStringLiteral("rz2"), FloatZuText(v.eRzSchnell));
    xml.AddValue(QStringLiteral("VerbrauchSchnell"), FloatZuText(v.eVerbrauchSchnell));
    xml.AddValue(QStringLiteral("VerbrauchLangsam"), FloatZuText(v.eVerbrauchLangsam));
    xml.AddValue(QStringLiteral("PktX1"), FloatZuText(v.ePktX1));
    xml.AddValue(QStringLiteral("PktY1"), FloatZuText(v.ePktY1));
    return xml.SpeicherText(name, text, fehler);
}

bool LeseTNTFahrzeugVorlage(const QString& text, tTNTFahrzeugKurve& k)
{
    TXMLHelper xml;
    if (!xml.LoadXML(text))
        return false;
    // Reset only after the text has loaded, so a failed read leaves the caller's curve as it was.
    k = tTNTFahrzeugKurve();
    LeseZahl(xml, QStringLiteral("max"), k.Max);
    LeseZahl(xml, QStringLiteral("min"), k.Min);
    for (int i = 0; i <= 10; ++i) {
        // Starts at 0 for each point, so no value carries over from the point before.
        int wert = 0;
        xml.GetValueInt(QStringLiteral("x%1").arg(i), wert);
        k.Punkte[i] = qBound(0, wert, TNTFahrzeugMaxVolt10);
    }
    return true;
}

bool SchreibeTNTFahrzeugVorlage(const tTNTFahrzeugKurve& k, const QString& name, QString& text,
                                QString& fehler)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otTNTFahrzeug, name);
    xml.AddValue(QStringLiteral("max"), FloatZuText(k.Max));
    xml.AddValue(QStringLiteral("min"), FloatZuText(k.Min));
    for (int i = 0; i <= 10; ++i)
        xml.AddValueInt(QStringLiteral("x%1").arg(i), k.Punkte[i]);
    return xml.SpeicherText(QStringLiteral("TNT ") + name, text, fehler);
}

void TNTKurveInFahrzeug(const tTNTFahrzeugKurve& k, LkArray<tTNTKurvenPunkt, 0, 10>& kurve)
{
    for (int i = 0; i <= 10; ++i)
        kurve[i] = tTNTKurvenPunkt{10 * i, k.Punkte[i]};
}

void TNTKurveAusFahrzeug(const LkArray<tTNTKurvenPunkt, 0, 10>& kurve, tTNTFahrzeugKurve& k)
{
    // The index alone decides the fuel level; the percentage stored in the car's point is not
    // looked at.
    for (int i = 0; i <= 10; ++i)
        k.Punkte[i] = qBound(0, kurve[i].Wert, TNTFahrzeugMaxVolt10);
}

bool ZieheTNTPunkt(tTNTFahrzeugKurve& k, double prozent, double volt)
{
    // 34 % gives index 3 with a distance of 4, so that point is set. 104 % still reaches the last
    // point, while 106 % rounds to index 11 and is refused.
    const int i = int(std::lround(prozent / 10.0));
    if (i < 0 || i > 10 || std::abs(prozent - 10.0 * i) > 5.0)
        return false;
    k.Punkte[i] = qBound(0, Volt10(volt), TNTFahrzeugMaxVolt10);
    return true;
}

void TNTKurvePlus(tTNTFahrzeugKurve& k)
{
    const qint32 max = Volt10(k.Max);
    // All points are checked before the first one changes, so the curve moves as a whole or not at
    // all and keeps its shape.
    for (qint32 p : k.Punkte)
        if (p >= max)
            return;
    for (qint32& p : k.Punkte)
        ++p;
}

void TNTKurveMinus(tTNTFahrzeugKurve& k)
{
    const qint32 min = Volt10(k.Min);
    for (qint32& p : k.Punkte) {
        // Check and step share one loop here: with Min at 0, the points 5, 0, 7 become 4, 0, 7.
        if (p <= min)
            return;
        --p;
    }
}

void SetzeTNTKurve(tTNTFahrzeugKurve& k, double volt)
{
    // The limit is the fixed 0 to 25 V, not the curve's own Min and Max.
    k.Punkte.Fuelle(qBound(0, Volt10(volt), TNTFahrzeugMaxVolt10));
}
