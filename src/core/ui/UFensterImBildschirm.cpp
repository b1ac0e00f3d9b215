#include "core/ui/UFensterImBildschirm.h"

#include "core/ui/UFensterOrt.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QResizeEvent>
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

// Qt's idea of the frame: only as fresh as the last time the window moved, so a guess while
// the window manager is taking the window in. For the platforms without X11.
QMargins QtRahmen(const QWidget* w)
{
    const QRect aussen = w->frameGeometry();
    const QRect innen = w->geometry();
    return QMargins(innen.left() - aussen.left(), innen.top() - aussen.top(),
                    aussen.right() - innen.right(), aussen.bottom() - innen.bottom());
}

bool MitX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A window manager's frame before any window was seen framed: a title bar and borders, on the
// large side (a window fitted with it is a little smaller than it might be).
constexpr QMargins GeschaetzterRahmen{6, 34, 6, 8};

// A window's own last frame (kept on the widget: a window shown again gets the frame it had)
// and the last frame the window manager gave a window of each kind (window type: it frames the
// windows of a kind alike).
constexpr char EigenerRahmen[] = "lwLetzterFensterRahmen";
QHash<int, QMargins> g_RahmenDerArt;

// The frame around the window: its own as the window manager has it (bekannt), else its last,
// else the last of its kind, else a guess.
QMargins RahmenVon(const QWidget* w, bool* bekannt)
{
    *bekannt = false;
    if (!MitX11())
        return QtRahmen(w); // none on the offscreen platform
    if (const std::optional<QMargins> eigen = XFensterRand(w)) {
        *bekannt = true;
        const_cast<QWidget*>(w)->setProperty(EigenerRahmen, QVariant::fromValue(*eigen));
        g_RahmenDerArt.insert(int(w->windowType()), *eigen);
        return *eigen;
    }
    if (const QVariant letzter = w->property(EigenerRahmen); letzter.isValid())
        return letzter.value<QMargins>();
    return g_RahmenDerArt.value(int(w->windowType()), GeschaetzterRahmen);
}

// The place (frame corner, client size) with that frame fitted onto the available area of the
// screen.
QRect PassePlatzAuf(const QWidget* w, const QRect& platz, const QMargins& rahmen,
                    const QScreen* bildschirm)
{
    if (!bildschirm)
        return platz;
    const QPoint versatz(rahmen.left(), rahmen.top());
    return PasseInsFeld(platz.translated(versatz), rahmen, w->minimumSize(),
                        bildschirm->availableGeometry())
        .translated(-versatz);
}

// The same on the screen the frame is on.
QRect PassePlatz(const QWidget* w, const QRect& platz, const QMargins& rahmen)
{
    return PassePlatzAuf(w, platz, rahmen,
                         BildschirmUnter(platz.marginsAdded(QMargins(
                             0, 0, rahmen.left() + rahmen.right(), rahmen.top() + rahmen.bottom()))));
}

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
            Vergiss(w);
            return false;
        }
        if (typ == QEvent::Show) {
            // Restored from the task bar: the place the user left it at.
            if (ereignis->spontaneous() || !IstGerahmtesFenster(w))
                return false;
            // Before the window is mapped, in the terms Qt maps it with: a request that reaches
            // the window manager before the map request is applied as it is, one after it and
            // before the window is taken in may be lost.
            PasseVorDemZeigen(w);
            // Once more when the showing is done: the window's own show handlers may size it.
            QMetaObject::invokeMethod(
                this,
                [this, fenster = QPointer<QWidget>(w)] {
                    if (fenster && fenster->isVisible() && IstGerahmtesFenster(fenster))
                        Passe(fenster);
                },
                Qt::QueuedConnection);
        } else if (Offen(w) >= 0) {
            // Its own frame may be known now. Not from inside the event (it may be the
            // window's paint).
            QMetaObject::invokeMethod(
                this,
                [this, fenster = QPointer<QWidget>(w)] {
                    if (fenster)
                        Nachpassen(fenster);
                },
                Qt::QueuedConnection);
        } else if (typ == QEvent::Resize && !ereignis->spontaneous() && w->isVisible()) {
            // Grown by the program while shown (its layout, for a text that became longer):
            // kept on the screen. The user's own sizing comes from the window system.
            const auto* groesse = static_cast<const QResizeEvent*>(ereignis);
            if (groesse->size().width() > groesse->oldSize().width() ||
                groesse->size().height() > groesse->oldSize().height())
                QMetaObject::invokeMethod(
                    this,
                    [fenster = QPointer<QWidget>(w)] {
                        if (fenster)
                            PasseGewachsen(fenster);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A window shown before its own frame was known: the place it was to open at, the place
    // the fit with the guessed frame gave it, and that frame.
    struct TOffen
    {
        QPointer<QWidget> Fenster;
        QRect Wunsch;
        QRect Gegeben;
        QMargins Rahmen;
    };

    // Where the window is (as it was given it or has it), the frame it has or will have (known
    // or guessed) and where it fits with that frame.
    struct TPassung
    {
        QRect Platz;
        QMargins Rahmen;
        bool RahmenBekannt = false;
        QRect Nachher;
    };
    static TPassung Passung(const QWidget* w)
    {
        TPassung p;
        p.Platz = FensterPlatz(w);
        p.Rahmen = RahmenVon(w, &p.RahmenBekannt);
        p.Nachher = PassePlatz(w, p.Platz, p.Rahmen);
        return p;
    }

    // The window's place fitted with the frame it has or will have. The place is read as the
    // window was given it or has it (FensterPlatz; not Qt's geometry, which may be the
    // client's corner, the unplaced frame's or a frame's from before while the window manager
    // takes the window in), and given through PlatziereFenster, which asks for the frame's
    // corner while the window is not placed yet: so it lands there whatever the frame.
    void Passe(QWidget* w)
    {
        const auto [platz, rahmen, bekannt, nachher] = Passung(w);
        if (nachher != platz)
            PlatziereFenster(w, nachher);
        const qsizetype i = Offen(w);
        if (bekannt) {
            if (i >= 0)
                m_Offen.removeAt(i);
        } else if (i >= 0) {
            // Sized by its own show handlers: that size is the one to fit again.
            TOffen& offen = m_Offen[i];
            if (platz.size() != offen.Gegeben.size())
                offen.Wunsch.setSize(platz.size());
            offen.Gegeben = nachher;
            offen.Rahmen = rahmen;
        } else {
            m_Offen.append({w, platz, nachher, rahmen});
        }
    }

    // The fit while Qt is showing the window and has not mapped it yet: the client's rectangle
    // given through Qt's own geometry (the frame guessed), which Qt then maps the window with.
    void PasseVorDemZeigen(QWidget* w)
    {
        const auto [platz, rahmen, bekannt, nachher] = Passung(w);
        if (nachher != platz) {
            w->setGeometry(nachher.translated(rahmen.left(), rahmen.top()));
            MerkeGegebenenFensterPlatz(w, nachher);
        }
        if (!bekannt && Offen(w) < 0)
            m_Offen.append({w, platz, nachher, rahmen});
    }

    // Once the window manager has placed the window in its frame: fitted again with that frame
    // from the place and size it was to open at, unless it was moved or sized since (by the
    // user, or by the program). Also when the fit asked for reached the window manager before
    // it took the window in: openbox then keeps the place the window had when it was mapped.
    void Nachpassen(QWidget* w)
    {
        const qsizetype i = Offen(w);
        if (i < 0)
            return;
        if (!w->isVisible() || !IstGerahmtesFenster(w)) {
            m_Offen.removeAt(i);
            return;
        }
        bool bekannt = false;
        const QMargins rahmen = RahmenVon(w, &bekannt);
        if (!bekannt || !FensterNormalGezeigt(w))
            return;
        const TOffen offen = m_Offen.takeAt(i);
        const QRect jetzt = FensterPlatz(w);
        if (jetzt != offen.Gegeben && jetzt != offen.Wunsch)
            return;
        const QRect nachher = PassePlatz(w, offen.Wunsch, rahmen);
        if (nachher != jetzt)
            PlatziereFenster(w, nachher);
    }

    // A shown window the program made larger: fitted with its own frame from where its frame
    // is, at the size Qt has given it (the X server may not have it yet).
    static void PasseGewachsen(QWidget* w)
    {
        if (!w->isVisible() || !IstGerahmtesFenster(w) || !FensterNormalGezeigt(w))
            return;
        bool bekannt = false;
        const QMargins rahmen = RahmenVon(w, &bekannt);
        if (!bekannt)
            return;
        const QRect platz(FensterPlatz(w).topLeft(), w->size());
        const QRect nachher = PassePlatz(w, platz, rahmen);
        if (nachher != platz)
            PlatziereFenster(w, nachher);
    }

    qsizetype Offen(const QWidget* w) const
    {
        for (qsizetype i = 0; i < m_Offen.size(); ++i)
            if (m_Offen.at(i).Fenster == w)
                return i;
        return -1;
    }
    void Vergiss(const QWidget* w)
    {
        m_Offen.removeIf([w](const TOffen& o) { return o.Fenster == w || !o.Fenster; });
    }

    // Shown, their own frame not yet known.
    QList<TOffen> m_Offen;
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
    bool bekannt = false;
    return fenster ? RahmenVon(fenster, &bekannt) : QMargins();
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
    return fenster ? PassePlatzAuf(fenster, platz, FensterRahmen(fenster), bildschirm) : platz;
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
