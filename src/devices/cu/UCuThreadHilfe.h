// What the Control Unit thread and the lap-counter thread share: the PC's millisecond counter,
// the race clock's 32-bit range and the scheduling of a thread that times the race.
#pragma once

#include <cstdint>

// Milliseconds of the monotonic clock.
int64_t CU_SteadyMs();
// A time on the race clock, clamped to the 32-bit range.
int32_t CU_AufInt32(int64_t ms);
// Asks for the lowest real-time priority for the calling thread, as the box read-cycle
// thread does: it runs before every normal thread and blocks in its pauses and reads, so it
// cannot starve the machine. Without the right to it the thread runs at normal priority.
void CU_ErhoehePrioritaet();
