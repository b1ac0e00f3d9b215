#include "screens/ui/ULwScreenAnzeige.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "screens/ULwScreen.h"
#include "screens/ui/ULwBalkenMenue.h"

#include <QMouseEvent>
#include <QPainter>

std::function<bool(QWidget*)> TLwScreenAnzeige::MiniSerienDialog;

TLwScreenAnzeige::TLwScreenAnzeige(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_Screen = new TLwScreen(this);
    connect(m_Screen, &TLwScreen::Geaendert, this, [this](const QRect& bereich) {
        if (!m_Zeichnet)
            update(bereich);
    });
    connect(m_Screen, &TLwScreen::SchliessenAngefordert, this, [this] {
        // Closed once the mouse handler has returned.
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    });
}

TLwScreenAnzeige::~TLwScreenAnzeige() = default;

void TLwScreenAnzeige::paintEvent(QPaintEvent* event)
{
    QPainter maler(this);
    if (m_Screen->Geladen() && m_Screen->NeuZeichnen() && !m_Screen->Besetzt()) {
        m_Zeichnet = true; // the whole widget is painted now anyway
        m_Screen->ZeichneAlle();
        m_Zeichnet = false;
    }
    maler.fillRect(event->rect(), Qt::black);
    maler.setClipRegion(event->region());
    m_Screen->Male(maler);
}

void TLwScreenAnzeige::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_Screen->SetzeFlaeche(size());
}

void TLwScreenAnzeige::mousePressEvent(QMouseEvent* event)
{
    QPoint lokal;
    TLwScreen* ziel = m_Screen->ScreenAn(event->position().toPoint(), lokal);
    const TLwMausAktion aktion = ziel->MausGedrueckt(lokal, event->button());
    if (aktion == TLwMausAktion::Kontextmenue) {
        QMenu* menue = ErzeugeMenue();
        menue->setAttribute(Qt::WA_DeleteOnClose);
        menue->popup(event->globalPosition().toPoint());
    }
}

void TLwScreenAnzeige::mouseMoveEvent(QMouseEvent* event)
{
    m_Screen->MausBewegt(event->position().toPoint(), event->buttons());
}

void TLwScreenAnzeige::mouseReleaseEvent(QMouseEvent* event)
{
    m_Screen->MausLosgelassen(event->position().toPoint(), event->button());
}

QMenu* TLwScreenAnzeige::ErzeugeMenue()
{
    auto* menue = new TLwBalkenMenue(this);
    const TLwScreenDaten& daten = m_Screen->Daten();
    if (StrafMenueAktiv(daten)) {
        menue->SetzeBalkenText(QStringLiteral("Bestrafung"), Qt::red);
        QAction* titel = menue->addAction(QStringLiteral("-- Tastenbestrafung --"));
        titel->setEnabled(false);
        for (const TLwStrafEintrag& e : StrafMenueEintraege(daten)) {
            const int id = e.FahrerID;
            // A "&" in a name is shown, not taken as a shortcut mark.
            QString text = e.Fahrer;
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));
            menue->addAction(text, this, [this, id] { StrafeGewaehlt(id); });
        }
    } else if (!(GlobalData && GlobalData->SerieDaten.SerieAktiv)) {
        QAction* mini = menue->addAction(QStringLiteral("Mini-SerienRennen"), this,
                                         &TLwScreenAnzeige::MiniSerieGewaehlt);
        mini->setEnabled(static_cast<bool>(MiniSerienDialog));
    }
    return menue;
}

void TLwScreenAnzeige::StrafeGewaehlt(int fahrerID)
{
    emit Tastenbestrafung(fahrerID);
    SendeNachricht(RennScreenHandle.load(), MouseTastenbestrafung, fahrerID, 0);
}

void TLwScreenAnzeige::MiniSerieGewaehlt()
{
    if (MiniSerienDialog && MiniSerienDialog(window()))
        SendeNachricht(RennScreenHandle.load(), RefreshAllRennScreens, 0, 0);
}
