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

#include <atomic>
#include <memory>
#include <thread>

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS when set, else its usual socket.
QString DBUS_SystemBusAdresse();

// Empty when the bus at `adresse` (a D-Bus address such as "unix:path=/run/dbus/x") answered
// within warteMs, or when it cannot be checked here (only Unix sockets are); else the German
// reason ("der D-Bus antwortet nicht", "D-Bus nicht erreichbar: ..."). `wecker`: a file
// descriptor (-1: none) whose readability ends the wait early, with a reason.
QString DBUS_PruefeBus(const QString& adresse, int warteMs, int wecker = -1);

// A relay between a connection this process makes (Qt's) and the bus at `busAdresse`, so that
// whatever the bus does, the connection can be cut from here: Qt's connect, and every call on
// the connection, waits on a socket only the relay feeds, and a cut ends them all at once (the
// connection then reads as closed). The relay listens on an abstract Unix socket of its own,
// takes one connection, and only from this process; the bytes go through unchanged (file
// descriptors sent along with a message are dropped: the agent's calls carry none).
//
// A bus that has not answered the connection's first call (the "Hello" after the
// authentication) within `einrichtungMs` is cut, as is everything when `wecker` (a file
// descriptor, -1: none) becomes readable, when either side closes, or at Schneide.
//
// Threading: a thread of its own; construction, Schneide and destruction from any one thread.
class TDBusRelais
{
public:
    TDBusRelais(const QString& busAdresse, int einrichtungMs, int wecker);
    ~TDBusRelais();
    TDBusRelais(const TDBusRelais&) = delete;
    TDBusRelais& operator=(const TDBusRelais&) = delete;

    // Empty when the relay listens; else the German reason.
    QString Fehler() const { return m_Fehler; }
    // The address to connect to instead of the bus ("unix:abstract=...").
    QString Adresse() const { return m_Adresse; }
    // Cuts both sides (any thread); the connection reads as closed.
    void Schneide();
    // Whether the relay has ended (cut, or a side closed).
    bool Beendet() const { return m_Beendet; }
    // Once it has ended: why, in German.
    QString Grund() const { return m_Beendet ? m_Grund : QString(); }

private:
    void Lauf(QString busAdresse, int einrichtungMs);

    QString m_Fehler;
    QString m_Grund; // written by the relay's thread before m_Beendet
    QString m_Adresse;
    int m_Hoerer = -1;
    int m_Stopp = -1; // eventfd: readable when cut
    int m_Wecker = -1;
    std::atomic<bool> m_Beendet{false};
    std::thread m_Thread;
};

// Whether `adresse` names a Unix socket the relay can reach.
bool DBUS_RelaisMoeglich(const QString& adresse);
