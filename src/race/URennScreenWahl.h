// Which race-screen design the race window shows, and where its file is.
//
// The session keeps a design per race kind and monitor (tsessionScreenAuswahl, folder names
// relative to the data folder's "RennBildschirm"). The race window takes the entry of the race
// kind for the main monitor and falls back to the race's entry; with none configured it
// reports so and uses the shipped default design. A design folder without "Rennen.xml" is
// replaced by the default design's file. File names are looked up without regard to letter
// case, and "\" in stored names stands for "/".
//
// Choosing the design for a monitor, with rescaling, is the race helper's (URennHelper).
//
// Threading: window thread (reads the session settings and the screens).
#pragma once

#include "core/ULkData.h"

#include <QString>

// The default design, relative to "RennBildschirm".
inline const QString RennBildschirmStandard =
    QStringLiteral("Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600");
// The message when no design is configured for the main monitor.
inline const QString KeinRennBildschirmText =
    QStringLiteral("Kein Rennbildschirm angegeben - Hauptmonitor !");

// The session's design choice of a race kind (0 training, 1 qualifying, else race).
const tsessionScreenAuswahl& ScreenAuswahlFuer(const tSession& s, int modus);

// The file below `datenPfad` + "RennBildschirm/" + `name` (letter case ignored, "\" as "/"),
// that is: "<name>/Rennen.xml" when it exists, else the default design's "Rennen.xml" (the
// plain path when that is missing too). `standard` tells whether the default was taken.
QString RennBildschirmDatei(const QString& datenPfad, const QString& name,
                            bool* standard = nullptr);

// Whether a design or category name from the session or the settings may be looked up below
// "RennBildschirm": not empty, not absolute (no leading separator, no drive letter) and no
// ".." component, so a stored name never reaches a file outside that folder.
bool RBSNameErlaubt(const QString& name);

// The existing path below `basis` whose components match `relativ` without regard to letter
// case ("\" and "/" both separate); empty when some component does not exist or `relativ` is
// not an allowed name (RBSNameErlaubt).
QString FindePfadOhneGrossKlein(const QString& basis, const QString& relativ);

// The slot holding the session's fastest lap: the smallest positive SchnellsteRunde among the
// slots 1..CountOfSlots with Runde > 0 (the first on a tie); 0 when no slot has one.
int SchnellsteRundeSlot(const tTimerWerte& timer);
