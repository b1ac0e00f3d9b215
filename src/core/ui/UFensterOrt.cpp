#include "core/ui/UFensterOrt.h"

#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Where the X server has a window: its client area's corner and the corner of the window below
// the root that holds it (the window manager's frame; the client itself while it is unframed).
struct TXOrt
{
    QPoint Client;
    QPoint Rahmen;
    QSize ClientGroesse;
    QSize RahmenGroesse;
    bool Eingerahmt = false;
    // The frame has its place: the window manager shows the window in it or keeps it minimised
    // there. While it is still taking a window in, the window sits in a new frame that is not
    // yet placed (openbox creates it at 0, 0 and moves it only once it has chosen the place).
    bool Platziert = true;
};

template <typename T> struct TXAntwort
{
    T* Wert;
    explicit TXAntwort(T* w) : Wert(w) {}
    ~TXAntwort() { std::free(Wert); }
    TXAntwort(const TXAntwort&) = delete;
    TXAntwort& operator=(const TXAntwort&) = delete;
    T* operator->() const { return Wert; }
    explicit operator bool() const { return Wert != nullptr; }
};

xcb_connection_t* XVerbindung()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// WM_STATE values (ICCCM 4.1.3.1).
constexpr uint32_t WmStateNormal = 1;
constexpr uint32_t WmStateIkone = 3;

xcb_atom_t XAtom(xcb_connection_t* c, const char* name)
{
    const TXAntwort antwort(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return antwort ? antwort->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's WM_STATE (0 while no window manager has set one).
uint32_t XWmState(xcb_connection_t* c, xcb_window_t fenster)
{
    const xcb_atom_t wmState = XAtom(c, "WM_STATE");
    const TXAntwort zustand(xcb_get_property_reply(
        c, xcb_get_property(c, 0, fenster, wmState, wmState, 0, 2), nullptr));
    if (!zustand || xcb_get_property_value_length(zustand.Wert) < 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(zustand.Wert));
}

// True when the window and all its ancestors are mapped: a window manager maps a window it
// takes in only once its frame is placed.
bool XSichtbar(xcb_connection_t* c, xcb_window_t fenster)
{
    const TXAntwort attribute(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, fenster), nullptr));
    return attribute && attribute->map_state == XCB_MAP_STATE_VIEWABLE;
}

// True while a window manager runs on the root: it has the root's map and configure requests
// redirected to itself, so a window is shown only once it has taken the window in.
bool XFenstermanagerLaeuft(xcb_connection_t* c, xcb_window_t wurzel)
{
    const TXAntwort attribute(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, wurzel), nullptr));
    return attribute && (attribute->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// True for a window the window manager never takes in (override-redirect: menus, tool tips).
bool XAmFenstermanagerVorbei(xcb_connection_t* c, xcb_window_t fenster)
{
    const TXAntwort attribute(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, fenster), nullptr));
    return attribute && attribute->override_redirect;
}

// Asked of the X server on Qt's own connection (round trips in order with Qt's requests).
// Nothing without X11, for a window without a native window, and where device pixels are not
// Qt's pixels.
std::optional<TXOrt> XOrt(const QWidget* fenster)
{
    if (!fenster->testAttribute(Qt::WA_WState_Created) || !fenster->internalWinId() ||
        fenster->devicePixelRatioF() != 1.0)
        return std::nullopt;
    xcb_connection_t* c = XVerbindung();
    if (!c)
        return std::nullopt;
    const xcb_window_t client = xcb_window_t(fenster->internalWinId());
    xcb_window_t oben = client;
    xcb_window_t wurzel = XCB_WINDOW_NONE;
    for (int tiefe = 0; tiefe < 16; ++tiefe) {
        const TXAntwort baum(xcb_query_tree_reply(c, xcb_query_tree(c, oben), nullptr));
        if (!baum)
            return std::nullopt;
        wurzel = baum->root;
        if (baum->parent == baum->root || baum->parent == XCB_WINDOW_NONE)
            break;
        oben = baum->parent;
    }
    const TXAntwort weg(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, client, wurzel, 0, 0), nullptr));
    const TXAntwort rahmen(xcb_get_geometry_reply(c, xcb_get_geometry(c, oben), nullptr));
    const TXAntwort eigen(xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr));
    if (!weg || !rahmen || !eigen)
        return std::nullopt;
    TXOrt ort;
    ort.Client = QPoint(weg->dst_x, weg->dst_y);
    ort.Rahmen = QPoint(rahmen->x, rahmen->y);
    ort.ClientGroesse = QSize(eigen->width, eigen->height);
    ort.RahmenGroesse = QSize(rahmen->width + 2 * rahmen->border_width,
                              rahmen->height + 2 * rahmen->border_width);
    ort.Eingerahmt = oben != client;
    if (ort.Eingerahmt) {
        ort.Platziert = XSichtbar(c, client) || XWmState(c, client) == WmStateIkone;
    } else if (XFenstermanagerLaeuft(c, wurzel) && !XAmFenstermanagerVorbei(c, client)) {
        // Not framed (yet) by the running window manager: placed only once it manages the
        // window without a frame. Before, the window may stand anywhere for a moment (a
        // reparenting window manager first moves it to where its client area will be).
        const uint32_t zustand = XWmState(c, client);
        ort.Platziert = (zustand == WmStateNormal && XSichtbar(c, client)) ||
                        zustand == WmStateIkone;
    }
    return ort;
}

// True when the window's WM_NORMAL_HINTS ask for static gravity (a request names the client's
// corner, not the frame's).
bool XStatischeSchwere(const QWidget* fenster)
{
    xcb_connection_t* c = XVerbindung();
    if (!c || !fenster->internalWinId())
        return false;
    const TXAntwort hinweise(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(fenster->internalWinId()), XCB_ATOM_WM_NORMAL_HINTS,
                         XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr));
    constexpr uint32_t PWinGravity = 1u << 9;
    constexpr uint32_t StaticGravity = 10;
    if (!hinweise || hinweise->format != 32 || xcb_get_property_value_length(hinweise.Wert) < 72)
        return false;
    const auto* werte = static_cast<const uint32_t*>(xcb_get_property_value(hinweise.Wert));
    return (werte[0] & PWinGravity) && werte[17] == StaticGravity;
}

// QWidget::destroy() is protected; named through a class derived from QWidget, the member
// pointer may be used on any widget.
struct TFensterZugang : QWidget
{
    static constexpr void (QWidget::*Verwirf)(bool, bool) = &TFensterZugang::destroy;
};

// The place PlatziereFenster gave the window last: where its frame goes once the window manager
// has taken it in.
constexpr char GegebenerPlatz[] = "lwGegebenerFensterPlatz";

bool MitFenstermanager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window's native window, on X11 with Qt's connection; nullopt elsewhere.
std::optional<std::pair<xcb_connection_t*, xcb_window_t>> XFenster(const QWidget* fenster)
{
    if (!MitFenstermanager() || !fenster->testAttribute(Qt::WA_WState_Created) ||
        !fenster->internalWinId())
        return std::nullopt;
    xcb_connection_t* c = XVerbindung();
    if (!c)
        return std::nullopt;
    return std::make_pair(c, xcb_window_t(fenster->internalWinId()));
}

// Sends a request about the window to the window manager (a client message to the root
// window, ICCCM and EWMH).
void AnFenstermanager(xcb_connection_t* c, xcb_window_t fenster, const char* art, uint32_t wert)
{
    const xcb_screen_t* bildschirm = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The root of the window's own screen: the tree names it.
    const TXAntwort baum(xcb_query_tree_reply(c, xcb_query_tree(c, fenster), nullptr));
    const xcb_window_t wurzel = baum ? baum->root : bildschirm->root;
    xcb_client_message_event_t nachricht{};
    nachricht.response_type = XCB_CLIENT_MESSAGE;
    nachricht.format = 32;
    nachricht.window = fenster;
    nachricht.type = XAtom(c, art);
    nachricht.data.data32[0] = wert;
    xcb_send_event(c, 0, wurzel,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&nachricht));
    xcb_flush(c);
}

} // namespace

QRect FensterPlatz(const QWidget* fenster)
{
    if (!fenster)
        return {};
    const std::optional<TXOrt> x = XOrt(fenster);
    if (x && x->Platziert)
        return QRect(x->Rahmen, fenster->size());
    // Shown, but not yet placed by the window manager: the place it was given. Qt's pos() may
    // then be the corner of a frame that is not placed yet, or the client's own corner (Qt
    // takes the frame's size from the moment the window last moved, and a window manager moves
    // the window to where its client area will be before it frames it).
    if (x && fenster->isVisible()) {
        if (const std::optional<QRect> gegeben = GegebenerFensterPlatz(fenster))
            return QRect(gegeben->topLeft(), fenster->size());
    }
    return QRect(fenster->pos(), fenster->size());
}

void PlatziereFenster(QWidget* fenster, const QRect& platz)
{
    if (!fenster)
        return;
    const QSize groesse = platz.isEmpty() ? fenster->size() : platz.size();
    fenster->setProperty(GegebenerPlatz, QRect(platz.topLeft(), groesse));
    if (!fenster->isVisible()) {
        // A native window that was mapped before may still be being let go by the window
        // manager: a new one takes its place (nothing of the widget is lost), and move() on a
        // widget without a native window places the frame at the first mapping.
        if (MitFenstermanager() && fenster->testAttribute(Qt::WA_WState_Created))
            (fenster->*TFensterZugang::Verwirf)(true, true);
        // The layout's least size is set now, not at the showing: a window its layout enlarges
        // only then is resized on its new native window, and Qt then asks for the client area
        // (not the frame) at the corner, one title bar too high.
        if (QLayout* layout = fenster->layout())
            layout->activate();
        fenster->resize(groesse);
        fenster->move(platz.topLeft());
        fenster->setProperty(GegebenerPlatz, QRect(platz.topLeft(), fenster->size()));
        return;
    }
    const std::optional<TXOrt> x = XOrt(fenster);
    if (x && x->Eingerahmt) {
        // The client goes where the frame corner lies now plus the frame's offsets.
        fenster->setGeometry(QRect(platz.topLeft() + (x->Client - x->Rahmen), groesse));
        return;
    }
    fenster->resize(groesse);
    QWindow* nativ = fenster->windowHandle();
    if (!nativ || !x || !MitFenstermanager()) {
        fenster->move(platz.topLeft());
        return;
    }
    // Not framed yet (the window manager has not taken it in): asked in the terms of the
    // window's last request, for the window manager reads the gravity of WM_NORMAL_HINTS when
    // it takes the window in and applies it to every request still waiting. Qt asks for the
    // client's corner (static gravity) as it shows a window whose frame it knew before: then
    // the client's corner, that frame's offsets in. Else the frame's corner (north-west
    // gravity); QWidget::move() would ask for the client's corner there, and the frame would
    // open a title bar higher.
    const QRect qtRahmen = fenster->frameGeometry();
    const QPoint qtVersatz = fenster->geometry().topLeft() - qtRahmen.topLeft();
    if (XStatischeSchwere(fenster) && !qtVersatz.isNull())
        fenster->setGeometry(QRect(platz.topLeft() + qtVersatz, groesse));
    else
        nativ->setFramePosition(platz.topLeft());
}

std::optional<QMargins> XFensterRand(const QWidget* fenster)
{
    const auto xf = fenster ? XFenster(fenster) : std::nullopt;
    if (!xf)
        return std::nullopt;
    auto [c, w] = *xf;
    // The window manager's word (EWMH): set once it has chosen the frame, before it places it.
    const TXAntwort ausmass(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XAtom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (ausmass && ausmass->format == 32 && xcb_get_property_value_length(ausmass.Wert) == 16) {
        // left, right, top, bottom
        const auto* r = static_cast<const uint32_t*>(xcb_get_property_value(ausmass.Wert));
        constexpr uint32_t Grenze = 1000;
        if (r[0] < Grenze && r[1] < Grenze && r[2] < Grenze && r[3] < Grenze)
            return QMargins(int(r[0]), int(r[2]), int(r[1]), int(r[3]));
    }
    // Else the frame around the placed window as the X server has it.
    const std::optional<TXOrt> x = XOrt(fenster);
    if (!x || !x->Eingerahmt || !x->Platziert)
        return std::nullopt;
    const QPoint oben = x->Client - x->Rahmen;
    return QMargins(oben.x(), oben.y(),
                    x->RahmenGroesse.width() - oben.x() - x->ClientGroesse.width(),
                    x->RahmenGroesse.height() - oben.y() - x->ClientGroesse.height());
}

void MerkeGegebenenFensterPlatz(QWidget* fenster, const QRect& platz)
{
    if (fenster)
        fenster->setProperty(GegebenerPlatz, platz);
}

std::optional<QRect> GegebenerFensterPlatz(const QWidget* fenster)
{
    const QVariant gegeben = fenster ? fenster->property(GegebenerPlatz) : QVariant();
    if (gegeben.typeId() != QMetaType::QRect)
        return std::nullopt;
    return gegeben.toRect();
}

bool LadePosition(QWidget* fenster, const QString& name)
{
    if (!fenster)
        return false;
    bool gespeichert = false;
    const QRect platz = LadeFensterPlatz(name, fenster->size(), AktuelleMonitore(), &gespeichert);
    PlatziereFenster(fenster, platz);
    return gespeichert;
}

bool SpeicherePosition(const QWidget* fenster, const QString& name)
{
    return fenster && SpeichereFensterPlatz(name, FensterPlatz(fenster));
}

bool SpeichereFensterEcke(const QWidget* fenster, const QString& name)
{
    if (!fenster)
        return false;
    const QRect platz = FensterPlatz(fenster);
    const bool oben = RegSchreibeString(RegKeyEinstellungen, name + QLatin1Char('T'),
                                        QString::number(platz.top()));
    const bool links = RegSchreibeString(RegKeyEinstellungen, name + QLatin1Char('L'),
                                         QString::number(platz.left()));
    return oben && links;
}

QPoint ZentriertePosition(const QSize& form, const QSize& monitor)
{
    return QPoint(std::max(0, (monitor.width() - form.width()) / 2),
                  std::max(0, (monitor.height() - form.height()) / 2));
}

namespace {

bool XNormalGezeigt(xcb_connection_t* c, xcb_window_t w)
{
    const uint32_t zustand = XWmState(c, w);
    // No window manager: Qt's view is all there is. One that runs and has not marked the window
    // yet is still taking it in (it may have framed it already, at the screen's corner).
    if (zustand == 0) {
        const TXAntwort baum(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        return baum && !XFenstermanagerLaeuft(c, baum->root);
    }
    // Normal but not yet mapped: the window manager is still placing it.
    if (zustand != WmStateNormal || !XSichtbar(c, w))
        return false;
    const TXAntwort net(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!net)
        return true;
    const xcb_atom_t anders[] = {
        XAtom(c, "_NET_WM_STATE_HIDDEN"), XAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
        XAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), XAtom(c, "_NET_WM_STATE_FULLSCREEN"),
        XAtom(c, "_NET_WM_STATE_SHADED")};
    const auto* atome = static_cast<const xcb_atom_t*>(xcb_get_property_value(net.Wert));
    const int anzahl = xcb_get_property_value_length(net.Wert) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < anzahl; ++i)
        if (std::find(std::begin(anders), std::end(anders), atome[i]) != std::end(anders))
            return false;
    return true;
}

} // namespace

bool FensterNormalGezeigt(const QWidget* fenster)
{
    if (!fenster || !fenster->isVisible() || fenster->windowState() != Qt::WindowNoState)
        return false;
    const auto x = XFenster(fenster);
    return !x || XNormalGezeigt(x->first, x->second);
}

std::optional<QRect> NormalerFensterPlatz(const QWidget* fenster)
{
    if (!fenster || !fenster->isVisible() || fenster->windowState() != Qt::WindowNoState)
        return std::nullopt;
    const auto x = XFenster(fenster);
    if (!x)
        return FensterPlatz(fenster);
    if (!XNormalGezeigt(x->first, x->second))
        return std::nullopt;
    const QRect platz = FensterPlatz(fenster);
    // Asked again after the place was read: a window manager that maximised or minimised the
    // window meanwhile has marked it so by then, and a frame read in between is not its normal
    // place. (No server grab: it would hold every other client of the X server meanwhile.)
    if (!XNormalGezeigt(x->first, x->second))
        return std::nullopt;
    return platz;
}

void MinimiereFenster(QWidget* fenster)
{
    if (!fenster)
        return;
    if (const auto x = XFenster(fenster); x) {
        AnFenstermanager(x->first, x->second, "WM_CHANGE_STATE", WmStateIkone);
        return;
    }
    fenster->setWindowState(fenster->windowState() | Qt::WindowMinimized);
}

void HoleFensterZurueck(QWidget* fenster)
{
    if (!fenster)
        return;
    if (const auto x = XFenster(fenster); x) {
        // A client brings its iconic window back by mapping it (ICCCM 4.1.4).
        xcb_map_window(x->first, x->second);
        xcb_flush(x->first);
        return;
    }
    fenster->setWindowState(fenster->windowState() & ~Qt::WindowMinimized);
}
