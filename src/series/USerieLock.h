// The one lock of the series model.
//
// The window thread and the script handler threads use the series objects (AktuelleSerie, its
// heats, PunkteList). Whoever reads or changes them outside the window thread, and the window
// thread while handler threads may run, holds SerieLock for the whole operation. It is
// recursive, so an operation may call others. Lock order: SerieLock first, then
// RealTimeCriticalSection; never the other way round.
#pragma once

#include <mutex>

std::recursive_mutex& SerieLock();

using TSerieSperre = std::lock_guard<std::recursive_mutex>;
