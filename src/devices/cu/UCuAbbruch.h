// A cancel request for the blocking calls of the Control Unit link: a serial read or write
// waiting on its port, a port scan between two ports, a Bluetooth LE wait. Whoever stops the
// link's user (Escape at race start, the pre-start link's stop, a thread's end) sets it; the
// next user resets it before it starts.
//
// Threading: any thread may set, reset and test it; Fd() is for poll() and stays readable
// while the request is set, and only then: a set and a reset change the flag and the eventfd
// together under one lock, so that a set racing a reset never leaves the eventfd readable
// with the flag clear (every wait on it would wake at once and spin until its deadline).
// Testing the flag takes no lock.
#pragma once

#include <atomic>
#include <mutex>

class TCuAbbruch
{
public:
    TCuAbbruch();
    ~TCuAbbruch();
    TCuAbbruch(const TCuAbbruch&) = delete;
    TCuAbbruch& operator=(const TCuAbbruch&) = delete;

    void Setze();
    void Ruecksetze();
    bool Gesetzt() const { return m_Gesetzt.load(); }
    // An eventfd that polls readable while the request is set; -1 when none could be made
    // (then only Gesetzt() tells, between the waits).
    int Fd() const { return m_Fd; }

private:
    std::mutex m_Sperre; // orders Setze and Ruecksetze: flag and counter change together
    std::atomic<bool> m_Gesetzt{false};
    int m_Fd = -1;
};
