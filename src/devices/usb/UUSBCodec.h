// The box's event records, its timer and the token sequence: pure functions on bytes, no I/O.
#pragma once

#include "devices/usb/UUSBFehler.h"

#include <cstdint>

// Box timer ticks per second.
constexpr uint32_t USB_TICKS_PRO_SEKUNDE = 46875;
// Bytes of one event record in a read-cycle answer.
constexpr int USB_RECORD_LAENGE = 8;

// One event record as the box sends it (8 bytes, little-endian):
// token, digital value, port state of inputs 1-8 and 9-16, timer.
struct tUSBRecord
{
    uint8_t TokenID = 0;     // 1..255 counting up per event, wrapping 255 -> 1; 0 = idle record
    uint8_t DigitalWert = 0; // 0 = plain port state, else channel (high nibble) and id (low)
    uint8_t Port1 = 0;       // inputs 1..8, bit 0 = input 1
    uint8_t Port2 = 0;       // inputs 9..16
    uint32_t Timer = 0;      // box timer ticks

    bool IstLeerlauf() const { return TokenID == 0; }
};

inline tUSBRecord USB_LeseRecord(const uint8_t* p)
{
    tUSBRecord r;
    r.TokenID = p[0];
    r.DigitalWert = p[1];
    r.Port1 = p[2];
    r.Port2 = p[3];
    r.Timer = static_cast<uint32_t>(p[4]) | static_cast<uint32_t>(p[5]) << 8 |
              static_cast<uint32_t>(p[6]) << 16 | static_cast<uint32_t>(p[7]) << 24;
    return r;
}

inline void USB_SchreibeRecord(const tUSBRecord& r, uint8_t* p)
{
    p[0] = r.TokenID;
    p[1] = r.DigitalWert;
    p[2] = r.Port1;
    p[3] = r.Port2;
    p[4] = static_cast<uint8_t>(r.Timer);
    p[5] = static_cast<uint8_t>(r.Timer >> 8);
    p[6] = static_cast<uint8_t>(r.Timer >> 16);
    p[7] = static_cast<uint8_t>(r.Timer >> 24);
}

// Box timer ticks to milliseconds, rounded down. Computed in 64 bits: a 32-bit
// ticks x 1000 would wrap after 91.6 s of box time. The largest 32-bit timer gives 91625968 ms.
constexpr int64_t USB_TimerZuMs(uint64_t ticks)
{
    return static_cast<int64_t>(ticks % USB_TICKS_PRO_SEKUNDE) * 1000 / USB_TICKS_PRO_SEKUNDE +
           static_cast<int64_t>(ticks / USB_TICKS_PRO_SEKUNDE) * 1000;
}

// Extends a box's 32-bit timer to 64 bits across its wrap (after about 25.4 h of box uptime),
// so that box times keep counting forward. `letzte` is the box's last extended time (-1 = none
// since the ring was reset: the timer is taken as it is). The timer is read as a step of less
// than half the 32-bit range from the last time, forward or back; a step back before 0 starts
// afresh at the timer.
constexpr uint64_t USB_ErweitereTimer(int64_t& letzte, uint32_t timer)
{
    int64_t neu = timer;
    if (letzte >= 0) {
        const int32_t schritt = static_cast<int32_t>(timer - static_cast<uint32_t>(letzte));
        neu = letzte + schritt;
        if (neu < 0)
            neu = timer;
    }
    letzte = neu;
    return static_cast<uint64_t>(neu);
}

// How far one record's timer may lie from the box's last time and still be true. Within a box
// every record is at least as late as the one before; the largest step forward is the time the
// read cycle cannot reach a box before the race ends (30 failing passes of a 5 s time-out each).
// A garbled record carries any of the 2^32 timers: one beyond these bounds is dropped, so no
// single record moves the box's time by a wrap or by hours.
constexpr int64_t USB_MAX_SCHRITT_VOR = int64_t{USB_TICKS_PRO_SEKUNDE} * 300; // 5 minutes
constexpr int64_t USB_MAX_SCHRITT_ZURUECK = USB_TICKS_PRO_SEKUNDE;            // 1 second

// True when `timer` can follow the box's last extended time `letzte` (-1 = none since the ring
// was reset: anything can). Read as USB_ErweitereTimer reads it, across the wrap.
constexpr bool USB_TimerPlausibel(int64_t letzte, uint32_t timer)
{
    if (letzte < 0)
        return true;
    const int64_t schritt = static_cast<int32_t>(timer - static_cast<uint32_t>(letzte));
    return schritt <= USB_MAX_SCHRITT_VOR && schritt >= -USB_MAX_SCHRITT_ZURUECK;
}

// Whether a record can follow the box's last record (`letzte`, extended; -1 = none) and its last
// idle record (`leerlauf`, extended; -1 = none): its timer plausible, and an idle record, which
// carries the box's time when it answered, never before the last idle record nor before the last
// event (every event it sent was timed before the answer was made). A box's timer does not run
// back; one that did was started afresh (or the record is noise).
constexpr bool USB_RecordFolgt(int64_t letzte, int64_t leerlauf, const tUSBRecord& r)
{
    if (!USB_TimerPlausibel(letzte, r.Timer))
        return false;
    const auto nichtVor = [&](int64_t zeit) {
        return zeit < 0 || static_cast<int32_t>(r.Timer - static_cast<uint32_t>(zeit)) >= 0;
    };
    return !r.IstLeerlauf() || (nichtVor(leerlauf) && nichtVor(letzte));
}

// Whether the records of a read-cycle answer can be taken while the box has no time yet (the
// first answer after a ring reset, which sets it): then no record can be checked against the
// box's last time, so the answer must vouch for itself. Two or more records must follow each
// other in time; a lone record must be the idle record, which every whole answer ends with (a
// garbled answer has a random token). `records` points at the first record.
inline bool USB_AntwortGlaubwuerdig(const uint8_t* records, int anzahl)
{
    if (anzahl == 1)
        return USB_LeseRecord(records).IstLeerlauf();
    int64_t letzte = -1;
    for (int i = 0; i < anzahl; ++i) {
        const uint32_t timer = USB_LeseRecord(records + i * USB_RECORD_LAENGE).Timer;
        if (!USB_TimerPlausibel(letzte, timer))
            return false;
        USB_ErweitereTimer(letzte, timer);
    }
    return true;
}

// The number of tokens missing between the box's last token and `token` under the token rule
// (0 when it follows or when there is no last token; the idle record has none).
constexpr int USB_FehlendeToken(int32_t letzteTokenID, uint8_t token)
{
    if (token == 0 || letzteTokenID < 1)
        return 0;
    // Tokens run 1..255: 255 values in a circle.
    return (static_cast<int>(token) - letzteTokenID - 1 + 2 * 255) % 255;
}

// The token rule, applied to every record of a box in arrival order. `letzteTokenID` is the
// box's last token (-1 = none since the ring was reset). An idle record (token 0) passes and
// leaves it unchanged; the first token after a reset passes; any other token must follow the
// last one (255 is followed by 1), else USB_ERROR_ID. Every non-idle token becomes the last.
constexpr int32_t USB_PruefeToken(int32_t& letzteTokenID, uint8_t token)
{
    if (token == 0)
        return USB_OK;
    if (letzteTokenID == -1) {
        letzteTokenID = token;
        return USB_OK;
    }
    const int32_t erwartet = (letzteTokenID == 255 ? 0 : letzteTokenID) + 1;
    letzteTokenID = token;
    return token == erwartet ? USB_OK : USB_ERROR_ID;
}

// Number of whole records in a read-cycle or token-list answer of `laenge` bytes (echo byte
// first); bytes after the last whole record are not looked at.
constexpr int USB_RecordAnzahl(int laenge)
{
    return laenge < 1 ? 0 : (laenge - 1) / USB_RECORD_LAENGE;
}
