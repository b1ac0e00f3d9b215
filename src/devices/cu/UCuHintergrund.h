// Link work off the window thread: opening, probing and scanning the Control Unit, lap
// counter or rail blocks for up to a second per silent port and up to 20 s for a Bluetooth LE
// search. CU_ArbeiteImHintergrund runs such work on a thread of its own while the calling
// (window) thread keeps its event loop running, and returns when the work is done.
//
// A waiting window with a cancel (tRealTimeDienste::VerbindeImHintergrund, made by the user
// interface) uses the same runner: `wartend` runs on the calling thread once the work has
// started, with a function that tells whether the work is still running.
#pragma once

#include <functional>

// Runs `arbeit` on its own thread. With a Qt application on the calling thread the caller's
// events are processed meanwhile (a local event loop without user input, or `wartend`), else
// it just waits.
void CU_ArbeiteImHintergrund(
    const std::function<void()>& arbeit,
    const std::function<void(const std::function<bool()>& laeuft)>& wartend = {});
