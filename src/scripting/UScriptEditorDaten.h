// What the script editor works on, without windows: the event scripts of one add-on
// ("AddOn.lws.xml" with one element per script event), the template of an event without a
// script, the compile error's position text, the completion entries and object words taken
// from the script API catalogue, and the race-screen designs offered for the test window.
//
// No state; window thread (the editor) and tests.
#pragma once

#include "scripting/UScriptKatalog.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One script event of the editor's tree.
struct TEventMessage
{
    QString Name;  // the event's name (the element name in "AddOn.lws.xml")
    QString Hilfe; // the parameter help of the event
    int Nummer = 0;
    int Index = 0; // position in the event table, 1 to 19
    int Bild = -1; // 3 with a script, -1 without
    std::optional<QStringList> Zeilen;

    bool HatScript() const { return Bild != -1; }
};

// The 19 events in table order with their scripts from `datei`. A missing file gives every
// event without a script. A file that cannot be read or parsed gives false with the reason in
// `fehler` (the events are then listed without scripts).
bool LadeEventMessages(const QString& datei, std::vector<TEventMessage>& events, QString* fehler);

// The editor's text for an event without a script; it compiles as it stands.
QStringList EventVorlage(const TEventMessage& event);

// Takes the editor's text over into the event: an empty text drops its script.
void UebernimmEventText(TEventMessage& event, const QString& text);

// Writes every event with a script (trailing blanks and line ends removed) under the root
// "AddOnClasses" into `datei`, then deletes every "*.ilc" of its folder so the runtime
// compiles the scripts anew. False with a German message when the file cannot be written
// (no cache file is deleted then).
bool SpeichereEventMessages(const QString& datei, const std::vector<TEventMessage>& events,
                            QString* fehler);

// unit + " Line: " + line + "/" + " Column: " + column, from the engine's "line:column".
QString KompilierFehlerPosition(const QString& unit, const QString& position);

// One completion entry: the list's display text (with the mark-up "\color{..}", "\column{}",
// "\style{+B}" / "\style{-B}") and the text inserted.
struct TKomplettierung
{
    QString Anzeige;
    QString Einfuegen;
    QString Wort; // upper-cased declaration name for the object words; empty for members
};

// The entry of one catalogue line; nullopt for a line that is neither a member line of a
// script object nor a declaration.
std::optional<TKomplettierung> KatalogZeileZuKomplettierung(const QString& zeile);
// "LAPWERK", "CSERIE", "LWSCREEN", "LWCOMPORT", then the upper-cased declaration names.
QStringList ScriptObjektWoerter(const TScriptKatalog& katalog);

// The display text without its mark-up (what the completion list shows).
QString KomplettierungOhneMarkup(const QString& anzeige);

// A race-screen design for the test window.
struct TRennScreenWahl
{
    QString Name;    // the design folder's name
    QString RelPfad; // its path below the race-screen folder
};
// Every design (folder holding "Vorschau.jpg") below `ordner`, depth first in folder order,
// leaving out "ConvertRBS" and "Lw Defaults" (any case). Relative paths are computed against
// `basis`.
std::vector<TRennScreenWahl> FindeRennbildschirme(const QString& ordner, const QString& basis);
