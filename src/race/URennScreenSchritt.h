// One step of the race window's start, close or sequence timer, guarded: an exception is
// written to the system log as "Exception in Routine: <name> aufgetreten" and the caller goes
// on with its next step, so that a failing service never stops the devices from closing or
// the race from being ended.
//
// Threading: window thread (the log has its own lock).
#pragma once

#include "core/ULogFileHelper.h"

#include <QString>

#include <exception>

template <typename F> void RennScreenSchritt(const char* name, F&& f)
{
    try {
        f();
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("Exception in Routine: %1 aufgetreten: %2")
                      .arg(QLatin1String(name), QString::fromLocal8Bit(ex.what())));
    } catch (...) {
        LogSystem(QStringLiteral("Exception in Routine: %1 aufgetreten").arg(QLatin1String(name)));
    }
}
