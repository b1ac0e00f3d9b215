// The race values the audio manager decides by: session kind, clock, targets and laps, copied
// once per decision (the race records under RealTimeCriticalSection, the targets through
// UAudioAusgabe.h), and the activation windows of an audio item over them.
#pragma once

#include "core/ULkArray.h"

#include <QtGlobal>

struct TAudioItem;

// Elapsed session time in ms. The kernel counts the clock up in a race and in sessions without
// a time limit, and down from the limit in timed training and qualifying; both give the time
// since the start here. Computed in 64 bits.
qint64 VerstricheneRennzeitMs(quint8 rennStatus, qint32 rennUhr, qint32 zeitLimitSek);

struct tAudioRennWerte
{
    quint8 RennStatus = 0; // 0 training, 1 qualifying, 2 race
    quint8 RealTimeStatus = 0;
    qint32 RennUhr = 0;
    qint32 AktuelleZeit = 0; // the kernel's clock (Jetzt), ms
    qint32 ZielRunden = 0;
    qint32 ZeitLimitSek = 0;
    LkArray<qint32, 1, 8> Runde = LkArray<qint32, 1, 8>::Gefuellt(-1);
    qint32 Fuehrender = 0; // slot at running position 1

    bool IstRundenRennen() const { return ZielRunden > 0 && ZeitLimitSek == 0; }
    bool IstZeitRennen() const { return ZielRunden == 0 && ZeitLimitSek > 0; }
    qint64 VerstricheneMs() const
    {
        return VerstricheneRennzeitMs(RennStatus, RennUhr, ZeitLimitSek);
    }
    // Laps of the event's slot, or of the leader for slot 0; -1 when none.
    qint32 RundeVon(int slot) const;
    // Race progress in whole percent: the greater of laps and time.
    qint64 ProzentFortschritt(int slot) const;
};

// Any thread.
void ErfasseRennWerte(tAudioRennWerte& werte);

// The session kind of the item (cbRennModus) admits the session.
bool ItemPasstZuModus(const TAudioItem& item, quint8 rennStatus);
// The item's activation window admits the moment (always true for an item that is always
// active).
bool ItemImFenster(const TAudioItem& item, const tAudioRennWerte& werte, int slot);
