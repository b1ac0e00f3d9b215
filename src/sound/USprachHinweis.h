// How a problem of the speech engine's start reaches the user.
//
// The engine starts beside the user's work, so its message must never come as a box that
// takes a click meant for the window beneath: the window layer installs a display that shows
// it as a bar in the window's layout, covering no control (sound/ui/FrSprachHinweis.h).
// Without an installed display (tests, tools) the message goes to ZeigeFehler, which then
// records and logs it.
//
// A problem is reported once, not at every program start: the text last reported is kept in
// the settings ("SprachEngineProblem"). The same problem at a later start is only logged; a
// different one is reported; once the engine has started, the stored problem is forgotten, so
// that a later failure is reported again.
//
// The speech library and its plug-ins give their reasons in English; the message says them
// in German (SprachGrundAufDeutsch), "LogSystem.txt" keeps the original.
//
// Threading: window thread.
#pragma once

#include <QString>

#include <functional>

// Shows the text of a speech problem; window thread.
using TSprachHinweisAnzeige = std::function<void(const QString& text)>;
// Installs the display used from now on; an empty function returns to ZeigeFehler.
void InstalliereSprachHinweisAnzeige(TSprachHinweisAnzeige anzeige);

// Reports `meldung` with the German reason on a line of its own, unless the settings hold
// that same report from an earlier start. True when it was shown.
bool MeldeSprachProblem(const QString& meldung, const QString& grund);
// The engine works: the next problem is reported again.
void VergissSprachProblem();

// The German text for a reason given by the speech library or its plug-ins ("Connection to
// speech-dispatcher failed"); a reason it does not know becomes a general German text that
// points to the log.
QString SprachGrundAufDeutsch(const QString& grund);
