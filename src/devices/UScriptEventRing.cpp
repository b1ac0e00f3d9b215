/*
 * Turns an event into a record stamped with its slot's sensor time and queues it in the ring held
 * by TimerData, from which HoleEvent takes it out again.
 */
#include "devices/UScriptEventRing.h"

#include "core/ULkTabellen.h"
#include "core/ULkTimerData.h"
#include "devices/URealTimeUmgebung.h"

#include <mutex>

namespace {

// The event's name as Latin-1 text in a fixed buffer (the names are plain ASCII).
void EventName(quint8 event, char (&ziel)[40])
{
    const tShowEvent* e = FindeShowEvent(event);
    const QStringView name = e ? e->Name : QStringView(u"unknown");
    // Cuts the name to 39 characters, so the terminating zero still fits in the 40-byte buffer.
    qsizetype n = qMin<qsizetype>(name.size(), qsizetype(sizeof ziel) - 1);
    for (qsizetype i = 0; i < n; ++i)
        ziel[i] = char(name[i].toLatin1());
    ziel[n] = 0;
}

} // namespace

void AddScriptEvent(quint8 event, qint32 slot, qint32 station, qint32 parameter)
{
    if (!TimerData)
        return;
    if (KernelLogAktiv(klEvents)) {
        char name[40];
        EventName(event, name);
        KernelLogZeile(klEvents, "Event: %s Slot=%d Station=%d Parameter=%d", name, int(slot),
                       int(station), int(parameter));
    }
    tScriptEvent r;
    r.Event = event;
    r.Slot = slot;
    r.Station = station;
    r.Parameter = parameter;
    // Outside 1..8 there is no slot to read, so Sensorzeit keeps the record's initial value.
    if (slot >= 1 && slot <= 8) {
        std::lock_guard lock(*RealTimeCriticalSection);
        r.Sensorzeit = TimerData->Slot[slot].Sensorzeit;
    }
    TimerData->EventRing.Schreibe(r);
}

bool HoleEvent(tScriptEvent& event)
{
    // Before TimerData exists this reads as an empty ring.
    return TimerData && TimerData->EventRing.Hole(event);
}
