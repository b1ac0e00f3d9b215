// Reads and applies the place of a top-level window, the same way for every window that keeps
// its place (the dialogs of the base form, the main window, the race window, the extra-monitor
// windows, the help window, script forms).
//
// A place is the frame's top-left corner (where the title bar starts) with the client area's
// size, in desktop coordinates; so a top of 0 keeps the title bar on the screen, and a place
// read and applied again puts the window exactly where it was.
//
// Why one helper: a window manager answers place requests asynchronously. Qt's own idea of a
// window's frame is only as fresh as the last frame extents it has read, so QWidget::pos() can
// return the client's corner for a moment after a window was mapped, and a request about a
// hidden window the window manager is still letting go may land before or after it has let go.
// Either way the window opens one title bar higher or lower than it was left, and climbs with
// every opening. Here:
// - the place is read from the X server itself on X11 (the frame window the window manager put
//   around the client); elsewhere from Qt;
// - a hidden window is placed before it is mapped, on a native window that has never been
//   mapped (a window shown before gets a new one), so the window manager takes the frame's
//   place from the first mapping (ICCCM north-west gravity) and nothing can overtake it;
// - a shown window is moved by the frame offsets the X server reports at that moment.
//
// Threading: window thread only.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// The window's place: frame corner and client size. While the window manager is still taking
// a shown window in (not framed yet, or its new frame not placed yet), the place
// PlatziereFenster gave it (Qt's own idea of the place where it gave none).
QRect FensterPlatz(const QWidget* fenster);

// Puts the window's frame corner at platz.topLeft() and gives its client area platz.size()
// (an empty size keeps the current size). A hidden window is placed for its next showing. The
// place is kept as the one given until the window manager has placed the window.
void PlatziereFenster(QWidget* fenster, const QRect& platz);
// The place PlatziereFenster gave the window last; nothing when it never placed it.
std::optional<QRect> GegebenerFensterPlatz(const QWidget* fenster);
// Records platz as the place given to a window placed through Qt's own geometry.
void MerkeGegebenenFensterPlatz(QWidget* fenster, const QRect& platz);

// The margins of the frame the window manager puts around the shown window, as it has them:
// its _NET_FRAME_EXTENTS once it has set them (when it has chosen the frame, before it places
// it), else the frame around the placed window as the X server has it. Nothing before either
// (the window manager is still taking the window in) and without X11.
std::optional<QMargins> XFensterRand(const QWidget* fenster);

// The dialogs' rules with the four values "<name>W", "H", "T", "L" (core/UFensterPlatz.h): the
// stored place pulled back onto the desktop, or the window's current size centred on the
// primary monitor. True when stored values were used.
bool LadePosition(QWidget* fenster, const QString& name);
// Stores the window's place as the four values; false when the settings could not be written.
bool SpeicherePosition(const QWidget* fenster, const QString& name);
// Stores only the frame corner ("<name>T", "<name>L"): the race window and the extra-monitor
// windows keep no size.
bool SpeichereFensterEcke(const QWidget* fenster, const QString& name);

// True while the window is shown in its normal state as the window manager has it now: mapped
// in its placed frame, not minimised, maximised, full screen or rolled up. Qt's state alone may
// lag behind or run ahead of the window manager's; a place read while this is false is not the
// window's normal place.
bool FensterNormalGezeigt(const QWidget* fenster);

// The window's place (FensterPlatz) when it is shown normal (FensterNormalGezeigt) before and
// after the place is read (a window manager that is maximising the window between two reads
// could otherwise give the maximised frame's corner with the normal state); nothing while it is
// not shown normal.
std::optional<QRect> NormalerFensterPlatz(const QWidget* fenster);

// Minimises a shown window the way the minimise button of its title bar does, and brings it
// back the way a click in the task bar does: a maximised or full-screen window stays so
// underneath. (QWidget::setWindowState() asks the window manager to end the maximised state
// and to set it again around the minimise, and the window manager shows the window at its
// normal place for a moment on the way.) The window's state in Qt follows when the window
// manager reports it.
void MinimiereFenster(QWidget* fenster);
void HoleFensterZurueck(QWidget* fenster);

// Top-left corner that centres a form of that size on a monitor of that size (monitor
// coordinates), never negative.
QPoint ZentriertePosition(const QSize& form, const QSize& monitor);
