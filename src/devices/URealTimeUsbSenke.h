// The kernel as the receiver of the box read-cycle thread's events.
#pragma once

#include "devices/usb/UUSBReadZyklus.h"

// Runs one kernel cycle per released box event (the thread has stored the event into the
// device and TimerData under RealTimeCriticalSection) and writes the kernel's queued log lines
// after the lock has been left.
class TKernelUsbSenke : public TUsbZyklusSenke
{
public:
    void Zyklus(TDevice& device, const tRingEintrag& ereignis) override;
    void NachZyklus() override;
    // The race director reads it in the race window's status line.
    void Hinweis(const QString& text) override;
};

// The program-wide instance to hand to USB_StarteReadZyklusThread (tUSBReadZyklusOptionen).
TKernelUsbSenke& KernelUsbSenke();
