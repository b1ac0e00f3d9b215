// The output values the audio manager and the speech placeholders read besides the race
// records: targets, remaining laps and gaps (SingleAusgabe). SingleAusgabe belongs to the
// window thread; callers on other threads (sequence threads, add-on handler threads) read the
// copy the window thread last took here.
#pragma once

#include "core/ULkArray.h"

#include <QtGlobal>

struct tAudioAusgabe
{
    LkArray<qint32, 1, 8> RestRunden = LkArray<qint32, 1, 8>::Gefuellt(-1);
    LkArray<qint32, 1, 8> AbstandRunden; // to the leader, 0 or negative
    qint32 ZielRunden = 0;               // target laps of the session, 0 = none
    qint32 ZeitLimitSek = 0;             // time limit of the session, 0 = none
};

// Takes the current values from SingleAusgabe. Window thread.
void UebernehmeAusgabeWerte();
// The current values: on the window thread taken over first, elsewhere the last copy. Any
// thread.
tAudioAusgabe AudioAusgabeWerte();
