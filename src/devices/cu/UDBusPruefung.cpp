#include "devices/cu/UDBusPruefung.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

struct tUnixZiel
{
    QByteArray Pfad;
    bool Abstrakt = false;
};

// The Unix-socket entries of a D-Bus address ("unix:path=...;tcp:..."), in their order;
// `andere` tells whether it names other transports too.
std::vector<tUnixZiel> UnixZiele(const QString& adresse, bool& andere)
{
    std::vector<tUnixZiel> ziele;
    andere = false;
    for (const QString& eintrag : adresse.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype doppelpunkt = eintrag.indexOf(QLatin1Char(':'));
        if (doppelpunkt < 0 || eintrag.left(doppelpunkt).trimmed() != QLatin1String("unix")) {
            andere = true;
            continue;
        }
        tUnixZiel ziel;
        for (const QString& paar : eintrag.mid(doppelpunkt + 1).split(QLatin1Char(','))) {
            const qsizetype gleich = paar.indexOf(QLatin1Char('='));
            if (gleich < 0)
                continue;
            const QString schluessel = paar.left(gleich).trimmed();
            // Values are percent-escaped.
            const QByteArray wert = QByteArray::fromPercentEncoding(paar.mid(gleich + 1).toUtf8());
            if (schluessel == QLatin1String("path") || schluessel == QLatin1String("abstract")) {
                ziel.Pfad = wert;
                ziel.Abstrakt = schluessel == QLatin1String("abstract");
            }
        }
        if (ziel.Pfad.isEmpty())
            andere = true; // a server-side or unknown form: not checked here
        else
            ziele.push_back(ziel);
    }
    return ziele;
}

using tUhr = std::chrono::steady_clock;

class TDBusVerbindung
{
public:
    TDBusVerbindung(tUhr::time_point frist, int wecker) : m_Frist(frist), m_Wecker(wecker) {}
    ~TDBusVerbindung()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    TDBusVerbindung(const TDBusVerbindung&) = delete;
    TDBusVerbindung& operator=(const TDBusVerbindung&) = delete;

    // Empty when connected; else the reason.
    QString Verbinde(const tUnixZiel& ziel)
    {
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        const std::size_t platz = sizeof a.sun_path - (ziel.Abstrakt ? 1 : 0) - 1;
        if (std::size_t(ziel.Pfad.size()) > platz)
            return QStringLiteral("D-Bus-Adresse zu lang");
        std::memcpy(a.sun_path + (ziel.Abstrakt ? 1 : 0), ziel.Pfad.constData(),
                    std::size_t(ziel.Pfad.size()));
        const socklen_t laenge =
            socklen_t(offsetof(sockaddr_un, sun_path) + (ziel.Abstrakt ? 1 : 0) +
                      std::size_t(ziel.Pfad.size()) + (ziel.Abstrakt ? 0 : 1));
        m_Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_Fd < 0)
            return Fehler(errno);
        if (::connect(m_Fd, reinterpret_cast<const sockaddr*>(&a), laenge) == 0)
            return {};
        if (errno != EINPROGRESS)
            return Fehler(errno);
        if (const QString grund = Warte(POLLOUT); !grund.isEmpty())
            return grund;
        int fehler = 0;
        socklen_t n = sizeof fehler;
        if (::getsockopt(m_Fd, SOL_SOCKET, SO_ERROR, &fehler, &n) != 0)
            return Fehler(errno);
        return fehler ? Fehler(fehler) : QString();
    }

    // Empty when all went out.
    QString Sende(const QByteArray& daten)
    {
        qsizetype gesendet = 0;
        while (gesendet < daten.size()) {
            const ssize_t n = ::send(m_Fd, daten.constData() + gesendet,
                                     std::size_t(daten.size() - gesendet), MSG_NOSIGNAL);
            if (n > 0) {
                gesendet += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (const QString grund = Warte(POLLOUT); !grund.isEmpty())
                    return grund;
                continue;
            }
            return Fehler(errno);
        }
        return {};
    }

    // Reads until `fertig` holds for what came, the bus closes the connection (`zu`) or the
    // time is up. Empty unless the wait ended without an answer.
    template <typename F> QString Lies(QByteArray& gelesen, bool& zu, F&& fertig)
    {
        zu = false;
        while (!fertig(gelesen)) {
            char puffer[512];
            const ssize_t n = ::recv(m_Fd, puffer, sizeof puffer, 0);
            if (n > 0) {
                gelesen.append(puffer, n);
                continue;
            }
            if (n == 0) {
                zu = true;
                return {};
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                zu = true; // a reset connection is an answer too: Qt will not wait on it
                return {};
            }
            if (const QString grund = Warte(POLLIN); !grund.isEmpty())
                return grund;
        }
        return {};
    }

private:
    static QString Fehler(int nummer)
    {
        return QStringLiteral("D-Bus nicht erreichbar: ") + qt_error_string(nummer);
    }

    // Empty when the socket is ready for `ereignis`.
    QString Warte(short ereignis)
    {
        for (;;) {
            const auto rest =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_Frist - tUhr::now())
                    .count();
            if (rest <= 0)
                return QStringLiteral("der D-Bus antwortet nicht");
            pollfd fds[2] = {{m_Fd, ereignis, 0}, {m_Wecker, POLLIN, 0}};
            const int r = ::poll(fds, m_Wecker >= 0 ? 2 : 1, int(rest));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return Fehler(errno);
            if (m_Wecker >= 0 && fds[1].revents)
                return QStringLiteral("Prüfung des D-Bus beendet");
            if (fds[0].revents)
                return {};
        }
    }

    tUhr::time_point m_Frist;
    int m_Wecker;
    int m_Fd = -1;
};

void HaengeAn32(QByteArray& b, quint32 wert)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((wert >> (8 * i)) & 0xff)); // little-endian, as the message says ('l')
}

// The bus's Hello call, marshalled: a method call to org.freedesktop.DBus with no body.
QByteArray HalloNachricht()
{
    constexpr int FelderAb = 16; // the header fields' array starts after 16 bytes
    QByteArray felder;
    const auto ausrichten = [&felder](int n) {
        while ((FelderAb + felder.size()) % n)
            felder.append('\0');
    };
    const auto feld = [&](char code, char typ, const char* wert) {
        ausrichten(8);
        felder.append(code);
        felder.append('\1');
        felder.append(typ);
        felder.append('\0');
        ausrichten(4);
        HaengeAn32(felder, quint32(std::strlen(wert)));
        felder.append(wert);
        felder.append('\0');
    };
    feld(1, 'o', "/org/freedesktop/DBus");
    feld(2, 's', "org.freedesktop.DBus");
    feld(3, 's', "Hello");
    feld(6, 's', "org.freedesktop.DBus");
    QByteArray m;
    m.append('l');
    m.append('\1');   // method call
    m.append('\0');   // no flags
    m.append('\1');   // protocol version
    HaengeAn32(m, 0); // body length
    HaengeAn32(m, 1); // serial
    HaengeAn32(m, quint32(felder.size()));
    m.append(felder);
    while (m.size() % 8)
        m.append('\0');
    return m;
}

QString PruefeUnixBus(TDBusVerbindung& v)
{
    const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
    if (const QString grund = v.Sende(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n");
        !grund.isEmpty())
        return grund;
    QByteArray antwort;
    bool zu = false;
    if (const QString grund =
            v.Lies(antwort, zu, [](const QByteArray& a) { return a.contains("\r\n"); });
        !grund.isEmpty() || zu)
        return grund;
    // Another mechanism is Qt's business; the bus answered.
    if (!antwort.startsWith("OK "))
        return {};
    if (const QString grund = v.Sende("BEGIN\r\n" + HalloNachricht()); !grund.isEmpty())
        return grund;
    QByteArray hallo;
    return v.Lies(hallo, zu, [](const QByteArray& a) { return !a.isEmpty(); });
}

} // namespace

QString DBUS_SystemBusAdresse()
{
    const QByteArray umgebung = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!umgebung.isEmpty())
        return QString::fromLocal8Bit(umgebung);
    return QStringLiteral("unix:path=/var/run/dbus/system_bus_socket");
}

QString DBUS_PruefeBus(const QString& adresse, int warteMs, int wecker)
{
    bool andere = false;
    const std::vector<tUnixZiel> ziele = UnixZiele(adresse, andere);
    if (ziele.empty())
        return andere ? QString() : QStringLiteral("keine D-Bus-Adresse");
    const tUhr::time_point frist = tUhr::now() + std::chrono::milliseconds(warteMs);
    QString grund;
    // As libdbus does: the first entry that takes the connection is the bus.
    for (const tUnixZiel& ziel : ziele) {
        TDBusVerbindung v(frist, wecker);
        grund = v.Verbinde(ziel);
        if (grund.isEmpty())
            return PruefeUnixBus(v);
    }
    return andere ? QString() : grund;
}
