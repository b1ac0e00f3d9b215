/*
 * Wraps a non-blocking tty descriptor in calls with deadlines. Open takes the device exclusively
 * and sets raw mode, and the setters then change single fields of the line settings through
 * Aendere. Reads and writes follow one pattern: try the system call first, and only when it makes
 * no progress wait in Warte, which polls the port and the cancel request together for the time
 * left. A lost line is latched in m_Aufgelegt, which turns away later transfers until Open or
 * Close clears it.
 */
#include "devices/cu/UComPort.h"

#include "devices/cu/UCuAbbruch.h"

#include <QCollator>
#include <QFile>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct tRate
{
    int Baud;
    speed_t Code;
};
// Searched in both directions: SetBaudRate goes from number to code, BaudRate from code to number.
// A rate missing here can be neither set nor reported.
constexpr tRate Raten[] = {{50, B50},     {75, B75},       {110, B110},     {134, B134},
                           {150, B150},   {200, B200},     {300, B300},     {600, B600},
                           {1200, B1200}, {1800, B1800},   {2400, B2400},   {4800, B4800},
                           {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}};

using Uhr = std::chrono::steady_clock;

// Never negative, because poll() takes a negative time-out as "wait forever". Fractions are cut
// off, so less than 1 ms left already counts as expired.
int RestMs(Uhr::time_point ende)
{
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, rest.count()));
}

} // namespace

TComPort::~TComPort()
{
    Close();
}

QString TComPort::GeraetePfad(const QString& name)
{
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

bool TComPort::Open(const QString& name)
{
    Close();
    if (name.trimmed().isEmpty())
        return false;
    const QByteArray pfad = QFile::encodeName(GeraetePfad(name));
    // O_NONBLOCK keeps the open from waiting for a carrier and leaves all later waiting to Warte;
    // O_NOCTTY keeps the device from becoming the program's controlling terminal.
    const int fd = ::open(pfad.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios t{};
    // Not shared: a second opener (another program, another port object) is refused.
    if (::tcgetattr(fd, &t) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD
    // enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // With VMIN and VTIME both 0 a read returns at once, possibly with 0 bytes. ReadBytes
    // therefore takes 0 as "nothing yet", not as end of file.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return false;
    }
    // The members change only after every step has succeeded, so a failed open leaves the object
    // closed.
    m_Fd = fd;
    m_Name = name;
    m_Aufgelegt = false;
    return true;
}

void TComPort::Close()
{
    if (m_Fd < 0)
        return;
    termios t{};
    if (::tcgetattr(m_Fd, &t) == 0) {
        t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR | CSIZE);
        t.c_cflag |= CS8;
        ::cfsetspeed(&t, B1200);
        ::tcsetattr(m_Fd, TCSANOW, &t);
    }
    ::ioctl(m_Fd, TIOCNXCL);
    ::close(m_Fd);
    // Makes a second Close, from Open or the destructor, return at once instead of closing a
    // descriptor number that may be in use elsewhere by then.
    m_Fd = -1;
    m_Name.clear();
    m_Aufgelegt = false;
}

namespace {

// Reads the current settings first so that `aenderung` touches only its own bits. TCSANOW applies
// them without waiting for queued output.
template <typename F> bool Aendere(int fd, F&& aenderung)
{
    if (fd < 0)
        return false;
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    aenderung(t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

bool TComPort::SetParity(int p)
{
    if (p < 0 || p > 4)
        return false;
    return Aendere(m_Fd, [p](termios& t) {
        // All three bits are cleared first; otherwise going from mark to even would keep PARODD
        // and CMSPAR.
        t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
        switch (p) {
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            t.c_cflag |= PARENB;
            break;
        case 3:
            // CMSPAR makes the parity bit constant: with PARODD it is 1 (mark), without it 0
            // (space).
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 4:
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
        }
    });
}

bool TComPort::SetBaudRate(int b)
{
    const auto* r = std::find_if(std::begin(Raten), std::end(Raten),
                                 [b](const tRate& x) { return x.Baud == b; });
    if (r == std::end(Raten))
        return false;
    return Aendere(m_Fd, [r](termios& t) { ::cfsetspeed(&t, r->Code); });
}

bool TComPort::SetStopBits(int v)
{
    if (v != 1 && v != 2)
        return false;
    return Aendere(m_Fd, [v](termios& t) {
        if (v == 2)
            t.c_cflag |= CSTOPB;
        else
            t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    });
}

bool TComPort::SetByteSize(int v)
{
    if (v < 5 || v > 8)
        return false;
    static constexpr tcflag_t groessen[] = {CS5, CS6, CS7, CS8};
    return Aendere(m_Fd, [v](termios& t) {
        // CSIZE is a field of several bits, not a flag: or-ing CS6 onto a leftover CS7 would give
        // CS8.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
        t.c_cflag |= groessen[v - 5];
    });
}

void TComPort::ClearBuffer()
{
    if (m_Fd < 0)
        return;
    ::tcflush(m_Fd, TCOFLUSH);
    ::tcflush(m_Fd, TCIFLUSH);
}

bool TComPort::WriteString(QByteArrayView text, bool eingangLeeren)
{
    // Either way unsent output goes, so the rest of a write that timed out cannot run ahead of the
    // new text.
    if (eingangLeeren)
        ClearBuffer();
    else if (m_Fd >= 0)
        ::tcflush(m_Fd, TCOFLUSH);
    return Schreibe(text);
}

bool TComPort::WriteByte(uint8_t b)
{
    // Unlike WriteString this flushes nothing, so single bytes can follow one another without
    // discarding those still queued.
    const char c = static_cast<char>(b);
    return Schreibe(QByteArrayView(&c, 1));
}

int TComPort::Warte(short ereignis, int ms)
{
    const int abbruchFd = m_Abbruch ? m_Abbruch->Fd() : -1;
    pollfd p[2] = {{m_Fd, ereignis, 0}, {abbruchFd, POLLIN, 0}};
    // Tested before the wait as well, since without an eventfd the flag is the only sign of a
    // cancel request.
    if (m_Abbruch && m_Abbruch->Gesetzt())
        return -1;
    const int r = ::poll(p, abbruchFd >= 0 ? 2 : 1, ms);
    // A signal counts as a time-out of this one wait. The callers loop and work out the time left
    // again, so it doesn't extend their deadline.
    if (r < 0)
        return errno == EINTR ? 0 : -1;
    // A cancel request wins even when the port became ready in the same poll.
    if (m_Abbruch && m_Abbruch->Gesetzt())
        return -1;
    if (r == 0)
        return 0;
    // A hang-up also reports the port readable (a read then gives 0 bytes at once): without
    // this the caller would spin on it until its deadline.
    if ((p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        m_Aufgelegt = true;
        return -1;
    }
    return 1;
}

bool TComPort::Schreibe(QByteArrayView daten)
{
    if (m_Fd < 0 || m_Aufgelegt)
        return false;
    // 6 bytes with a constant of 500 get 6 * 10 + 500 = 560 ms for the whole write, not per
    // attempt.
    const auto ende = Uhr::now() + std::chrono::milliseconds(SchreibProByteMs * daten.size() +
                                                             m_SchreibKonstante);
    qsizetype geschrieben = 0;
    while (geschrieben < daten.size()) {
        const ssize_t n = ::write(m_Fd, daten.data() + geschrieben,
                                  static_cast<size_t>(daten.size() - geschrieben));
        // The driver may take only part of the data; the next round continues behind it.
        if (n > 0) {
            geschrieben += n;
            continue;
        }
        // EAGAIN and EINTR lead to the wait below. EIO, ENXIO and ENODEV mean the device is gone
        // and latch the hang-up; other errors fail this call only.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EIO || errno == ENXIO || errno == ENODEV)
                m_Aufgelegt = true;
            return false;
        }
        const int rest = RestMs(ende);
        if (rest == 0 || Warte(POLLOUT, rest) < 0)
            return false;
    }
    return true;
}

int TComPort::WartendeBytes() const
{
    int n = 0;
    if (m_Fd < 0 || ::ioctl(m_Fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

bool TComPort::ReadBytes(char* buffer, int n, int& gelesen)
{
    // For 12 bytes this allows 12 * 250 + 500 = 3500 ms.
    return ReadBytes(buffer, n, gelesen, LeseProByteMs * n + LeseKonstanteMs);
}

bool TComPort::ReadBytes(char* buffer, int n, int& gelesen, int ms, int abstandMs)
{
    // Set before any check, so the count is valid on failure too.
    gelesen = 0;
    if (m_Fd < 0 || m_Aufgelegt)
        return false;
    const auto gesamtEnde = Uhr::now() + std::chrono::milliseconds(ms);
    auto ende = gesamtEnde;
    while (gelesen < n) {
        const ssize_t k = ::read(m_Fd, buffer + gelesen, static_cast<size_t>(n - gelesen));
        if (k > 0) {
            gelesen += static_cast<int>(k);
            // Each arrival restarts the gap limit but never passes the total. With ms = 1000 and
            // abstandMs = 50, a byte at 200 ms moves the end to 250 ms; until the first byte the
            // full 1000 ms apply.
            if (abstandMs >= 0)
                ende = std::min(gesamtEnde, Uhr::now() + std::chrono::milliseconds(abstandMs));
            continue;
        }
        if (k < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EIO || errno == ENXIO || errno == ENODEV)
                m_Aufgelegt = true;
            return false;
        }
        const int rest = RestMs(ende);
        // Checked after a read attempt, so even a deadline of 0 ms collects what is already
        // waiting.
        if (rest == 0)
            return true;
        if (Warte(POLLIN, rest) < 0) {
            // Bytes that came before the hang-up are still delivered.
            if (m_Aufgelegt) {
                const ssize_t letzte =
                    ::read(m_Fd, buffer + gelesen, static_cast<size_t>(n - gelesen));
                if (letzte > 0)
                    gelesen += static_cast<int>(letzte);
            }
            // False even if that last read filled the buffer; the caller finds the bytes through
            // gelesen.
            return false;
        }
    }
    return true;
}

int TComPort::BaudRate() const
{
    termios t{};
    if (m_Fd < 0 || ::tcgetattr(m_Fd, &t) != 0)
        return -1;
    const speed_t s = ::cfgetospeed(&t);
    for (const tRate& r : Raten)
        if (r.Code == s)
            return r.Baud;
    return -1;
}

int TComPort::Parity() const
{
    termios t{};
    if (m_Fd < 0 || ::tcgetattr(m_Fd, &t) != 0)
        return -1;
    // Without PARENB the other two bits have no effect, so they are not looked at.
    if ((t.c_cflag & PARENB) == 0)
        return 0;
    const bool odd = (t.c_cflag & PARODD) != 0;
    if ((t.c_cflag & CMSPAR) != 0)
        return odd ? 3 : 4;
    return odd ? 1 : 2;
}

int TComPort::StopBits() const
{
    termios t{};
    if (m_Fd < 0 || ::tcgetattr(m_Fd, &t) != 0)
        return -1;
    return (t.c_cflag & CSTOPB) != 0 ? 2 : 1;
}

int TComPort::ByteSize() const
{
    termios t{};
    if (m_Fd < 0 || ::tcgetattr(m_Fd, &t) != 0)
        return -1;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    // CS8, the only value of the field left.
    default:
        return 8;
    }
}

QStringList ListeComPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    QCollator natuerlich;
    // Compares digit runs as numbers: ttyUSB2 comes before ttyUSB10.
    natuerlich.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&](const QString& a, const QString& b) { return natuerlich.compare(a, b) < 0; });
    ports.removeDuplicates();
    return ports;
}
