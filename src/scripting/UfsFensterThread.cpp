#include "scripting/UfsFensterThread.h"

#include "core/ULogFileHelper.h"
#include "scripting/UfsKernelSperre.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// The caller's side of one queued call. The window thread writes it under `Sperre`, so the
// hand-over is visible to the caller without relying on Qt's event queue.
struct TAuftrag
{
    std::mutex Sperre;
    std::condition_variable Fertig;
    bool Erledigt = false;
    bool Gelaufen = false;
    std::exception_ptr Fehler; // raised by the work; raised again on the caller's thread
};

// Travels with the queued call: it reports the end when the call has run, and also when Qt
// drops the call unrun (its event deleted with the application object), so the caller never
// waits for a call that will not come.
class TAuftragsEnde
{
public:
    explicit TAuftragsEnde(std::shared_ptr<TAuftrag> a) : m_Auftrag(std::move(a)) {}
    ~TAuftragsEnde() { Melde(false); }
    TAuftragsEnde(const TAuftragsEnde&) = delete;
    TAuftragsEnde& operator=(const TAuftragsEnde&) = delete;

    void Melde(bool gelaufen, std::exception_ptr fehler = nullptr)
    {
        {
            std::lock_guard<std::mutex> sperre(m_Auftrag->Sperre);
            if (m_Auftrag->Erledigt)
                return;
            m_Auftrag->Erledigt = true;
            m_Auftrag->Gelaufen = gelaufen;
            m_Auftrag->Fehler = std::move(fehler);
        }
        m_Auftrag->Fertig.notify_all();
    }

private:
    std::shared_ptr<TAuftrag> m_Auftrag;
};

} // namespace

bool FuehreAufFensterThreadAus(const std::function<void()>& arbeit)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        arbeit();
        return true;
    }
    if (HaeltKernelSperre()) {
        LogSystem(QStringLiteral("Script: Aufruf im Fenster-Thread unter der Kernel-Sperre "
                                 "abgelehnt"));
        return false;
    }
    auto auftrag = std::make_shared<TAuftrag>();
    auto ende = std::make_shared<TAuftragsEnde>(auftrag);
    // `arbeit` lives on the caller's stack until Erledigt: the caller waits for it below.
    const std::function<void()>* zuTun = &arbeit;
    QMetaObject::invokeMethod(
        app,
        [ende, zuTun]() {
            try {
                (*zuTun)();
                ende->Melde(true);
            } catch (...) {
                ende->Melde(true, std::current_exception());
            }
        },
        Qt::QueuedConnection);
    ende.reset();
    std::unique_lock<std::mutex> sperre(auftrag->Sperre);
    auftrag->Fertig.wait(sperre, [&] { return auftrag->Erledigt; });
    if (auftrag->Fehler)
        std::rethrow_exception(auftrag->Fehler);
    return auftrag->Gelaufen;
}
