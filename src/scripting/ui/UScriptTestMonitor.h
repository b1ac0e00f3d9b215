// The test window of the script editor's test runs and of an add-on's quick start: one
// extra-monitor window showing a race-screen design, whose screen becomes MonitorScreens[0],
// the screen that screen functions of such runs draw on. Opening one closes the one before.
//
// Window thread only.
#pragma once

#include <QString>

class TFormMonitor;

// Every slot counts as taken (driver and car), then the window shows the design (its path
// below the race-screen folder) on monitor 1, maximised when asked, captioned `titel` when
// that is given. nullptr when the design could not be shown (the window reported why).
TFormMonitor* ZeigeScriptTestMonitor(const QString& relPfad, bool maximiert,
                                     const QString& titel = QString());
// The window now open; nullptr when none.
TFormMonitor* ScriptTestMonitor();
// Closes the window now open.
void SchliesseScriptTestMonitor();
