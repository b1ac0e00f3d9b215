// Reordering the races of a heat whose race lists were made but not driven: the new-heat
// dialog moves a race up or down by exchanging it with its neighbour.
//
// Threading: main thread, under SerieLock.
#pragma once

class TRennList;

// Race a takes the starts of race b and the other way round (race numbers stay in place).
// False when either is outside 1..AnzahlRennen or they are the same.
bool TauscheRennen(TRennList& durchgang, int a, int b);
