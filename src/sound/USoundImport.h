// Takes a sound file the user chose into the data folder's "Sounds" folder once it passed the
// sound gate (USoundPruefung.h): copied there under its own name (replacing a file of that
// name), then renamed to a name without umlauts or sharp s, because sound names are stored in
// documents that other tools read as plain keys.
//
// Window thread (file work for the audio editors).
#pragma once

#include <QString>

struct TSoundImport
{
    bool Ok = false;
    QString Name;   // the file name inside "Sounds" (set when Ok)
    QString Fehler; // German message when not Ok
};

// quelle: the chosen file. A file that already lies in "Sounds" (by any spelling of its path)
// is not copied onto itself.
TSoundImport ImportiereSound(const QString& quelle);
