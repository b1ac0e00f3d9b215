// The script API catalogue: every line scripts may call or look up, with its category code.
// Codes 1 to 3 are the race module's declarations ("lwEvents", "lwRealTime", "lwKonfig"),
// 4 to 7 the general module's ("lwOther", "lwIO", "lwScreen", "lwVariables"); 100 to 103 are
// help lines for the members of the script objects `Lapwerk`, `CSerie`, `LwComPort` and
// `LwScreen` (the editor shows them; no module registers them).
//
// The lines are data shipped beside the program ("LapwerkScriptKatalog.txt"). The main window
// fills the program-wide catalogue once at start (InitScriptKatalog); the script modules of
// every host read it when they are attached.
//
// Threading: InitScriptKatalog, SetzeScriptKatalog and FreigebeScriptKatalog on the window
// thread; ScriptKatalog() on any thread. A list handed out is never changed again, so readers
// keep using theirs while a new one is set.
#pragma once

#include <QString>

#include <memory>
#include <vector>

struct TScriptKatalogEintrag
{
    QString Zeile; // as it stands in the file, spacing included
    int Code = 0;
};
using TScriptKatalog = std::vector<TScriptKatalogEintrag>;

inline constexpr const char* ScriptKatalogDateiName = "LapwerkScriptKatalog.txt";

// Reads a catalogue file in the order of its lines. Every declaration line (codes 1 to 7, and
// "procedure"/"function" lines of codes 101 and 102) must parse as the script engine reads
// declarations, every help line must read "Object.Name:Type\RO" (or "\RW", "\WO"). False with
// a German message naming the file and the line at the first line that does not fit; `ziel`
// is left unchanged then.
bool LeseScriptKatalog(const QString& datei, TScriptKatalog& ziel, QString* fehler);

// Sort key of a line: a declaration without its keyword, any other line whole.
QString ScriptKatalogSchluessel(const QString& zeile);
// -1, 0 or 1 by the keys of entries a and b, character code by character code (upper case
// before lower case); 0 when either index is -1.
int ScriptKatalogCompare(const TScriptKatalog& liste, int a, int b);
// Sorts by ScriptKatalogCompare; equal keys (the lines standing twice) stay in the list.
void SortiereScriptKatalog(TScriptKatalog& liste);

// Reads "LapwerkScriptKatalog.txt" from the program folder, sorts it and makes it the
// program's catalogue (a second call reads it afresh; nothing is added twice). False with a
// German message when the file is missing or a line does not fit; the catalogue is then empty.
bool InitScriptKatalog(QString* fehler);
// The program's catalogue, sorted; an empty list before InitScriptKatalog.
std::shared_ptr<const TScriptKatalog> ScriptKatalog();
// Replaces the program's catalogue (tests, InitScriptKatalog); nullptr empties it.
void SetzeScriptKatalog(std::shared_ptr<const TScriptKatalog> katalog);
void FreigebeScriptKatalog();
