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
                    .arg(m_Ordner.filePath(QStringLiteral("bus")))
                    .toUtf8());
        f.close();
        // Started through popen (posix_spawn) rather than QProcess: ThreadSanitizer cannot
        // follow the clone() with which Qt starts processes. --fork leaves the daemon running
        // after it printed its address and pid.
        const QByteArray befehl = QStringLiteral("'%1' --config-file='%2' --fork --print-address=1 "
                                                 "--print-pid=1")
                                      .arg(programm, konfig)
                                      .toLocal8Bit();
        FILE* aus = popen(befehl.constData(), "r");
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

// A bus that takes every connection and never says a word (a hung daemon, a wrong socket):
// the connections stay open until Schliesse or the end of the object.
class TStummerBus
{
public:
    TStummerBus()
    {
        const QByteArray pfad = QFile::encodeName(m_Ordner.filePath(QStringLiteral("stumm")));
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
        m_Thread = std::thread([this] { Nimm(); });
    }
    ~TStummerBus()
    {
        Schliesse();
        if (m_Thread.joinable())
            m_Thread.join();
        for (int fd : {m_Hoerer, m_Wecker[0], m_Wecker[1]})
            if (fd >= 0)
                ::close(fd);
    }
    TStummerBus(const TStummerBus&) = delete;
    TStummerBus& operator=(const TStummerBus&) = delete;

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

    QTemporaryDir m_Ordner;
    int m_Hoerer = -1;
    int m_Wecker[2] = {-1, -1};
    std::atomic<int> m_Verbindungen{0};
    std::thread m_Thread;
};

// A device path as BlueZ gives it.
inline QDBusObjectPath BlueZGeraet(const QString& adresse12)
{
    QString mitStrich;
    for (int i = 0; i < adresse12.size(); i += 2)
        mitStrich += (i ? QStringLiteral("_") : QString()) + adresse12.mid(i, 2);
    return QDBusObjectPath(QStringLiteral("/org/bluez/hci0/dev_") + mitStrich);
}
