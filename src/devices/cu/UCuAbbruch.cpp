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

// The flag is set before the eventfd turns readable and cleared after it was drained: a
// waiter that sees the eventfd readable always finds the flag set.
void TCuAbbruch::Setze()
{
    std::lock_guard lock(m_Sperre);
    m_Gesetzt = true;
    if (m_Fd >= 0) {
        const uint64_t eins = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_Fd, &eins, sizeof eins);
    }
}

void TCuAbbruch::Ruecksetze()
{
    std::lock_guard lock(m_Sperre);
    if (m_Fd >= 0) {
        uint64_t wert = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_Fd, &wert, sizeof wert);
    }
    m_Gesetzt = false;
}
