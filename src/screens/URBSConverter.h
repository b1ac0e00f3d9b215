// The race-screen converter: a copy of a design folder for another pixel size.
//
// A design is drawn in the size of its "dim" element. The converter copies the folder's plain
// files and rescales every position, size and font height in "Rennen.xml", "Startampel.xml"
// and (for monitor conversions) "SiegerEinfachesRennen.xml", and stretches the BMP and JPEG
// pictures ("Vorschau.jpg" and "Ampel..." pictures keep their size, PNG and GIF are copied as
// they are). Two uses:
//
//   KonvertiereManuell      the dialog's conversion into "RennBildschirm/Anwender/<name>" (or
//                           "RennBildschirm/<name>" without an "Anwender" folder)
//   KonvertiereFuerMonitor  a design shown on a monitor it was not made for goes to the cache
//                           "RennBildschirm/ConvertRBS/<monitor>/<design>", reused while it
//                           has the wanted size
//
// Names come from the session and the user, and the converter deletes files in its target:
// a design name must stay below "RennBildschirm" (no "..", not absolute) and a target name is
// one folder name. A "dim" whose size is 0 or less aborts, since every value is divided by it.
//
// Messages go through core/Meldungen.h. Threading: window thread (file work, message boxes).
#pragma once

#include <QString>

struct tRennBildschirm;
namespace pugi {
class xml_node;
}

// What a window with border and title bar takes from the monitor around its client area:
// the sizing frame's width (left and right each) and height, and the caption's height.
struct TFensterRahmenMasse
{
    int RahmenBreite = 4;
    int RahmenHoehe = 4;
    int TitelHoehe = 23;
};

// The new font height: fh scaled like a vertical value, then by the step factor of the old
// height (97 below 33, 96 up to 65, 95 up to 99, 94 from 100), then by the file's font factor
// in percent (100 when it is 0). Integer division truncated toward zero at each step.
qint64 SkaliereFontHoehe(qint64 fh, qint64 zielHoehe, qint64 quellHoehe, qint64 fontFaktor);

// True when the design name stays inside "RennBildschirm": not empty, not absolute, no ".."
// part ("\" counts as "/").
bool IstGueltigerDesignName(const QString& name);
// True when the name is one folder name (no separator, not "." or "..", not blank).
bool IstGueltigerOrdnerName(const QString& name);

// "<data folder>RennBildschirm".
QString RennBildschirmBasis();
// The cache folder of a design for a monitor: RennBildschirmBasis() + "/ConvertRBS/<n>/<design>".
QString KonvertierungsOrdner(int monitor, const QString& design);
// Deletes the cached conversions of the design for the monitors 0 to 8 (after the design was
// changed). A refused design name deletes nothing.
void LoescheKonvertierungen(const QString& design);

class TRBSConverter
{
public:
    // ---- state -----------------------------------------------------------------------
    QString Design; // source folder relative to "RennBildschirm"
    int QuellBreite = 0;
    int QuellHoehe = 0;
    int ZielBreite = 800;
    int ZielHoehe = 800;
    int FontProzent = 100; // remembered by the dialog, not used by the font rule
    int DateiQuellBreite = 0;
    int DateiQuellHoehe = 0;
    QString DateiFontFaktor = QStringLiteral("100");
    bool Abbruch = false;
    // A stretched picture could not be written (told once; the rest is still converted).
    bool BildNichtGeschrieben = false;
    int Tiefe = 2; // 2 race-screen files, 3 start-light files

    // Reads the source design's dim into QuellBreite / QuellHoehe; messages on failure. False
    // when the size could not be read.
    bool LadeQuellDesign();
    // The font percent the dialog suggests for a height text: height × 100 div source height,
    // when the text is an integer above 100 and the source height is known; else -1.
    int FontVorschlag(const QString& hoeheText) const;

    // The element rule: a dim takes the target size (its old size and font factor become the
    // file's values), then every position, size and font attribute is rescaled.
    void WendeRegelAn(pugi::xml_node element);
    // Converts one XML file in place at the current depth. A missing or unreadable file, or a
    // dim without a valid size, sets the abort flag and leaves the file as it was.
    bool KonvertiereDatei(const QString& datei);
    // Stretch the pictures of the folder by the file's size ratio.
    void KonvertiereBMPs(const QString& ordner);
    void KonvertiereJPGs(const QString& ordner);

    // The dialog's conversion of Design into the folder zielName (see above); asks before
    // emptying an existing folder. True when the design was converted.
    bool KonvertiereManuell(const QString& zielName);
    // The conversion of r.Name for monitor n, with the height deduction; rewrites r.Name and
    // r.StartampelDatei to the cache folder. The record stays unchanged when the name is
    // refused, the size is not positive or the folder cannot be made. True when the cache
    // holds a design of the wanted size.
    bool KonvertiereFuerMonitor(int monitor, int abzug, tRennBildschirm& r,
                                const TFensterRahmenMasse& rahmen = {});

private:
    // Copies the plain files of quelle into ziel (replacing what is there), without the
    // designer's ".backup" and ".tmp" copies; false with a
    // message when one could not be copied.
    static bool KopiereDateien(const QString& quelle, const QString& ziel);
    // Converts the files of a copied design; false when it aborted.
    bool KonvertiereOrdner(const QString& ordner, bool mitSieger);
    void StreckeBilder(const QString& ordner, const char* maske, const char* format,
                       bool ampelUndVorschauAuslassen);
};
