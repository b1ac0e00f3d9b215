/*
 * Holds error texts back until the user pauses. ZeigeFehlerInRuhe creates the watcher on first use
 * and queues the text in it. An event filter on the application restarts the quiet clock on input,
 * while a 100 ms timer polls until the pause is long enough; then the queue empties into
 * ZeigeFehler.
 */
#include "sound/URuhigeMeldung.h"

#include "core/Meldungen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace {

// Watches the application's input while boxes wait; lives on the window thread as a child of
// the application, so it goes with it.
class TRuheWaechter : public QObject
{
public:
    explicit TRuheWaechter(QObject* app) : QObject(app)
    {
        m_Ruhe.start();
        m_Takt.setInterval(100);
        connect(&m_Takt, &QTimer::timeout, this, &TRuheWaechter::Pruefe);
        app->installEventFilter(this);
    }

    void Stelle(const QString& text, int ruheMs)
    {
        m_Texte << text;
        // The latest value also applies to the texts already waiting.
        m_RuheMs = ruheMs;
        if (!m_Takt.isActive())
            m_Takt.start();
        Pruefe();
    }
    int Anzahl() const { return int(m_Texte.size()); }

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            m_Ruhe.restart();
            break;
        default:
            break;
        }
        // The base filter returns false, so the event still reaches its target.
        return QObject::eventFilter(ziel, e);
    }

private:
    void Pruefe()
    {
        // A button held still sends no events, so the clock alone would take it for quiet.
        if (m_Texte.isEmpty() || m_Zeigt || m_Ruhe.elapsed() < m_RuheMs ||
            QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        m_Takt.stop();
        // Should an event loop run while a box is open, a text added then is appended, its Pruefe
        // returns here, and the loop below shows it in turn.
        m_Zeigt = true;
        while (!m_Texte.isEmpty())
            ZeigeFehler(m_Texte.takeFirst());
        m_Zeigt = false;
    }

    QStringList m_Texte;
    QElapsedTimer m_Ruhe; // since the last input
    QTimer m_Takt;
    int m_RuheMs = RuhigeMeldungRuheMs;
    bool m_Zeigt = false;
};

// Becomes null when the application deletes the watcher.
QPointer<TRuheWaechter> g_Waechter;

} // namespace

void ZeigeFehlerInRuhe(const QString& text, int ruheMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        ZeigeFehler(text);
        return;
    }
    if (!g_Waechter)
        g_Waechter = new TRuheWaechter(app);
    g_Waechter->Stelle(text, ruheMs);
}

int WartendeRuhigeMeldungen()
{
    return g_Waechter ? g_Waechter->Anzahl() : 0;
}
