#include "devices/cu/UDBusPruefung.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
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
    // `wecker`, `stopp`: descriptors (-1: none) whose readability ends a wait.
    TDBusVerbindung(tUhr::time_point frist, int wecker, int stopp = -1)
        : m_Frist(frist), m_Wecker(wecker), m_Stopp(stopp)
    {
    }
    ~TDBusVerbindung()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    TDBusVerbindung(const TDBusVerbindung&) = delete;
    TDBusVerbindung& operator=(const TDBusVerbindung&) = delete;

    // The connected socket, now the caller's to close.
    int Abgeben() { return std::exchange(m_Fd, -1); }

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
            pollfd fds[3] = {{m_Fd, ereignis, 0}, {m_Wecker, POLLIN, 0}, {m_Stopp, POLLIN, 0}};
            const int r = ::poll(fds, 3, int(rest)); // a negative descriptor is left out
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return Fehler(errno);
            if (fds[1].revents || fds[2].revents)
                return QStringLiteral("Prüfung des D-Bus beendet");
            if (fds[0].revents)
                return {};
        }
    }

    tUhr::time_point m_Frist;
    int m_Wecker;
    int m_Stopp;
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

bool DBUS_RelaisMoeglich(const QString& adresse)
{
    bool andere = false;
    return !UnixZiele(adresse, andere).empty();
}

namespace {

// One direction of the relay: what was read from one side and not yet written to the other.
struct tRichtung
{
    QByteArray Puffer;
    static constexpr qsizetype Hoechstens = 256 * 1024; // read no more while this much waits
};

// Reads what is there into `r`; false when the side closed or failed.
bool LiesIn(int fd, tRichtung& r)
{
    char puffer[16 * 1024];
    for (;;) {
        // recv without room for descriptors: the kernel closes any that came along.
        const ssize_t n = ::recv(fd, puffer, sizeof puffer, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n > 0) {
            r.Puffer.append(puffer, n);
            if (r.Puffer.size() >= tRichtung::Hoechstens)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Writes what it can of `r`; false when the side failed.
bool SchreibeAus(int fd, tRichtung& r)
{
    while (!r.Puffer.isEmpty()) {
        const ssize_t n = ::send(fd, r.Puffer.constData(), std::size_t(r.Puffer.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            r.Puffer.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

QString NeuerRelaisName()
{
    static std::atomic<int> naechster{0};
    return QStringLiteral("lapwerk-dbus-relais-%1-%2-%3")
        .arg(::getpid())
        .arg(++naechster)
        .arg(quint64(tUhr::now().time_since_epoch().count()), 0, 16);
}

} // namespace

TDBusRelais::TDBusRelais(const QString& busAdresse, int einrichtungMs, int wecker)
    : m_Wecker(wecker)
{
    const QByteArray name = NeuerRelaisName().toLatin1();
    sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, name.constData(), std::size_t(name.size()));
    const socklen_t laenge =
        socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    m_Stopp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_Hoerer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_Stopp < 0 || m_Hoerer < 0 ||
        ::bind(m_Hoerer, reinterpret_cast<const sockaddr*>(&a), laenge) != 0 ||
        ::listen(m_Hoerer, 1) != 0) {
        m_Fehler = QStringLiteral("D-Bus-Relais nicht möglich: ") + qt_error_string(errno);
        m_Beendet = true;
        return;
    }
    m_Adresse = QStringLiteral("unix:abstract=") + QString::fromLatin1(name);
    m_Thread = std::thread([this, busAdresse, einrichtungMs] { Lauf(busAdresse, einrichtungMs); });
}

TDBusRelais::~TDBusRelais()
{
    Schneide();
    if (m_Thread.joinable())
        m_Thread.join();
    for (int fd : {m_Hoerer, m_Stopp})
        if (fd >= 0)
            ::close(fd);
}

void TDBusRelais::Schneide()
{
    if (m_Stopp >= 0) {
        const quint64 eins = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_Stopp, &eins, sizeof eins);
    }
}

void TDBusRelais::Lauf(QString busAdresse, int einrichtungMs)
{
    const tUhr::time_point frist = tUhr::now() + std::chrono::milliseconds(einrichtungMs);
    const auto rest = [frist] {
        return int(std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(frist - tUhr::now()).count()));
    };
    int kunde = -1;
    int bus = -1;
    // The reason is there before the client sees its connection close. The listener closes
    // too: a client that connects later is refused, one still waiting in its queue is reset,
    // rather than left waiting for an answer no one gives.
    const auto ende = [&](const QString& grund) {
        m_Grund = grund;
        m_Beendet = true;
        for (int* fd : {&kunde, &bus, &m_Hoerer}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    };
    const QString beendet = QStringLiteral("Verbindung zum D-Bus beendet");
    const QString stumm = QStringLiteral("der D-Bus antwortet nicht");
    const QString geschlossen = QStringLiteral("D-Bus nicht erreichbar: Verbindung geschlossen");

    // The one connection, from this process only: anyone else would reach the bus under our
    // name.
    while (kunde < 0) {
        pollfd fds[3] = {{m_Hoerer, POLLIN, 0}, {m_Stopp, POLLIN, 0}, {m_Wecker, POLLIN, 0}};
        const int r = ::poll(fds, 3, rest());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || fds[1].revents || fds[2].revents)
            return ende(beendet);
        if (r == 0)
            return ende(QStringLiteral("D-Bus-Relais: keine Verbindung"));
        const int fd = ::accept4(m_Hoerer, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        ucred wer = {};
        socklen_t n = sizeof wer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &wer, &n) == 0 && wer.pid == ::getpid())
            kunde = fd;
        else
            ::close(fd);
    }
    ::close(m_Hoerer);
    m_Hoerer = -1;

    // The bus, as libdbus picks it: the first Unix entry that takes the connection.
    bool andere = false;
    QString grund = QStringLiteral("keine D-Bus-Adresse");
    for (const tUnixZiel& ziel : UnixZiele(busAdresse, andere)) {
        TDBusVerbindung v(frist, m_Wecker, m_Stopp);
        grund = v.Verbinde(ziel);
        if (grund.isEmpty()) {
            bus = v.Abgeben();
            break;
        }
    }
    if (bus < 0)
        return ende(grund);

    tRichtung zumBus;
    tRichtung zumKunden;
    // Set up once the bus answered after the client's BEGIN (the answer to Hello).
    bool begonnen = false;
    bool eingerichtet = false;
    QByteArray anfang; // the client's bytes until BEGIN
    for (;;) {
        const bool kundeLesen = zumBus.Puffer.size() < tRichtung::Hoechstens;
        const bool busLesen = zumKunden.Puffer.size() < tRichtung::Hoechstens;
        pollfd fds[4] = {
            {kunde, short((kundeLesen ? POLLIN : 0) | (zumKunden.Puffer.isEmpty() ? 0 : POLLOUT)),
             0},
            {bus, short((busLesen ? POLLIN : 0) | (zumBus.Puffer.isEmpty() ? 0 : POLLOUT)), 0},
            {m_Stopp, POLLIN, 0},
            {m_Wecker, POLLIN, 0}};
        const int r = ::poll(fds, 4, eingerichtet ? -1 : rest());
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || fds[2].revents || fds[3].revents)
            return ende(beendet);
        if (r == 0)
            return ende(stumm); // the bus did not answer in time
        const auto fehler = [](short revents) { return (revents & (POLLERR | POLLNVAL)) != 0; };
        if (fehler(fds[0].revents) || fehler(fds[1].revents))
            return ende(geschlossen);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            const qsizetype vorher = zumBus.Puffer.size();
            if (!LiesIn(kunde, zumBus))
                return ende(beendet);
            if (!begonnen) {
                anfang.append(zumBus.Puffer.mid(vorher));
                begonnen = anfang.contains("BEGIN\r\n");
                anfang = anfang.right(8); // enough for a BEGIN split over two reads
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            const qsizetype vorher = zumKunden.Puffer.size();
            if (!LiesIn(bus, zumKunden))
                return ende(geschlossen);
            eingerichtet |= begonnen && zumKunden.Puffer.size() > vorher;
        }
        if (!SchreibeAus(kunde, zumKunden) || !SchreibeAus(bus, zumBus))
            return ende(geschlossen);
    }
}
