// The race-screen file ("Rennen.xml", overlays, sub-screens, print templates) as a model:
// what the reader takes out of a file and what the writer puts back.
//
// A file is read into a TRennBildschirmXml: the "base" values (TRbBasis), the elements of
// "texte", "grafik" and "variablen" in file order (TRbElement), the data grids and the
// sub-screens. The screen objects are made from the elements; each keeps its TRbElement
// (its section, element name and position in the section, the designer's marks and the values
// the writer needs), so that SaveChangedXML can put changed elements back into the file while
// leaving everything else in it as it was.
//
// Messages: read failures are shown through the message interface (Meldungen.h) with the
// texts the program has always used; they are also kept in TRennBildschirmXml::Meldungen.
// Threading: reading and writing run on the window thread (they may show message boxes).
#pragma once

#include "core/ULkFarbe.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

// Track kinds a screen is loaded for.
inline constexpr int RbBahnAnalog = 0;
inline constexpr int RbBahnDigital = 1;
inline constexpr int RbBahnAlle = 3; // designer, print templates

// "FFFFFFFF": no colour where a transparent colour is meant.
inline constexpr TColor RbKeineFarbe = -1;

// Font style bits of "fs".
inline constexpr int RbFettBit = 1;
inline constexpr int RbKursivBit = 2;
inline constexpr int RbUnterstrichenBit = 4;
inline constexpr int RbDurchgestrichenBit = 8;

// Alignment of a variable's text ("fa").
enum TRbAusrichtung : int { raLinks = 0, raRechts = 1, raZentriert = 2 };

enum class TRbSektion { Texte, Grafik, Variablen };

// What kind of screen object an element becomes.
enum class TRbArt {
    Text,       // "text" in "texte"
    Grafik,     // "linie", "rechteck", "roundrechteck", "box", "roundbox", "bitmap"
    Variable,   // a text variable of the catalogue
    Balken,     // "progressbar", "tankbar"
    Bild,       // a picture variable of the catalogue
    Symbol,     // "symbole_einaus"
    WebBrowser, // "webbrowser"
};

// Shapes of "grafik" elements (TGrafik).
enum TRbForm : int {
    rfLinie = 0,
    rfRechteck = 1,
    rfRoundRechteck = 2,
    rfBox = 3,
    rfBitmap = 4,
    rfRoundBox = 5,
};

// Kinds of bars (TGrafBar).
enum TRbBalkenArt : int {
    rbaVariable = 0,
    rbaTank = 1,
    rbaStrafe = 2,
    rbaRennzeit = 3,
    rbaStrafe2 = 4,
    rbaKeine = 5,
};

// One element of "texte", "grafik" or "variablen". Fields that an element kind does not use
// keep their defaults. Positions and sizes are design pixels; colours are TColor values.
struct TRbElement
{
    TRbArt Art = TRbArt::Variable;
    TRbSektion Sektion = TRbSektion::Variablen;
    QString ElementName; // the element's name in the file ("position", "linie", ...)

    // Where the element lies in the file: the position of its section among the root's
    // children and its own position among the section's children (comments and "defaults"
    // count, blank text does not). -1: not in the file (a new element).
    int SektionPosition = -1;
    int SektionIndex = -1;

    // Designer marks read by the writer.
    bool Ausgewaehlt = false;
    bool Geaendert = false;
    bool Geloescht = false;
    bool Neu = false;

    // Box. Texts and variables take their size from what they draw; the stored size is a
    // start value. Lines may have a negative width or height.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    QString Typ; // "typ" as read (track filter; the bar kind of "progressbar")
    int Nr = 0;  // element number: position or slot, negative numbers by rule
    int Sort = 0;

    // Colours: "fc" / "c", with the lane-colour words; "fcn"; "fdc" / "dc".
    TColor Farbe = 0;
    bool SlotFarbe = false;   // "slotcolor"
    bool SlotFarbeBg = false; // "slotcolorbg"
    TColor Farbe2 = 0;
    TColor DefaultFarbe = 0;

    // Font of texts and variables.
    int FontHoehe = 15;
    QString FontName = QStringLiteral("Arial");
    int FontStil = RbFettBit; // RbFettBit | RbKursivBit | ...
    int Ausrichtung = raLinks;

    // "text" of a fixed text; the element text (sample text) of a variable; the element text
    // of other elements as it stands.
    QString Text;

    // Variables.
    int Nummer = -1; // catalogue number of a text or picture variable
    int Nks = 0;
    int Mst = 1;
    int Len = 0;
    int Go = 0;
    QString Prefix;
    QString Post;
    QString Option;
    QString AddonVariablenName; // "addonvariablename"

    // Graphics.
    int Form = rfLinie;
    int StiftBreite = 1;                    // "w"
    int E = 1;                              // "e": 1 one line, else a second parallel line
    bool NichtMaske = false;                // "m" = "x"
    QString Datei;                          // "file" of "bitmap" as written in the file
    TColor TransparentFarbe = RbKeineFarbe; // "tc" of "bitmap"

    // Bars.
    int BalkenArt = rbaKeine;
    bool Horizontal = true; // "tbtyp" other than "v"
    TColor Lc = 0;
    TColor Nc = 0;
    TColor Tc = 0;
    TColor Opt1c = 0;

    // On/off symbols.
    QString SymbolName; // "symbolname" as written in the file
    int AudioIdEin = 0;
    int AudioIdAus = 0;
    TColor TransColor = 0; // "transcolor" (an integer)
    QString SymbolAddonName;

    // Web browser.
    QString HttpLink;
    int HideScrollbars = 0;
    int ScrollX = 0;
    int ScrollY = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// One column (entry) of a data grid; entry 1 is the frame.
struct TRbDatagridEintrag
{
    int Breite = 100; // "len"
    QString Variable; // empty for the frame element
    QString Caption;  // element text
    int Mst = 1;
};

inline constexpr int RbMaxDatagridEintraege = 20;

// Elements of "variablen" named "datagrid" with the same "nr" form one grid.
struct TRbDatagrid
{
    int Nr = 1;   // slot whose laps the grid lists
    QRect Rahmen; // from "x1", "y1" to "x2", "y2"
    int BtnX = 0;
    int BtnY = 0;
    std::vector<TRbDatagridEintrag> Eintraege; // at most RbMaxDatagridEintraege
};

// A "load" element of "subscreen".
struct TRbSubScreen
{
    QString Name;     // file, relative to the XML's folder
    int Interval = 0; // tenths of a second
    QString Mode;     // "training", "quali", "rennen" or empty
    int X = 0;
    int Y = 0;
};

// The "base" values. Elements "dim" and "framepos" may both appear; the last one read wins.
struct TRbBasis
{
    bool Framepos = false; // the last size element was "framepos"
    int DesignBreite = 0;  // "xmax" / "w"
    int DesignHoehe = 0;   // "ymax" / "h"
    int PanelLeft = 0;     // "framepos" x, y outside designer mode; else 0
    int PanelTop = 0;
    int FrameX = 0; // "framepos" x, y as read (written back)
    int FrameY = 0;
    bool HatHintergrundfarbe = false; // "bcolor" not empty
    TColor Hintergrundfarbe = 0;
    QString Hintergrundbild;                        // "bimage" as written
    QString FontSizeFaktor = QStringLiteral("100"); // text, written back
    int Slots = 4;
    int FahrerPosFixWert = -1; // the number as read, -1 when missing (written back)
    int FahrerPosFix = -1;     // 0 positions, 1 slot numbers, -1 keep the screen selection's
    bool SortTraining = false;
    int OhneRahmen = 0;

    // Start values of the font attributes ("defaults" in "base"), as texts.
    QString DefFh = QStringLiteral("15");
    QString DefFc = QStringLiteral("0");
    QString DefFt = QStringLiteral("Arial");
    QString DefFs = QStringLiteral("b");
    QString DefFa = QStringLiteral("left");
};

struct TRbLadeOptionen
{
    int BahnArt = RbBahnAlle; // RbBahnAnalog, RbBahnDigital or RbBahnAlle
    bool DesignerModus = false;
};

// Places and sizes of a screen and its elements lie within this many pixels either way; the
// reader takes a number beyond as this (the screen's size as at most this, never below 0).
inline constexpr int RbMaxMass = 8192;
// A variable's decimal places and its width in characters are taken as at most these: its
// text is made that long.
inline constexpr int RbMaxNks = 10;
inline constexpr int RbMaxLen = 1000;

// A race-screen file as read.
struct TRennBildschirmXml
{
    QString Datei;
    bool Spurwechsel = false; // the file name ends in "EINFACHESRENNENSPURWECHSEL.XML"
    bool Gefunden = false;    // the file existed
    TRbBasis Basis;
    std::vector<TRbElement> Elemente; // texts, graphics and variables in file order
    std::vector<TRbDatagrid> Datagrids;
    std::vector<TRbSubScreen> SubScreens;
    QStringList Meldungen; // the messages shown while reading
};

// Reads a race-screen file (the reader of TLwScreen.LoadScreenXML). A missing file leaves the
// model empty without a message. A file that cannot be parsed shows a message naming the file
// and what is wrong in it (with line and column); a failure inside one child of "variablen"
// shows its message and reading goes on with the next child; any other failure (a required
// attribute missing) shows its message and the rest of the file is skipped, keeping what was
// read so far. Every message names the file.
// Returns false when the file was missing, unreadable or cut short.
bool LeseRennBildschirmXml(const QString& datei, const TRbLadeOptionen& optionen,
                           TRennBildschirmXml& ziel);

// Writes the changed, new and deleted elements and the "base" values back into the file
// (TLwScreen.SaveChangedXML). `elemente` are the screen's elements in list order; their
// positions are brought up to date, the new and changed marks cleared, and deleted elements
// get SektionIndex -1. Nodes, attributes and text that did not change keep their bytes.
// False (and `fehler`) when the file cannot be read, parsed or written; the file is then
// left as it was.
bool SpeichereGeaenderteRennBildschirmXml(const QString& datei, const TRbBasis& basis,
                                          const std::vector<TRbElement*>& elemente,
                                          bool designerModus, QString* fehler = nullptr);

// ---- value conventions, shared with the designer and the converter -----------------------

// Hexadecimal colour: digits of either case, an optional trailing "H" dropped; any other
// character (or an empty text) gives 0. "FFFFFFFF" gives RbKeineFarbe.
TColor RbLeseFarbe(const QString& text);
// Eight upper-case hexadecimal digits.
QString RbFarbeText(TColor farbe);
// Decimal digits with an optional minus sign; false for anything else.
bool RbLeseInt(const QString& text, int& wert);
// Style letters "b", "i", "u", "s" in any order to RbFettBit... and back ("b", "i", "u", "s"
// in this order).
int RbLeseFontStil(const QString& text);
QString RbFontStilText(int stil);
// "left", "right", "center" (anything else: left) and back.
int RbLeseAusrichtung(const QString& text);
QString RbAusrichtungText(int ausrichtung);
// Whether an element with this "typ" is created for the track kind.
bool RbTypPasst(const QString& typ, int bahnArt);
// A file named in a screen, relative to `ordner` (absolute names are taken as they are; "\"
// counts as "/"), found without regard to the case of its name. Empty when there is none.
QString RbFindeDatei(const QString& ordner, const QString& name);
// A new element (marked new and changed) of that element name with the values the reader
// gives when its attributes are missing, so that what the designer adds reads back as it was
// made. False for a name that is no element of "texte", "grafik" or "variablen".
bool RbNeuesElement(const QString& elementName, TRbElement& e);
