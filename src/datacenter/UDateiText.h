// A text file (an XML design, a package's variables, "Info.txt") read for editing and written
// back in the encoding it declares: Latin-1 when its XML declaration names Latin-1 (or its
// Windows superset), otherwise as it was read (UTF-8, with its byte order mark if it had one;
// a file without declaration that is no valid UTF-8 counts as Latin-1).
//
// Writing replaces the file only once the whole text is written (SchreibeDateiSicher), so a
// failed write leaves the old file intact.
//
// Pure file work; any thread.
#pragma once

#include <QString>

struct TDateiText
{
    QString Text;
    bool Latin1 = false; // read as Latin-1
    bool Bom = false;    // UTF-8 with a byte order mark
};

// False with a German reason in fehler when the file cannot be read.
bool LeseDateiText(const QString& datei, TDateiText& text, QString& fehler);
// Writes text.Text in the encoding its declaration names (none: as it was read).
bool SchreibeDateiText(const QString& datei, const TDateiText& text, QString& fehler);
