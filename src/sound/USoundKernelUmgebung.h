// The kernel's environment of the running program as far as sound goes: it answers the
// kernel's "is this event worth raising" from the audio levels and plays the events the
// kernel wants at once. Everything else is the device subsystem's environment.
//
// Threading: every call arrives inside RealTimeCriticalSection on whichever thread runs the
// kernel (see URealTimeUmgebung.h): nothing here waits, allocates or plays; the events to play
// at once are parked and played on the window thread.
#pragma once

#include "devices/URealTimeHelper.h"

class TAudioManager;

class TSoundKernelUmgebung final : public TRealTimeKernelUmgebung
{
public:
    explicit TSoundKernelUmgebung(TAudioManager& manager) : m_Manager(manager) {}

    void AudioEventSofort(int event, int slot) override;
    bool AudioEventHatItems(int event, int slot) override;

private:
    TAudioManager& m_Manager;
};
