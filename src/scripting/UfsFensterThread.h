// Runs the window-thread part of a script function (windows, the script sound players, the
// printer) and waits for it.
//
// On the window thread itself the work runs directly (scripts, the editor's test run too, run
// on threads of their own, but a caller may already be there): a queued call to the own thread
// would wait forever. Without an application object it runs directly too. From any other thread (a
// handler run) the work is queued to the window thread and the caller waits until it has run; the
// work may use the caller's variables. An exception the work raises comes back out of this call on
// the caller's thread (a script error then ends the handler, not the window thread's event).
//
// Precondition: the window thread keeps handling events while it waits for handler threads,
// or the caller waits for ever. The caller holds no lock the window thread may need; under
// the kernel's lock (TfsKernelSperre) the call refuses, runs nothing and returns false, so
// that a race can never stand still behind a message box.
#pragma once

#include <functional>

// True when the work ran; false when it was refused (kernel lock held) or dropped (the
// application object went away before it could run it).
bool FuehreAufFensterThreadAus(const std::function<void()>& arbeit);
