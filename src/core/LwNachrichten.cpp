/*
 * Gives the program's window messages their numbers at run time and delivers them as Qt events.
 * RegistriereNachrichten fills the global numbers through one table, and the same table answers
 * name lookups and decides whether a number may be sent. SendeNachricht waits for the receiver and
 * reports whether it accepted, while PosteNachricht only queues. Both refuse every message until
 * registration has run.
 */
#include "core/LwNachrichten.h"

#include "core/ULkData.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <array>

// Zero means not yet registered. These are plain integers, so registration should be over before
// other threads send.
quint32 PropEditorObjChanged = 0;
quint32 ChaosChanged = 0;
quint32 StartampelMonitor = 0;
quint32 HauptMonitorOnTop = 0;
quint32 CUStartampel = 0;
quint32 MouseTastenbestrafung = 0;
quint32 RefreshAllRennScreens = 0;
quint32 RennScreenPushButton = 0;
quint32 RennScreenClose = 0;
quint32 MinimizeMain = 0;
quint32 WM_RennScreenKeyPress = 0;
quint32 WM_RennScreenKeyDown = 0;
quint32 WM_FrameChange = 0;
quint32 WM_UserFunktionstaste = 0;

// Atomic because senders may run on other threads; this protects the pointer, not the lifetime of
// the object behind it.
std::atomic<QObject*> HauptFensterHandle{nullptr};
std::atomic<QObject*> RennScreenHandle{nullptr};
std::atomic<QObject*> WechselDialogHandle{nullptr};
std::atomic<bool> HauptFensterErzeugen{false};
std::atomic<bool> CUErsterStart{false};

namespace {

struct TEintrag
{
    // The entry holds the number's address, so the constant table sees values assigned later.
    const char* Name;
    quint32* Nummer;
};

// The size must match the list: with 15 and only 14 entries, the last would hold null pointers
// that the loops below dereference.
const std::array<TEintrag, 14> Nachrichten = {{
    {"PropEditorObjChanged", &PropEditorObjChanged},
    {"ChaosChanged", &ChaosChanged},
    {"StartampelMonitor", &StartampelMonitor},
    {"HauptMonitorOnTop", &HauptMonitorOnTop},
    {"CUStartampel", &CUStartampel},
    {"MouseTastenbestrafung", &MouseTastenbestrafung},
    {"RefreshAllRennScreens", &RefreshAllRennScreens},
    {"RennScreenPushButton", &RennScreenPushButton},
    {"RennScreenClose", &RennScreenClose},
    {"MinimizeMain", &MinimizeMain},
    {"WM_RennScreenKeyPress", &WM_RennScreenKeyPress},
    {"WM_RennScreenKeyDown", &WM_RennScreenKeyDown},
    {"WM_FrameChange", &WM_FrameChange},
    {"WM_UserFunktionstaste", &WM_UserFunktionstaste},
}};

bool Registriert(quint32 nachricht)
{
    // Without this test, 0 would match any number still unregistered.
    if (nachricht == 0)
        return false;
    for (const TEintrag& e : Nachrichten)
        if (*e.Nummer == nachricht)
            return true;
    return false;
}

} // namespace

void RegistriereNachrichten()
{
    // Qt hands out event types for the life of the process and cannot take them back, so a
    // second registration (a second main window in a test) keeps the first numbers.
    for (const TEintrag& e : Nachrichten)
        if (*e.Nummer == 0)
            *e.Nummer = static_cast<quint32>(QEvent::registerEventType());
}

QStringList NachrichtenNamen()
{
    QStringList namen;
    for (const TEintrag& e : Nachrichten)
        namen << QLatin1String(e.Name);
    return namen;
}

QString NachrichtenName(quint32 nachricht)
{
    if (nachricht == 0)
        return {};
    for (const TEintrag& e : Nachrichten)
        if (*e.Nummer == nachricht)
            return QLatin1String(e.Name);
    return {};
}

TLwNachricht::TLwNachricht(quint32 nachricht, qintptr wParam, qintptr lParam)
    : QEvent(static_cast<QEvent::Type>(nachricht)), WParam(wParam), LParam(lParam)
{
}

// The zero test keeps an unregistered number from matching an event of type 0 (QEvent::None).
bool IstNachricht(const QEvent* e, quint32 nachricht)
{
    return e && nachricht != 0 && static_cast<quint32>(e->type()) == nachricht;
}

// False can mean refused or delivered but not accepted; callers cannot tell these apart.
bool SendeNachricht(QObject* ziel, quint32 nachricht, qintptr wParam, qintptr lParam)
{
    if (!ziel || !Registriert(nachricht))
        return false;
    auto zustellen = [ziel, nachricht, wParam, lParam]() {
        TLwNachricht n(nachricht, wParam, lParam);
        // A QEvent starts out accepted, so the flag is cleared to make true mean that a handler
        // accepted it.
        n.setAccepted(false);
        QCoreApplication::sendEvent(ziel, &n);
        return n.isAccepted();
    };
    // A blocking queued call to the current thread would deadlock, hence the direct delivery.
    if (ziel->thread() == QThread::currentThread())
        return zustellen();
    bool ergebnis = false;
    // The caller sleeps until the target's event loop has run the lambda, which keeps the captured
    // references valid. It must not hold a lock the target thread needs.
    QMetaObject::invokeMethod(
        ziel, [&ergebnis, &zustellen]() { ergebnis = zustellen(); }, Qt::BlockingQueuedConnection);
    return ergebnis;
}

bool PosteNachricht(QObject* ziel, quint32 nachricht, qintptr wParam, qintptr lParam)
{
    if (!ziel || !Registriert(nachricht))
        return false;
    // Qt deletes the posted event after delivery, so it must come from the heap.
    QCoreApplication::postEvent(ziel, new TLwNachricht(nachricht, wParam, lParam));
    return true;
}

void SendFrameChange(const QString& name)
{
    // The name is stored first because the message itself carries only two zeros.
    if (GlobalData)
        GlobalData->RunTime.FrameChangeName = name;
    SendeNachricht(HauptFensterHandle.load(), WM_FrameChange, 0, 0);
}
