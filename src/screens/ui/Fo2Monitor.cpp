/*
 * Runs the extra windows that show a race screen on further monitors and overlays the start-light
 * picture. Opening creates a window per monitor number; starting it reads its corner, loads the
 * chosen design, sizes the window and starts a 200 ms timer that keeps the values current.
 * Start-light messages and pictures from the image server drive the overlay, while key presses are
 * posted to the race window. The windows share the MonitorFenster list and the MonitorScreens
 * table, and each takes itself out of both when it ends.
 */
#include "screens/ui/Fo2Monitor.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UBilder.h"
#include "core/UFensterPlatz.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FMain.h"
#include "core/ui/UFensterImBildschirm.h"
#include "core/ui/UFensterOrt.h"
#include "race/URennHelper.h"
#include "race/URennScreenWahl.h"
#include "race/UTastenCodes.h"
#include "screens/ULwScreen.h"
#include "screens/UMonitorBildServer.h"
#include "screens/UMonitore.h"
#include "screens/UZusatzMonitorHelper.h"
#include "screens/ui/ULwScreenAnzeige.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Starte reads the prefix when it starts the image server, so a change affects only windows
// started afterwards.
QString& SocketPraefix()
{
    static QString praefix = QStringLiteral("Lapwerk-");
    return praefix;
}

quint8 SessionArt()
{
    if (!TimerData || !RealTimeCriticalSection)
        return 0;
    // The race state is read under its lock and returned as a copy, so the lock is not held while
    // a screen loads.
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RennStatus;
}

quint8 BahnArt()
{
    if (!TimerData || !RealTimeCriticalSection)
        return RbBahnAnalog;
    std::lock_guard lock(*RealTimeCriticalSection);
    // Course type 0 is analogue and any other value digital; without timer data the function above
    // falls back to analogue.
    return TimerData->CourseTyp == 0 ? RbBahnAnalog : RbBahnDigital;
}

} // namespace

TFormMonitor::TFormMonitor(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing also deletes the window, which is why the list holds QPointers: they turn null by
    // themselves.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFocusPolicy(Qt::StrongFocus);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    m_Anzeige = new TLwScreenAnzeige(this);
    spalte->addWidget(m_Anzeige);

    // The frame is a child of the display but in no layout, so it floats over the screen and is
    // placed by hand.
    m_AmpelRahmen = new QFrame(m_Anzeige);
    m_AmpelRahmen->setObjectName(QStringLiteral("FrameStartAmpelMonitor"));
    auto* rahmenLayout = new QVBoxLayout(m_AmpelRahmen);
    rahmenLayout->setContentsMargins(0, 0, 0, 0);
    m_AmpelImage = new QLabel(m_AmpelRahmen);
    m_AmpelImage->setObjectName(QStringLiteral("AmpelImage"));
    // The picture is stretched to the label, so the frame's size alone decides its proportions.
    m_AmpelImage->setScaledContents(true);
    rahmenLayout->addWidget(m_AmpelImage);
    m_AmpelRahmen->hide();

    RefreshTimer.setInterval(200);
    connect(&RefreshTimer, &QTimer::timeout, this, &TFormMonitor::RefreshTimerTimer);

    m_BildServer = new TMonitorBildServer(
        [this](quint32 art, const QByteArray& bild) { FremdesBild(art, bild); }, this);
}

TFormMonitor::~TFormMonitor()
{
    RefreshTimer.stop();
    // The slot is cleared only while it still holds this window's screen. Deletion after a close
    // is deferred, so on reopening a new window may already have registered under the same number.
    if (m_Monitor >= 1 && m_Monitor <= 8 && MonitorScreens[m_Monitor] == Screen())
        MonitorScreens[m_Monitor] = nullptr;
}

TLwScreen* TFormMonitor::Screen() const
{
    return m_Anzeige->Screen();
}

QString TFormMonitor::BildSocket() const
{
    return m_BildServer->Pfad();
}

void TFormMonitor::SetzeSocketPraefix(const QString& praefix)
{
    SocketPraefix() = praefix;
}

bool TFormMonitor::Starte(int monitor, bool designerModus)
{
    // Numbers outside 1 to 8 are pulled to the nearest end, 0 to 1 and 12 to 8, because they index
    // the per-monitor tables.
    m_Monitor = qBound(1, monitor, 8);
    m_Designer = designerModus;
    // Must come before LesePosition, which builds its registry keys from the object name.
    setObjectName(QStringLiteral("FormMonitor") + QString::number(m_Monitor));
    LesePosition();
    Screen()->SetzeDesignerModus(designerModus);
    LadeMonitorScreen(0, false);
    // An empty m_Geladen means that no design was chosen. The designer loads none here, so for it
    // that is no failure.
    if (m_Geladen.isEmpty() && !designerModus)
        return false;
    RefreshTimer.start();
    MonitorScreens[m_Monitor] = Screen();
    m_BildServer->Starte(SocketPraefix() + objectName());
    return true;
}

void TFormMonitor::LesePosition()
{
    const QList<TMonitorInfo> monitore = ProgrammMonitore();
    // The monitor number is used directly as a list index: with two monitors, window 1 takes index
    // 1 and window 2 finds none.
    const bool vorhanden = m_Monitor < monitore.size();
    bool okOben = false;
    bool okLinks = false;
    int oben = RegLeseString(RegKeyEinstellungen, objectName() + QLatin1Char('T')).toInt(&okOben);
    int links = RegLeseString(RegKeyEinstellungen, objectName() + QLatin1Char('L')).toInt(&okLinks);
    // A stored corner counts only when both numbers can be read; otherwise the monitor's own
    // corner is used, or 10,10 when there is no such monitor.
    if (okOben && okLinks) {
        TMonitore alle;
        for (const TMonitorInfo& m : monitore)
            alle.Rechtecke << m.Rechteck;
        const QRect desktop = alle.Desktop();
        if (!desktop.isEmpty()) {
            // Kept on the desktop when the monitors changed since.
            if (oben < desktop.top() || oben > desktop.bottom())
                oben = desktop.top();
            if (links < desktop.left() || links > desktop.right())
                links = desktop.left();
        }
    } else if (vorhanden) {
        oben = monitore[m_Monitor].Rechteck.top();
        links = monitore[m_Monitor].Rechteck.left();
    } else {
        oben = links = 10;
    }
    // This setting overrides even a stored corner and takes the work area instead of the full
    // monitor rectangle.
    if (GlobalData && GlobalData->Session.cbShowMonScreenAnpassen[m_Monitor] && vorhanden) {
        oben = monitore[m_Monitor].Arbeitsbereich.top();
        links = monitore[m_Monitor].Arbeitsbereich.left();
    }
    m_Oben = oben;
    m_Links = links;
}

void TFormMonitor::LadeMonitorScreen(int sessionArt, bool nurWennGeaendert)
{
    if (m_Designer)
        return;
    tRennBildschirm wahl;
    // A fixed folder bypasses the selection by session kind, so later session changes end at the
    // same name below.
    if (!m_ScreenOrdner.isEmpty()) {
        wahl.Name = m_ScreenOrdner;
        wahl.FahrerFix = true;
    } else {
        wahl = WaehleRennBildschirm(sessionArt, m_Monitor, 0);
    }
    if (wahl.Name.trimmed().isEmpty()) {
        ZeigeFehler(QStringLiteral("Kein Rennbildschirm angegeben - Monitor:") +
                    QString::number(m_Monitor) + QStringLiteral(" !"));
        RefreshTimer.stop();
        // The empty name makes Starte return false and ends a timer step that came through here.
        m_Geladen.clear();
        // Closed once the caller has returned; the race goes on.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    if (nurWennGeaendert && wahl.Name == m_Geladen) {
        // The same design stays loaded; noting the session kind keeps the timer from repeating the
        // choice at every step.
        m_SessionArt = sessionArt;
        return;
    }

    TLwScreen* screen = Screen();
    // Painting is held back until the new design is loaded, sized and drawn, so no half-built
    // state appears.
    m_Anzeige->setUpdatesEnabled(false);
    screen->SetzeSlotsFix(wahl.FahrerFix);
    screen->LadeScreen(
        RennBildschirmDatei(GlobalData ? GlobalData->DatenPfad : QString(), wahl.Name), BahnArt());
    // Has to be set before PasseGroesseAn, which takes border and size from it.
    m_Wahl = wahl;
    m_Geladen = wahl.Name;
    m_SessionArt = sessionArt;
    setWindowTitle(wahl.Name + QStringLiteral(" (") + QString::number(m_Monitor) +
                   QLatin1Char(')'));
    PasseGroesseAn();
    // Drawn in full at once, also at the start, so the timer's next step refreshes values
    // instead of finding a redraw pending.
    screen->SetzeNeuBinden(true);
    screen->SetzeNeuZeichnen(true);
    screen->ZeichneAlle();
    m_Anzeige->setUpdatesEnabled(true);
    m_Anzeige->update();

    // Reset first, so a monitor without an entry gets a centred picture. Values of 0 or less also
    // become -1, meaning not given.
    m_AmpelTop = m_AmpelLeft = m_AmpelWidth = m_AmpelHeight = -1;
    int top = -1, left = -1, width = -1, height = -1;
    if (ZusatzMonitorHelper().Find(m_Monitor, top, left, width, height)) {
        m_AmpelTop = top > 0 ? top : -1;
        m_AmpelLeft = left > 0 ? left : -1;
        m_AmpelWidth = width > 0 ? width : -1;
        m_AmpelHeight = height > 0 ? height : -1;
    }
    m_StartampelZeigen = GlobalData && GlobalData->Session.cbShowMonStartampel[m_Monitor];
}

void TFormMonitor::PasseGroesseAn()
{
    const TLwScreen* screen = Screen();
    QSize groesse = screen->DesignGroesse();
    const bool ohneRand = m_Wahl.OhneRand && m_Wahl.Anpassen;
    // The flag is touched only when it really changes, which spares a shown window the hiding and
    // showing again.
    if (ohneRand != windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing the flags hides a shown window.
        const bool sichtbar = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, ohneRand);
        if (sichtbar)
            show();
    }
    Screen()->SetzeSchliessenBildZeigen(ohneRand);
    // The chosen size applies only to a framed window with both values above 0; otherwise the
    // design's own size stays.
    if (m_Wahl.Anpassen && !ohneRand && m_Wahl.Breite > 0 && m_Wahl.Hoehe > 0)
        groesse = QSize(m_Wahl.Breite, m_Wahl.Hoehe);
    // Each side is raised separately: 80x300 becomes 100x300.
    groesse = groesse.expandedTo(QSize(100, 100));
    // A maximised or full-screen state is left first, as it would otherwise override the rectangle
    // set below.
    setWindowState(Qt::WindowNoState);
    QRect platz(QPoint(m_Links, m_Oben), groesse);
    // A framed window no larger than the free area of the monitor its corner lies on, its
    // title bar on it; a frameless design takes the size it asks for.
    if (!ohneRand)
        platz =
            PassePlatzInsFeld(this, platz, BildschirmUnter(QRect(platz.topLeft(), QSize(1, 1))));
    PlatziereFenster(this, platz);
}

void TFormMonitor::AktualisiereScreen()
{
    Screen()->SetzeNeuBinden(true);
    Screen()->ZeichneWerte();
    m_Anzeige->update();
}

void TFormMonitor::RefreshTimerTimer()
{
    if (!isVisible())
        return;
    TLwScreen* screen = Screen();
    // A busy screen is left alone; the next step comes 200 ms later.
    if (screen->Besetzt())
        return;
    if (screen->NeuZeichnen()) {
        // A full drawing is due (a script or the race window asked for it).
        screen->ZeichneAlle();
        m_Anzeige->update();
        return;
    }
    // The choice reads the session and the design folders: made again only when the session
    // kind changed.
    if (const int art = SessionArt(); art != m_SessionArt)
        LadeMonitorScreen(art, true);
    // Reached with an empty name when the reload just above found no design; the window is then
    // about to close.
    if (m_Geladen.isEmpty() && !m_Designer)
        return;
    if (m_Designer)
        screen->ZeichneWerte();
    else
        screen->Aktualisiere();
    screen->AktualisiereDatagrids();
}

void TFormMonitor::ZeigeStartampel(int wParam)
{
    // Hiding comes before the checks below, so a visible picture can be taken away whatever the
    // settings say.
    if (wParam == 0) {
        m_AmpelRahmen->hide();
        return;
    }
    if (!m_StartampelZeigen || !GlobalData)
        return;
    const QImage& bild = GlobalData->RunTime.StartampelBild;
    if (bild.isNull())
        return;
    m_AmpelImage->setPixmap(QPixmap::fromImage(bild));
    // Computed in the display's coordinates from its present size, so a resized window is taken
    // into account at the next message.
    m_AmpelRahmen->setGeometry(StartampelBildRechteck(bild.size(), m_Anzeige->size(), m_AmpelTop,
                                                      m_AmpelLeft, m_AmpelWidth, m_AmpelHeight));
    m_AmpelRahmen->show();
    m_AmpelRahmen->raise();
}

// Kind 1 shows a picture and kind 2 hides it. The answer is the same for every kind, also when the
// data cannot be read.
int TFormMonitor::FremdesBild(quint32 art, const QByteArray& bild)
{
    if (art == 1) {
        m_AmpelRahmen->show();
        // Never larger than this window, and refused before decoding when it claims more.
        const QImage gelesen = LeseBildDaten(bild, "BMP", size(), QString());
        if (!gelesen.isNull()) {
            m_AmpelImage->setPixmap(QPixmap::fromImage(gelesen));
            // Only the size changes, to the picture's own pixels; the position stays where the
            // frame was last placed.
            m_AmpelRahmen->resize(gelesen.size());
        } else {
            LogSystem(QStringLiteral("Monitorfenster %1: empfangene Daten (%2 Bytes) sind kein "
                                     "Bitmap, Bild bleibt unverändert")
                          .arg(m_Monitor)
                          .arg(bild.size()));
        }
        m_AmpelRahmen->raise();
    } else if (art == 2) {
        m_AmpelRahmen->hide();
    }
    return BildAntwort;
}

bool TFormMonitor::event(QEvent* event)
{
    if (IstNachricht(event, StartampelMonitor)) {
        ZeigeStartampel(int(static_cast<TLwNachricht*>(event)->WParam));
        return true;
    }
    return QWidget::event(event);
}

void TFormMonitor::keyPressEvent(QKeyEvent* event)
{
    QObject* rennScreen = RennScreenHandle.load();
    const Qt::KeyboardModifiers m = event->modifiers();
    const bool ctrl = m & Qt::ControlModifier;
    const bool alt = m & Qt::AltModifier;
    // Alt is not passed on.
    const int umschalt = ((m & Qt::ShiftModifier) ? tsShift : 0) | (ctrl ? tsCtrl : 0);
    // A result of 0 means the key has no code to pass on, so no key-down message is posted.
    if (const int taste = VirtuelleTaste(event->key()); taste != 0)
        PosteNachricht(rennScreen, WM_RennScreenKeyDown, taste, umschalt);
    // The typed character as Windows gives it: none with Ctrl or Alt alone.
    QString text = event->text();
    if (text.isEmpty() && event->key() == Qt::Key_Escape)
        text = QString(QChar(char16_t(vkEscape)));
    // Equal states let through plain typing and also Ctrl with Alt, which is how Windows reports
    // AltGr: AltGr+Q on a German keyboard still gives @, while Ctrl+C gives no character.
    if (!text.isEmpty() && ctrl == alt)
        PosteNachricht(rennScreen, WM_RennScreenKeyPress, text.at(0).unicode(), 0);
    event->accept();
}

void TFormMonitor::closeEvent(QCloseEvent* event)
{
    RefreshTimer.stop();
    m_BildServer->Stoppe();
    // A window that was never shown, such as one whose start failed, must not overwrite the stored
    // corner.
    if (m_Monitor >= 1 && isVisible())
        SpeichereFensterEcke(this, objectName());
    // The entry is emptied, not removed, so every loop over the list has to expect null pointers.
    if (MonitorFenster)
        for (QPointer<QWidget>& fenster : *MonitorFenster)
            if (fenster == this)
                fenster = nullptr;
    QWidget::closeEvent(event);
}

// ---- the race window's part ---------------------------------------------------------------

void OeffneMonitorFenster()
{
    // Old windows go first, so calling this again replaces the set instead of doubling it.
    SchliesseMonitorFenster();
    if (!GlobalData || !MonitorFenster)
        return;
    const int anzahl = qBound(0, GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore, 8);
    for (int monitor = 1; monitor <= anzahl; ++monitor) {
        auto* fenster = new TFormMonitor;
        if (!fenster->Starte(monitor, false)) {
            // Deferred, because the failed load has also queued a close for this window; Qt drops
            // that call if the window is deleted first.
            fenster->deleteLater(); // reported
            continue;
        }
        fenster->show();
        MonitorFenster->append(fenster);
    }
}

void SchliesseMonitorFenster()
{
    if (!MonitorFenster)
        return;
    // The loop runs over a copy and the shared list is emptied first, since closeEvent walks and
    // changes that list while the windows close.
    const QList<QPointer<QWidget>> fenster = *MonitorFenster;
    MonitorFenster->clear();
    for (const QPointer<QWidget>& f : fenster)
        if (f)
            f->close();
}

void AktualisiereMonitorFenster()
{
    if (!MonitorFenster)
        return;
    // The cast gives null both for a vanished window and for a widget of another class, and both
    // are skipped.
    for (const QPointer<QWidget>& f : *MonitorFenster)
        if (auto* monitor = qobject_cast<TFormMonitor*>(f.data()))
            monitor->AktualisiereScreen();
}

void SendeAnMonitorFenster(quint32 nachricht, qintptr wParam, qintptr lParam)
{
    if (!MonitorFenster)
        return;
    // A copy again: handling the message may close windows or change the list during the loop.
    const QList<QPointer<QWidget>> fenster = *MonitorFenster;
    for (const QPointer<QWidget>& f : fenster)
        if (f)
            SendeNachricht(f, nachricht, wParam, lParam);
}
