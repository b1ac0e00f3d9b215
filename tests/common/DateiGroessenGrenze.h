// Lowers the process's file size limit for one scope, so that a write beyond it fails (EFBIG)
// the way a full disk does. SIGXFSZ is ignored meanwhile: the write returns the error instead
// of ending the process.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TDateiGroessenGrenze
{
public:
    explicit TDateiGroessenGrenze(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Alt);
        m_AltSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit neu{bytes, m_Alt.rlim_max};
        m_Gesetzt = setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    ~TDateiGroessenGrenze()
    {
        setrlimit(RLIMIT_FSIZE, &m_Alt);
        std::signal(SIGXFSZ, m_AltSignal);
    }
    TDateiGroessenGrenze(const TDateiGroessenGrenze&) = delete;
    TDateiGroessenGrenze& operator=(const TDateiGroessenGrenze&) = delete;
    bool Gesetzt() const { return m_Gesetzt; }

private:
    rlimit m_Alt{};
    void (*m_AltSignal)(int) = nullptr;
    bool m_Gesetzt = false;
};
