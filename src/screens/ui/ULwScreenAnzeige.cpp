/*
 * Hosts a TLwScreen in a widget: paint, resize and mouse events go to the screen, and its signals
 * come back as repaints, a rebuild of the data grid frames or a request to close the window. A
 * right-click style action returned by the screen opens a menu built from the screen's current
 * data. Choices in that menu leave as messages to the window in RennScreenHandle. The screen owns
 * the grid models that the frames show, so frames are deleted before the screen is.
 */
#include "screens/ui/ULwScreenAnzeige.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "screens/UGrafDatagrid.h"
#include "screens/ULwScreen.h"
#include "screens/ui/ULwBalkenMenue.h"
#include "screens/ui/ULwWebAnsicht.h"
#include "statistics/ui/FrDataGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

std::function<bool(QWidget*)> TLwScreenAnzeige::MiniSerienDialog;

TLwScreenAnzeige::TLwScreenAnzeige(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background before paintEvent with this attribute, so paintEvent has to
    // cover the exposed area itself; its black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would arrive only while a button is held down.
    setMouseTracking(true);
    m_Screen = new TLwScreen(this);
    // Web elements of the screen, its sub-screens and overlays show their pages over this
    // widget.
    m_Screen->SetzeWebAnsichtFabrik(
        [this](const QString& name) { return ErzeugeWebAnsicht(this, name); });
    // Change notices raised by ZeichneAlle inside paintEvent are dropped: the running paint copies
    // the result anyway, and update() would schedule one more paint.
    connect(m_Screen, &TLwScreen::Geaendert, this, [this](const QRect& bereich) {
        if (!m_Zeichnet)
            update(bereich);
    });
    connect(m_Screen, &TLwScreen::DatagridsGeaendert, this, &TLwScreenAnzeige::BaueDatagrids);
    connect(m_Screen, &TLwScreen::SchliessenAngefordert, this, [this] {
        // Closed once the mouse handler has returned.
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    });
}

TLwScreenAnzeige::~TLwScreenAnzeige()
{
    // The screen goes first, while this window is whole: emptying it reports its data grids
    // and sub-screens as gone, and nothing of this window may answer that any more.
    disconnect(m_Screen, nullptr, this, nullptr);
    // The frames show the grids' models, which the screen frees.
    for (QWidget* rahmen : m_Rahmen)
        delete rahmen;
    m_Rahmen.clear();
    // Although the screen is a QObject child, it is deleted here, because the base class would
    // free it only after the members of this class are gone.
    delete m_Screen;
    m_Screen = nullptr;
}

// Replaces the frames with one hidden frame per grid. The button is created with the first grid
// and then kept; without grids it is hidden, if it exists at all.
void TLwScreenAnzeige::BaueDatagrids()
{
    for (QWidget* rahmen : m_Rahmen)
        delete rahmen;
    m_Rahmen.clear();
    const auto& grids = m_Screen->Datagrids();
    if (grids.empty()) {
        if (m_Maximieren)
            m_Maximieren->hide();
        return;
    }
    for (const auto& grid : grids) {
        auto* rahmen = new TFrameDataGrid(grid->Caption(), grid->Modell(), this);
        rahmen->setGeometry(grid->Rahmen().normalized());
        rahmen->hide();
        m_Rahmen.push_back(rahmen);
    }
    if (!m_Maximieren) {
        m_Maximieren = new QPushButton(this);
        connect(m_Maximieren, &QPushButton::clicked, this, &TLwScreenAnzeige::SchalteDatagrids);
    }
    // The new frames start hidden, so a button that still reads "Minimieren" from the previous set
    // must be put back.
    m_Maximieren->setText(QStringLiteral("Maximieren"));
    m_Maximieren->adjustSize();
    // There is one button for all frames; the last grid decides where it sits.
    m_Maximieren->move(grids.back()->ButtonPosition());
    m_Maximieren->show();
    m_Maximieren->raise();
}

void TLwScreenAnzeige::SchalteDatagrids()
{
    bool sichtbar = false;
    for (QWidget* rahmen : m_Rahmen) {
        // isHidden() reads the widget's own flag, so the toggle also works while the window itself
        // is not shown, when isVisible() would be false for each frame.
        rahmen->setHidden(!rahmen->isHidden());
        rahmen->raise();
        sichtbar |= !rahmen->isHidden();
    }
    m_Maximieren->setText(sichtbar ? QStringLiteral("Minimieren") : QStringLiteral("Maximieren"));
    // The frames were just raised and could cover the button needed to switch them off again.
    m_Maximieren->raise();
}

void TLwScreenAnzeige::paintEvent(QPaintEvent* event)
{
    QPainter maler(this);
    // A full drawing happens here only when the screen is loaded, asks for it and is not busy;
    // otherwise the paint just copies what is there.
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
    // The press goes to the screen that ScreenAn finds at this point, with the position it reports
    // in lokal. Moves and releases go to m_Screen in widget coordinates instead.
    TLwScreen* ziel = m_Screen->ScreenAn(event->position().toPoint(), lokal);
    const TLwMausAktion aktion = ziel->MausGedrueckt(lokal, event->button());
    if (aktion == TLwMausAktion::Kontextmenue) {
        QMenu* menue = ErzeugeMenue();
        // popup() returns at once, so the menu cannot be deleted here and has to free itself when
        // it closes.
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

// The caller gets a menu that is a child of this widget. While a series is active and no penalty
// menu applies, it has no entries.
QMenu* TLwScreenAnzeige::ErzeugeMenue()
{
    auto* menue = new TLwBalkenMenue(this);
    const TLwScreenDaten& daten = m_Screen->Daten();
    if (StrafMenueAktiv(daten)) {
        menue->SetzeBalkenText(QStringLiteral("Bestrafung"), Qt::red);
        QAction* titel = menue->addAction(QStringLiteral("-- Tastenbestrafung --"));
        titel->setEnabled(false);
        for (const TLwStrafEintrag& e : StrafMenueEintraege(daten)) {
            // The id is copied into the lambda, since the entry is gone by the time the action is
            // triggered.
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
    // The race screens are refreshed only when a dialog is installed and reports a change.
    if (MiniSerienDialog && MiniSerienDialog(window()))
        SendeNachricht(RennScreenHandle.load(), RefreshAllRennScreens, 0, 0);
}
