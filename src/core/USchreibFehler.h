// A file the program could not write (a full disk, a folder without write access) is told to
// the user once per file and session: the settings and the system log are written often, and
// the later failures of the same file add nothing but boxes.
//
// Threading: any thread. On the window thread the warning is shown at once; from another thread
// it is handed to the window thread without waiting, so a reader or kernel thread never blocks
// on a box.
#pragma once

#include <QString>

// Warns "Die Datei ... konnte nicht geschrieben werden" with the reason, the first time for
// that file. Returns true when this call raised the warning.
bool MeldeSchreibFehlerEinmal(const QString& datei, const QString& grund);

// Tests: forget which files were told.
void VergesseSchreibFehler();
