// Window placement of the dialogs: size and position stored per form name in the settings,
// restored at the next showing and pulled back onto the desktop when the monitor layout has
// changed since.
//
// The geometry (BerechneFensterPlatz) is a pure function of the stored texts, the form's design
// size and the monitor rectangles, so it is tested without any window. A form's rectangle has
// the top-left corner of its frame (QWidget::pos() of a top-level window: where the title bar
// starts) and the size of its client area, in screen coordinates; so a top moved to the
// desktop top keeps the title bar on the screen.
//
// Threading: window thread (reads QGuiApplication's screens and the settings).
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The four stored values of one form as read from the settings (empty when missing).
struct TFensterPlatzWerte
{
    QString W, H, T, L;
};

// The monitors: their rectangles in screen coordinates and which one is primary.
struct TMonitore
{
    QList<QRect> Rechtecke;
    int Primaer = 0; // index into Rechtecke; out of range counts as the first monitor

    // The virtual desktop: the rectangle spanning every monitor (empty without monitors).
    QRect Desktop() const;
    // The primary monitor's rectangle (the first one when Primaer is out of range).
    QRect PrimaerRechteck() const;
};

// The monitors of the running application (QGuiApplication::screens(), the primary screen
// marked); no monitors when there is no application object.
TMonitore AktuelleMonitore();

// Where a form goes:
// - all four values integers and width and height above 0: the stored rectangle, its width and
//   height cut to the desktop's, its top moved to the desktop top when it lies above the
//   desktop or its bottom below it, its left moved to the desktop left when it lies left of the
//   desktop or its right edge beyond it;
// - otherwise (a value missing, empty or not a number): the design size centred on the primary
//   monitor, never left of or above that monitor's origin.
// gespeichert (optional) tells which of the two it was.
QRect BerechneFensterPlatz(const TFensterPlatzWerte& werte, const QSize& designGroesse,
                           const TMonitore& monitore, bool* gespeichert = nullptr);

// True when the window's title bar lies at least partly on one of the monitors: the strip of
// TitelLeiste pixels below the frame corner, as wide as the window. A place elsewhere (on no
// monitor, or in a gap between monitors of different sizes) could not be dragged back.
constexpr int TitelLeiste = 20;
bool AufEinemMonitor(const QRect& platz, const TMonitore& monitore);

// Reads the four values "<name>W", "<name>H", "<name>T", "<name>L" from the program's settings
// key (RegKeyEinstellungen) and computes the form's place.
QRect LadeFensterPlatz(const QString& formName, const QSize& designGroesse,
                       const TMonitore& monitore, bool* gespeichert = nullptr);
TFensterPlatzWerte LeseFensterPlatzWerte(const QString& formName);

// Writes the form's rectangle as the four values (decimal text). False when a value could not
// be written.
bool SpeichereFensterPlatz(const QString& formName, const QRect& platz);

// Where a small popup of size groesse goes when it should open at wunsch on a screen with the
// rectangle bildschirm: moved up to end at the screen's bottom and left to end at its right
// edge when it would leave the screen there, never left of the screen.
QPoint PlatziereImBildschirm(const QPoint& wunsch, const QSize& groesse, const QRect& bildschirm);
