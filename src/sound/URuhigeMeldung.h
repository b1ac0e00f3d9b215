// An error box that waits for a quiet moment: it is shown once no mouse button is held and
// neither mouse nor keyboard was used for a while. A box that opens while the user moves the
// pointer to a button takes the click meant for the window beneath it; messages that come from
// work in the background (the speech engine's start) wait until the user pauses.
//
// Threading: window thread (the application's event loop delivers the input it watches).
#pragma once

#include <QString>

// Quiet time before a waiting box is shown.
inline constexpr int RuhigeMeldungRuheMs = 1500;

// Shows `text` with ZeigeFehler at the next quiet moment (at once when the user has been quiet
// for `ruheMs` already). Boxes asked for meanwhile wait in order.
void ZeigeFehlerInRuhe(const QString& text, int ruheMs = RuhigeMeldungRuheMs);
// Boxes still waiting for a quiet moment (tests, diagnosis).
int WartendeRuhigeMeldungen();
