// The per-slot state texts of the online page, worked out from one copy of the race records:
// pit lane, penalty, race time, race state and the (always empty) sound text.
//
// Threading: the copy is taken under the kernel's lock (TOnlineQuellen::Hole); the texts are
// worked out from it on the calling thread (the send thread, or the window thread before the
// thread exists).
#pragma once

#include "core/ULkArray.h"
#include "core/ULkData.h"

#include <QString>

#include <memory>

// What one evaluation reads: the race records, the output values and the Control Unit's pit
// states, all taken together in one hold of the kernel's lock.
struct TOnlineQuellen
{
    tRennDatenKopie Daten;
    tSingleAusgabe Ausgabe;
    // The fuel level comes from the Control Unit: its pit-lane states count.
    bool CuTankInhalt = false;
    LkArray<bool, 1, 8> CuInBoxengasse;

    // Fills `ziel` from the program's records (neutral values where a record is missing).
    static void Hole(TOnlineQuellen& ziel);
};

class TOnlineHelper
{
public:
    LkArray<QString, 1, 8> PitText;
    LkArray<QString, 1, 8> StrafText;
    QString RennzeitText;
    QString RennstatusText;
    QString SoundText;

    void Aktualisiere(const TOnlineQuellen& q);
};
