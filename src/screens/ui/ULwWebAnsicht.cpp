/*
 * Implements page views on QtWebEngine, or stubs that report no support and return nullptr when
 * LW_WEBENGINE is not defined. A view starts hidden, Lade stores the scroll settings and starts
 * the page, and NachDemLaden applies them by script once loading has succeeded. Platziere sets
 * position and visibility independently of loading.
 */
#include "screens/ui/ULwWebAnsicht.h"

#include <QWidget>

#ifdef LW_WEBENGINE

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class TWebEngineAnsicht final : public TWebAnsicht
{
public:
    TWebEngineAnsicht(QWidget* fenster, const QString& name) : m_View(new QWebEngineView(fenster))
    {
        m_View->setObjectName(name);
        m_View->hide();
        // Keys belong to the race window (its key commands), not to the page.
        m_View->setFocusPolicy(Qt::NoFocus);
        m_View->setContextMenuPolicy(Qt::NoContextMenu);
        // The view is the context object, and the destructor deletes it, so this handler cannot
        // run on a freed TWebEngineAnsicht.
        QObject::connect(m_View, &QWebEngineView::loadFinished, m_View, [this](bool ok) {
            if (ok)
                NachDemLaden();
        });
    }

    // If the window has already freed the view, the QPointer is null and the delete does nothing.
    ~TWebEngineAnsicht() override { delete m_View.data(); }

    void Lade(const QString& adresse, bool scrollbarsVerbergen, int scrollX, int scrollY) override
    {
        // Stored before the load starts, because the script that uses them runs when the page is
        // finished. An empty address still updates the settings but leaves the current page.
        m_ScrollbarsVerbergen = scrollbarsVerbergen;
        m_ScrollX = scrollX;
        m_ScrollY = scrollY;
        const QString text = adresse.trimmed();
        if (m_View && !text.isEmpty())
            m_View->load(QUrl::fromUserInput(text));
    }

    void Platziere(const QRect& rechteck, bool sichtbar) override
    {
        if (!m_View)
            return;
        m_View->setGeometry(rechteck.normalized());
        const bool zeigen = sichtbar && !rechteck.isEmpty();
        // Raised when shown, so that the page lies above its sibling widgets.
        if (zeigen)
            m_View->raise();
        m_View->setVisible(zeigen);
    }

private:
    // Scroll offsets and the hidden scroll bars apply to every page the view completes.
    void NachDemLaden()
    {
        QString skript;
        // Offsets of 0 and 40 give "window.scrollBy(0, 40);"; with both at 0 and the scroll bars
        // kept, no script is run.
        if (m_ScrollX != 0 || m_ScrollY != 0)
            skript += QStringLiteral("window.scrollBy(%1, %2);").arg(m_ScrollX).arg(m_ScrollY);
        if (m_ScrollbarsVerbergen)
            skript += QStringLiteral("document.documentElement.style.overflow = 'hidden';");
        if (!skript.isEmpty() && m_View)
            m_View->page()->runJavaScript(skript);
    }

    QPointer<QWebEngineView> m_View; // a child of the window, which may free it first
    bool m_ScrollbarsVerbergen = false;
    int m_ScrollX = 0;
    int m_ScrollY = 0;
};

} // namespace

bool WebAnsichtVerfuegbar()
{
    return true;
}

std::unique_ptr<TWebAnsicht> ErzeugeWebAnsicht(QWidget* fenster, const QString& name)
{
    if (!fenster)
        return nullptr;
    return std::make_unique<TWebEngineAnsicht>(fenster, name);
}

#else // a build without QtWebEngine: web elements show their placeholder

bool WebAnsichtVerfuegbar()
{
    return false;
}

std::unique_ptr<TWebAnsicht> ErzeugeWebAnsicht(QWidget*, const QString&)
{
    return nullptr;
}

#endif
