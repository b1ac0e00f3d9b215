#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Waits until `bedingung` holds or `ms` have passed; keeps the window thread's events (queued
// signals, deferred deletes) moving meanwhile. False on the timeout, which is generous: a loaded
// two-core machine running the sanitizer trees may take seconds for what takes milliseconds here.
inline bool WarteBis(const std::function<bool()>& bedingung, int ms = 30000)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}
