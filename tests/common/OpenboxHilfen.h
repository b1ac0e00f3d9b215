// Helpers of the window-manager tier's suites (names ending in "Openbox", common/XvfbOpenbox.h).
#pragma once

#include "common/WarteBis.h"
#include "common/XvfbOpenbox.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

// In a suite's SetUp: the tier's suites run only on its own X server with openbox.
#define LW_NUR_UNTER_OPENBOX()                                                                     \
    do {                                                                                           \
        if (!OpenboxLaeuft())                                                                      \
            GTEST_SKIP() << "runs on Xvfb with openbox (LW_FENSTERMANAGER=openbox, ctest)";        \
    } while (0)

// In a suite's SetUp: the two-monitor suites run only on their own Xorg split into two
// monitors, with openbox.
#define LW_NUR_MIT_ZWEI_MONITOREN()                                                                \
    do {                                                                                           \
        if (!ZweiMonitoreLaufen())                                                                 \
            GTEST_SKIP() << "runs on Xorg with two monitors and openbox "                          \
                            "(LW_FENSTERMANAGER=zweimonitore, ctest)";                             \
    } while (0)

// Waits until the X server has the window at the size Qt reports for it, mapped and framed:
// the window manager answers a state or size change asynchronously.
inline bool WarteAufXGroesse(const QWidget* fenster, int ms = 30000)
{
    return WarteBis(
        [&] {
            const TXFensterMasse m = XFensterMasse(fenster->winId());
            return fenster->isVisible() && m.Breite == fenster->width() &&
                   m.Hoehe == fenster->height() && m.RahmenBreite > 0;
        },
        ms);
}

// Closes the window as its close button or Alt+F4 does and waits until it is gone (weg). A
// window that is still being set up may be unmapped and mapped again by its own code (a
// changed frame), and the window manager drops a request that meets it unmapped: the request
// is repeated as a user would press again.
inline bool SchliesseWieDerBenutzer(const QWidget* fenster, const std::function<bool()>& weg)
{
    return WarteBis(
        [&] {
            if (weg())
                return true;
            if (VomFenstermanagerVerwaltet(fenster->winId()))
                SchliesseUeberFenstermanager(fenster->winId());
            return WarteBis(weg, 2000);
        },
        60000);
}

// Asks the window manager for something as the user does (bitte) and waits until the X server
// shows it done (da). A request that meets the window while the window manager is busy with it
// may be dropped: it is repeated as a user would click or drag again. Every request passed
// here asks for a state (a place, maximised or not, minimised or not), so asking twice does no
// harm: the first repeat comes soon, later ones ever later, up to every two seconds, so a
// dropped request costs little and a slow window manager is not flooded.
inline bool WieDerBenutzer(const std::function<void()>& bitte, const std::function<bool()>& da)
{
    int frist = 250;
    return WarteBis(
        [&] {
            if (da())
                return true;
            bitte();
            const bool erledigt = WarteBis(da, frist);
            frist = std::min(2 * frist, 2000);
            return erledigt;
        },
        60000);
}

// Drags the window's frame to ecke as the user does with its title bar, and waits until the
// X server has it there.
inline bool VerschiebeWieDerBenutzer(const QWidget* fenster, const QPoint& ecke)
{
    return WieDerBenutzer(
        [&] { VerschiebeUeberFenstermanager(fenster->winId(), ecke.x(), ecke.y()); },
        [&] {
            const TXFensterMasse x = XFensterMasse(fenster->winId());
            return QPoint(x.RahmenX, x.RahmenY) == ecke;
        });
}

// The title bar's maximise button (maximiert) or the same button again, as the user presses
// it; true once the window manager has the window in that state.
inline bool MaximiereWieDerBenutzer(const QWidget* fenster, bool maximiert)
{
    return WieDerBenutzer([&] { MaximiereUeberFenstermanager(fenster->winId(), maximiert); },
                          [&] { return XFensterZustand(fenster->winId()).Maximiert == maximiert; });
}

// The title bar's minimise button, and the click on the window in the task bar that brings it
// back; true once the window manager has it minimised, or back.
inline bool MinimiereWieDerBenutzer(const QWidget* fenster)
{
    return WieDerBenutzer([&] { MinimiereUeberFenstermanager(fenster->winId()); },
                          [&] { return XFensterZustand(fenster->winId()).Minimiert; });
}
inline bool HoleZurueckWieDerBenutzer(const QWidget* fenster)
{
    return WieDerBenutzer([&] { AktiviereUeberFenstermanager(fenster->winId()); },
                          [&] { return !XFensterZustand(fenster->winId()).Minimiert; });
}

// The whole X screen as a person sees it (window frames included, every monitor), saved as name in
// the folder LW_SCREENSHOT_DIR when that is set.
inline void BildschirmFoto(const QString& name)
{
    const QString ordner = qEnvironmentVariable("LW_SCREENSHOT_DIR");
    if (ordner.isEmpty())
        return;
    QDir().mkpath(ordner);
    // Painted and flushed to the server first: the grab reads the server's pixels.
    for (QWidget* fenster : QApplication::topLevelWidgets())
        if (fenster->isVisible())
            fenster->repaint();
    QApplication::processEvents();
    QApplication::sync();
    // Every monitor: the root window over the whole virtual desktop.
    QScreen* primaer = QGuiApplication::primaryScreen();
    const QRect desktop = primaer->virtualGeometry();
    primaer
        ->grabWindow(0, desktop.x() - primaer->geometry().x(),
                     desktop.y() - primaer->geometry().y(), desktop.width(), desktop.height())
        .save(QDir(ordner).filePath(name));
}
