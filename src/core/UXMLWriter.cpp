/*
 * Translates two settings records to and from named values of an XML document reached through a
 * TXMLHelper. Both contain the same consumption record, so Schluessel builds one set of key names,
 * plain or with the Control Unit prefixes, and the helpers take their keys from that set. Reading
 * goes through LeseTank and LeseVerbrauch, which falls back to older keys or to defaults; writing
 * goes through SchreibeVerbrauch and SchreibeSchalterUndZeiten. The only shared state is the
 * XMLWriter pointer, which the record converters do not touch.
 */
#include "core/UXMLWriter.h"

#include "core/UKonvertierung.h"
#include "core/UXMLHelper.h"

#include <cmath>

TXMLWriter* XMLWriter = nullptr;

// A second call keeps the existing instance, so pointers taken from XMLWriter stay valid.
void ErzeugeXMLWriter()
{
    if (!XMLWriter)
        XMLWriter = new TXMLWriter;
}

void FreigebeXMLWriter()
{
    delete XMLWriter;
    // The reset makes a second release harmless, since deleting null does nothing, and lets
    // ErzeugeXMLWriter build a new instance later.
    XMLWriter = nullptr;
}

namespace {

// The key names of one consumption record: plain (table of the refuelling documents) or with
// the prefixes of the Control Unit documents.
struct TTankSchluessel
{
    QString Aktiv, Schnell, Langsam, RzSchnell, RzLangsam, PktX1, PktY1, Vorlage, Proz100, LeerRz,
        NurBeiReserve, InhaltLaufend, ZeitMax, ZeitMax2, Wartezeit;
    QString AltSchnell, AltLangsam, AltRzSchnell, AltRzLangsam;
};

// Three prefixes are needed because the plain keys are not uniform: the switches have none, the
// curve values start with "e" and the times with "ed". So the curve key is "eVerbrauchSchnell" or
// "CUsVerbrauchSchnell", and the time key "edTankZeitMax" or "CUTankZeitMax". These names are the
// file format: changing one makes saved documents lose that value.
TTankSchluessel Schluessel(bool cu)
{
    const QString p = cu ? QStringLiteral("CU") : QString();
    const QString f = cu ? QStringLiteral("CUs") : QStringLiteral("e");
    const QString e = cu ? QStringLiteral("CU") : QStringLiteral("ed");
    TTankSchluessel s;
    s.Aktiv = p + QStringLiteral("TankverbrauchFahrzeugAktiv");
    s.Schnell = f + QStringLiteral("VerbrauchSchnell");
    s.Langsam = f + QStringLiteral("VerbrauchLangsam");
    s.RzSchnell = f + QStringLiteral("RzSchnell");
    s.RzLangsam = f + QStringLiteral("RzLangsam");
    s.PktX1 = f + QStringLiteral("PktX1");
    s.PktY1 = f + QStringLiteral("PktY1");
    s.Vorlage = cu ? QStringLiteral("CUNameVorlage") : QStringLiteral("edNameVorlage");
    s.Proz100 = p + QStringLiteral("Tank100Proz");
    s.LeerRz = p + QStringLiteral("TankLeerRz");
    s.NurBeiReserve = p + QStringLiteral("TankenNurBeiReserve");
    s.InhaltLaufend = p + QStringLiteral("TankInhaltLaufend");
    s.ZeitMax = e + QStringLiteral("TankZeitMax");
    s.ZeitMax2 = e + QStringLiteral("TankZeitMax2");
    s.Wartezeit = e + QStringLiteral("TankWartezeitVorTanken");
    s.AltSchnell = p + QStringLiteral("stbVerbrauchSchnell");
    s.AltLangsam = p + QStringLiteral("stbVerbrauchLangsam");
    s.AltRzSchnell = p + QStringLiteral("edRzSchnell");
    s.AltRzLangsam = p + QStringLiteral("edRzLangsam");
    return s;
}

// The text starts empty and a failed conversion returns a literal 0.0, so nothing a failed attempt
// may have left in the number gets out. Infinity and NaN also become 0, which keeps them out of
// the curve.
double LeseFloat(TXMLHelper& xml, const QString& name)
{
    QString text;
    xml.GetValue(name, text);
    double wert = 0.0;
    if (!StrToFloatTolerant(text, wert) || !std::isfinite(wert))
        return 0.0;
    return wert;
}

int LeseInt(TXMLHelper& xml, const QString& name)
{
    int wert = 0;
    xml.GetValueInt(name, wert);
    return wert;
}

bool LeseBool(TXMLHelper& xml, const QString& name)
{
    bool wert = false;
    xml.GetValueBool(name, wert);
    return wert;
}

// Halves go away from zero: 2.25 becomes 22.5, then 23, then 2.3.
double AufEineStelle(double wert)
{
    return std::round(wert * 10.0) / 10.0;
}

// Old documents kept the consumption as whole numbers on a scale of 500 and the lap values as
// integers; the curve is rebuilt from them.
void KonvertiereAlteWerte(tTankSimuVerbrauch& r, int verbrauchSchnell, int verbrauchLangsam,
                          int rzSchnell, int rzLangsam)
{
    // 500 stands for 25.0, so an old value of 100 gives 5.0 and 60 gives 3.0.
    const double schnell = verbrauchSchnell * 25.0 / 500.0;
    const double langsam = verbrauchLangsam * 25.0 / 500.0;
    r.eVerbrauchLangsam = AufEineStelle(langsam);
    r.eVerbrauchSchnell = AufEineStelle(schnell);
    r.eRzSchnell = rzSchnell;
    r.eRzLangsam = rzLangsam;
    // The middle point of the curve lies halfway between the two ends. Dividing by 2.0 keeps the
    // half: laps 7 and 10 give 8.5. For consumption 3.0 and 5.0 the other coordinate is 4.0, taken
    // from the values before rounding.
    r.ePktX1 = rzSchnell + (rzLangsam - rzSchnell) / 2.0;
    r.ePktY1 = langsam + (schnell - langsam) / 2.0;
}

void LeseVerbrauch(TXMLHelper& xml, const TTankSchluessel& s, tTankSimuVerbrauch& r)
{
    r.eVerbrauchSchnell = LeseFloat(xml, s.Schnell);
    r.eVerbrauchLangsam = LeseFloat(xml, s.Langsam);
    r.eRzSchnell = LeseFloat(xml, s.RzSchnell);
    r.eRzLangsam = LeseFloat(xml, s.RzLangsam);
    r.ePktX1 = LeseFloat(xml, s.PktX1);
    r.ePktY1 = LeseFloat(xml, s.PktY1);
    // The fast consumption alone decides whether the new keys count. Comparing with exactly 0.0
    // works because LeseFloat returns that very value for a missing or unusable number.
    if (r.eVerbrauchSchnell != 0.0)
        return;
    const int altSchnell = LeseInt(xml, s.AltSchnell);
    // Again one value decides: once the old fast consumption is set, the other old keys are used
    // as they come, even when they read 0.
    if (altSchnell != 0) {
        KonvertiereAlteWerte(r, altSchnell, LeseInt(xml, s.AltLangsam),
                             LeseInt(xml, s.AltRzSchnell), LeseInt(xml, s.AltRzLangsam));
    } else {
        r.eVerbrauchSchnell = 5.0;
        r.eVerbrauchLangsam = 3.0;
        r.eRzSchnell = 7.0;
        r.eRzLangsam = 10.0;
    }
}

void SchreibeVerbrauch(TXMLHelper& xml, const TTankSchluessel& s, const tTankSimuVerbrauch& r)
{
    xml.AddValue(s.Schnell, FloatZuText(r.eVerbrauchSchnell));
    xml.AddValue(s.Langsam, FloatZuText(r.eVerbrauchLangsam));
    xml.AddValue(s.RzSchnell, FloatZuText(r.eRzSchnell));
    xml.AddValue(s.RzLangsam, FloatZuText(r.eRzLangsam));
    xml.AddValue(s.PktX1, FloatZuText(r.ePktX1));
    xml.AddValue(s.PktY1, FloatZuText(r.ePktY1));
    xml.AddValue(s.Vorlage, r.edNameVorlage);
}

void SchreibeSchalterUndZeiten(TXMLHelper& xml, const TTankSchluessel& s,
                               const tTankSimuVerbrauch& r)
{
    xml.AddValueBool(s.Proz100, r.Tank100Proz);
    xml.AddValueBool(s.LeerRz, r.TankLeerRz);
    xml.AddValueBool(s.NurBeiReserve, r.TankenNurBeiReserve);
    xml.AddValueBool(s.InhaltLaufend, r.TankInhaltLaufend);
    xml.AddValueInt(s.ZeitMax, r.edTankZeitMax);
    xml.AddValueInt(s.ZeitMax2, r.edTankZeitMax2);
    xml.AddValueInt(s.Wartezeit, r.edTankWartezeitVorTanken);
}

// One reader serves both kinds of document, because values are found by name and the differing
// order of the two writers does not matter here.
void LeseTank(TXMLHelper& xml, const TTankSchluessel& s, tTankSimuVerbrauch& r)
{
    r.TankverbrauchFahrzeugAktiv = LeseBool(xml, s.Aktiv);
    LeseVerbrauch(xml, s, r);
    xml.GetValue(s.Vorlage, r.edNameVorlage);
    r.Tank100Proz = LeseBool(xml, s.Proz100);
    r.TankLeerRz = LeseBool(xml, s.LeerRz);
    r.TankenNurBeiReserve = LeseBool(xml, s.NurBeiReserve);
    r.TankInhaltLaufend = LeseBool(xml, s.InhaltLaufend);
    r.edTankZeitMax = LeseInt(xml, s.ZeitMax);
    r.edTankZeitMax2 = LeseInt(xml, s.ZeitMax2);
    r.edTankWartezeitVorTanken = LeseInt(xml, s.Wartezeit);
}

} // namespace

void TXMLWriter::SchreibeTankSimuVerbrauch(TXMLHelper& xml, const tTankSimuVerbrauch& wert)
{
    // The switch comes before the consumption here, while SchreibeControlCenterCU puts it after.
    // Merging the two sequences into one helper would change the order of keys in one of the
    // documents.
    const TTankSchluessel s = Schluessel(false);
    xml.AddValueBool(s.Aktiv, wert.TankverbrauchFahrzeugAktiv);
    SchreibeVerbrauch(xml, s, wert);
    SchreibeSchalterUndZeiten(xml, s, wert);
}

void TXMLWriter::LeseTankSimuVerbrauch(TXMLHelper& xml, tTankSimuVerbrauch& wert)
{
    LeseTank(xml, Schluessel(false), wert);
}

void TXMLWriter::SchreibeControlCenterCU(TXMLHelper& xml, const tControlCenterCU& wert)
{
    xml.AddValueInt(QStringLiteral("CUTankInhalt"), wert.CUTankInhalt);
    xml.AddValueInt(QStringLiteral("CUGeschwindigkeit"), wert.CUGeschwindigkeit);
    xml.AddValueInt(QStringLiteral("CUBremse"), wert.CUBremse);
    xml.AddValueBool(QStringLiteral("CUWerteSetztLapwerk"), wert.CUWerteSetztLapwerk);
    const tCUValuesTabelle& t = wert.CUValuesTabelle;
    // The index becomes part of the key, from "CUGeschwTankTabelle0" to "CUGeschwTankTabelle15".
    // LeseControlCenterCU builds the same sixteen names, so the bounds in both must change
    // together, and both tables need at least 16 entries.
    for (int i = 0; i <= 15; ++i)
        xml.AddValueInt(QStringLiteral("CUGeschwTankTabelle%1").arg(i), t.CUGeschwTankTabelle[i]);
    for (int i = 0; i <= 15; ++i)
        xml.AddValueInt(QStringLiteral("CUBremsTankTabelle%1").arg(i), t.CUBremsTankTabelle[i]);
    xml.AddValue(QStringLiteral("CUGeschwTankTabelleVorlage"), t.CUGeschwTankTabelleVorlage);
    xml.AddValue(QStringLiteral("CUBremsTankTabelleVorlage"), t.CUBremsTankTabelleVorlage);

    const TTankSchluessel s = Schluessel(true);
    SchreibeVerbrauch(xml, s, wert.TankSimuVerbrauch);
    xml.AddValueBool(s.Aktiv, wert.TankSimuVerbrauch.TankverbrauchFahrzeugAktiv);
    SchreibeSchalterUndZeiten(xml, s, wert.TankSimuVerbrauch);
}

void TXMLWriter::LeseControlCenterCU(TXMLHelper& xml, tControlCenterCU& wert)
{
    wert.CUTankInhalt = LeseInt(xml, QStringLiteral("CUTankInhalt"));
    wert.CUGeschwindigkeit = LeseInt(xml, QStringLiteral("CUGeschwindigkeit"));
    wert.CUBremse = LeseInt(xml, QStringLiteral("CUBremse"));
    wert.CUWerteSetztLapwerk = LeseBool(xml, QStringLiteral("CUWerteSetztLapwerk"));
    tCUValuesTabelle& t = wert.CUValuesTabelle;
    for (int i = 0; i <= 15; ++i)
        t.CUGeschwTankTabelle[i] = LeseInt(xml, QStringLiteral("CUGeschwTankTabelle%1").arg(i));
    for (int i = 0; i <= 15; ++i)
        t.CUBremsTankTabelle[i] = LeseInt(xml, QStringLiteral("CUBremsTankTabelle%1").arg(i));
    xml.GetValue(QStringLiteral("CUGeschwTankTabelleVorlage"), t.CUGeschwTankTabelleVorlage);
    xml.GetValue(QStringLiteral("CUBremsTankTabelleVorlage"), t.CUBremsTankTabelleVorlage);
    LeseTank(xml, Schluessel(true), wert.TankSimuVerbrauch);
}
