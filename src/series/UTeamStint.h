// The stints of a team race: what a slot's driver drove since the slot's last driver change
// (laps and total time since TeamRundenStart / TeamZeitStart), recorded as team driving records
// of the heat, and the reset of the slot for the next driver.
//
// The slot values are copied under the kernel's lock in one short step; the records are
// written afterwards under SerieLock. Main thread.
#pragma once

#include "core/ULkArray.h"

#include <QString>

#include <functional>

class QObject;
class TRennList;

// The running stint of one slot as the kernel holds it now.
struct TStintWerte
{
    qint32 Runden = 0;
    qint32 GesamtZeit = 0;      // ms
    qint32 SchnellsteRunde = 0; // ms, -1 none, -2 the stint has not counted a lap yet
    qint32 SlotId = 0;          // the driver's FahrerID
    QString Fahrzeug;
};

TStintWerte LiesStint(int slot);

// Adds the running stint of the slot (1..8) for `fahrer` to the heat.
void NimmStintAuf(TRennList& durchgang, bool vorlaeufig, int slot, const QString& fahrer);

// Drops the heat's provisional records, then adds one provisional record per slot 1..`spuren`
// whose driver in `fahrer` is not empty.
void NimmVorlaeufigeStintsAuf(TRennList& durchgang, const LkArray<QString, 1, 8>& fahrer,
                              int spuren);

// The slot starts a new stint: the change marks take the current laps and time, the fastest
// lap, the best-lap table and the differences start afresh, the all-time counters are cleared.
void SetzeStintZurueck(int slot);

// After the drivers were taken over: for every slot whose driver now differs from the one in
// `vorher` the finished stint is recorded for the previous driver and the slot reset. Returns
// the number of slots changed.
int SchliesseStintsAb(TRennList& durchgang, const LkArray<QString, 1, 8>& vorher);

// The driver names of slots 1..8 now.
LkArray<QString, 1, 8> AktuelleSlotFahrer();

// The team driver change as the race window's change button opens it in a team race; true when
// the drivers were taken over. Set by the window layer at program start
// (TFormSRTeamFahrerWechsel::Verbinde); empty without windows.
extern std::function<bool(QObject* owner)> TeamFahrerWechselDialog;
