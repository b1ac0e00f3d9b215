#include "sound/ui/FrSprachHinweis.h"

#include "core/Meldungen.h"
#include "sound/USprachHinweis.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

QPointer<TFrameSprachHinweis> g_SprachHinweis;

TSprachHinweisOrt& SprachHinweisOrt()
{
    static TSprachHinweisOrt ort;
    return ort;
}

} // namespace

TFrameSprachHinweis::TFrameSprachHinweis(QWidget* eltern) : QFrame(eltern)
{
    setObjectName(QStringLiteral("FrameSprachHinweis"));
    // Its own colours: a skin's style sheet must not make the red unreadable.
    setStyleSheet(QStringLiteral(
        "#FrameSprachHinweis { background: #fff6f6; border: 1px solid #b00000; }"
        "#FrameSprachHinweis QLabel { background: transparent; color: #202020; }"
        "#FrameSprachHinweis QLabel#lblText { color: #b00000; font-weight: bold; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* titel = new QLabel(QStringLiteral("Sprachausgabe"), this);
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    // Reached with Tab like any button, but not taken by a click: a click closes the notice,
    // and the focus stays where the user works.
    btnSchliessen->setFocusPolicy(Qt::TabFocus);
    // Enter presses it while it has the focus, as Space does (outside a dialog a button takes
    // Enter only when told so).
    btnSchliessen->setAutoDefault(true);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(2);
    texte->addWidget(titel);
    texte->addWidget(lblText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addLayout(texte, 1);
    layout->addWidget(btnSchliessen, 0, Qt::AlignVCenter);

    connect(btnSchliessen, &QPushButton::clicked, this, &TFrameSprachHinweis::Schliesse);
}

TFrameSprachHinweis* TFrameSprachHinweis::Zeige(const QString& text)
{
    if (!g_SprachHinweis) {
        QWidget* ort = SprachHinweisOrt() ? SprachHinweisOrt()() : nullptr;
        auto* leisten = ort ? qobject_cast<QBoxLayout*>(ort->layout()) : nullptr;
        if (!leisten) {
            ZeigeFehler(text);
            return nullptr;
        }
        g_SprachHinweis = new TFrameSprachHinweis(ort);
        leisten->addWidget(g_SprachHinweis);
    }
    g_SprachHinweis->FuegeHinzu(text);
    g_SprachHinweis->show();
    return g_SprachHinweis;
}

TFrameSprachHinweis* TFrameSprachHinweis::Offen()
{
    return g_SprachHinweis && !g_SprachHinweis->isHidden() ? g_SprachHinweis.data() : nullptr;
}

void TFrameSprachHinweis::FuegeHinzu(const QString& text)
{
    const QString bisher = lblText->text();
    if (bisher.split(QStringLiteral("\n\n")).contains(text))
        return;
    lblText->setText(bisher.isEmpty() ? text : bisher + QStringLiteral("\n\n") + text);
}

void TFrameSprachHinweis::keyPressEvent(QKeyEvent* ereignis)
{
    // Keys the focused button leaves reach the notice: Escape closes it.
    if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier) {
        Schliesse();
        ereignis->accept();
        return;
    }
    QFrame::keyPressEvent(ereignis);
}

void TFrameSprachHinweis::Schliesse()
{
    // Hidden first: the focus moves on inside the window, and the window's layout gives the
    // room back at once. No longer the open notice from now on: a text that comes before the
    // deferred delete opens a new one instead of going into this one.
    hide();
    if (g_SprachHinweis == this)
        g_SprachHinweis = nullptr;
    deleteLater();
}

void InstalliereSprachHinweis(TSprachHinweisOrt ort)
{
    SprachHinweisOrt() = std::move(ort);
    InstalliereSprachHinweisAnzeige([](const QString& text) { TFrameSprachHinweis::Zeige(text); });
}

void EntferneSprachHinweis()
{
    InstalliereSprachHinweisAnzeige({});
    SprachHinweisOrt() = {};
    delete g_SprachHinweis.data();
}
