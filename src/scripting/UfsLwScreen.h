// The script object "LwScreen" (script class TLwScreen; not the race-screen runtime of the
// same name in src/screens): the monitors of this PC. Monitor 0 is the primary one, the
// others follow in the application's order. SelectScreen is write-only and registered by the
// race module by hand.
//
// Threading: used by the thread that runs the script; the monitors are read on the window
// thread.
#pragma once

#include <QObject>
#include <QRect>

class TfsLwScreen : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ScreenCount READ ScreenCount)
    Q_PROPERTY(int DesktopWidth READ DesktopWidth)
    Q_PROPERTY(int DesktopHeight READ DesktopHeight)
    Q_PROPERTY(int Top READ Top)
    Q_PROPERTY(int Left READ Left)
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)

public:
    int ScreenCount() const;
    int DesktopWidth() const;
    int DesktopHeight() const;
    int Top() const { return m_Top; }
    int Left() const { return m_Left; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Copies the monitor's place into Top, Left, Width and Height; an index outside the
    // monitors (also a negative one) changes nothing.
    void SelectScreen(int index);

private:
    qint32 m_Top = 0;
    qint32 m_Left = 0;
    qint32 m_Width = 0;
    qint32 m_Height = 0;
};
