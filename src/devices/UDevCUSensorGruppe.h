// The Control Unit's sensor groups 2 and 3: the group's choice (tCUSensorGruppe) turned into
// the input records the kernel reads. Input g takes the group's first passings, input g + 2
// its second ones; input 1 is the unit's lap line.
//
// Window thread, while no race runs (the records are device configuration).
#pragma once

#include "devices/UDevTypen.h"

#include <QStringList>

class TDevice;

// Stretch length written when the typed length is no whole number.
constexpr int CU_TopSpeedErsatzLaenge = 300;
// Length the device editor puts into a group whose typed length is no whole number.
inline const QString CU_TopSpeedKorrektur = QStringLiteral("250");

// Writes group `gruppe` (2 or 3) into the device: its eight values and its two inputs. Active
// intermediate and top-speed stations take the running numbers, which are then incremented.
// A group number other than 2 or 3 changes nothing.
void CU_SpeichereSensorGruppe(TDevice& device, int gruppe, const tCUSensorGruppe& werte,
                              int& naechsteZwischenzeit, int& naechsteTopSpeed);

// The device editor's write-back of both groups: values the unit cannot combine are corrected
// first (each correction adds its German message to `meldungen`): with the fuel read from the
// unit a pit-lane group loses "Mit Lapwerk-Tanken", a top-speed length that is no whole number
// becomes "250". Then groups 2 and 3 are stored with stations numbered from 1, and the lap line
// closes the last sector: it gets the next intermediate number when any group took one, none
// otherwise. `gruppen[0]` is group 2, `gruppen[1]` group 3; the corrected values are written
// back into them.
void CU_UebernehmeSensorGruppen(TDevice& device, tCUSensorGruppe (&gruppen)[2],
                                QStringList& meldungen);
