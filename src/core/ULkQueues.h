#pragma once
// The two hand-over queues that live inside TimerData: the audio queue (kernel and others
// -> the race window's refresh timer) and the script event ring (kernel and others -> the
// event master thread). Each has a lock of its own, held only while one entry is written or
// copied. A writer may already hold RealTimeCriticalSection when it calls in; the queues never
// call out while holding their lock, so the lock order is always
// RealTimeCriticalSection -> queue lock. Nothing here allocates.

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <semaphore>

struct tAudioQueueEintrag
{
    quint8 Event = 0; // audio event number
    quint8 Slot = 0;  // slot 1..8, 0 for none (event 88 carries the car code here)
    quint8 Stop = 0;  // 1: stop the sounds of the event instead of playing it
};

// Audio events waiting to be played. Writers: the kernel and the Control Unit driver on the
// reader threads, the race window and the overlay queue on the main thread, script functions
// on their handler threads. Reader: only the race window's refresh timer (main thread).
// A ring of 41 places: empty when both indices are equal; a write that brings the write index
// onto the read index drops the oldest entry, so at most 40 entries wait.
class tAudioQueue
{
public:
    static constexpr int Plaetze = 41;

    void Schreibe(quint8 event, quint8 slot, quint8 stop);
    // Copies the oldest entry and removes it; false (and no change) when empty.
    bool Hole(tAudioQueueEintrag& eintrag);
    void Leere();
    int Anzahl() const;

private:
    mutable std::mutex m_lock;
    quint16 m_schreibIndex = 0; // 0..40
    quint16 m_leseIndex = 0;    // 0..40
    quint8 m_events[Plaetze]{};
    quint8 m_slots[Plaetze]{};
    quint8 m_stops[Plaetze]{};
};

// One script event on its way to the add-on handlers.
struct tScriptEvent
{
    quint8 Event = 0; // number of the script event (ShowEvents)
    qint32 Slot = 0;
    qint32 Station = 0;
    qint32 Parameter = 0;
    qint32 Sensorzeit = 0; // the slot's Sensorzeit at the moment of the call; 0 for slot 0 or > 8
};

// Script events waiting for the event master thread. Writers: the kernel (reader threads,
// inside RealTimeCriticalSection), the race window, start lights and key simulation (main
// thread), the add-on runtime and script functions (handler threads). Reader: only the event
// master thread. A ring of 1,025 records: empty when both indices are equal; a full ring drops
// its oldest record and counts the drop, so at most 1,024 records wait. (A ring of 101 lost
// most of a burst of a few hundred events written before the reader could run; the records
// are 20 bytes, so the larger ring costs 20 KB.)
//
// A write wakes the reader at once (Warte), so a burst is taken as it comes rather than after
// the reader's pause; the wake-up is a semaphore released at most once per wait (an atomic
// flag says whether a release is pending), so a writer takes no lock besides the ring's own
// and never allocates. Drops are only counted here: the reader reports them (Verworfen).
class tEventRing
{
public:
    static constexpr int Plaetze = 1025;

    void Schreibe(const tScriptEvent& event);
    // Copies the oldest record and removes it; false (and no change) when empty.
    bool Hole(tScriptEvent& event);
    // Copies every waiting record, oldest first, and empties the ring under one hold of its
    // lock; returns how many. The reader empties the ring this way before it works on the
    // records, so writers find room again at once.
    int HoleAlle(tScriptEvent (&ziel)[Plaetze]);
    // Both indices and the drop counter to 0 (the add-on runtime does this at its start).
    void Leere();
    int Anzahl() const;
    // Records dropped since the last Leere; wraps at 65536 (the reader takes differences).
    quint16 Verworfen() const;

    // Reader only: returns at once when a record waits, else waits until one is written,
    // Wecke is called or `ms` have passed. True when a record waits.
    bool Warte(int ms);
    // Any thread: ends the reader's current or next Warte (a stop request).
    void Wecke();

private:
    mutable std::mutex m_lock;
    quint16 m_schreibIndex = 0; // 0..Plaetze - 1
    quint16 m_leseIndex = 0;    // 0..Plaetze - 1
    quint16 m_verworfen = 0;    // records dropped because the ring was full (wraps)
    tScriptEvent m_records[Plaetze]{};
    // Set by the first wake-up after the reader's last wait; only the reader clears it, after
    // it has taken the release, so the semaphore never counts beyond 1.
    std::atomic<bool> m_weckAus{false};
    std::binary_semaphore m_weck{0};
};
