// The online send thread: evaluates the online variables and sends the command list every
// send interval; a failed send keeps the lines and sends them again with the new ones; the
// seventh failure in a row ends the thread with its end message.
//
// The state the thread and its stopper share (stop flag, end event, end message) is held by
// both through a shared pointer, so it outlives whichever of them finishes last. A stop wakes
// the thread from its sleep and ends the request in flight (THttpHelper's stop flag).
//
// Threading: the thread runs on its own std::thread; while it runs it owns the manager's
// variables and command list. Everything else here is for the window thread.
#pragma once

#include "devices/usb/UsbSignal.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TOnlineManager;

struct TOnlineThreadZustand
{
    std::atomic<bool> Beenden{false};
    TUsbSignal Wecker;                 // set to end a sleep early
    TUsbSignal EventOnlineThreadClose; // set by the thread as its last act
    int FehlerAnzahl = 0;              // the thread's own
    QString EndeMeldung;               // written by the thread before it sets the event
    std::thread Thread;
};

class TOnlineThread
{
public:
    static constexpr const char* EndeText =
        "Während dem Rennen sind Online Probleme aufgetreten.\rOnline wurde abgebrochen.\rFehler "
        "stehen in der LogOnline.txt";

    // Starts the thread on the manager; the returned state is shared with it.
    static std::shared_ptr<TOnlineThreadZustand> Starte(TOnlineManager& manager);
    // The thread's loop (public for tests that run it on a thread of their own).
    static void Execute(TOnlineManager& manager, TOnlineThreadZustand& zustand);
};
