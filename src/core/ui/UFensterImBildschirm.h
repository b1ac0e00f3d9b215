// Windows that fit the screen: every framed top-level window (main window, dialogs, the
// designer, message boxes) opens with its frame inside the available area of its screen (the
// screen less panels and docks, QScreen::availableGeometry). A window designed larger than a
// small screen (1024 x 768) is made smaller, down to its minimum size; one whose frame would
// reach beyond an edge is moved in, also when the program makes a shown window larger (its
// layout grows it for a longer text). Nothing else changes: a window that fits keeps its place
// and size, and so does one the user moves or sizes after it opened.
//
// The frame's size is known only once the window manager has chosen the window's frame
// (_NET_FRAME_EXTENTS, or the frame around the placed window): until then a window is fitted
// with the frame it had when it was last shown, else with that of the last window of its kind
// (window type) framed (the window manager frames the windows of a kind alike; before the first
// one a generous guess), and once its own frame is known it is fitted again with it, from the
// place and size it opened with. The place is read and given as core/ui/UFensterOrt.h does
// (FensterPlatz, PlatziereFenster): while the window manager is taking a window in, Qt's
// geometry may be the client's corner, the unplaced frame's or that of an earlier frame, and
// the frame's corner is asked for, so the window lands there whatever frame it gets.
// Maximised, full-screen and minimised windows, and frameless ones (race screens, tool tips, the
// splash window) are the window manager's or their own business and left alone.
//
// InstalliereFensterImBildschirm (program start) fits every window from then on, through an
// application-wide event filter; EntferneFensterImBildschirm ends that.
//
// Window thread only.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where the client area `client` of a window with the frame margins `rahmen` and the least
// client size `minimum` goes on the available area `feld`: its size cut so that client and
// frame fit the area (never below minimum), then moved up and left as far as the frame reaches
// beyond the bottom and right edges, and down and right to the area's top and left edges. A
// window whose frame lies inside the area keeps its rectangle.
QRect PasseInsFeld(const QRect& client, const QMargins& rahmen, const QSize& minimum,
                   const QRect& feld);

// The frame a window manager puts around `fenster`: its own once the window manager has chosen
// it, else the one it had when last shown, else that of the last framed window of its kind (a
// generous guess before any); none where no window manager frames windows (the offscreen
// platform).
QMargins FensterRahmen(const QWidget* fenster);

// The screen a window with the client or frame rectangle `rechteck` is on: the one under its
// middle, else the one under its corner, else the primary screen.
QScreen* BildschirmUnter(const QRect& rechteck);

// A place (frame corner and client size, core/ui/UFensterOrt.h) for the framed window
// `fenster` on the available area of `bildschirm`: never larger than that area (down to the
// window's minimum size), the title bar on it (PasseInsFeld). For a window that sizes itself
// (a race screen's design size) before it is placed.
QRect PassePlatzInsFeld(const QWidget* fenster, const QRect& platz, const QScreen* bildschirm);

void InstalliereFensterImBildschirm();
void EntferneFensterImBildschirm();
