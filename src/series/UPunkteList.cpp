/*
 * Reads, writes and evaluates the points table of a series. Reading keeps unknown XML content and,
 * when values are damaged, the stored element with the written form of what was read. Saving and
 * the damage message both build the present form with SchreibeNeu and compare it with that record,
 * so all three depend on the same writer. Points come either from the list by place or from a
 * formula.
 */
#include "series/UPunkteList.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "series/USerieXmlWerte.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace seriexml;

namespace {

// Tells the children this class writes itself from those merely carried along. A child missing
// from this list would be kept as unknown and so be written twice.
bool IstBekanntesKind(const pugi::xml_node& k)
{
    static const char* const namen[] = {"Platz", "Punkteberechnung", "ZpSchnellsteRunde",
                                        "ZpPoleQuali"};
    if (k.type() != pugi::node_element)
        return false;
    for (const char* n : namen)
        if (std::strcmp(k.name(), n) == 0)
            return true;
    return false;
}

} // namespace

void TPunkteList::LeseXML(TXMLHelper& xml)
{
    // Comes before the search for the element, so a document without a points table leaves an
    // empty table, not the previous one.
    Clear();
    m_Schaden.Vergiss();
    const pugi::xml_node tabelle = xml.Dokument().document_element().child("PunkteTabelle");
    if (!tabelle)
        return;
    for (const pugi::xml_attribute& a : tabelle.attributes())
        m_XmlRest.MerkeAttribut(a);
    for (const pugi::xml_node& k : tabelle.children())
        if (!IstBekanntesKind(k))
            m_XmlRest.MerkeKnoten(k);
    // Has to exist before the first value is read, as the damage found while reading is taken from
    // its list.
    TSchadensKontext kontext;
    int platz = 0;
    for (pugi::xml_node p = tabelle.child("Platz"); p; p = p.next_sibling("Platz")) {
        ++platz;
        // A longer list after the read means that this place was damaged. The message's first word
        // is then replaced by the place; a message without a space is kept whole, because indexOf
        // gives -1 and mid starts at 0.
        const qsizetype vorher = kontext.Schaeden.size();
        AddPunkte(LiesPunkte(p, "Punkte"));
        // The place by its position, which is what the table uses, not by its text.
        if (kontext.Schaeden.size() > vorher)
            kontext.Schaeden.last() =
                QStringLiteral("Platz %1: ").arg(platz) +
                kontext.Schaeden.last().mid(kontext.Schaeden.last().indexOf(u' ') + 1);
    }
    // 0 (table) and 1 (formula) are the only kinds; any other number is damaged and reads as
    // the table, so that the settings page, which offers only these two, saves it unchanged.
    const pugi::xml_node berechnung = tabelle.child("Punkteberechnung");
    const qint32 art = ElementInt(berechnung);
    if (art == 0 || art == 1) {
        Punkteberechnung = quint8(art);
    } else {
        Punkteberechnung = 0;
        TSchadensKontext::Melde(QStringLiteral("Punkteberechnung \"%1\" (0 Tabelle oder "
                                               "1 Formel)")
                                    .arg(ElementText(berechnung)));
    }
    ZpSchnellsteRunde = ElementInt(tabelle.child("ZpSchnellsteRunde"));
    ZpPoleQuali = ElementInt(tabelle.child("ZpPoleQuali"));
    // Without damage no copy is kept, and SchreibeXML then writes the table anew from the values.
    if (kontext.Schaeden.isEmpty())
        return;
    for (const QString& schaden : std::as_const(kontext.Schaeden))
        LogSystem(QStringLiteral("Punktetabelle: beschädigter Wert ") + schaden +
                  QStringLiteral(" (als 0 gelesen; der gespeicherte Text bleibt, bis eine "
                                 "Änderung gespeichert wird)"));
    m_Schaden.Werte = kontext.Schaeden;
    pugi::xml_document gelesen;
    // Writes the table as just read, with damaged numbers as 0. This must follow the reading of
    // all values and of the unknown content, or the first comparison would already find a change.
    SchreibeNeu(gelesen);
    m_Schaden.Merke(tabelle, gelesen.first_child());
}

void TPunkteList::SchreibeXML(TXMLHelper& xml) const
{
    pugi::xml_node root = xml.Dokument().document_element();
    if (!root)
        return;
    if (!m_Schaden.HatGespeichertes()) {
        SchreibeNeu(root);
        return;
    }
    pugi::xml_document neu;
    SchreibeNeu(neu);
    // Empty once anything in the written form differs; the new form is then saved and the damaged
    // text is lost.
    const pugi::xml_node gespeichert = m_Schaden.Unveraendert(neu.first_child());
    root.append_copy(gespeichert ? gespeichert : neu.first_child());
}

void TPunkteList::SchreibeNeu(pugi::xml_node root) const
{
    pugi::xml_node tabelle = root.append_child("PunkteTabelle");
    m_XmlRest.SchreibeAttribute(tabelle);
    for (int platz = 1; platz <= AnzahlPlaetze(); ++platz) {
        pugi::xml_node p = tabelle.append_child("Platz");
        // Places are numbered by position, whatever number the stored element carried.
        SetzeElementInt(p, platz);
        SetzePunkte(p, "Punkte", GetPunkte(platz));
    }
    SetzeElementInt(tabelle.append_child("Punkteberechnung"), Punkteberechnung);
    SetzeElementInt(tabelle.append_child("ZpSchnellsteRunde"), ZpSchnellsteRunde);
    SetzeElementInt(tabelle.append_child("ZpPoleQuali"), ZpPoleQuali);
    m_XmlRest.SchreibeKnoten(tabelle);
}

// Forgets everything that belongs to the document read, but not m_Gemeldet: reading the same
// damaged table again brings no second message.
void TPunkteList::Clear()
{
    m_XmlRest.Leere();
    m_Schaden.Vergiss();
    LeereWerte();
}

// Resets the values only. The unknown content and the damage record stay, so a table refilled with
// the same values still counts as unchanged.
void TPunkteList::LeereWerte()
{
    Punkte.clear();
    Punkteberechnung = 0;
    ZpSchnellsteRunde = 0;
    ZpPoleQuali = 0;
}

// Gives the text to show, or an empty string when there is nothing new to tell. Asking counts as
// reporting: the form is remembered, and the same damage stays silent from then on.
QString TPunkteList::NeueSchadensMeldung(const QString& tabelle)
{
    if (!m_Schaden.IstBeschaedigt())
        return QString();
    pugi::xml_document jetzt;
    SchreibeNeu(jetzt);
    const pugi::xml_node gespeichert = m_Schaden.Unveraendert(jetzt.first_child());
    if (!gespeichert)
        return QString(); // changed since: the damaged text is gone with the next save
    const QByteArray form = TDurchgangSchaden::Vergleichsform(gespeichert);
    if (form == m_Gemeldet)
        return QString();
    m_Gemeldet = form;
    return QStringLiteral("In der %1 sind Werte beschädigt:\n\n").arg(tabelle) +
           m_Schaden.Werte.join(u'\n') +
           QStringLiteral("\n\nBeschädigte Zahlen werden als 0 gelesen. Der gespeicherte Text "
                          "der Tabelle bleibt erhalten, bis Sie eine Änderung an ihr speichern. "
                          "Einzelheiten stehen in \"LogSystem.txt\".");
}

void TPunkteList::AddPunkte(TPunkte punkte)
{
    // Kept as text, which GetPunkte turns back into a number on each call.
    Punkte << FloatZuText(double(punkte));
}

TPunkte TPunkteList::GetPunkte(int platz) const
{
    // Places count from 1, the list from 0. A place outside the table, like a text that is no
    // number, is worth 0.
    if (platz < 1 || platz > AnzahlPlaetze())
        return 0;
    double wert = 0;
    return TextZuFloat(Punkte.at(platz - 1), wert) ? TPunkte(wert) : 0;
}

TPunkte TPunkteList::PlatzPunkte(int platz, int anzahl) const
{
    if (Punkteberechnung != 1)
        return GetPunkte(platz);
    if (anzahl <= 0)
        return 0;
    // With 4 starters the first gets 3 / 4 * 10 + 1 = 8.5 points and the last 0 / 4 * 10 + 1 = 1.
    // The place is not checked against the number of starters.
    return TPunkte(anzahl - platz) / TPunkte(anzahl) * 10 + 1;
}

qint64 PunkteAlsZehntel(TPunkte punkte)
{
    // The small addition, away from zero, makes up for binary rounding: 84.9999999 tenths become
    // 85 and not 84. Real fractions of a tenth are still cut off, so 8.25 points give 82.
    const TPunkte zehntel = punkte * 10 + (punkte < 0 ? -1e-6L : 1e-6L);
    constexpr TPunkte grenze = TPunkte(std::numeric_limits<qint32>::max());
    // Must come before the conversion, because NaN passes through clamp and has no defined integer
    // value.
    if (!(zehntel == zehntel)) // NaN
        return 0;
    // Limited to plus or minus 2147483647, which also catches infinite values.
    return qint64(std::trunc(std::clamp(zehntel, -grenze, grenze)));
}

const TPunkteList& AktuellePunkteList()
{
    if (GlobalData && GlobalData->SerieDaten.PunkteList)
        return *GlobalData->SerieDaten.PunkteList;
    // Stands in while there is no global data or no list in it, so callers get a valid reference
    // in either case.
    static const TPunkteList leer;
    return leer;
}
