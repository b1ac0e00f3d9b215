// A box whose timer started afresh during a race (a power dip, its own reset, a replug that reset
// it): where its new timer's zero lies on the race's time line. Pure arithmetic, no I/O.
//
// The race's time line is the box time the race began on (all boxes share it after the sync).
// The PC's steady clock only measures how much time passed between two readings: the box's last
// reading on its old timer and the readings on its new timer. A box composes its answer at some
// moment between the PC's clock readings before and after the exchange, so each reading bounds
// the race time it was composed at; the new timer's zero is then placed within what all readings
// allow together, never before the box's last time on the old timer (the restart came after it).
#pragma once

#include "devices/usb/UUSBCodec.h"

#include <algorithm>
#include <cstdint>

// One read-cycle exchange: the PC's clock before and after it (µs) and the box time (ticks,
// on the time line the box was read on) of the answer's last record.
struct tUSBLesung
{
    int64_t VonUs = 0;
    int64_t BisUs = 0;
    int64_t Ticks = 0;
    // The last record was the idle record: it carries the box's time when it composed the
    // answer. Otherwise the box's time then was at least the last record's.
    bool Leerlauf = true;
};

struct tUSBNeustartLage
{
    int64_t Verschiebung = 0; // race ticks = new box ticks + Verschiebung
    int64_t Unsicher = -1;    // half the width of what the readings allow, ticks; -1 = unbounded
};

// PC microseconds to box ticks, to the nearest tick (a tick is 21 µs; rounded either way,
// readings a few µs off would put a restart read at a standing clock a tick off).
constexpr int64_t USB_UsZuTicks(int64_t us)
{
    const int64_t p = us * int64_t{USB_TICKS_PRO_SEKUNDE};
    return (p >= 0 ? p + 500000 : p - 500000) / 1000000;
}

// The most box ticks that `us` µs of the PC's clock can hold (from the start of the box's last
// exchange to the end of this one): the two clocks' pace apart by 1‰ and the tick rounding.
constexpr int64_t USB_PcSchrittTicks(int64_t us)
{
    return USB_UsZuTicks(us) * 1001 / 1000 + USB_TICKS_PRO_SEKUNDE / 200;
}

// The least box ticks that pass in `us` µs of the PC's clock (from the end of the box's last
// exchange to the start of this one): 1 % slower, less two seconds for a box read late.
constexpr int64_t USB_PcMindestTicks(int64_t us)
{
    return USB_UsZuTicks(us) * 99 / 100 - 2 * int64_t{USB_TICKS_PRO_SEKUNDE};
}

// The most a box time may run ahead of the PC's clock in `us` µs, and the most a timer that
// started afresh within them can show: 1 %, and a second for the box's start.
constexpr int64_t USB_NeustartHoechstens(int64_t us)
{
    return USB_UsZuTicks(us) * 101 / 100 + USB_TICKS_PRO_SEKUNDE;
}

// Whether a record that cannot follow the box's old time (`alt`, its 32-bit timer) may be the
// first of a timer that started afresh: it reads as a step back, or as a step forward across the
// wrap to a timer no further on than a timer restarted since the box's last reading can be
// (`hoechstens`, ticks). Else it is noise or a box time that ran ahead.
constexpr bool USB_NeustartKandidat(uint32_t alt, uint32_t timer, int64_t hoechstens)
{
    return static_cast<int32_t>(timer - alt) < 0 || (timer < alt && int64_t{timer} <= hoechstens);
}

// `bezug`: the box's last reading on the old timer that ended in the idle record, its Ticks on
// the race's time line (Ticks < 0: none). `altEnde`: the race time of the box's last record on
// the old timer. `neu`: the readings on the new timer (Ticks on the new timer), `anzahl` > 0.
inline tUSBNeustartLage USB_LegeNeustart(const tUSBLesung& bezug, int64_t altEnde,
                                         const tUSBLesung* neu, int anzahl)
{
    int64_t unten = altEnde;
    int64_t oben = INT64_MAX;
    if (bezug.Ticks >= 0) {
        for (int i = 0; i < anzahl; ++i) {
            const tUSBLesung& l = neu[i];
            // The race time when the box composed this answer.
            const int64_t frueh = bezug.Ticks + USB_UsZuTicks(l.VonUs - bezug.BisUs);
            const int64_t spaet = bezug.Ticks + USB_UsZuTicks(l.BisUs - bezug.VonUs);
            oben = std::min(oben, spaet - l.Ticks);
            if (l.Leerlauf)
                unten = std::max(unten, frueh - l.Ticks);
        }
    }
    tUSBNeustartLage lage;
    if (oben == INT64_MAX) {
        lage.Verschiebung = unten;
        return lage;
    }
    // The middle. Readings that contradict each other (a clock that drifted): between them,
    // still never before the old timer's end.
    lage.Verschiebung = std::max(altEnde, unten + (oben - unten) / 2);
    lage.Unsicher = (std::max(oben, unten) - std::min(oben, unten) + 1) / 2;
    return lage;
}
