// What the program keeps of the running session when it closes: the current race session and
// the favourite cars. A store that refuses the write (a full disk, a locked database) is named
// to the user in German with the database's reason; its row keeps the last copy that was
// written, since a refused write is rolled back whole.
//
// Threading: main thread, with the master connection (as the stores it writes).
#pragma once

#include <QString>
#include <QStringList>

// Writes both stores through the master connection. Returns one German line per store that
// could not be written, after telling the user in one box; empty when both were written.
QStringList SpeichereBeimBeenden();
