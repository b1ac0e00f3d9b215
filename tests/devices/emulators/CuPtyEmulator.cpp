#include "CuPtyEmulator.h"

#include "devices/cu/UCuCodec.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <termios.h>
#include <unistd.h>

TCuPtyEmulator::TCuPtyEmulator(tCuGeraeteArt art, const QString& symlink)
    : m_Einheit(art), m_SymlinkWunsch(symlink)
{
    Oeffne(symlink);
}

bool TCuPtyEmulator::Oeffne(const QString& symlink)
{
    char name[256] = {};
    termios roh{};
    ::cfmakeraw(&roh);
    m_Fehler.clear();
    if (!m_Links.isValid()) {
        m_Fehler = m_Links.errorString();
        return false;
    }
    if (::openpty(&m_Master, &m_Terminal, name, &roh, nullptr) != 0) {
        m_Fehler = QString::fromLocal8Bit(std::strerror(errno));
        m_Master = m_Terminal = -1;
        return false;
    }
    const QString terminal = QString::fromLocal8Bit(name);
    m_Pfad = m_Links.filePath(QStringLiteral("tty%1").arg(++m_Steckungen));
    if (!QFile::link(terminal, m_Pfad)) {
        m_Fehler = QStringLiteral("Link %1 auf %2 nicht angelegt").arg(m_Pfad, terminal);
        Trenne();
        return false;
    }
    ::fcntl(m_Master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_Terminal, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_Master, F_SETFL, ::fcntl(m_Master, F_GETFL) | O_NONBLOCK);
    if (!symlink.isEmpty()) {
        QFile::remove(symlink);
        if (QFile::link(terminal, symlink))
            m_Symlink = symlink;
    }
    m_Stop = false;
    m_Thread = std::thread([this] { Lauf(); });
    // A unit answers within its wire time whatever the PC does. Served at normal priority, the
    // emulator waited seconds on a loaded machine (before its first answer, too) while the
    // program's probe or its cycle thread (real-time priority) gave up on the answer and cleared
    // the line: the pass the emulator had taken off its queue for that answer was lost, a fault
    // of the stand-in, not of the program. So its thread gets the lowest real-time priority, as
    // the cycle threads do, before it first runs (ignored without the right to it).
    sched_param prio{};
    prio.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(m_Thread.native_handle(), SCHED_FIFO, &prio);
    return true;
}

void TCuPtyEmulator::Abstecken()
{
    Trenne();
    m_Einheit.LeitungGetrennt();
}

bool TCuPtyEmulator::Anstecken(bool gleicherPfad)
{
    Trenne();
    return Oeffne(gleicherPfad ? m_SymlinkWunsch : QString());
}

void TCuPtyEmulator::SetzeLeitung(std::function<QByteArray(QByteArray)> stoerung)
{
    if (!stoerung) {
        SetzeStueckLeitung({});
        return;
    }
    SetzeStueckLeitung([stoerung = std::move(stoerung)](QByteArray a) {
        return std::vector<tStueck>{{stoerung(std::move(a)), {}}};
    });
}

void TCuPtyEmulator::SetzeStueckLeitung(std::function<std::vector<tStueck>(QByteArray)> stoerung)
{
    std::lock_guard lock(m_LeitungSperre);
    m_Leitung = std::move(stoerung);
}

bool TCuPtyEmulator::WarteAufBefehl(int ms)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_Stop.load() && std::chrono::steady_clock::now() < ende) {
        pollfd p{m_Master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0)
            return true;
    }
    return false;
}

TCuPtyEmulator::~TCuPtyEmulator()
{
    Stop();
    if (!m_Symlink.isEmpty())
        QFile::remove(m_Symlink);
    if (m_Terminal >= 0)
        ::close(m_Terminal);
    if (m_Master >= 0)
        ::close(m_Master);
}

void TCuPtyEmulator::Trenne()
{
    Stop();
    if (!m_Symlink.isEmpty())
        QFile::remove(m_Symlink);
    m_Symlink.clear();
    if (!m_Pfad.isEmpty())
        QFile::remove(m_Pfad);
    if (m_Terminal >= 0)
        ::close(m_Terminal);
    if (m_Master >= 0)
        ::close(m_Master);
    m_Terminal = m_Master = -1;
}

void TCuPtyEmulator::Stop()
{
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
}

void TCuPtyEmulator::Lauf()
{
    char puffer[256];
    while (!m_Stop.load()) {
        pollfd p{m_Master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const ssize_t n = ::read(m_Master, puffer, sizeof puffer);
        if (n <= 0)
            continue;
        const int baud = m_Baud.load();
        const auto byteZeit = std::chrono::microseconds(baud > 0 ? 10'000'000 / baud : 0);
        const auto empfangen = std::chrono::steady_clock::now();
        // More than one poll in one read: the program polled again after giving up on an
        // answer that the emulator had not sent yet.
        int polls = 0;
        for (ssize_t i = 0; i + 1 < n; ++i)
            polls += puffer[i] == CU_ANFUEHRUNG && puffer[i + 1] == CU_BEFEHL_POLL ? 1 : 0;
        if (polls > 1)
            m_SpaeteAntworten += polls - 1;
        const QByteArray antwort =
            m_Einheit.SeriellEmpfange(QByteArrayView(puffer, static_cast<qsizetype>(n)));
        std::vector<tStueck> stuecke{{antwort, {}}};
        {
            std::lock_guard lock(m_LeitungSperre);
            if (m_Leitung && !antwort.isEmpty())
                stuecke = m_Leitung(antwort);
        }
        // Paced: the answer is there when the host's bytes and the answer's bytes would have
        // crossed the line. It goes out in one piece, so the pseudo-terminal's own hand-over
        // delay counts once and not once per byte.
        if (baud > 0)
            std::this_thread::sleep_until(empfangen + byteZeit * (n + antwort.size()));
        for (const tStueck& s : stuecke) {
            if (s.Vorher)
                s.Vorher();
            Schreibe(s.Bytes);
        }
    }
}

void TCuPtyEmulator::Schreibe(const QByteArray& bytes)
{
    qsizetype geschrieben = 0;
    while (geschrieben < bytes.size() && !m_Stop.load()) {
        const qsizetype stueck = bytes.size() - geschrieben;
        const ssize_t k =
            ::write(m_Master, bytes.constData() + geschrieben, static_cast<size_t>(stueck));
        if (k > 0)
            geschrieben += k;
        else
            ::usleep(1000);
    }
}
