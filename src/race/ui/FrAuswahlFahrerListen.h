// The driver selection grid's lists as the single-race page refreshes them: the driver and car
// combos refilled from the master-data cache (keeping the chosen names when asked), the lane
// codes and the binding mode taken from the session and the favourites.
//
// Threading: main thread.
#pragma once

class TFrameAuswahlFahrer;

// Every row's driver combo from DBCache->FahrerNamen; with `behalten` the chosen name is
// selected again when it is still listed, else the blank entry. The rows' change handlers do
// not run.
void LadeAuswahlFahrerListe(TFrameAuswahlFahrer& auswahl, bool behalten);
// The same for the car combos (DBCache->FahrzeugNamen); a row without a driver gets the blank
// car.
void LadeAuswahlFahrzeugListe(TFrameAuswahlFahrer& auswahl, bool behalten);
// Every row's code from the session's selection (tSession.AuswahlFahrer).
void SetzeAuswahlKodierungen(TFrameAuswahlFahrer& auswahl);
// The binding radio buttons from the favourites' binding mode, then the rows' binding mode.
void UebernehmeAuswahlBindung(TFrameAuswahlFahrer& auswahl);
