#include "core/ui/UFensterOrt.h"

#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Where the X server has a window: its client area's corner and the corner of the window below
// the root that holds it (the window manager's frame; the client itself while it is unframed).
struct TXOrt
{
    QPoint Client;
    QPoint Rahmen;
    bool Eingerahmt = false;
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
    if (!weg || !rahmen)
        return std::nullopt;
    TXOrt ort;
    ort.Client = QPoint(weg->dst_x, weg->dst_y);
    ort.Rahmen = QPoint(rahmen->x, rahmen->y);
    ort.Eingerahmt = oben != client;
    return ort;
}

// QWidget::destroy() is protected; named through a class derived from QWidget, the member
// pointer may be used on any widget.
struct TFensterZugang : QWidget
{
    static constexpr void (QWidget::*Verwirf)(bool, bool) = &TFensterZugang::destroy;
};

bool MitFenstermanager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

QRect FensterPlatz(const QWidget* fenster)
{
    if (!fenster)
        return {};
    if (const std::optional<TXOrt> x = XOrt(fenster))
        return QRect(x->Rahmen, fenster->size());
    // pos() of a window is its frame's corner as far as Qt knows the frame.
    return QRect(fenster->pos(), fenster->size());
}

void PlatziereFenster(QWidget* fenster, const QRect& platz)
{
    if (!fenster)
        return;
    const QSize groesse = platz.isEmpty() ? fenster->size() : platz.size();
    if (!fenster->isVisible()) {
        // A native window that was mapped before may still be being let go by the window
        // manager: a new one takes its place (nothing of the widget is lost), and move() on a
        // widget without a native window places the frame at the first mapping.
        if (MitFenstermanager() && fenster->testAttribute(Qt::WA_WState_Created))
            (fenster->*TFensterZugang::Verwirf)(true, true);
        fenster->resize(groesse);
        fenster->move(platz.topLeft());
        return;
    }
    if (const std::optional<TXOrt> x = XOrt(fenster); x && x->Eingerahmt) {
        // The client goes where the frame corner lies now plus the frame's offsets.
        fenster->setGeometry(QRect(platz.topLeft() + (x->Client - x->Rahmen), groesse));
        return;
    }
    fenster->resize(groesse);
    fenster->move(platz.topLeft());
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
