/*
 * Converts, edits and stores 16-point curves held in tenths, and decides which parts of the car
 * settings panels are shown. Template text and car records come in through the two reading
 * functions, which bring every value into range. The editing steps then change the curve in place,
 * and tenths are rounded away when the curve goes into a record. Nothing is kept between calls.
 */
#include "devices/cu/UCUWerteKurve.h"

#include "core/ULkData.h"
#include "core/UObject.h"
#include "core/UXMLHelper.h"

#include <cmath>

namespace {

constexpr qint32 kMaxZehntel = CUWertMax * 10;

qint32 KurveBegrenzt(qint32 zehntel)
{
    return qBound(0, zehntel, kMaxZehntel);
}

} // namespace

tCUKurve CUKurveStandard()
{
    return tCUKurve::Gefuellt(CUKurveStandardWert * 10);
}

tCUKurve CUKurveErsatz()
{
    return tCUKurve::Gefuellt(CUKurveErsatzWert * 10);
}

double CUKurveProzent(int punkt)
{
    return punkt * 100.0 / 15.0;
}

qint32 CUWertAusZehnteln(qint32 zehntel)
{
    const qint32 t = KurveBegrenzt(zehntel);
    const qint32 ganz = t / 10;
    const qint32 rest = t % 10;
    // 125 splits into 12 rest 5 and stays 12 because 12 is even; 135 splits into 13 rest 5 and
    // becomes 14.
    if (rest > 5 || (rest == 5 && ganz % 2 != 0))
        return ganz + 1;
    return ganz;
}

void CUKurveInTabelle(const tCUKurve& kurve, LkArray<qint32, 0, 15>& tabelle)
{
    for (int i = 0; i <= 15; ++i)
        tabelle[i] = CUWertAusZehnteln(kurve[i]);
}

tCUKurve CUKurveAusTabelle(const LkArray<qint32, 0, 15>& tabelle)
{
    tCUKurve kurve;
    // Held to 0..15 before the multiplication, so an extreme record value cannot overflow.
    for (int i = 0; i <= 15; ++i)
        kurve[i] = qBound(0, tabelle[i], CUWertMax) * 10;
    return kurve;
}

bool LeseCUWerteVorlage(const QString& text, tCUKurve& kurve)
{
    TXMLHelper xml;
    // On this exit the caller's curve is still unchanged.
    if (text.trimmed().isEmpty() || !xml.LoadXML(text))
        return false;
    for (int i = 0; i <= 15; ++i) {
        int wert = 0;
        xml.GetValueInt(QStringLiteral("x%1").arg(i), wert);
        kurve[i] = KurveBegrenzt(wert);
    }
    return true;
}

bool SchreibeCUWerteVorlage(const tCUKurve& kurve, const QString& name, QString& text,
                            QString& fehler)
{
    TXMLHelper xml;
    TObjectDB::NeuesDokument(xml, otCUValues, name);
    // The limits are whole values although the points below are tenths: 12.5 is written as 125.
    xml.AddValueInt(QStringLiteral("max"), CUWertMax);
    xml.AddValueInt(QStringLiteral("min"), 1);
    for (int i = 0; i <= 15; ++i)
        xml.AddValueInt(QStringLiteral("x%1").arg(i), kurve[i]);
    return xml.SpeicherText(name, text, fehler);
}

bool ZieheCUPunkt(tCUKurve& kurve, double prozent, double wert)
{
    if (!std::isfinite(prozent) || !std::isfinite(wert) || prozent < 0.0 || prozent > 100.0)
        return false;
    // 50 % gives 7.5, which lround takes away from zero to point 8.
    const int i = int(std::lround(prozent * 15.0 / 100.0));
    kurve[i] = qBound(0, int(std::lround(wert)), CUWertMax) * 10;
    return true;
}

void CUKurvePlus(tCUKurve& kurve)
{
    // Checked in a pass of its own, so a refused step leaves the whole curve as it was.
    for (qint32 p : kurve)
        if (p >= kMaxZehntel)
            return;
    for (qint32& p : kurve)
        p = KurveBegrenzt(p + 10);
}

void CUKurveMinus(tCUKurve& kurve)
{
    for (qint32& p : kurve) {
        // Points before this one stay lowered: 20, 0, 30 becomes 10, 0, 30.
        if (p <= 0)
            return;
        p = KurveBegrenzt(p - 10);
    }
}

void SetzeCUKurve(tCUKurve& kurve, qint32 wert)
{
    kurve.Fuelle(qBound(0, wert, CUWertMax) * 10);
}

int CUWertProzent(qint32 wert)
{
    // Integer division drops the fraction: 7 gives 46.
    return qBound(0, wert, CUWertMax) * 100 / CUWertMax;
}

tCUPanelZustand CUPanelZustand(const tCu30352& optionen, bool cuBahn, bool eigeneWerte)
{
    tCUPanelZustand z;
    z.TankTitel = QStringLiteral("TankInhalt (FUEL)");
    z.GeschwTitel = QStringLiteral("Geschwindigkeit (SPEED) 0-15");
    z.BremsTitel = QStringLiteral("Bremse (BRAKE) 0-15");
    if (cuBahn) {
        if (optionen.CCU_LapwerkTankenPit || optionen.CCU_LapwerkTankenSensoren) {
            z.TankTitel = QStringLiteral("Lapwerk-Tanken aktiviert");
            z.TankAktiv = false;
            z.TankEinstellung = true;
        }
        if (optionen.CCU_ProfileAktiviert) {
            z.GeschwTitel = QStringLiteral("SPEED geht über die Profile");
            z.BremsTitel = QStringLiteral("BRAKE geht über die Profile");
            z.GeschwBremsGauge = false;
            z.GeschwBremsEinstellung = true;
        }
        // Stands after the profile case so that it wins when both options are set.
        if (optionen.CCU_GeschwBremswertNichtSetzen) {
            z.GeschwTitel = QStringLiteral("SPEED ausgeschaltet");
            z.BremsTitel = QStringLiteral("BREMSE ausgeschaltet");
            z.GeschwBremsGauge = false;
            z.GeschwBremsEinstellung = false;
            z.GeschwBremsPanel = false;
        }
    }
    // Comes last to override every case above; the titles, TankAktiv and GeschwBremsPanel keep
    // what those cases chose.
    if (!eigeneWerte) {
        z.TankGauge = false;
        z.TankEinstellung = false;
        z.GeschwBremsGauge = false;
        z.GeschwBremsEinstellung = false;
    }
    return z;
}
