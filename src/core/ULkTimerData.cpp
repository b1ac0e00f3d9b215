/*
 * Defines the session's global pointers, null at start, and copies the record under its lock.
 */
#include "core/ULkTimerData.h"

tTimerData* TimerData = nullptr;
std::recursive_mutex* RealTimeCriticalSection = nullptr;

void KopiereTimerData(tTimerWerte& ziel)
{
    Q_ASSERT(TimerData && RealTimeCriticalSection);
    // The mutex is recursive, so a caller already holding it does not deadlock here.
    std::lock_guard lock(*RealTimeCriticalSection);
    ziel = static_cast<const tTimerWerte&>(*TimerData);
}
