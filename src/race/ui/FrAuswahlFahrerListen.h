// The driver selection grid's settings as the single-race page refreshes them: the lane codes
// and the binding mode taken from the session and the favourites. (The grid refills its driver
// and car lists itself: TFrameAuswahlFahrer::LadeFahrerListe / LadeFahrzeugListe.)
//
// Threading: main thread.
#pragma once

class TFrameAuswahlFahrer;

// Every row's code from the session's selection (tSession.AuswahlFahrer).
void SetzeAuswahlKodierungen(TFrameAuswahlFahrer& auswahl);
// The binding radio buttons from the favourites' binding mode, then the rows' binding mode.
void UebernehmeAuswahlBindung(TFrameAuswahlFahrer& auswahl);
