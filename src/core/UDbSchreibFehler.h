// The database's reason for a failed write as the user reads it. Any thread.
#pragma once

#include <QString>

// The SQLite driver closes the text of every failed statement with the words of a failed read
// ("Unable to fetch row", in German "Der Datensatz konnte nicht abgeholt werden"); for a failed
// write those words are removed, in either language.
QString SchreibFehlerText(QString grund);
