// Whether a D-Bus answers, asked with a time limit before Qt connects to it. Qt's connect (the
// registration with the bus, "Hello") waits without end on a bus that accepts the connection
// and never answers, and holds Qt's D-Bus machinery meanwhile, so that neither the caller's
// thread nor the program could end. The check opens a connection of its own, authenticates
// the way libdbus does (EXTERNAL, by user id) and says Hello; any answer, a refusal or a
// closed connection included, shows the bus is not silent.
//
// Threading: any thread, no event loop; the call blocks up to its time limit or until the
// wake-up descriptor becomes readable.
#pragma once

#include <QString>

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS when set, else its usual socket.
QString DBUS_SystemBusAdresse();

// Empty when the bus at `adresse` (a D-Bus address such as "unix:path=/run/dbus/x") answered
// within warteMs, or when it cannot be checked here (only Unix sockets are); else the German
// reason ("der D-Bus antwortet nicht", "D-Bus nicht erreichbar: ..."). `wecker`: a file
// descriptor (-1: none) whose readability ends the wait early, with a reason.
QString DBUS_PruefeBus(const QString& adresse, int warteMs, int wecker = -1);
