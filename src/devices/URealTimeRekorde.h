// Records, fastest lap, the 20 best laps and the running order. Kernel lock held (kernel
// cycle).
#pragma once

// The evaluation of a completed lap of the slot (records, fastest lap, difference to the
// session's best, best-laps list), in this order.
void WerteRundeAus(int slot);

// Compares the slot's Rundenzeit with the track, personal, car and (analogue tracks) slot
// records, replaces each it beats and queues at most one record sound. True when one was
// queued.
bool PruefeRekorde(int slot);
// Holder of the session's fastest lap and the fastest-lap sound of the slot's new best lap.
void PruefeSchnellsteRunde(int slot, bool audioSchonGemeldet);
// DiffBesteRunde of every slot (only while RundenDifferenzenAktiv).
void BerechneDiffBesteRunde();
// Enters the slot's Rundenzeit into its list of the 20 best laps.
void TrageBesteRundeEin(int slot);

// The running order (TimerData.Reihenfolge) and every slot's Position: by fastest lap in
// training and qualifying; in a race by laps, then the last station of the current lap, then
// the total time (with the intermediate time when on the same station). A stable bubble sort:
// equal keys keep the slot order.
void BerechnePositionen();
// Swaps the entries at places `index` and `index` + 1 of the running order.
void TauscheReihenfolge(int index);
