// The program's own messages between its windows, and the handles they are sent to.
//
// Fourteen messages, each a QEvent type registered once per process in a fixed order and kept
// in a global of the message's name. A message carries two numbers (wParam, lParam) as the
// sender gives them. SendeNachricht delivers at once and returns after the target handled it;
// PosteNachricht queues it for the target's thread and returns at once (any thread may post).
//
// Frame events: a frame stores the event's name in GlobalData->RunTime.FrameChangeName and
// sends WM_FrameChange to the main window (SendFrameChange).
//
// Threading: RegistriereNachrichten and the handle globals are written on the main thread
// before any other thread starts; other threads only read them. RennScreenHandle is written
// only by the main thread (the race window sets it and clears it before it is destroyed).
#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>

// Message numbers; 0 until RegistriereNachrichten ran.
extern quint32 PropEditorObjChanged;  // to the screen designer: the edited object changed
extern quint32 ChaosChanged;          // to the open lane/driver-change or after-race dialog
extern quint32 StartampelMonitor;     // to each extra-monitor window: start-light picture
extern quint32 HauptMonitorOnTop;     // to the race window: bring it to the top
extern quint32 CUStartampel;          // to the race window: start-light sequence state
extern quint32 MouseTastenbestrafung; // to the race window: penalty chosen from the screen
extern quint32 RefreshAllRennScreens; // to the race window: redraw all race screens
extern quint32 RennScreenPushButton;  // to the race window: a screen button pressed by a script
extern quint32 RennScreenClose;       // to the main window: the race window closed
extern quint32 MinimizeMain;          // to the main window: minimise
extern quint32 WM_RennScreenKeyPress; // to the race window: a character typed on a monitor
extern quint32 WM_RennScreenKeyDown;  // to the race window: a key pressed on a monitor
extern quint32 WM_FrameChange;        // to the main window: a frame event (FrameChangeName)
extern quint32 WM_UserFunktionstaste; // to the race window: show/hide the user function button

// Registers the fourteen messages in the order above. A second call keeps the numbers.
void RegistriereNachrichten();
// The fourteen names in registration order.
QStringList NachrichtenNamen();
// Name of a registered message number; empty for any other number.
QString NachrichtenName(quint32 nachricht);

// One message as delivered to the target's event().
class TLwNachricht : public QEvent
{
public:
    TLwNachricht(quint32 nachricht, qintptr wParam, qintptr lParam);
    quint32 Nachricht() const { return static_cast<quint32>(type()); }
    qintptr WParam = 0;
    qintptr LParam = 0;
};

// True when the event is the registered message `nachricht` (false while unregistered).
bool IstNachricht(const QEvent* e, quint32 nachricht);

// Delivers the message and returns when the target has handled it; the result is the
// event's accepted state. From another thread than the target's the caller blocks until the
// target's thread has handled it. False for a null target or an unregistered message.
bool SendeNachricht(QObject* ziel, quint32 nachricht, qintptr wParam = 0, qintptr lParam = 0);
// Queues the message for the target's thread. False for a null target or an unregistered
// message.
bool PosteNachricht(QObject* ziel, quint32 nachricht, qintptr wParam = 0, qintptr lParam = 0);

// The main window (target of WM_FrameChange, RennScreenClose, MinimizeMain) and the open race
// window (nullptr when none).
extern std::atomic<QObject*> HauptFensterHandle;
extern std::atomic<QObject*> RennScreenHandle;
// The open lane-change, driver-change or after-race dialog (target of ChaosChanged); nullptr
// when none is open. Set and cleared by that dialog on the main thread.
extern std::atomic<QObject*> WechselDialogHandle;
// True while the main window's creation runs (the Control Unit pre-start link waits for it).
extern std::atomic<bool> HauptFensterErzeugen;
// True from the main window's creation until the first race start: the first Bluetooth LE
// opening of the Control Unit takes an extra step.
extern std::atomic<bool> CUErsterStart;

// Stores the name in GlobalData->RunTime.FrameChangeName and sends WM_FrameChange (0, 0) to the
// main window, returning when it has been handled. Main thread.
void SendFrameChange(const QString& name);
