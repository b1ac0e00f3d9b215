#include "core/ui/UFensterImBildschirm.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// A framed top-level window whose place and size the program gives.
bool IstGerahmtesFenster(const QWidget* w)
{
    if (!w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        break;
    default:
        return false;
    }
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QMargins Rahmen(const QWidget* w)
{
    const QRect aussen = w->frameGeometry();
    const QRect innen = w->geometry();
    return QMargins(innen.left() - aussen.left(), innen.top() - aussen.top(),
                    aussen.right() - innen.right(), aussen.bottom() - innen.bottom());
}

// The screen a window opens on: the one under its middle, else its own.
QScreen* BildschirmVon(const QWidget* w)
{
    if (QScreen* s = QGuiApplication::screenAt(w->geometry().center()))
        return s;
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}

// A window manager's frame before any window was seen framed: a title bar and borders, on the
// large side (a window fitted with it is a little smaller than it might be). Then the frame of
// the last window seen framed: a window manager frames its windows alike.
QMargins g_LetzterRahmen{6, 34, 6, 8};

class TFensterImBildschirm : public QObject
{
public:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override
    {
        const QEvent::Type typ = ereignis->type();
        if (typ != QEvent::Show && typ != QEvent::Move && typ != QEvent::Resize &&
            typ != QEvent::Paint && typ != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(ziel);
        if (!w || !w->isWindow())
            return false;
        if (typ == QEvent::Hide) {
            VergissUngerahmt(w);
            return false;
        }
        const bool gerahmt = !Rahmen(w).isNull();
        if (gerahmt && IstGerahmtesFenster(w))
            g_LetzterRahmen = Rahmen(w);
        if (typ == QEvent::Show) {
            // Restored from the task bar: the place the user left it at.
            if (ereignis->spontaneous() || !IstGerahmtesFenster(w))
                return false;
            const TUngerahmt wunsch{w, w->pos(), w->size(), {}};
            Passe(w);
            if (!gerahmt)
                m_Ungerahmt.append({w, wunsch.Ecke, wunsch.Groesse, w->geometry()});
            // Once more when the window's own show handlers have run: they may size it.
            QMetaObject::invokeMethod(
                this,
                [this, fenster = QPointer<QWidget>(w)] {
                    if (fenster && fenster->isVisible() && IstGerahmtesFenster(fenster))
                        Passe(fenster);
                },
                Qt::QueuedConnection);
        } else if (gerahmt) {
            // Its own frame is known now: fitted again with it instead of the guess, from the
            // place and size it opened with unless something else has changed them since.
            for (qsizetype i = 0; i < m_Ungerahmt.size(); ++i) {
                const TUngerahmt u = m_Ungerahmt.at(i);
                if (u.Fenster != w)
                    continue;
                m_Ungerahmt.removeAt(i);
                // Not from inside the event (it may be the window's paint).
                QMetaObject::invokeMethod(
                    this,
                    [this, u] {
                        QWidget* f = u.Fenster;
                        if (!f || !f->isVisible() || !IstGerahmtesFenster(f))
                            return;
                        if (f->geometry() == u.Gesetzt) {
                            const QMargins r = Rahmen(f);
                            f->setGeometry(QRect(u.Ecke + QPoint(r.left(), r.top()), u.Groesse));
                        }
                        Passe(f);
                    },
                    Qt::QueuedConnection);
                break;
            }
        }
        return false;
    }

    void Passe(QWidget* w) const
    {
        const QScreen* bildschirm = BildschirmVon(w);
        if (!bildschirm)
            return;
        // Not framed yet, pos() is where the frame's corner is asked for, and the frame is
        // guessed from the last window framed.
        const bool gerahmt = !Rahmen(w).isNull();
        const QMargins rahmen = FensterRahmen(w);
        const QRect vorher = gerahmt
                                 ? w->geometry()
                                 : QRect(w->pos() + QPoint(rahmen.left(), rahmen.top()), w->size());
        const QRect nachher =
            PasseInsFeld(vorher, rahmen, w->minimumSize(), bildschirm->availableGeometry());
        // The window exists by now (shown): setGeometry() places its client area, also while
        // the window manager has not framed it yet.
        if (nachher != vorher)
            w->setGeometry(nachher);
    }

private:
    // A window shown before its frame was known: the frame's corner and the size it opened
    // with, and the client rectangle the fit with the guessed frame gave it.
    struct TUngerahmt
    {
        QPointer<QWidget> Fenster;
        QPoint Ecke;
        QSize Groesse;
        QRect Gesetzt;
    };
    void VergissUngerahmt(const QWidget* w)
    {
        m_Ungerahmt.removeIf([w](const TUngerahmt& u) { return u.Fenster == w || !u.Fenster; });
    }

    // Shown, their own frame not yet known.
    QList<TUngerahmt> m_Ungerahmt;
};

std::unique_ptr<TFensterImBildschirm> g_FensterImBildschirm;

} // namespace

QRect PasseInsFeld(const QRect& client, const QMargins& rahmen, const QSize& minimum,
                   const QRect& feld)
{
    if (feld.isEmpty())
        return client;
    const int rahmenBreite = rahmen.left() + rahmen.right();
    const int rahmenHoehe = rahmen.top() + rahmen.bottom();
    const int breite =
        std::max(std::min(client.width(), feld.width() - rahmenBreite), minimum.width());
    const int hoehe =
        std::max(std::min(client.height(), feld.height() - rahmenHoehe), minimum.height());
    // The frame's corner, moved in: first off the right and bottom edges, then (for a window
    // larger than the area even at its minimum) onto the left and top edges, so that the title
    // bar stays on the screen.
    int links = client.left() - rahmen.left();
    int oben = client.top() - rahmen.top();
    links = std::min(links, feld.right() + 1 - (breite + rahmenBreite));
    oben = std::min(oben, feld.bottom() + 1 - (hoehe + rahmenHoehe));
    links = std::max(links, feld.left());
    oben = std::max(oben, feld.top());
    return QRect(links + rahmen.left(), oben + rahmen.top(), breite, hoehe);
}

QMargins FensterRahmen(const QWidget* fenster)
{
    const QMargins eigener = Rahmen(fenster);
    if (!eigener.isNull())
        return eigener;
    // Only a window manager frames windows (not the offscreen platform, for one).
    return QGuiApplication::platformName() == QLatin1String("xcb") ? g_LetzterRahmen : QMargins();
}

QScreen* BildschirmUnter(const QRect& rechteck)
{
    if (QScreen* s = QGuiApplication::screenAt(rechteck.center()))
        return s;
    if (QScreen* s = QGuiApplication::screenAt(rechteck.topLeft()))
        return s;
    return QGuiApplication::primaryScreen();
}

QRect PassePlatzInsFeld(const QWidget* fenster, const QRect& platz, const QScreen* bildschirm)
{
    if (!fenster || !bildschirm)
        return platz;
    const QMargins rahmen = FensterRahmen(fenster);
    const QPoint versatz(rahmen.left(), rahmen.top());
    const QRect client = PasseInsFeld(platz.translated(versatz), rahmen, fenster->minimumSize(),
                                      bildschirm->availableGeometry());
    return client.translated(-versatz);
}

void InstalliereFensterImBildschirm()
{
    if (g_FensterImBildschirm)
        return;
    g_FensterImBildschirm = std::make_unique<TFensterImBildschirm>();
    qApp->installEventFilter(g_FensterImBildschirm.get());
}

void EntferneFensterImBildschirm()
{
    g_FensterImBildschirm.reset();
}
