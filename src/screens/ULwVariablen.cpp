/*
 * Lists the variables a race screen can show and answers lookups by name or number. Two constant
 * tables are the source; on first use Katalog() turns them into lists and hash indexes once, and
 * the public functions that search or list then read that catalogue without changing it. Format
 * code and value rule are not copied: their lookups go from number to table index and read the
 * table itself. That works only while the text list keeps the table's order. The designer's
 * placeholder pictures come from a plain switch and need no catalogue.
 */
#include "screens/ULwVariablen.h"

#include <QHash>

namespace {

// One row of the text table. Code and Regel exist only here, not in the public tXMLVariable;
// FormatCodeVon and WertRegelVon fetch them by number. A row such as "schnellsterunde" joins the
// format T with the rule rrLeerNegativ, so the same format can be used with different rules.
struct TTextEintrag
{
    // The exact spelling used for lookups, case included: "tankZeit" is found, "tankzeit" is not.
    const char* Name;
    // Has to fit into 8 bits, as Eintrag() narrows it to quint8.
    int Nummer;
    // UTF-8 text, umlauts included, decoded in Eintrag().
    const char* Beschreibung;
    TLwFormatCode Code;
    // Kept apart from the format: "runde" and "position" share the code I, but only "runde" has
    // rrLeerBeiMinusEins.
    TLwWertRegel Regel;
};

// The text variables in catalogue order.
const TTextEintrag kTextVariablen[] = {
    {"position", vnPosition, "Position bzw. Platz bei Quali und Rennen", TLwFormatCode::I, rrKeine},
    {"fahrer", vnFahrer, "Name des Fahrers", TLwFormatCode::Text, rrKeine},
    {"fahrersn", vnFahrersn, "Kurzbezeichnung des Fahrers", TLwFormatCode::Text, rrKeine},
    {"fahrzeug", vnFahrzeug, "Name des Fahrzeugs", TLwFormatCode::Text, rrKeine},
    {"tankinhalt", vnTankinhalt, "Tankinhalt des Fahrzeugs in %", TLwFormatCode::I, rrKeine},
    {"rundenzeit", vnRundenzeit, "Aktuelle Rundenzeit", TLwFormatCode::T, rrKeine},
    {"schnellsterunde", vnSchnellsterunde, "Schnellste Rundenzeit im Rennen", TLwFormatCode::T,
     rrLeerNegativ},
    {"schnellsterunderd", vnSchnellsterunderd, "Schnellste Runde war in welcher Runde",
     TLwFormatCode::N, rrKeine},
    {"histrundenzeit", vnHistrundenzeit, "Historie der Rundenzeiten mst=1 bis 20", TLwFormatCode::H,
     rrKeine},
    {"runde", vnRunde, "In welcher Runde ist der Fahrer", TLwFormatCode::I, rrLeerBeiMinusEins},
    {"restrunden", vnRestrunden, "Wieviele Runden sind noch zu fahren", TLwFormatCode::N, rrKeine},
    {"fahrzeit", vnFahrzeit, "Aktuelle Gesamtzeit bei Rundendurchfahrt", TLwFormatCode::TH,
     rrKeine},
    {"durchv", vnDurchv, "Durchschnittliche Geschwindigkeit in einer Runde", TLwFormatCode::Real,
     rrKeine},
    {"topspeed", vnTopspeed, "TopSpeed Geschwindigkeit mst=1 bis 8", TLwFormatCode::Real, rrKeine},
    {"abstand", vnAbstand, "Abstand zum Führenden (Runde/Zeit)", TLwFormatCode::G, rrKeine},
    {"abstandzeit", vnAbstandzeit, "Abstand zum Führenden (Zeit)", TLwFormatCode::P, rrKeine},
    {"abstandrd", vnAbstandrd, "Abstand zum Führenden (nur Runden)", TLwFormatCode::L, rrKeine},
    {"abstandvordermann", vnAbstandvordermann, "Abstand zum Vordermann (Runde/Zeit)",
     TLwFormatCode::G, rrKeine},
    {"abstandzeitvordermann", vnAbstandzeitvordermann, "Abstand zum Vordermann (Zeit)",
     TLwFormatCode::P, rrKeine},
    {"abstandrdvordermann", vnAbstandrdvordermann, "Abstand zum Vordermann (nur Runden)",
     TLwFormatCode::L, rrKeine},
    {"rundenrekord", vnRundenrekord, "Aktueller Rundenrekord (Fahrzeugunabhängig)",
     TLwFormatCode::T, rrStrichOhneWert},
    {"rennmodus", vnRennmodus, "Kombinierter Rennmodus (kein Post/Prefix setzen)",
     TLwFormatCode::Text, rrKeine},
    {"rennzeit", vnRennzeit, "Aktuelle Rennzeit", TLwFormatCode::TH, rrKeine},
    {"slot", vnSlot, "Slotnummer", TLwFormatCode::I, rrKeine},
    {"zwischenzeit", vnZwischenzeit, "Zwischenzeit mst=1 bis 8", TLwFormatCode::T, rrKeine},
    {"status", vnStatus, "Statusmeldung (kein Post/Prefix setzen)", TLwFormatCode::Text, rrKeine},
    {"datum", vnDatum, "Aktuelles Datum oder Datum/Uhrzeit", TLwFormatCode::D, rrKeine},
    {"autoclose", vnAutoclose, "AutoClose Variable für Siegerehrung", TLwFormatCode::I, rrKeine},
    {"diffletzterunde", vnDiffletzterunde, "Differenzzeit zur letzten Runde", TLwFormatCode::DF,
     rrKeine},
    {"diffrundenrekord", vnDiffrundenrekord, "Differenzzeit zum Rundenrekord", TLwFormatCode::DF,
     rrKeine},
    {"diffschnellsterunde", vnDiffschnellsterunde, "Differenzzeit zur schnellsten Runde",
     TLwFormatCode::DF, rrKeine},
    {"sektorzeit", vnSektorzeit, "Sektorzeit mst=1 bis 8", TLwFormatCode::T, rrKeine},
    {"crrundenzahlgesamt", vnCrrundenzahlgesamt, "Gesamtrundenzahl Fahrer Serie", TLwFormatCode::R,
     rrKeine},
    {"crplatz", vnCrplatz, "Platz Siegerausgabe Serie", TLwFormatCode::SR, rrKeine},
    {"crpunkte", vnCrpunkte, "Punke Siegerausgabe Serie", TLwFormatCode::SR, rrKeine},
    {"crfahrer", vnCrfahrer, "Fahrer Siegerausgabe Serie", TLwFormatCode::SR, rrKeine},
    {"crname", vnCrname, "Name der Serie", TLwFormatCode::SE, rrKeine},
    {"crrenntag", vnCrrenntag, "Renntag der Serie", TLwFormatCode::SE, rrKeine},
    {"crdurchgang", vnCrdurchgang, "Durchgang der Serie", TLwFormatCode::SE, rrKeine},
    {"boxenstrafe", vnBoxenstrafe, "Boxengassestraftext", TLwFormatCode::Text, rrKeine},
    {"sollrennrunden", vnSollrennrunden, "Soll Runden beim Training/Quali/Rennen", TLwFormatCode::I,
     rrLeerBeiNull},
    {"sollrennzeit", vnSollrennzeit, "Soll Rennzeit beim Training/Quali/Rennen", TLwFormatCode::M,
     rrKeine},
    {"bestzeitsektor", vnBestzeitsektor, "Bestzeit in einem Sektor mst=1 bis 8", TLwFormatCode::T,
     rrStrichBeiNull},
    {"bestzeitsektorsum", vnBestzeitsektorsum, "Summe der Sektor-Bestzeiten  mst=letzter Sektor",
     TLwFormatCode::T, rrLeerUnterEins},
    {"durchvsum", vnDurchvsum, "Durchschnittliche Geschwindigkeit über alle Runden",
     TLwFormatCode::Real, rrKeine},
    {"fahrerln", vnFahrerln, "Voller Name Fahrer", TLwFormatCode::Text, rrKeine},
    {"fahrzeugln", vnFahrzeugln, "Voller Name Fahrzeug", TLwFormatCode::Text, rrKeine},
    {"rennbahn", vnRennbahn, "Name der Rennbahn", TLwFormatCode::Text, rrKeine},
    {"rennbahnln", vnRennbahnln, "Voller Name der Rennbahn", TLwFormatCode::Text, rrKeine},
    {"zeitstrafe", vnZeitstrafe, "Zeitstrafe nach Rundendurchfahrt", TLwFormatCode::P, rrKeine},
    {"rennmodusbase", vnRennmodusbase, "Reiner Rennmodus (ohne genauere Angaben)",
     TLwFormatCode::Text, rrKeine},
    {"gefahrenestrecke", vnGefahrenestrecke,
     "Die gefahrene Strecke in KM (mit nks Nachkommastelle für Meter setzen)", TLwFormatCode::S,
     rrKeine},
    {"schnellstetopspeed", vnSchnellstetopspeed, "Schnellste TopSpeed Geschwindigkeit mst=1 bis 8",
     TLwFormatCode::Real, rrKeine},
    {"bahnrekord", vnBahnrekord, "Schnellste Rundenzeit der Bahn", TLwFormatCode::T,
     rrStrichOhneWert},
    {"tank1000", vnTank1000, "Tankinhalt in 0,001 %", TLwFormatCode::S, rrKeine},
    {"tankmVolt", vnTankmVolt, "TNT Spur-Spannung in mVolt", TLwFormatCode::S, rrKeine},
    {"tankVerbrauchProRunde", vnTankVerbrauchProRunde, "Tank Verbrauch pro Runde in %",
     TLwFormatCode::S, rrKeine},
    {"tankZeit", vnTankZeit, "Reine Tankzeit", TLwFormatCode::T, rrKeine},
    {"rundenzeitlauf", vnRundenzeitlauf, "Aktuelle Rundenzeit Laufend", TLwFormatCode::RL, rrKeine},
    {"strafpunktefahrer", vnStrafpunktefahrer, "Aktuelle Strafpunkte für Fahrer", TLwFormatCode::I,
     rrKeine},
    {"slotrekord", vnSlotrekord, "Schnellster gefahrener Rundenrekord auf diesem Slot",
     TLwFormatCode::T, rrStrichOhneWert},
    {"reglerid", vnReglerid, "Digital 132/143 ID des Reglers", TLwFormatCode::I, rrKeine},
    {"cranzahlrennengesamt", vnCranzahlrennengesamt, "Serie Anzahl Rennen Gesamt",
     TLwFormatCode::SE, rrKeine},
    {"cranzahlrennenoffen", vnCranzahlrennenoffen, "Serie Anzahl Rennen Offen", TLwFormatCode::SE,
     rrKeine},
    {"crnextfahrer", vnCrnextfahrer, "Serie nächste Fahrer", TLwFormatCode::Text, rrKeine},
    {"cranzahlrennengefahren", vnCranzahlrennengefahren, "Serie Anzahl Rennen Gefahren",
     TLwFormatCode::SE, rrKeine},
    {"bahnrekordfahrer", vnBahnrekordfahrer, "Bahnrekord Fahrer", TLwFormatCode::Text, rrKeine},
    {"bahnrekordfahrzeug", vnBahnrekordfahrzeug, "Bahnrekord Fahrzeug", TLwFormatCode::Text,
     rrKeine},
    {"scriptVariable", vnScriptVariable,
     "Script Variable Gültigkeit Option=Name (Package) Option=Integer (Global)", TLwFormatCode::SV,
     rrKeine},
    {"positionimquali", vnPositionimquali, "Position im Quali", TLwFormatCode::Q, rrKeine},
    {"bahnrekorddatum", vnBahnrekorddatum, "Bahnrekord Datum", TLwFormatCode::Text, rrKeine},
    {"crpositiongesamt", vnCrpositiongesamt, "Aktuelle Gesamtposition im Durchgang",
     TLwFormatCode::I, rrKeine},
    {"durchschnsektorzeit", vnDurchschnsektorzeit,
     "Durchschnittliche Sektorzeit gebildet aus der Summe der Zeiten und Überquerungen",
     TLwFormatCode::T, rrKeine},
    {"durchschnrundenzeit", vnDurchschnrundenzeit,
     "Durchschnittliche Rundenzeit gebildet aus der Summe der Zeiten und Anzahl Runden",
     TLwFormatCode::T, rrKeine},
    {"diffdurchschnrundenzeit", vnDiffdurchschnrundenzeit,
     "Farbliche Darstellung Durchschnittrundenzeit im Verhältnis zur aktuellen Rundenzeit",
     TLwFormatCode::DA, rrKeine},
    {"sektorrekord", vnSektorrekord, "Schnellste Sektorbestzeit die bisher gefahren wurde",
     TLwFormatCode::T, rrStrichOhneWert},
    {"bestzeitsektorfahrer", vnBestzeitsektorfahrer,
     "Fahrer mit der Sektorbestzeit im Einzelrennen", TLwFormatCode::BF, rrKeine},
    {"bestzeitsektorrd", vnBestzeitsektorrd, "Runde in der Sektorbestzeit gefahren wurde",
     TLwFormatCode::N, rrKeine},
    {"slotrekordfahrer", vnSlotrekordfahrer, "Fahrer der den Slotrekord gefahren hat",
     TLwFormatCode::Text, rrKeine},
    {"sektorrekordfahrer", vnSektorrekordfahrer,
     "Fahrer, der die bisher beste Sektorbestzeit gefahren hat", TLwFormatCode::Text, rrKeine},
    {"topspeedrekord", vnTopspeedrekord, "Die auf der Rennbahn bisher erreichte beste Topspeed",
     TLwFormatCode::Real, rrKeine},
    {"topspeedrekordfahrer", vnTopspeedrekordfahrer,
     "Fahrer mit der auf der Rennbahn besten Topspeed", TLwFormatCode::Text, rrKeine},
    {"tankStopps", vnTankStopps, "Anzahl Boxengasse-Stopps", TLwFormatCode::I, rrKeine},
    {"srgruppennr", vnSrgruppennr, "Serienrennen: Aktuelle aktive Gruppe", TLwFormatCode::I,
     rrKeine},
    {"srgruppeneinzelrennennr", vnSrgruppeneinzelrennennr,
     "Serienrennen: Aktuelles Einzelrennen in der aktiven Gruppe", TLwFormatCode::I, rrKeine},
    {"slotrekordfahrzeug", vnSlotrekordfahrzeug,
     "Fahrzeug mit dem jemals die schnellste Rundenzeit auf diesem SLot gefahren wurde",
     TLwFormatCode::Text, rrKeine},
    {"slotrekorddatum", vnSlotrekorddatum, "An welchem Datum wurde der Slotrekord gefahren",
     TLwFormatCode::Text, rrKeine},
    {"rundenrekorddatum", vnRundenrekorddatum, "An welchem Datum wurde der Rundenrekord gefahren",
     TLwFormatCode::Text, rrKeine},
    {"bahnrekordslot", vnBahnrekordslot, "Auf welchem Slot wurde der Bahnrekord gefahren",
     TLwFormatCode::I, rrKeine},
    {"diffbahnrekord", vnDiffbahnrekord, "Differenz der aktuellen Runde zum Bahnrekord",
     TLwFormatCode::DF, rrStrichOhneWert},
    {"diffschnellsterunde2", vnDiffschnellsterunde2,
     "Differenzzeit der eigene schnellsten Runde zur besten schnellsten Runde (von allen Fahrern)",
     TLwFormatCode::DF, rrStrichOhneWert},
    {"teamname", vnTeamname, "Teamname des Fahrers bei einem TeamRennen", TLwFormatCode::Text,
     rrKeine},
    {"cugeschwwert", vnCugeschwwert, "Aktueller Geschwindigkeitswert", TLwFormatCode::I,
     rrLeerBeiMinusEins},
    {"cubremswert", vnCubremswert, "Aktueller Bremswert", TLwFormatCode::I, rrLeerBeiMinusEins},
    {"rundenrekordfz", vnRundenrekordfz, "Aktueller Rundenrekord (Fahrzeugabhängig)",
     TLwFormatCode::T, rrStrichOhneWert},
    {"persslotrekord", vnPersslotrekord, "Aktueller Slotrekord (Fahrzeugabhängig)",
     TLwFormatCode::T, rrStrichOhneWert},
    {"persslotrekordfz", vnPersslotrekordfz, "Aktueller Slotrekord (Fahrzeugabhängig)",
     TLwFormatCode::T, rrStrichOhneWert},
    {"addonVariable", vnAddonVariable, "AddOn Variable", TLwFormatCode::AV, rrKeine},
    {"rundenrekordfzdatum", vnRundenrekordfzdatum,
     "An welchem Datum wurde von mir der Rundenrekord mit diesem Fahrzeug gefahren",
     TLwFormatCode::Text, rrKeine},
    {"fahrzeugrekordabsolut", vnFahrzeugrekordabsolut,
     "Schnellster Rundenzeit die jemals mit diesem Fahrzeug gefahren wurde", TLwFormatCode::T,
     rrStrichOhneWert},
    {"fahrzeugrekordabsolutfahrer", vnFahrzeugrekordabsolutfahrer,
     "Fahrer der die schnellste Rundenzeit mit diesem Fahrzeug gefahren hat", TLwFormatCode::Text,
     rrKeine},
    {"sicherheitsrundenzeit", vnSicherheitsrundenzeit,
     "EIngestellte Sicherheitsrundenzeit in der Rennbahn", TLwFormatCode::S, rrKeine},
    {"craktuellesrennen", vnCraktuellesrennen, "Nummer des aktuellen SerienRennens",
     TLwFormatCode::SE, rrKeine},
    {"bestzeitsektoraktuellerfahrer", vnBestzeitsektoraktuellerfahrer,
     "Schnellste Sektorbestzeit die aktueller Fahrer gefahren ist", TLwFormatCode::I, rrKeine},
};
// Stops the build when a row is added or removed without adjusting the count. It does not notice a
// number or name used twice; that has to be watched by hand.
static_assert(sizeof(kTextVariablen) / sizeof(kTextVariablen[0]) == AnzahlTextVariablen);

// A picture row has no format code and no value rule. Asking for them by a picture's number gives
// the defaults Text and rrKeine.
struct TBildEintrag
{
    const char* Name;
    int Nummer;
    const char* Beschreibung;
};

const TBildEintrag kBildVariablen[] = {
    {"bildfahrer", vnBildfahrer, "Bild des Fahrers"},
    {"bildfahrzeug", vnBildfahrzeug, "Bild des Fahrzeuges"},
    {"bildrennbahn", vnBildrennbahn, "Bild der Rennbahn"},
    {"bildnation", vnBildnation, "Bild der Nationalflagge"},
    {"bildbahnrekordfahrer", vnBildbahnrekordfahrer, "Bild des Fahrers (Bahnrekord)"},
    {"bildbahnrekordfahrzeug", vnBildbahnrekordfahrzeug, "Bild des Fahrzeuges (Bahnrekord)"},
    {"bildslotrekordfahrer", vnBildslotrekordfahrer, "Bild des Fahrers (Slotrekord)"},
    {"bildslotrekordfahrzeug", vnBildslotrekordfahrzeug, "Bild des Fahrzeuges (Slotrekord)"},
    {"bildueberaddon", vnBildueberaddon, "Bild ueber ein AddOn anzeigen"},
};
// The same guard for the picture table: row count and constant have to change together.
static_assert(sizeof(kBildVariablen) / sizeof(kBildVariablen[0]) == AnzahlBildVariablen);

// The tables in searchable form. The lists own the entries, and the indexes refer to them by
// position or address, so the lists must not grow or be reordered once the indexes exist.
struct TKatalog
{
    std::vector<tXMLVariable> Text;
    std::vector<tXMLVariable> Bild;
    tXMLVariable Symbol;
    tXMLVariable WebBrowser;
    QHash<QString, int> TextIndex; // name -> index in Text
    // Separate from TextIndex, so that SucheTextVariable does not find picture names and
    // SucheBildVariable does not find text names.
    QHash<QString, int> BildIndex;
    // Covers texts, pictures, symbol and web browser together, so a number has to be unique across
    // the four groups; on a duplicate the entry inserted later would replace the earlier one.
    QHash<int, const tXMLVariable*> NachNummer;
    // Text variables only. A number missing here is how the format and rule lookups recognise
    // something that is not a text variable.
    QHash<int, int> TextNachNummer; // number -> index in kTextVariablen
};

// Builds the public form of a table row. It serves both tables and the two single entries, so the
// same decoding and narrowing apply to them.
tXMLVariable Eintrag(const char* name, int nummer, const char* beschreibung)
{
    tXMLVariable v;
    // Decoded as UTF-8, the same encoding as the descriptions; the resulting QString is the key in
    // the name indexes.
    v.Name = QString::fromUtf8(name);
    // Numbers above 255 would wrap, 256 to 0 for instance, and then collide with another entry.
    v.Nummer = static_cast<quint8>(nummer);
    v.Beschreibung = QString::fromUtf8(beschreibung);
    return v;
}

// Builds the catalogue on the first call and returns the same object afterwards. The language
// guarantees that a function static is initialised once, even if threads meet here, and the result
// is const, so later reads need no lock.
const TKatalog& Katalog()
{
    static const TKatalog katalog = [] {
        TKatalog k;
        // Appends in table order, so that k.Text[i] and kTextVariablen[i] describe the same
        // variable; FormatCodeVon and WertRegelVon depend on this.
        for (const TTextEintrag& e : kTextVariablen)
            k.Text.push_back(Eintrag(e.Name, e.Nummer, e.Beschreibung));
        for (const TBildEintrag& e : kBildVariablen)
            k.Bild.push_back(Eintrag(e.Name, e.Nummer, e.Beschreibung));
        // Symbol and web browser are single entries outside both tables, so they appear in neither
        // list and SucheVariable compares their names separately.
        k.Symbol = Eintrag("symbole_einaus", vnSymboleEinaus,
                           "Symbole die Ein- und Ausgeblendet werden können");
        k.WebBrowser = Eintrag("webbrowser", vnWebbrowser, "WebBrowser LiveStreams");
        // Runs only after the list is complete: an append can move a vector's elements, and
        // addresses stored earlier would then point to freed memory.
        for (int i = 0; i < int(k.Text.size()); ++i) {
            k.TextIndex.insert(k.Text[i].Name, i);
            k.NachNummer.insert(k.Text[i].Nummer, &k.Text[i]);
            // Stores the position instead of an address, because it is used to index the constant
            // table, not k.Text.
            k.TextNachNummer.insert(k.Text[i].Nummer, i);
        }
        // Pictures go into the name index and the common number index, but not into
        // TextNachNummer.
        for (int i = 0; i < int(k.Bild.size()); ++i) {
            k.BildIndex.insert(k.Bild[i].Name, i);
            k.NachNummer.insert(k.Bild[i].Nummer, &k.Bild[i]);
        }
        k.NachNummer.insert(k.Symbol.Nummer, &k.Symbol);
        k.NachNummer.insert(k.WebBrowser.Nummer, &k.WebBrowser);
        return k;
    }();
    return katalog;
}

} // namespace

// Builds the catalogue now instead of at the first lookup. Calling it again does nothing more, and
// leaving it out only moves the work to the first use.
void FuelleVariablenKatalog()
{
    (void)Katalog();
}

// The reference leads into the static catalogue, so it stays valid until the program ends. The
// order is that of the table.
const std::vector<tXMLVariable>& TextVariablen()
{
    return Katalog().Text;
}

const std::vector<tXMLVariable>& BildVariablen()
{
    return Katalog().Bild;
}

// Not part of TextVariablen() or BildVariablen(); a caller that lists what can be chosen has to
// add it separately.
const tXMLVariable& SymbolVariable()
{
    return Katalog().Symbol;
}

const tXMLVariable& WebBrowserVariable()
{
    return Katalog().WebBrowser;
}

// Gives the variable's number, not its position in the list. Picture names, "symbole_einaus" and
// "webbrowser" count as unknown here and give -1.
int SucheTextVariable(const QString& name)
{
    const TKatalog& k = Katalog();
    const auto it = k.TextIndex.constFind(name);
    // The index holds a position, which leads to the entry and its number. Numbers pass through
    // quint8 and lie in 0 to 255, so -1 cannot be mistaken for one.
    return it == k.TextIndex.cend() ? -1 : k.Text[*it].Nummer;
}

// Works like SucheTextVariable on the picture index: "bildfahrer" gives vnBildfahrer, while
// "fahrer" gives -1.
int SucheBildVariable(const QString& name)
{
    const TKatalog& k = Katalog();
    const auto it = k.BildIndex.constFind(name);
    return it == k.BildIndex.cend() ? -1 : k.Bild[*it].Nummer;
}

// Searches the groups in a fixed order: texts, pictures, symbol, web browser. If a name stood in
// two groups, the earlier group would win. A hit points into the static catalogue, so the caller
// must not delete it; an unknown name, the empty one included, gives nullptr.
const tXMLVariable* SucheVariable(const QString& name)
{
    const TKatalog& k = Katalog();
    if (const auto it = k.TextIndex.constFind(name); it != k.TextIndex.cend())
        return &k.Text[*it];
    if (const auto it = k.BildIndex.constFind(name); it != k.BildIndex.cend())
        return &k.Bild[*it];
    // No index is needed for the two single entries; the exact comparison treats upper and lower
    // case like the hash lookups do.
    if (name == k.Symbol.Name)
        return &k.Symbol;
    if (name == k.WebBrowser.Name)
        return &k.WebBrowser;
    return nullptr;
}

const tXMLVariable* VariableMitNummer(int nummer)
{
    // The default passed to value() turns an unknown number into nullptr, so callers have to test
    // the result.
    return Katalog().NachNummer.value(nummer, nullptr);
}

// Looks the number up among the text variables and reads the code from the table row. For
// vnRundenzeit this gives T; a picture, the symbol, the web browser or an unknown number gives
// Text, so the result does not tell whether the number exists.
TLwFormatCode FormatCodeVon(int nummer)
{
    const int i = Katalog().TextNachNummer.value(nummer, -1);
    // The position was stored while walking k.Text, which has the table's order, so it is valid
    // for the table as well. The test for -1 has to come before the access.
    return i < 0 ? TLwFormatCode::Text : kTextVariablen[i].Code;
}

// Follows the same path as FormatCodeVon. rrKeine stands both for a row without a special rule and
// for a number that is not a text variable.
TLwWertRegel WertRegelVon(int nummer)
{
    const int i = Katalog().TextNachNummer.value(nummer, -1);
    return i < 0 ? rrKeine : kTextVariablen[i].Regel;
}

// Chooses the picture file that stands in for a variable in the designer. The result is a bare
// file name without a folder, so the caller has to find the file. Variables that show the same
// kind of thing share a file: the slot record's car gives "designer.car.png" just as the current
// car does.
QString DesignerPlatzhalter(int nummer)
{
    switch (nummer) {
    case vnBildfahrer:
    case vnBildbahnrekordfahrer:
    case vnBildslotrekordfahrer:
        return QStringLiteral("designer.person.png");
    case vnBildfahrzeug:
    case vnBildbahnrekordfahrzeug:
    case vnBildslotrekordfahrzeug:
        return QStringLiteral("designer.car.png");
    case vnBildrennbahn:
        return QStringLiteral("designer.rennbahn.png");
    case vnBildnation:
        // The one placeholder stored as a bmp; code that appends or assumes png would miss it.
        return QStringLiteral("designer.flagge.bmp");
    case vnBildueberaddon:
        return QStringLiteral("designer.logo.png");
    case vnSymboleEinaus:
        return QStringLiteral("designer.symbol.png");
    // Text variables, the web browser and unknown numbers end here with a null string, so callers
    // have to test for an empty name before loading.
    default:
        return {};
    }
}
