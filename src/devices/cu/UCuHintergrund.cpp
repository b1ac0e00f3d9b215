#include "devices/cu/UCuHintergrund.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

void CU_ArbeiteImHintergrund(
    const std::function<void()>& arbeit,
    const std::function<void(const std::function<bool()>& laeuft)>& wartend)
{
    auto laeuft = std::make_shared<std::atomic<bool>>(true);
    const bool mitSchleife = QCoreApplication::instance() &&
                             QThread::currentThread() == QCoreApplication::instance()->thread();
    QEventLoop schleife;
    std::thread t([&arbeit, laeuft, mitSchleife, &schleife] {
        arbeit();
        laeuft->store(false);
        // Wakes the waiting loop; queued, so it runs on the loop's thread.
        if (mitSchleife)
            QMetaObject::invokeMethod(&schleife, "quit", Qt::QueuedConnection);
    });
    if (mitSchleife) {
        if (wartend)
            wartend([laeuft] { return laeuft->load(); });
        // The waiting window may end before the work (cancel): the work's own end is awaited,
        // still with the events running, so that nothing it uses goes under it.
        // Timers, repaints and queued signals go on; clicks and keys wait, so that nothing
        // starts the race a second time meanwhile (the waiting window takes its own input).
        if (laeuft->load())
            schleife.exec(QEventLoop::ExcludeUserInputEvents);
    }
    t.join();
    // A quit posted after the loop had ended is dropped with the loop's events.
    QCoreApplication::removePostedEvents(&schleife);
}
