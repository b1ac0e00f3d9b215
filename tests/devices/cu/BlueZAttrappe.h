// Test helpers for the pairing agent: a private D-Bus daemon of the test's own (a session-type
// bus in a temporary folder, so no system bus is needed), a stand-in for BlueZ on it that
// owns "org.bluez", serves org.bluez.AgentManager1 at /org/bluez and calls the registered
// agent's methods as bluetoothd does, and a "bus" that takes connections and never answers.
//
// The stand-in's object lives on a thread of its own, so a test may wait on the agent (or
// call it) from the main thread while the stand-in answers the agent's registration.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TPrivaterBus
{
public:
    TPrivaterBus()
    {
        const QString programm = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (programm.isEmpty() || !m_Ordner.isValid()) {
            Fehler = QStringLiteral("dbus-daemon fehlt (scripts/install-deps.sh)");
            return;
        }
        const QString konfig = m_Ordner.filePath(QStringLiteral("bus.conf"));
        QFile f(konfig);
        if (!f.open(QIODevice::WriteOnly)) {
            Fehler = QStringLiteral("bus.conf nicht schreibbar");
            return;
        }
        f.write(QStringLiteral(
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                    "<allow receive_sender=\"*\"/>"
                    "<allow own=\"*\"/></policy></busconfig>\n")
                    .arg(SocketPfad())
                    .toUtf8());
        f.close();
        // Started through popen (posix_spawn) rather than QProcess: ThreadSanitizer cannot
        // follow the clone() with which Qt starts processes. --fork leaves the daemon running
        // after it printed its address and pid.
        m_Befehl = QStringLiteral("'%1' --config-file='%2' --fork --print-address=1 "
                                  "--print-pid=1")
                       .arg(programm, konfig)
                       .toLocal8Bit();
        Starte();
    }
    // Starts the daemon (again, after Beende) on the same socket: a bus that comes back.
    void Starte()
    {
        Adresse.clear();
        FILE* aus = popen(m_Befehl.constData(), "r");
        if (!aus) {
            Fehler = QStringLiteral("dbus-daemon startet nicht");
            return;
        }
        char zeile[512];
        if (fgets(zeile, sizeof zeile, aus))
            Adresse = QString::fromLocal8Bit(zeile).trimmed();
        if (fgets(zeile, sizeof zeile, aus))
            m_Pid = QByteArray(zeile).trimmed().toInt();
        pclose(aus);
        if (Adresse.isEmpty() || m_Pid <= 0)
            Fehler = QStringLiteral("dbus-daemon nennt keine Adresse");
    }
    // The bus's socket file.
    QString SocketPfad() const { return m_Ordner.filePath(QStringLiteral("bus")); }
    ~TPrivaterBus()
    {
        for (const QString& name : m_Namen)
            QDBusConnection::disconnectFromBus(name);
        Beende();
    }
    // Kills the daemon (no goodbyes on the bus): every connection to it breaks.
    void Beende()
    {
        if (m_Pid > 0)
            kill(m_Pid, SIGKILL);
        m_Pid = 0;
    }
    TPrivaterBus(const TPrivaterBus&) = delete;
    TPrivaterBus& operator=(const TPrivaterBus&) = delete;

    // A new connection to the bus under a name of its own (closed with the bus).
    QDBusConnection Verbinde(const QString& wofuer)
    {
        static std::atomic<int> nummer{0};
        const QString name = wofuer + QString::number(++nummer);
        {
            std::lock_guard lock(m_NamenSperre);
            m_Namen << name;
        }
        return QDBusConnection::connectToBus(Adresse, name);
    }

    QString Adresse;
    QString Fehler; // empty when the bus runs

private:
    QTemporaryDir m_Ordner;
    QByteArray m_Befehl;
    pid_t m_Pid = 0;
    std::mutex m_NamenSperre;
    QStringList m_Namen;
};

class TBlueZAttrappe final : public QDBusVirtualObject
{
public:
    explicit TBlueZAttrappe(QDBusConnection bus) : m_Bus(std::move(bus))
    {
        m_Thread.start();
        moveToThread(&m_Thread);
        // The manager first, then the name, as bluetoothd serves its objects before it reads
        // the first call: an agent that sees the name come may register at once.
        Laeuft = m_Bus.registerVirtualObject(QStringLiteral("/org/bluez"), this) &&
                 m_Bus.registerService(QStringLiteral("org.bluez"));
    }
    ~TBlueZAttrappe() override
    {
        m_Bus.unregisterService(QStringLiteral("org.bluez"));
        m_Bus.unregisterObject(QStringLiteral("/org/bluez"));
        m_Thread.quit();
        m_Thread.wait();
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.bluez.AgentManager1\"/>");
    }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        const QString pfad = m.arguments().isEmpty()
                                 ? QString()
                                 : m.arguments().first().value<QDBusObjectPath>().path();
        std::lock_guard lock(m_Sperre);
        m_Protokoll << m.member() + QLatin1Char(' ') + pfad;
        if (m.member() == QLatin1String("RegisterAgent")) {
            if (Verweigern) {
                bus.send(m.createErrorReply(QStringLiteral("org.bluez.Error.Failed"),
                                            QStringLiteral("nein")));
                return true;
            }
            ++m_Anmeldungen;
            m_AgentName = m.service();
            m_AgentPfad = pfad;
            m_Faehigkeit = m.arguments().value(1).toString();
        } else if (m.member() == QLatin1String("RequestDefaultAgent")) {
            m_Standard = pfad;
        } else if (m.member() == QLatin1String("UnregisterAgent")) {
            if (pfad != m_AgentPfad) {
                bus.send(m.createErrorReply(QStringLiteral("org.bluez.Error.DoesNotExist"), pfad));
                return true;
            }
            ++m_Abmeldungen;
            m_AgentPfad.clear();
            m_Standard.clear();
            if (HalteAbmeldungen) {
                m_Gehalten << m;
                return true;
            }
        } else {
            return false;
        }
        bus.send(m.createReply());
        return true;
    }

    // Answers the unregistrations held back (HalteAbmeldungen) and holds no more.
    void GibAbmeldungenFrei()
    {
        std::lock_guard lock(m_Sperre);
        HalteAbmeldungen = false;
        for (const QDBusMessage& m : m_Gehalten)
            m_Bus.send(m.createReply());
        m_Gehalten.clear();
    }

    int Anmeldungen() const { return Lies(m_Anmeldungen); }
    // The agent manager's calls as they came ("RegisterAgent /de/lapwerk/BlueZAgent1"), for a
    // failure message.
    QString Protokoll() const { return Lies(m_Protokoll).join(QStringLiteral(", ")); }
    int Abmeldungen() const { return Lies(m_Abmeldungen); }
    QString AgentPfad() const { return Lies(m_AgentPfad); }
    QString Faehigkeit() const { return Lies(m_Faehigkeit); }
    QString StandardAgent() const { return Lies(m_Standard); }

    // Calls a method of the registered agent as BlueZ does and returns the answer (a reply or
    // an error). `von`: another connection to call from (a stranger), else BlueZ's own.
    QDBusMessage Rufe(const QString& methode, const QList<QVariant>& args,
                      const QDBusConnection* von = nullptr) const
    {
        QString name;
        QString pfad;
        {
            std::lock_guard lock(m_Sperre);
            name = m_AgentName;
            pfad = m_AgentPfad;
        }
        QDBusMessage aufruf =
            QDBusMessage::createMethodCall(name, pfad, QStringLiteral("org.bluez.Agent1"), methode);
        aufruf.setArguments(args);
        const QDBusConnection& bus = von ? *von : m_Bus;
        return bus.call(aufruf, QDBus::Block, 30000);
    }

    bool Laeuft = false;
    std::atomic<bool> Verweigern{false};
    // An UnregisterAgent is counted at once and answered only by GibAbmeldungenFrei.
    std::atomic<bool> HalteAbmeldungen{false};

private:
    template <typename T> T Lies(const T& wert) const
    {
        std::lock_guard lock(m_Sperre);
        return wert;
    }

    QDBusConnection m_Bus;
    QThread m_Thread;
    mutable std::mutex m_Sperre;
    int m_Anmeldungen = 0;
    int m_Abmeldungen = 0;
    QString m_AgentName;
    QString m_AgentPfad;
    QString m_Faehigkeit;
    QString m_Standard;
    QStringList m_Protokoll;
    QList<QDBusMessage> m_Gehalten;
};

// A "bus" of the tests: a Unix socket in a folder of its own that a thread of the derived
// class serves until Schliesse. The derived class starts the thread (Starte) once its members
// are there, and its destructor calls Beende, so that the thread has ended before they go.
class TTestBusSocket
{
public:
    TTestBusSocket(const TTestBusSocket&) = delete;
    TTestBusSocket& operator=(const TTestBusSocket&) = delete;

    // Closes every connection it took: a client waiting on it then sees the end.
    void Schliesse()
    {
        if (m_Wecker[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(m_Wecker[1], "x", 1);
        }
    }
    int Verbindungen() const { return m_Verbindungen; }

    QString Adresse;
    bool Laeuft = false;

protected:
    // `name`: the socket's file name.
    explicit TTestBusSocket(const QString& name)
    {
        const QByteArray pfad = QFile::encodeName(m_Ordner.filePath(name));
        Adresse = QStringLiteral("unix:path=") + QFile::decodeName(pfad);
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        if (!m_Ordner.isValid() || std::size_t(pfad.size()) >= sizeof a.sun_path ||
            ::pipe(m_Wecker) != 0)
            return;
        std::memcpy(a.sun_path, pfad.constData(), std::size_t(pfad.size()));
        m_Hoerer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_Hoerer < 0 ||
            ::bind(m_Hoerer, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_Hoerer, 16) != 0)
            return;
        Laeuft = true;
    }
    // `lauf` serves the socket on the thread.
    void Starte(const std::function<void()>& lauf)
    {
        if (Laeuft)
            m_Thread = std::thread(lauf);
    }
    ~TTestBusSocket()
    {
        Beende();
        for (int fd : {m_Hoerer, m_Wecker[0], m_Wecker[1]})
            if (fd >= 0)
                ::close(fd);
    }
    void Beende()
    {
        Schliesse();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    QTemporaryDir m_Ordner;
    int m_Hoerer = -1;
    int m_Wecker[2] = {-1, -1}; // readable m_Wecker[0]: Schliesse
    std::atomic<int> m_Verbindungen{0};

private:
    std::thread m_Thread;
};

// A bus that takes every connection and never says a word (a hung daemon, a wrong socket):
// the connections stay open until Schliesse or the end of the object.
class TStummerBus final : public TTestBusSocket
{
public:
    TStummerBus() : TTestBusSocket(QStringLiteral("stumm")) { Starte([this] { Nimm(); }); }
    ~TStummerBus() { Beende(); }

private:
    void Nimm()
    {
        std::vector<int> offen;
        for (;;) {
            pollfd fds[2] = {{m_Hoerer, POLLIN, 0}, {m_Wecker[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                break;
            if (fds[1].revents)
                break;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(m_Hoerer, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    offen.push_back(fd);
                    ++m_Verbindungen;
                }
            }
        }
        for (int fd : offen)
            ::close(fd);
    }
};

// A bus in front of a real one that falls silent: each connection it takes goes through to
// the real bus, and the bus's side of it passes only its first `Grenze(n)` messages (the
// authentication's lines count as messages too; a negative limit passes all), n counting the
// connections from 0. After that the bus says nothing more on that connection, which stays
// open until Schliesse or the end of the object.
class TVerstummenderBus final : public TTestBusSocket
{
public:
    using tGrenze = std::function<int(int verbindung)>;
    TVerstummenderBus(const QString& echterSocket, tGrenze grenze)
        : TTestBusSocket(QStringLiteral("still")), m_Echt(QFile::encodeName(echterSocket)),
          m_Grenze(std::move(grenze))
    {
        Laeuft = Laeuft && std::size_t(m_Echt.size()) < sizeof(sockaddr_un::sun_path);
        Starte([this] { Vermittle(); });
    }
    ~TVerstummenderBus() { Beende(); }

    // Connections on which the bus has fallen silent and held back something.
    int Verstummt() const { return m_Verstummt; }

private:
    struct TPaar
    {
        int Kunde = -1;
        int Bus = -1;
        int Grenze = -1;
        int Durch = 0;           // messages passed to the client
        bool Begonnen = false;   // the client sent BEGIN: the bus's side is binary
        bool Verstummt = false;
        QByteArray Anfang;       // the client's bytes until BEGIN
        QByteArray VomBus;       // the bus's bytes not yet split into messages
    };

    // The length of the first whole message (a line before BEGIN) in `b`; 0 when incomplete.
    static qsizetype Nachricht(const QByteArray& b, bool binaer)
    {
        if (!binaer) {
            const qsizetype ende = b.indexOf("\r\n");
            return ende < 0 ? 0 : ende + 2;
        }
        if (b.size() < 16)
            return 0;
        const auto u32 = [&b](int ab) {
            quint32 w = 0;
            for (int i = 0; i < 4; ++i) {
                const quint32 byte = quint8(b[ab + i]);
                w |= b[0] == 'l' ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            return qsizetype(w);
        };
        const qsizetype kopf = (16 + u32(12) + 7) / 8 * 8;
        const qsizetype gesamt = kopf + u32(4);
        return b.size() >= gesamt ? gesamt : 0;
    }

    static void SendeGanz(int fd, const char* daten, qsizetype n)
    {
        while (n > 0) {
            const ssize_t w = ::send(fd, daten, std::size_t(n), MSG_NOSIGNAL);
            if (w <= 0 && errno != EINTR)
                return;
            if (w > 0) {
                daten += w;
                n -= w;
            }
        }
    }

    void Vermittle()
    {
        std::vector<TPaar> paare;
        for (;;) {
            std::vector<pollfd> fds = {{m_Wecker[0], POLLIN, 0}, {m_Hoerer, POLLIN, 0}};
            for (const TPaar& p : paare) {
                fds.push_back({p.Kunde, POLLIN, 0});
                fds.push_back({p.Bus, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                break;
            if (fds[0].revents)
                break;
            const std::size_t gepollt = paare.size(); // a pair taken now is polled next time
            if (fds[1].revents & POLLIN) {
                const int kunde = ::accept4(m_Hoerer, nullptr, nullptr, SOCK_CLOEXEC);
                if (kunde >= 0) {
                    TPaar p;
                    p.Kunde = kunde;
                    p.Grenze = m_Grenze ? m_Grenze(m_Verbindungen) : -1;
                    ++m_Verbindungen;
                    p.Bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_un a = {};
                    a.sun_family = AF_UNIX;
                    std::memcpy(a.sun_path, m_Echt.constData(), std::size_t(m_Echt.size()));
                    if (p.Bus < 0 ||
                        ::connect(p.Bus, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                        ::close(kunde);
                        if (p.Bus >= 0)
                            ::close(p.Bus);
                    } else {
                        paare.push_back(p);
                    }
                }
            }
            char puffer[4096];
            for (std::size_t i = 0; i < gepollt; ++i) {
                TPaar& p = paare[i];
                bool kundeZu = false;
                bool busZu = false;
                if (fds[2 + 2 * i].revents) {
                    const ssize_t n = ::recv(p.Kunde, puffer, sizeof puffer, 0);
                    if (n <= 0) {
                        kundeZu = true;
                    } else {
                        if (!p.Begonnen) {
                            p.Anfang.append(puffer, n);
                            p.Begonnen = p.Anfang.contains("BEGIN\r\n");
                        }
                        if (p.Bus >= 0)
                            SendeGanz(p.Bus, puffer, n);
                    }
                }
                if (!kundeZu && fds[3 + 2 * i].revents) {
                    const ssize_t n = ::recv(p.Bus, puffer, sizeof puffer, 0);
                    if (n <= 0) {
                        busZu = true;
                    } else if (!p.Verstummt) {
                        p.VomBus.append(puffer, n);
                        for (qsizetype l; (l = Nachricht(p.VomBus, p.Begonnen)) > 0;) {
                            if (p.Grenze >= 0 && p.Durch >= p.Grenze) {
                                p.Verstummt = true;
                                ++m_Verstummt;
                                break;
                            }
                            SendeGanz(p.Kunde, p.VomBus.constData(), l);
                            p.VomBus.remove(0, l);
                            ++p.Durch;
                        }
                    }
                }
                if (kundeZu || (busZu && !p.Verstummt)) {
                    ::close(p.Kunde);
                    if (p.Bus >= 0)
                        ::close(p.Bus);
                    paare.erase(paare.begin() + std::ptrdiff_t(i));
                    break; // the descriptors moved: poll again
                }
                if (busZu) {
                    // A silent bus holds its client's connection open.
                    ::close(p.Bus);
                    p.Bus = -1; // poll leaves it out
                }
            }
        }
        for (const TPaar& p : paare)
            for (int fd : {p.Kunde, p.Bus})
                if (fd >= 0)
                    ::close(fd);
    }

    QByteArray m_Echt;
    tGrenze m_Grenze;
    std::atomic<int> m_Verstummt{0};
};

// A device path as BlueZ gives it.
inline QDBusObjectPath BlueZGeraet(const QString& adresse12)
{
    QString mitStrich;
    for (int i = 0; i < adresse12.size(); i += 2)
        mitStrich += (i ? QStringLiteral("_") : QString()) + adresse12.mid(i, 2);
    return QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_") + mitStrich);
}
