// The monitors as the race screens number them: monitor 0 is the primary screen, the extra
// monitors 1, 2, ... are the other screens in the order the system lists them.
//
// Tests put their own monitor layout in place (SetzeMonitorQuelle), so that two or more
// monitors can be tried on a single offscreen screen.
//
// Threading: window thread.
#pragma once

#include <QList>
#include <QRect>

#include <functional>

struct TMonitorInfo
{
    QRect Rechteck;       // the whole monitor, in desktop coordinates
    QRect Arbeitsbereich; // without the task bars
};

// The monitors in race-screen order; empty without a GUI application.
QList<TMonitorInfo> ProgrammMonitore();

// Replaces the system's list (tests); an empty function returns to the system's.
void SetzeMonitorQuelle(std::function<QList<TMonitorInfo>()> quelle);
