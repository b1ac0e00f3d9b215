// The catalogue of race-screen variables: every value a race screen can show has a name (the
// element name in the screen file), a number and a German description. The screens, the
// designer's menus and the online link share it.
//
// The catalogue is constant; FuelleVariablenKatalog() builds it (it is also built on first
// use, so there is no order to keep). After that it is read-only and may be read from any
// thread.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// One catalogue entry.
struct tXMLVariable
{
    QString Beschreibung;
    QString Name;
    quint8 Nummer = 0;
};

// Catalogue numbers. Unique over text variables, picture variables, the symbol and the web
// browser; 47 is not used.
enum TLwVarNummer : int {
    vnPosition = 0,
    vnFahrer = 1,
    vnFahrersn = 48,
    vnFahrzeug = 2,
    vnTankinhalt = 3,
    vnRundenzeit = 4,
    vnSchnellsterunde = 5,
    vnSchnellsterunderd = 33,
    vnHistrundenzeit = 36,
    vnRunde = 6,
    vnRestrunden = 34,
    vnFahrzeit = 7,
    vnDurchv = 8,
    vnTopspeed = 9,
    vnAbstand = 11,
    vnAbstandzeit = 10,
    vnAbstandrd = 52,
    vnAbstandvordermann = 13,
    vnAbstandzeitvordermann = 12,
    vnAbstandrdvordermann = 53,
    vnRundenrekord = 42,
    vnRennmodus = 14,
    vnRennzeit = 15,
    vnSlot = 16,
    vnZwischenzeit = 37,
    vnStatus = 38,
    vnDatum = 17,
    vnAutoclose = 18,
    vnDiffletzterunde = 43,
    vnDiffrundenrekord = 44,
    vnDiffschnellsterunde = 45,
    vnSektorzeit = 46,
    vnCrrundenzahlgesamt = 19,
    vnCrplatz = 20,
    vnCrpunkte = 21,
    vnCrfahrer = 22,
    vnCrname = 23,
    vnCrrenntag = 24,
    vnCrdurchgang = 25,
    vnBoxenstrafe = 35,
    vnSollrennrunden = 50,
    vnSollrennzeit = 51,
    vnBestzeitsektor = 54,
    vnBestzeitsektorsum = 55,
    vnDurchvsum = 56,
    vnFahrerln = 57,
    vnFahrzeugln = 58,
    vnRennbahn = 59,
    vnRennbahnln = 60,
    vnZeitstrafe = 61,
    vnRennmodusbase = 62,
    vnGefahrenestrecke = 63,
    vnSchnellstetopspeed = 64,
    vnBahnrekord = 65,
    vnTank1000 = 66,
    vnTankmVolt = 67,
    vnTankVerbrauchProRunde = 68,
    vnTankZeit = 69,
    vnRundenzeitlauf = 70,
    vnStrafpunktefahrer = 71,
    vnSlotrekord = 72,
    vnReglerid = 73,
    vnCranzahlrennengesamt = 27,
    vnCranzahlrennenoffen = 28,
    vnCrnextfahrer = 26,
    vnCranzahlrennengefahren = 29,
    vnBahnrekordfahrer = 77,
    vnBahnrekordfahrzeug = 78,
    vnScriptVariable = 74,
    vnPositionimquali = 75,
    vnBahnrekorddatum = 76,
    vnCrpositiongesamt = 30,
    vnDurchschnsektorzeit = 79,
    vnDurchschnrundenzeit = 80,
    vnDiffdurchschnrundenzeit = 81,
    vnSektorrekord = 82,
    vnBestzeitsektorfahrer = 83,
    vnBestzeitsektorrd = 84,
    vnSlotrekordfahrer = 85,
    vnSektorrekordfahrer = 87,
    vnTopspeedrekord = 88,
    vnTopspeedrekordfahrer = 89,
    vnTankStopps = 90,
    vnSrgruppennr = 31,
    vnSrgruppeneinzelrennennr = 32,
    vnSlotrekordfahrzeug = 86,
    vnSlotrekorddatum = 96,
    vnRundenrekorddatum = 95,
    vnBahnrekordslot = 97,
    vnDiffbahnrekord = 98,
    vnDiffschnellsterunde2 = 99,
    vnTeamname = 100,
    vnCugeschwwert = 101,
    vnCubremswert = 102,
    vnRundenrekordfz = 106,
    vnPersslotrekord = 104,
    vnPersslotrekordfz = 105,
    vnAddonVariable = 108,
    vnRundenrekordfzdatum = 107,
    vnFahrzeugrekordabsolut = 109,
    vnFahrzeugrekordabsolutfahrer = 110,
    vnSicherheitsrundenzeit = 112,
    vnCraktuellesrennen = 113,
    vnBestzeitsektoraktuellerfahrer = 115,
    vnBildfahrer = 39,
    vnBildfahrzeug = 40,
    vnBildrennbahn = 41,
    vnBildnation = 49,
    vnBildbahnrekordfahrer = 91,
    vnBildbahnrekordfahrzeug = 92,
    vnBildslotrekordfahrer = 93,
    vnBildslotrekordfahrzeug = 94,
    vnBildueberaddon = 114,
    vnSymboleEinaus = 103,
    vnWebbrowser = 111,
};

// How an integer value of a text variable becomes text (see ULwFormat.h). Text and Real are
// the variables bound to a text or a floating-point value; BF, SR, SE, SV and AV are worked
// out by the value reader and arrive as text.
enum class TLwFormatCode {
    Text,
    Real,
    I,
    N,
    T,
    TH,
    S,
    P,
    G,
    L,
    DF,
    DA,
    RL,
    D,
    M,
    H,
    R,
    SR,
    SE,
    Q,
    BF,
    SV,
    AV,
};

// A variable's own rule for values that mean "nothing".
enum TLwWertRegel : int {
    rrKeine = 0,
    rrLeerNegativ,      // a negative value shows nothing
    rrStrichOhneWert,   // a time without value (MaxInt, or no positive time) shows "-.-"
    rrStrichBeiNull,    // 0 (or MaxInt) shows "-.-"
    rrLeerUnterEins,    // a value below 1 shows nothing
    rrLeerBeiMinusEins, // -1 shows nothing
    rrLeerBeiNull,      // 0 shows nothing
};

inline constexpr int AnzahlTextVariablen = 104;
inline constexpr int AnzahlBildVariablen = 9;

// Builds the catalogue (idempotent, thread-safe).
void FuelleVariablenKatalog();

// The 104 text variables in catalogue order, the nine picture variables, the symbol
// ("symbole_einaus", 103) and the web browser ("webbrowser", 111).
const std::vector<tXMLVariable>& TextVariablen();
const std::vector<tXMLVariable>& BildVariablen();
const tXMLVariable& SymbolVariable();
const tXMLVariable& WebBrowserVariable();

// Lookup by exact, case-sensitive name: the catalogue number, or -1.
int SucheTextVariable(const QString& name);
int SucheBildVariable(const QString& name);
// Any of the four kinds, text variables first; nullptr when the name is not in the catalogue.
const tXMLVariable* SucheVariable(const QString& name);
// The entry with that number (any kind); nullptr when there is none.
const tXMLVariable* VariableMitNummer(int nummer);

// Format and value rule of a text variable's number (Text and rrKeine for other numbers).
TLwFormatCode FormatCodeVon(int nummer);
TLwWertRegel WertRegelVon(int nummer);

// File name (in the data folder's "Bilder") of the designer's placeholder of a picture
// variable or the symbol; empty for other numbers.
QString DesignerPlatzhalter(int nummer);
