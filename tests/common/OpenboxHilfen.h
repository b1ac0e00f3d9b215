// Helpers of the window-manager tier's suites (names ending in "Openbox", common/XvfbOpenbox.h).
#pragma once

#include "common/WarteBis.h"
#include "common/XvfbOpenbox.h"
#include "core/ui/UFensterOrt.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <poll.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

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

// A window manager's first steps with a new window, made on a connection of its own as it makes
// them, and the window held in that state for as long as this lives (hold the real window
// manager meanwhile, TFenstermanagerAngehalten): the window moved into a new frame that is not
// placed yet (unmapped at the screen's corner), at the frame's offsets `versatz`, its border
// taken away and mapped inside the frame; with `markiert` also its WM_STATE normal (a window
// manager may mark the window before or after it has placed the frame). The frame redirects the
// window's own requests to this connection, which leaves them unanswered, as the busy window
// manager does. The widget must be gone (or its native window) before this goes: the frame goes
// with this.
class TRahmenNochNichtPlatziert
{
public:
    TRahmenNochNichtPlatziert(const QWidget* fenster, const QPoint& versatz, bool markiert)
        : m_C(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_C))
            return;
        const xcb_window_t client = xcb_window_t(fenster->winId());
        const xcb_window_t wurzel = xcb_setup_roots_iterator(xcb_get_setup(m_C)).data->root;
        m_Rahmen = xcb_generate_id(m_C);
        const uint32_t umleiten = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_create_window(m_C, XCB_COPY_FROM_PARENT, m_Rahmen, wurzel, 0, 0,
                          uint16_t(fenster->width() + 2 * versatz.x()),
                          uint16_t(fenster->height() + versatz.y() + versatz.x()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &umleiten);
        xcb_reparent_window(m_C, client, m_Rahmen, 0, 0);
        const uint32_t ort[] = {uint32_t(versatz.x()), uint32_t(versatz.y()), 0};
        xcb_configure_window(m_C, client,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                 XCB_CONFIG_WINDOW_BORDER_WIDTH,
                             ort);
        xcb_map_window(m_C, client);
        if (markiert) {
            const char name[] = "WM_STATE";
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(m_C, xcb_intern_atom(m_C, 0, sizeof name - 1, name), nullptr);
            if (atom) {
                const uint32_t normal[] = {1, XCB_WINDOW_NONE};
                xcb_change_property(m_C, XCB_PROP_MODE_REPLACE, client, atom->atom, atom->atom,
                                    32, 2, normal);
                std::free(atom);
            }
        }
        // Done by the server before anything the program asks after this.
        std::free(xcb_get_input_focus_reply(m_C, xcb_get_input_focus(m_C), nullptr));
    }
    ~TRahmenNochNichtPlatziert()
    {
        if (m_Rahmen)
            xcb_destroy_window(m_C, m_Rahmen);
        xcb_disconnect(m_C);
    }
    TRahmenNochNichtPlatziert(const TRahmenNochNichtPlatziert&) = delete;
    TRahmenNochNichtPlatziert& operator=(const TRahmenNochNichtPlatziert&) = delete;

    bool Bereit() const { return !xcb_connection_has_error(m_C) && m_Rahmen != 0; }

private:
    xcb_connection_t* m_C;
    xcb_window_t m_Rahmen = 0;
};

// Waits until the window manager shows the window normal in its placed frame (mapped, marked
// normal) at the size Qt asked for, and Qt has heard where its client area is; what the X
// server then knows of it. Qt's own idea of the frame (pos(), frameGeometry()) is not waited
// for: Qt takes the frame's size from the moment its window last moved, which may be before the
// window manager framed it.
inline TXFensterMasse WarteBisPlatziert(const QWidget* fenster)
{
    TXFensterMasse x;
    const bool da = WarteBis([&] {
        x = XFensterMasse(fenster->winId());
        return FensterNormalGezeigt(fenster) && x.Breite == fenster->width() &&
               x.Hoehe == fenster->height() && x.RahmenBreite > x.Breite &&
               fenster->geometry().topLeft() == QPoint(x.ClientX, x.ClientY);
    });
    EXPECT_TRUE(da) << "not shown in its placed frame: frame " << x.RahmenX << "," << x.RahmenY
                    << ", client " << x.ClientX << "," << x.ClientY << " " << x.Breite << "x"
                    << x.Hoehe;
    return x;
}

// The steps of the window manager taking a window in (openbox's, in its order), as another
// client of the X server sees them: the map request made (nothing seen yet), the window moved
// into a new frame (unmapped, at the screen's corner), marked normal (WM_STATE), the frame
// moved to its place, the frame mapped.
enum class TAufnahmeSchritt { Gefragt, Umgehaengt, Markiert, Verschoben, Gezeigt };

inline const char* AufnahmeSchrittName(TAufnahmeSchritt schritt)
{
    switch (schritt) {
    case TAufnahmeSchritt::Gefragt:
        return "map requested";
    case TAufnahmeSchritt::Umgehaengt:
        return "reparented";
    case TAufnahmeSchritt::Markiert:
        return "WM_STATE set";
    case TAufnahmeSchritt::Verschoben:
        return "frame moved";
    case TAufnahmeSchritt::Gezeigt:
        return "frame mapped";
    }
    return "?";
}

// Watches, on a connection of its own, the window manager take the top-level window with that
// X id in: which steps it has made. Made while the window manager is held after the window was
// shown, it sees every step.
class TAufnahmeBeobachter
{
public:
    explicit TAufnahmeBeobachter(unsigned long fenster)
        : m_C(xcb_connect(nullptr, nullptr)), m_Fenster(xcb_window_t(fenster))
    {
        if (xcb_connection_has_error(m_C))
            return;
        const char name[] = "WM_STATE";
        if (xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(m_C, xcb_intern_atom(m_C, 0, sizeof name - 1, name), nullptr)) {
            m_WmState = atom->atom;
            std::free(atom);
        }
        const uint32_t amFenster =
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_C, m_Fenster, XCB_CW_EVENT_MASK, &amFenster);
        // Configure and map of the frame: a child of the root.
        const uint32_t anDerWurzel = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_C, xcb_setup_roots_iterator(xcb_get_setup(m_C)).data->root,
                                     XCB_CW_EVENT_MASK, &anDerWurzel);
        Rundreise();
    }
    ~TAufnahmeBeobachter() { xcb_disconnect(m_C); }
    TAufnahmeBeobachter(const TAufnahmeBeobachter&) = delete;
    TAufnahmeBeobachter& operator=(const TAufnahmeBeobachter&) = delete;

    bool Bereit() const { return !xcb_connection_has_error(m_C) && m_WmState != XCB_ATOM_NONE; }

    // One round trip to the X server (the window manager works meanwhile); then reads what has
    // happened.
    void Rundreise()
    {
        std::free(xcb_get_input_focus_reply(m_C, xcb_get_input_focus(m_C), nullptr));
        Lies();
    }

    // Waits until the window manager has made the step (or has shown the window, after which
    // no step of the taking in follows); false when it does not within ms.
    bool WarteAuf(TAufnahmeSchritt schritt, int ms = 30000)
    {
        const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            Lies();
            if (Gesehen(schritt) || Gesehen(TAufnahmeSchritt::Gezeigt))
                return true;
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  ende - std::chrono::steady_clock::now())
                                  .count();
            if (rest <= 0 || xcb_connection_has_error(m_C))
                return false;
            pollfd pfd{xcb_get_file_descriptor(m_C), POLLIN, 0};
            poll(&pfd, 1, int(std::min<long long>(rest, 100)));
        }
    }

    bool Gesehen(TAufnahmeSchritt schritt) const { return m_Gesehen & (1u << int(schritt)); }

    // The steps seen so far, for a test's message.
    std::string Stand() const
    {
        std::string text;
        for (int i = int(TAufnahmeSchritt::Umgehaengt); i <= int(TAufnahmeSchritt::Gezeigt); ++i)
            if (Gesehen(TAufnahmeSchritt(i)))
                text += std::string(text.empty() ? "" : ", ") +
                        AufnahmeSchrittName(TAufnahmeSchritt(i));
        return text.empty() ? std::string("nothing") : text;
    }

private:
    void Lies()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_C)) {
            switch (e->response_type & 0x7f) {
            case XCB_REPARENT_NOTIFY: {
                const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
                if (r->window == m_Fenster && r->event == m_Fenster) {
                    const bool inRahmen =
                        r->parent != xcb_setup_roots_iterator(xcb_get_setup(m_C)).data->root;
                    if (inRahmen) {
                        m_Rahmen = r->parent;
                        Merke(TAufnahmeSchritt::Umgehaengt);
                    }
                }
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                if (p->window == m_Fenster && p->atom == m_WmState &&
                    p->state == XCB_PROPERTY_NEW_VALUE)
                    Merke(TAufnahmeSchritt::Markiert);
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* k = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
                if (m_Rahmen && k->window == m_Rahmen && k->event != m_Rahmen)
                    Merke(TAufnahmeSchritt::Verschoben);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
                if (m_Rahmen && m->window == m_Rahmen && m->event != m_Rahmen)
                    Merke(TAufnahmeSchritt::Gezeigt);
                break;
            }
            default:
                break;
            }
            std::free(e);
        }
    }
    void Merke(TAufnahmeSchritt schritt) { m_Gesehen |= 1u << int(schritt); }

    xcb_connection_t* m_C;
    xcb_window_t m_Fenster;
    xcb_window_t m_Rahmen = 0;
    xcb_atom_t m_WmState = XCB_ATOM_NONE;
    unsigned m_Gesehen = 0;
};
