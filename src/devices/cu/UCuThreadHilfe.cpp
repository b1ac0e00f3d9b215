#include "devices/cu/UCuThreadHilfe.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <pthread.h>
#include <sched.h>

int64_t CU_SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int32_t CU_AufInt32(int64_t ms)
{
    return static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

void CU_ErhoehePrioritaet()
{
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}
