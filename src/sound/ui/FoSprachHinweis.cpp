#include "sound/ui/FoSprachHinweis.h"

#include "sound/USprachHinweis.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<TFormSprachHinweis> g_SprachHinweis;

const QString SprachHinweisNichtBereit =
    QStringLiteral("Zum Schließen den Mauszeiger kurz auf diesen Hinweis halten.");
const QString SprachHinweisBereit = QStringLiteral("Mit \"OK\" schließen.");

// The window the notice sits in: the active one, else the first shown program window.
const QWidget* SprachHinweisAnker(const QWidget* hinweis)
{
    if (const QWidget* aktiv = QApplication::activeWindow(); aktiv && aktiv != hinweis)
        return aktiv;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != hinweis && w->isVisible() &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    }
    return nullptr;
}

} // namespace

TFormSprachHinweis::TFormSprachHinweis()
    // A tool tip's window: no window manager gives it the focus or a frame, on any platform.
    : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("FormSprachHinweis"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Its own colours: a skin's style sheet must not make the red unreadable.
    setStyleSheet(
        QStringLiteral("#FormSprachHinweis { background: #fff6f6; border: 2px solid #b00000; }"
                       "#FormSprachHinweis QLabel { background: transparent; color: #202020; }"
                       "#FormSprachHinweis QLabel#lblText { color: #b00000; font-weight: bold; }"));
    setFixedWidth(380);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto* titel = new QLabel(QStringLiteral("Sprachausgabe"), this);
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblBedienung = new QLabel(SprachHinweisNichtBereit, this);
    lblBedienung->setWordWrap(true);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setFocusPolicy(Qt::NoFocus);
    btnOK->setEnabled(false);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(titel);
    rechts->addWidget(lblText);
    auto* unten = new QHBoxLayout;
    unten->addWidget(lblBedienung, 1);
    unten->addWidget(btnOK, 0, Qt::AlignBottom);
    rechts->addLayout(unten);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addLayout(rechts, 1);

    connect(btnOK, &QPushButton::clicked, this, &TFormSprachHinweis::Schliesse);
    m_Takt.setInterval(50);
    connect(&m_Takt, &QTimer::timeout, this, &TFormSprachHinweis::PruefeZuwendung);
    qApp->installEventFilter(this);
}

TFormSprachHinweis* TFormSprachHinweis::Zeige(const QString& text)
{
    if (!g_SprachHinweis)
        g_SprachHinweis = new TFormSprachHinweis;
    g_SprachHinweis->FuegeHinzu(text);
    g_SprachHinweis->Platziere();
    g_SprachHinweis->show();
    return g_SprachHinweis;
}

TFormSprachHinweis* TFormSprachHinweis::Offen()
{
    return g_SprachHinweis && g_SprachHinweis->isVisible() ? g_SprachHinweis.data() : nullptr;
}

void TFormSprachHinweis::FuegeHinzu(const QString& text)
{
    const QString bisher = lblText->text();
    if (bisher.split(QStringLiteral("\n\n")).contains(text))
        return;
    lblText->setText(bisher.isEmpty() ? text : bisher + QStringLiteral("\n\n") + text);
    adjustSize();
}

void TFormSprachHinweis::Platziere()
{
    adjustSize();
    const QWidget* anker = SprachHinweisAnker(this);
    QScreen* bildschirm = anker ? anker->screen() : QGuiApplication::primaryScreen();
    const QRect erlaubt = bildschirm ? bildschirm->availableGeometry() : QRect();
    QRect bereich = anker ? anker->frameGeometry() : erlaubt;
    if (erlaubt.isValid())
        bereich = bereich.intersected(erlaubt);
    if (!bereich.isValid())
        bereich = erlaubt;
    const int rand = 16;
    move(qMax(bereich.left(), bereich.right() - width() - rand),
         qMax(bereich.top(), bereich.bottom() - height() - rand));
}

void TFormSprachHinweis::showEvent(QShowEvent* ereignis)
{
    QFrame::showEvent(ereignis);
    // A pointer already on the place where it opens counts only once it has been off it: it
    // was brought there for the window beneath. One elsewhere is outside now: it may come
    // onto the notice before the first tick, with no move seen off it.
    m_Zeiger = QCursor::pos();
    m_ZeigerDraussen = !frameGeometry().contains(m_Zeiger);
    m_DarueberSeit.invalidate();
    m_Takt.start();
}

bool TFormSprachHinweis::eventFilter(QObject* ziel, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // Every window's mouse events pass here first (the application's filter sees them at
        // the window before any widget), whether or not a widget tracks the mouse.
        if (!ziel->isWindowType())
            break;
        m_Zeiger = static_cast<QMouseEvent*>(ereignis)->globalPosition().toPoint();
        // Noted here, not at the next tick: a pointer that passes over the edge on its way in
        // has been outside.
        if (!frameGeometry().contains(m_Zeiger))
            m_ZeigerDraussen = true;
        // A click on whatever lies beneath is no turning to the notice: the pointer was brought
        // to the notice's place for the window beneath, as one already there when it opened,
        // and counts again only once it has been off it. Resting after the click would
        // otherwise hand the next click of a user who works there to the notice.
        if (ereignis->type() != QEvent::MouseMove && !m_NimmtEingaben) {
            m_DarueberSeit.invalidate();
            if (frameGeometry().contains(m_Zeiger))
                m_ZeigerDraussen = false;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(ziel, ereignis);
}

void TFormSprachHinweis::PruefeZuwendung()
{
    if (!frameGeometry().contains(m_Zeiger)) {
        m_ZeigerDraussen = true;
        m_DarueberSeit.invalidate();
        if (m_NimmtEingaben)
            SetzeEingaben(false);
        return;
    }
    if (m_NimmtEingaben || !m_ZeigerDraussen)
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_DarueberSeit.invalidate();
        return;
    }
    if (!m_DarueberSeit.isValid())
        m_DarueberSeit.start();
    else if (m_DarueberSeit.elapsed() >= ZuwendungMs)
        SetzeEingaben(true);
}

void TFormSprachHinweis::SetzeEingaben(bool an)
{
    m_NimmtEingaben = an;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, !an);
    // Told to the shown window directly: QWidget::setWindowFlags would hide and re-create it.
    overrideWindowFlags(flags);
    if (QWindow* fenster = windowHandle())
        fenster->setFlags(flags);
    btnOK->setEnabled(an);
    lblBedienung->setText(an ? SprachHinweisBereit : SprachHinweisNichtBereit);
}

void TFormSprachHinweis::Schliesse()
{
    m_Takt.stop();
    hide();
    deleteLater();
}

void InstalliereSprachHinweis()
{
    InstalliereSprachHinweisAnzeige([](const QString& text) { TFormSprachHinweis::Zeige(text); });
}

void EntferneSprachHinweis()
{
    InstalliereSprachHinweisAnzeige({});
    delete g_SprachHinweis.data();
}
