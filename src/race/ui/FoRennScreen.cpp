#include "race/ui/FoRennScreen.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UFensterPlatz.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FBase.h"
#include "core/ui/UFensterImBildschirm.h"
#include "core/ui/UFensterOrt.h"
#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeHelper.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"
#include "devices/ui/FoTastenSimulation3.h"
#include "race/URennHelper.h"
#include "race/URennScreenSerie.h"
#include "race/URennScreenWahl.h"
#include "race/UTastenCodes.h"
#include "race/ui/FoFahrerWechsel.h"
#include "race/ui/FoRennControlCenter.h"
#include "race/ui/FoRennenHilfe.h"
#include "race/ui/FrStartampelXML.h"
#include "race/ui/RennHelperDialoge.h"
#include "screens/ULwScreen.h"
#include "screens/ULwScreenDaten.h"
#include "screens/UOverlayScreens.h"
#include "screens/UZusatzMonitorHelper.h"
#include "screens/ui/Fo2Monitor.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "scripting/UfsWertQuellen.h"
#include "sound/UAudioManager.h"
#include "sound/UAudioTools.h"
#include "sound/USpeakEngine.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>

namespace {

// The place is stored under this name followed by "T" and "L".
const QString PlatzName = QStringLiteral("FormRennScreen");

} // namespace

// The start-light services of the race window: sounds and speech through the sound tools;
// everything else as the sequencer's defaults (audio events through the kernel's environment,
// Control Unit requests into the request block, "CUStartampel" posted to this window).
class TRennScreenAmpelUmgebung : public TStartampelUmgebung
{
public:
    void SpieleSound(const QString& datei, int lautstaerke) override
    {
        if (AudioTools)
            AudioTools->PlaySound(datei, lautstaerke);
        else
            TStartampelUmgebung::SpieleSound(datei, lautstaerke);
    }
    void SprichText(const QString& text) override
    {
        if (AudioTools && SpeakEngine && SpeakEngine->IstAktiv())
            AudioTools->SpeakText(text);
        else if (SpeakEngine && SpeakEngine->IstAktiv())
            SpeakEngine->SpeakText(text);
        else
            TStartampelUmgebung::SprichText(text);
    }
    void SchliesseRennleitung() override
    {
        if (FrmRennControlCenter)
            FrmRennControlCenter->SchliesseWennSichtbar();
    }
    void ZeigeBestrafungsdialog() override
    {
        TFrmRennControlCenter* rc = FrmRennControlCenter;
        if (!rc)
            return;
        rc->Aktualisiere();
        rc->ZeigeBestrafung(-1);
        rc->show();
        rc->NachVorne();
    }
    void MonitorListeLeeren() override { ZusatzMonitorHelper().Clear(); }
    void MonitorHinzu(const QString& monitor, const QString& top, const QString& left,
                      const QString& width, const QString& height) override
    {
        ZusatzMonitorHelper().Add(monitor, top, left, width, height);
    }
};

TFormRennScreen::TFormRennScreen(QWidget* parent, TRennScreenDienste* dienste,
                                 IRennScreenSerie* serie)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormRennScreen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!dienste) {
        m_EigeneDienste = std::make_unique<TRennScreenDienste>();
        dienste = m_EigeneDienste.get();
    }
    m_Dienste = dienste;
    m_Ablauf =
        std::make_unique<TRennScreenAblauf>(static_cast<IRennScreenFenster&>(*this), *m_Dienste);
    if (!serie) {
        m_EigeneSerie = std::make_unique<TRennScreenSerie>();
        serie = m_EigeneSerie.get();
    }
    m_Steuerung = std::make_unique<TRennScreenSteuerung>(static_cast<IRennScreenBedienung&>(*this),
                                                         *m_Dienste, *serie);
    setFocusPolicy(Qt::StrongFocus);
    InstalliereRennHelperDialoge();

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    m_Anzeige = new TLwScreenAnzeige(this);
    spalte->addWidget(m_Anzeige, 1);
    ErzeugeKnoepfe();
    spalte->addWidget(pnButtonLeiste);

    m_Startampel = new TFrameStartAmpelXML(m_Anzeige);
    m_Startampel->hide();
    m_AmpelUmgebung = std::make_unique<TRennScreenAmpelUmgebung>();
    m_Startampel->Ablauf().SetzeUmgebung(m_AmpelUmgebung.get());
    connect(m_Startampel, &TFrameStartAmpelXML::StartampelMonitor, this,
            [](int wParam) { SendeAnMonitorFenster(StartampelMonitor, wParam); });

    RefreshTimer.setInterval(200);
    SimulationsTimer.setInterval(100);
    RennScreenAblaufTimer.setInterval(500);
    connect(&RefreshTimer, &QTimer::timeout, this, &TFormRennScreen::RefreshTimerTimer);
    connect(&SimulationsTimer, &QTimer::timeout, this, &TFormRennScreen::SimulationsTimerTimer);
    connect(&RennScreenAblaufTimer, &QTimer::timeout, this,
            &TFormRennScreen::RennScreenAblaufTimerTimer);
    // The sequencer ticks for as long as the window exists: the lamps blink without a sequence.
    m_AmpelTimer.setInterval(100);
    connect(&m_AmpelTimer, &QTimer::timeout, m_Startampel, &TFrameStartAmpelXML::Tick);
    m_AmpelTimer.start();

    // The series values and script variables of the race screens.
    ScreenDaten().Quellen = &ProgrammWertQuellen();
    RennScreenHandle = this;
}

TFormRennScreen::~TFormRennScreen()
{
    m_TastenSimulationFenster.reset();
    RefreshTimer.stop();
    SimulationsTimer.stop();
    RennScreenAblaufTimer.stop();
    m_AmpelTimer.stop();
    m_Startampel->Ablauf().Stoppe();
    m_Startampel->Ablauf().SetzeUmgebung(nullptr);
    // Freed without its close having run (program end, a caller's error path): the devices must
    // not keep running behind a window that is gone.
    m_Ablauf->SchliesseSofort();
    if (MonitorScreens[0] == Screen())
        MonitorScreens[0] = nullptr;
    QObject* selbst = this;
    RennScreenHandle.compare_exchange_strong(selbst, nullptr);
}

void TFormRennScreen::ErzeugeKnoepfe()
{
    pnButtonLeiste = new QFrame(this);
    pnButtonLeiste->setObjectName(QStringLiteral("pnButtonLeiste"));
    auto* reihe = new QHBoxLayout(pnButtonLeiste);
    reihe->setContentsMargins(4, 4, 4, 4);
    const auto knopf = [&](const char* name, const QString& text, TKnopf art) {
        auto* b = new QPushButton(text, pnButtonLeiste);
        b->setObjectName(QLatin1String(name));
        b->installEventFilter(this);
        reihe->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, art] { m_Steuerung->Klick(art); });
        return b;
    };
    btnTraining = knopf("btnTraining", QStringLiteral("&T-raining"), TKnopf::Training);
    btnQuali = knopf("btnQuali", QStringLiteral("&Q-ualifying"), TKnopf::Quali);
    btnSchnellstart =
        knopf("btnSchnellstart", QStringLiteral("&S-chnellstart"), TKnopf::Schnellstart);
    btnStartampel = knopf("btnStartampel", QStringLiteral("Start-&a-mpel"), TKnopf::Startampel);
    btnStopp = knopf("btnStopp", QStringLiteral("Abbruch ESC"), TKnopf::Stopp);
    sCUText = new QLabel(QStringLiteral("Leertaste Chaos"), pnButtonLeiste);
    sCUText->setObjectName(QStringLiteral("sCUText"));
    sCUText->hide();
    reihe->addWidget(sCUText);
    btnPause = knopf("btnPause", QStringLiteral("Pause F5"), TKnopf::Pause);
    btnWeiter = knopf("btnWeiter", QStringLiteral("Weiter F6"), TKnopf::Weiter);
    btnRCCenter = knopf("btnRCCenter", QStringLiteral("R-C-Center"), TKnopf::RCCenter);
    btnWechsel = knopf("btnWechsel", QStringLiteral("W-echsel"), TKnopf::Wechsel);
    btnEnde = knopf("btnEnde", QStringLiteral("Ende"), TKnopf::Ende);
    btnUser = knopf("btnUser", QStringLiteral("USER"), TKnopf::User);
    btnUser->hide();
    reihe->addStretch(1);
}

bool TFormRennScreen::eventFilter(QObject* objekt, QEvent* event)
{
    // A button with the focus must not take Space (chaos / pause) or Enter for itself: the
    // window's keys get them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        qobject_cast<QPushButton*>(objekt)) {
        auto* taste = static_cast<QKeyEvent*>(event);
        const int k = taste->key();
        if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(taste);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, event);
}

bool TFormRennScreen::event(QEvent* event)
{
    if (const auto* n = dynamic_cast<const TLwNachricht*>(event))
        if (m_Steuerung->Nachricht(n->Nachricht(), n->WParam, n->LParam))
            return true;
    return QWidget::event(event);
}

void TFormRennScreen::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    int umschalt = 0;
    if (m & Qt::ShiftModifier)
        umschalt |= tsShift;
    if (m & Qt::ControlModifier)
        umschalt |= tsCtrl;
    if (m & Qt::AltModifier)
        umschalt |= tsAlt;
    m_Steuerung->TasteGedrueckt(VirtuelleTaste(event->key()), umschalt);

    // The typed character, as Windows gives it: none with Ctrl or Alt alone (both together are
    // AltGr there). Shifted digits come as what the layout typed.
    const bool ctrl = umschalt & tsCtrl;
    const bool alt = umschalt & tsAlt;
    QString text = event->text();
    if (text.isEmpty() && event->key() == Qt::Key_Escape)
        text = QString(QChar(char16_t(vkEscape)));
    if (!text.isEmpty() && ctrl == alt && !m_Geschlossen)
        m_Steuerung->ZeichenGetippt(text.at(0));
    event->accept();
}

TLwScreen* TFormRennScreen::Screen() const
{
    return m_Anzeige->Screen();
}

quint8 TFormRennScreen::RennStatus() const
{
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RennStatus;
}

bool TFormRennScreen::InitRennScreen(bool tastenSimulation)
{
    if (!m_Ablauf->InitRennScreen(tastenSimulation))
        return false;
    // The devices run: each extra monitor gets its window.
    OeffneMonitorFenster();
    return true;
}

// ---- start --------------------------------------------------------------------------------

void TFormRennScreen::ChaosAusUndMerken()
{
    RennScreenHandle = this;
    // While the window starts, the start lights drop their sound commands.
    m_Startampel->Ablauf().SetzeFensterInitialisierung(true);
}

void TFormRennScreen::BereiteKnoepfeVor(bool tastenSimulation)
{
    m_ScreenName.clear();
    m_TastenSimulation = tastenSimulation;
    m_SimulationGestartet = false;
    SimulationsTimer.stop();
}

void TFormRennScreen::SetzeChaosZurueck()
{
    // After the race settings: the buttons depend on the track's Control Unit.
    m_Steuerung->Initialisiere(m_TastenSimulation);
}

void TFormRennScreen::BindeScreenNeu()
{
    Screen()->SetzeNeuBinden(true);
}

void TFormRennScreen::LegeStartampelAn()
{
    m_Startampel->Initialisiere();
    m_Startampel->setGeometry(m_Anzeige->rect());
    StartampelEvent(QStringLiteral("init"));
}

void TFormRennScreen::SetzeTitel(bool tastenSimulation)
{
    if (tastenSimulation) {
        setWindowTitle(QStringLiteral(
            "Lapwerk - TastenSimulation aktiviert  (F2=Hilfe zu den Tastenfunktionen)"));
        m_TastenSimulationFenster = std::make_unique<TFormTastenSimulation3>();
        m_MsZaehler.MsZaehler(true);
    } else if (GlobalData->SerieDaten.SerieAktiv) {
        setWindowTitle(QStringLiteral("Serie Rennen:  (F2=Hilfe zu den Tastenfunktionen)"));
    } else {
        setWindowTitle(QStringLiteral("Lapwerk (F2=Hilfe zu den Tastenfunktionen)"));
    }
}

void TFormRennScreen::TrageMonitorScreenEin()
{
    MonitorScreens[0] = Screen();
}

void TFormRennScreen::LadeRennBildschirm(int modus, bool nurWennGeaendert)
{
    TLwScreen* screen = Screen();
    if (screen->Besetzt())
        return;
    tRennBildschirm wahl = WaehleRennBildschirm(modus, 0, pnButtonLeiste->sizeHint().height());
    if (wahl.Name.isEmpty()) {
        ZeigeFehler(KeinRennBildschirmText);
        wahl.Name = RennBildschirmStandard;
        wahl.StartampelDatei = GlobalData->DatenPfad + QStringLiteral("RennBildschirm/") +
                               RennBildschirmStandard + QStringLiteral("/Startampel.xml");
    }
    if (nurWennGeaendert && wahl.Name == m_ScreenName)
        return;
    m_RennBildschirm = wahl;
    m_ScreenName = wahl.Name;

    quint8 kurs = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        kurs = TimerData->CourseTyp;
    }
    screen->SetzeSlotsFix(wahl.FahrerFix);
    screen->LadeScreen(RennBildschirmDatei(GlobalData->DatenPfad, wahl.Name),
                       kurs == 0 ? RbBahnAnalog : RbBahnDigital);
    AddScriptEvent(seChangeScreen, 0, 0, 0);

    pnButtonLeiste->setVisible(wahl.FunktionsleisteAktiv);
    PasseGroesseAn();

    // The key-simulation window is not part of this version; the single mode window of a
    // series comes with the window's showing.
    m_Startampel->ZeigeRahmen(false);
    ZeichneAlleNeu();
    StartampelEvent(QStringLiteral("init"));
    RennScreenHandle = this;
}

void TFormRennScreen::PasseGroesseAn()
{
    const TLwScreen* screen = Screen();
    const int leiste =
        m_RennBildschirm.FunktionsleisteAktiv ? pnButtonLeiste->sizeHint().height() : 0;
    QSize groesse(screen->DesignBreite(), screen->DesignHoehe() + leiste);
    if (groesse.width() <= 0 || groesse.height() <= leiste)
        groesse = QSize(800, 600 + leiste); // nothing loaded: the default design's size
    const bool ohneRand = m_RennBildschirm.Anpassen && m_RennBildschirm.OhneRand;
    if (ohneRand != windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // Changing the flags hides a shown window.
        const bool sichtbar = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, ohneRand);
        if (sichtbar)
            show();
    }
    if (m_RennBildschirm.Anpassen && m_RennBildschirm.Hoehe > 0)
        groesse.setHeight(m_RennBildschirm.Hoehe);
    setWindowState(Qt::WindowNoState);
    if (m_RennBildschirm.Anpassen) {
        PlatziereFenster(this, PlatzImFeld(QRect(QPoint(0, 0), groesse)));
    } else if (isVisible()) {
        // A new design while the window is shown (another session kind): the window grows
        // from where it is, but not past the screen it is on.
        PlatziereFenster(this, PlatzImFeld(QRect(FensterPlatz(this).topLeft(), groesse)));
    } else {
        resize(groesse); // placed when it is shown
    }
    m_Startampel->setGeometry(m_Anzeige->rect());
}

QRect TFormRennScreen::PlatzImFeld(const QRect& platz) const
{
    if (windowFlags().testFlag(Qt::FramelessWindowHint))
        return platz; // the design decides, the whole screen included
    const QRect jetzt = isVisible() ? FensterPlatz(this) : platz;
    return PassePlatzInsFeld(this, platz, BildschirmUnter(jetzt));
}

void TFormRennScreen::ModusWaehlen()
{
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(QStringLiteral("RennModus wählen"), -1);

    // The abort as the typed '}' runs it: the choose-a-mode state.
    m_Steuerung->ZeichenGetippt(QLatin1Char('}'));
}

void TFormRennScreen::ZeigeKnoepfe()
{
    const std::pair<QPushButton*, TKnopf> knoepfe[] = {{btnTraining, TKnopf::Training},
                                                       {btnQuali, TKnopf::Quali},
                                                       {btnSchnellstart, TKnopf::Schnellstart},
                                                       {btnStartampel, TKnopf::Startampel},
                                                       {btnStopp, TKnopf::Stopp},
                                                       {btnPause, TKnopf::Pause},
                                                       {btnWeiter, TKnopf::Weiter},
                                                       {btnRCCenter, TKnopf::RCCenter},
                                                       {btnWechsel, TKnopf::Wechsel},
                                                       {btnEnde, TKnopf::Ende},
                                                       {btnUser, TKnopf::User}};
    for (const auto& [b, art] : knoepfe) {
        const tKnopfZustand& z = m_Steuerung->Knopf(art);
        b->setEnabled(z.Aktiv);
        // setVisible(true) on a child of a hidden window would show nothing yet, but keeps
        // the button hidden once the window is shown when it is not asked for.
        b->setVisible(z.Sichtbar);
    }
    btnUser->setText(m_Steuerung->UserText());
    sCUText->setVisible(m_Steuerung->CUTextSichtbar());
}

void TFormRennScreen::StarteTimer()
{
    RefreshTimer.start();
    RennScreenAblaufTimer.start();
    m_Startampel->Ablauf().SetzeFensterInitialisierung(false);
}

void TFormRennScreen::FreigebeTastenSimulation()
{
    m_TastenSimulationFenster.reset();
    m_Startampel->Ablauf().SetzeFensterInitialisierung(false);
}

void TFormRennScreen::StartampelEvent(const QString& event)
{
    // A new sequence replaces the running one; starting it inside the sequencer's own tick
    // (a start-light command that led here) is refused by the sequencer itself.
    m_Startampel->StarteAmpelAblauf(m_RennBildschirm.StartampelDatei, RennStatus(), false, false,
                                    event);
}

void TFormRennScreen::ZeichneAlleNeu()
{
    ErneuereScreenDaten(Anzeigereihenfolge, m_SchnellsteRundeSlot);
    // The objects take the slots as the race records hold them now: a session started after
    // a dialog seated its drivers (a series race's start dialog, the training change dialog)
    // shows them at once, not only after the cars' first passes.
    Screen()->SetzeNeuBinden(true);
    Screen()->SetzeNeuZeichnen(true);
    Screen()->ZeichneAlle();
    m_Anzeige->update();
}

// ---- showing ------------------------------------------------------------------------------

void TFormRennScreen::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_Platziert) {
        m_Platziert = true;
        LadePosition();
    }
    QWidget::setVisible(visible);
}

void TFormRennScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    raise();
    activateWindow();
    // Once this window is mapped (the show event comes before): the windows that come with it
    // open over it, not under it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_Steuerung->FensterGezeigt();
    });
}

void TFormRennScreen::LadePosition()
{
    const TMonitore monitore = AktuelleMonitore();
    bool okOben = false;
    bool okLinks = false;
    const int oben =
        RegLeseString(RegKeyEinstellungen, PlatzName + QLatin1Char('T')).toInt(&okOben);
    const int links =
        RegLeseString(RegKeyEinstellungen, PlatzName + QLatin1Char('L')).toInt(&okLinks);
    QPoint ecke;
    if (m_RennBildschirm.Anpassen) {
        ecke = QPoint(0, 0);
    } else if (okOben && okLinks) {
        // Pulled onto the desktop when the monitors changed since.
        const QRect desktop = monitore.Desktop();
        ecke = QPoint(links, oben);
        if (!desktop.isEmpty()) {
            ecke.setX(qMax(desktop.left(), qMin(links, desktop.right() + 1 - width())));
            ecke.setY(qMax(desktop.top(), qMin(oben, desktop.bottom() + 1 - height())));
        }
    } else {
        const QRect primaer = monitore.PrimaerRechteck();
        ecke = primaer.topLeft() + ZentriertePosition(size(), primaer.size());
    }
    PlatziereFenster(this, PlatzImFeld(QRect(ecke, size())));
}

void TFormRennScreen::SpeicherePosition()
{
    SpeichereFensterEcke(this, PlatzName);
}

// ---- timers -------------------------------------------------------------------------------

void TFormRennScreen::RefreshTimerTimer()
{
    if (m_TastenSimulation && !m_SimulationGestartet) {
        m_SimulationGestartet = true;
        SimulationsTimer.start();
        if (m_TastenSimulationFenster)
            m_TastenSimulationFenster->show();
    }
    if (m_TastenSimulationFenster)
        m_TastenSimulationFenster->SetTopMost();
    if (!m_TastenSimulation)
        m_Steuerung->PruefeGeraeteTasten();

    if (AusgabeHelper)
        AusgabeHelper->Aktualisieren();

    TLwScreen* screen = Screen();
    if (screen->Besetzt())
        return;
    ErneuereScreenDaten(Anzeigereihenfolge, m_SchnellsteRundeSlot);
    if (ShowNextOverlayScreen(*screen) || screen->NeuZeichnen()) {
        screen->SetzeNeuZeichnen(true);
        screen->ZeichneAlle();
        m_Anzeige->update();
    } else {
        screen->Aktualisiere();
    }

    m_Dienste->SchreibeRunden();
    if (RealTimeHelper) {
        RealTimeHelper->SetzeSlotReihenfolge(screen->Slots());
        RealTimeHelper->BerechneAbstaende();
    }
    screen->AktualisiereDatagrids();

    bool neuBinden = RealTimeHelper && RealTimeHelper->PositionenGeaendert();
    const int schnellste = SchnellsteRundeSlot(ScreenDaten().Renn.Timer);
    if (schnellste != m_SchnellsteRundeSlot) {
        m_SchnellsteRundeSlot = schnellste;
        neuBinden = true;
    }
    if (neuBinden || screen->NeuZeichnen()) {
        // The objects take their new slots (and the positions their new values) at once.
        ErneuereScreenDaten(Anzeigereihenfolge, m_SchnellsteRundeSlot);
        if (neuBinden)
            screen->SetzeNeuBinden(true);
        if (screen->NeuZeichnen()) {
            screen->ZeichneAlle();
            m_Anzeige->update();
        } else {
            screen->ZeichneWerte();
        }
        // The extra monitors' rows follow the new order too; their own timer only refreshes
        // the values of the rows as they are bound.
        if (neuBinden)
            AktualisiereMonitorFenster();
    }

    if (AudioManager) {
        AudioManager->CheckRennende();
        AudioManager->ProcessQueue(btnPause && btnPause->isEnabled());
    }

    // Log lines of the key-simulation cycles (the reader threads write their own).
    RTSchreibeLogZeilen();
}

void TFormRennScreen::RennScreenAblaufTimerTimer()
{
    RennScreenAblaufTimer.stop();
    m_Steuerung->AblaufSchritt();
    if (m_Ablauf->Schliesst())
        return;
    // The race's results are stored before the device failure closes the window.
    if (RealTimeHelper &&
        (RealTimeHelper->USBAusgefallen() || RealTimeHelper->CarreraAusgefallen()))
        m_Steuerung->GeraeteAusgefallen();
    const bool schliessen = RealTimeHelper && (RealTimeHelper->PruefeUSBFehler() ||
                                               RealTimeHelper->PruefeCarreraFehler());
    if (schliessen)
        close();
    else if (!m_Ablauf->Schliesst())
        RennScreenAblaufTimer.start();
}

void TFormRennScreen::SimulationsTimerTimer()
{
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Jetzt = static_cast<qint32>(m_MsZaehler.MsZaehler(false));
        RTVerarbeiteZyklus();
    }
    RTSchreibeLogZeilen();
}

// ---- close --------------------------------------------------------------------------------

void TFormRennScreen::closeEvent(QCloseEvent* event)
{
    if (m_Geschlossen) {
        QWidget::closeEvent(event);
        return;
    }
    // The close runs on as a timer continuation; the window goes when it has finished.
    event->ignore();
    if (m_Ablauf->Schliesst())
        return;
    setCursor(Qt::WaitCursor);
    m_Ablauf->SchliessenAnfrage();
    m_Ablauf->Schliesse([this] {
        m_Geschlossen = true;
        close();
        deleteLater();
    });
}

void TFormRennScreen::SchliesseMonitore()
{
    SchliesseMonitorFenster();
}

void TFormRennScreen::StoppeAnzeige()
{
    // The screen's symbol objects keep references into the status symbols, which are cleared
    // next: from here on the screen is neither refreshed nor painted again.
    m_Anzeige->setUpdatesEnabled(false);
    RefreshTimer.stop();
    m_AmpelTimer.stop();
    m_Startampel->Ablauf().Stoppe();
    // Its device frames point into the race's device list, which goes with the devices.
    m_TastenSimulationFenster.reset();
}

void TFormRennScreen::SchliessenAbschluss()
{
    if (MonitorScreens[0] == Screen())
        MonitorScreens[0] = nullptr;
    RefreshTimer.stop();
    SimulationsTimer.stop();
    RennScreenAblaufTimer.stop();
    m_AmpelTimer.stop();
    m_Startampel->Ablauf().Stoppe();
    unsetCursor();
    SpeicherePosition();
    m_TastenSimulationFenster.reset();
    // The single mode window is the window's child and goes with it.
}

void TFormRennScreen::MeldeGeschlossen()
{
    SendeNachricht(HauptFensterHandle.load(), RennScreenClose, 0, 0);
}

// ---- the window's part of the keys and mode actions ---------------------------------------

void TFormRennScreen::ZeichneNeu(bool alleMonitore)
{
    ZeichneAlleNeu();
    if (alleMonitore)
        AktualisiereMonitorFenster();
}

void TFormRennScreen::ZeigeRennleitung(int slot, const QString& seite)
{
    TFrmRennControlCenter* rc = FrmRennControlCenter;
    if (!rc)
        return;
    if (rc->isVisible()) { // opened by the start lights, or already modal
        rc->NachVorne();
        return;
    }
    rc->Aktualisiere();
    if (seite == QLatin1String("Bestrafung"))
        rc->ZeigeBestrafungsseite();
    if (slot > 0)
        rc->ZeigeBestrafung(slot);
    rc->exec();
}

void TFormRennScreen::RennleitungSpeichern()
{
    if (FrmRennControlCenter && FrmRennControlCenter->isVisible())
        FrmRennControlCenter->Uebernehmen();
}

bool TFormRennScreen::ZeigeWechselDialog()
{
    TFormFahrerwechsel dialog(this);
    return dialog.exec() == 1;
}

void TFormRennScreen::ZeigeTastenHilfe()
{
    TFormRennenHilfe dialog(this);
    dialog.exec();
}

void TFormRennScreen::NachVorne()
{
    raise();
    setFocus();
}

void TFormRennScreen::ZeigeSiegerOverlay()
{
    AddOverlayScreen(Screen(), oaSiegerEinfachesRennen, m_RennBildschirm.Name);
}

void TFormRennScreen::SetzeSlotReihenfolge()
{
    if (RealTimeHelper)
        RealTimeHelper->SetzeSlotReihenfolge(Screen()->Slots());
}

void TFormRennScreen::Schliesse()
{
    close();
}
