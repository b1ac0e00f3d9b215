#include "devices/cu/UCuAbbruch.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

TCuAbbruch::TCuAbbruch() : m_Fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TCuAbbruch::~TCuAbbruch()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

void TCuAbbruch::Setze()
{
    m_Gesetzt = true;
    if (m_Fd >= 0) {
        const uint64_t eins = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_Fd, &eins, sizeof eins);
    }
}

void TCuAbbruch::Ruecksetze()
{
    m_Gesetzt = false;
    if (m_Fd >= 0) {
        uint64_t wert = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_Fd, &wert, sizeof wert);
    }
}
