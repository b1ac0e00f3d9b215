// Test helper: holds the log's writer thread at a known point. A FIFO stands where a log file
// should be; the writer blocks in opening it until the test opens the reading end (Loese).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// Keep what goes through the FIFO below the pipe's buffer (64 KiB): nobody reads it until Lies.
class TLogBremse
{
public:
    explicit TLogBremse(const QString& pfad) : m_Pfad(QFile::encodeName(pfad))
    {
        EXPECT_EQ(::mkfifo(m_Pfad.constData(), 0600), 0) << m_Pfad.constData();
    }
    ~TLogBremse()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    TLogBremse(const TLogBremse&) = delete;
    TLogBremse& operator=(const TLogBremse&) = delete;

    // Opens the reading end; from now on the writer passes.
    void Loese()
    {
        if (m_Fd < 0)
            m_Fd = ::open(m_Pfad.constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(m_Fd, 0);
    }
    // Everything that went through so far.
    QByteArray Lies()
    {
        char puffer[4096];
        ssize_t n;
        while (m_Fd >= 0 && (n = ::read(m_Fd, puffer, sizeof puffer)) > 0)
            m_Daten.append(puffer, n);
        return m_Daten;
    }

private:
    QByteArray m_Pfad;
    int m_Fd = -1;
    QByteArray m_Daten;
};

// Opens the brake when it goes out of scope: declared after the log helper, it lets the
// helper's end pass even when an assertion left the test early.
struct TBremsLoeser
{
    TLogBremse& Bremse;
    ~TBremsLoeser() { Bremse.Loese(); }
};
