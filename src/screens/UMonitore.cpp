/*
 * Lists the monitors from a replaceable source function or, when none is set, from Qt's screens
 * with the primary one first.
 */
#include "screens/UMonitore.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::function<QList<TMonitorInfo>()>& Quelle()
{
    static std::function<QList<TMonitorInfo>()> quelle;
    return quelle;
}

} // namespace

QList<TMonitorInfo> ProgrammMonitore()
{
    if (Quelle())
        return Quelle()();
    QList<TMonitorInfo> liste;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return liste;
    const QScreen* primaer = QGuiApplication::primaryScreen();
    if (primaer)
        liste << TMonitorInfo{primaer->geometry(), primaer->availableGeometry()};
    const auto screens = QGuiApplication::screens();
    // The primary screen is already in the list; skipping it here keeps it at index 0 and from
    // appearing twice.
    for (const QScreen* s : screens)
        if (s != primaer)
            liste << TMonitorInfo{s->geometry(), s->availableGeometry()};
    return liste;
}

void SetzeMonitorQuelle(std::function<QList<TMonitorInfo>()> quelle)
{
    Quelle() = std::move(quelle);
}
