#include "race/ui/FoRennScreen.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UFensterPlatz.h"
#include "core/URegHelper.h"
#include "core/ui/FBase.h"
#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeHelper.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"
#include "race/URennScreenWahl.h"
#include "race/ui/FrStartampelXML.h"
#include "screens/ULwScreen.h"
#include "screens/ULwScreenDaten.h"
#include "screens/UOverlayScreens.h"
#include "screens/ui/ULwScreenAnzeige.h"
#include "series/USerieWertQuellen.h"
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
#include <QVBoxLayout>

#include <mutex>

namespace {

const QString PositionOben = QStringLiteral("FormRennScreenT");
const QString PositionLinks = QStringLiteral("FormRennScreenL");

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
};

TFormRennScreen::TFormRennScreen(QWidget* parent, TRennScreenDienste* dienste)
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

    // The series values of the race screens: standings, series texts, next drivers.
    ScreenDaten().Quellen = &SerienWertQuellen();
    RennScreenHandle = this;
}

TFormRennScreen::~TFormRennScreen()
{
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
    const auto knopf = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, pnButtonLeiste);
        b->setObjectName(QLatin1String(name));
        b->installEventFilter(this);
        reihe->addWidget(b);
        return b;
    };
    btnTraining = knopf("btnTraining", QStringLiteral("&T-raining"));
    btnQuali = knopf("btnQuali", QStringLiteral("&Q-ualifying"));
    btnSchnellstart = knopf("btnSchnellstart", QStringLiteral("&S-chnellstart"));
    btnStartampel = knopf("btnStartampel", QStringLiteral("Start-&a-mpel"));
    btnStopp = knopf("btnStopp", QStringLiteral("Abbruch ESC"));
    sCUText = new QLabel(QStringLiteral("Leertaste Chaos"), pnButtonLeiste);
    sCUText->setObjectName(QStringLiteral("sCUText"));
    sCUText->hide();
    reihe->addWidget(sCUText);
    btnPause = knopf("btnPause", QStringLiteral("Pause F5"));
    btnWeiter = knopf("btnWeiter", QStringLiteral("Weiter F6"));
    btnRCCenter = knopf("btnRCCenter", QStringLiteral("R-C-Center"));
    btnWechsel = knopf("btnWechsel", QStringLiteral("W-echsel"));
    btnEnde = knopf("btnEnde", QStringLiteral("Ende"));
    btnUser = knopf("btnUser", QStringLiteral("USER"));
    btnUser->hide();
    reihe->addStretch(1);
}

bool TFormRennScreen::eventFilter(QObject* objekt, QEvent* event)
{
    // A button with the focus must not take Space (chaos / pause) or Enter for itself.
    if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(objekt)) {
        const int taste = static_cast<QKeyEvent*>(event)->key();
        if (taste == Qt::Key_Space || taste == Qt::Key_Return || taste == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(objekt, event);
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
    return m_Ablauf->InitRennScreen(tastenSimulation);
}

// ---- start --------------------------------------------------------------------------------

void TFormRennScreen::ChaosAusUndMerken()
{
    m_ChaosAktiv = false;
    m_ChaosCU = false;
    RennScreenHandle = this;
    // While the window starts, the start lights drop their sound commands.
    m_Startampel->Ablauf().SetzeFensterInitialisierung(true);
}

void TFormRennScreen::BereiteKnoepfeVor(bool tastenSimulation)
{
    const bool serie = GlobalData->SerieDaten.SerieAktiv != 0;
    const bool team = GlobalData->SerieDaten.TeamRennen != 0;
    btnWechsel->setVisible(!serie || team);
    btnWechsel->setEnabled(!team);
    m_ScreenName.clear();
    m_TastenSimulation = tastenSimulation;
    m_SimulationGestartet = false;
    SimulationsTimer.stop();
}

void TFormRennScreen::SetzeChaosZurueck()
{
    m_ChaosAktiv = false;
    m_ChaosCU = false;
    m_PauseDurchChaos = false;
    m_RennleitungDurchChaos = false;
    // The chaos state goes to an open driver/car change dialog; those dialogs are not part of
    // this version, so none can be open.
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
        // The key-simulation window (the clickable track inputs) is not part of this version;
        // the kernel still runs on the window's millisecond clock.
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
    tRennBildschirm wahl = WaehleHauptRennBildschirm(modus);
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

    // The key-simulation window and the series easy-mode window are not part of this version.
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
    if (m_RennBildschirm.Anpassen) {
        const int hoehe = m_RennBildschirm.Hoehe > 0 ? m_RennBildschirm.Hoehe : groesse.height();
        setWindowState(Qt::WindowNoState);
        move(0, 0);
        resize(groesse.width(), hoehe);
    } else {
        setWindowState(Qt::WindowNoState);
        resize(groesse);
    }
    m_Startampel->setGeometry(m_Anzeige->rect());
}

void TFormRennScreen::ModusWaehlen()
{
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(QStringLiteral("RennModus wählen"), -1);

    // The abort action as the typed '}' runs it at the start: penalties cleared, the
    // choose-a-mode buttons, race state 9, output 7 on, the start lights' "abbruch". The
    // abort's series and qualifying parts have nothing to do before the first mode ran.
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        LoescheStrafen(true);
        SetzeRealTimeStatus(rsAbbruch);
        SchalteAusgangsFunktion(afAbbruch, 0, true);
    }
    KnoepfeModusWaehlen();
    btnRCCenter->setEnabled(true);
    Screen()->SetzeNeuZeichnen(true);
    StartampelEvent(QStringLiteral("abbruch"));
    if (SingleAusgabe)
        SingleAusgabe->RennModusText = QStringLiteral("Bitte Modus wählen");
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(QString(), 0);
}

void TFormRennScreen::KnoepfeModusWaehlen()
{
    const bool serie = GlobalData->SerieDaten.SerieAktiv != 0;
    const bool team = GlobalData->SerieDaten.TeamRennen != 0;
    btnWeiter->setEnabled(false);
    btnPause->setEnabled(false);
    btnTraining->setEnabled(!m_ChaosAktiv);
    btnQuali->setEnabled(!m_ChaosAktiv);
    btnStartampel->setEnabled(!m_ChaosAktiv);
    btnSchnellstart->setEnabled(!m_ChaosAktiv && !serie);
    btnWechsel->setEnabled(!m_ChaosAktiv && !team);
}

void TFormRennScreen::StarteTimer()
{
    RefreshTimer.start();
    RennScreenAblaufTimer.start();
    m_Startampel->Ablauf().SetzeFensterInitialisierung(false);
}

void TFormRennScreen::FreigebeTastenSimulation()
{
    // No key-simulation window exists in this version (see SetzeTitel).
    m_Startampel->Ablauf().SetzeFensterInitialisierung(false);
}

void TFormRennScreen::StartampelEvent(const QString& event)
{
    m_Startampel->StarteAmpelAblauf(m_RennBildschirm.StartampelDatei, RennStatus(), false, false,
                                    event);
}

void TFormRennScreen::ZeichneAlleNeu()
{
    ErneuereScreenDaten(Anzeigereihenfolge, m_SchnellsteRundeSlot);
    Screen()->SetzeNeuZeichnen(true);
    Screen()->ZeichneAlle();
    m_Anzeige->update();
    // Extra-monitor windows are not part of this version: only this screen is redrawn.
}

// ---- showing ------------------------------------------------------------------------------

void TFormRennScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormRennScreen::FormShow()
{
    const TMonitore monitore = AktuelleMonitore();
    const QSize rahmen = frameGeometry().size();
    bool okOben = false;
    bool okLinks = false;
    const int oben = RegLeseString(RegKeyEinstellungen, PositionOben).toInt(&okOben);
    const int links = RegLeseString(RegKeyEinstellungen, PositionLinks).toInt(&okLinks);
    if (m_RennBildschirm.Anpassen) {
        move(0, 0);
    } else if (okOben && okLinks) {
        // Pulled onto the desktop when the monitors changed since.
        const QRect desktop = monitore.Desktop();
        int x = links;
        int y = oben;
        if (!desktop.isEmpty()) {
            x = qMax(desktop.left(), qMin(x, desktop.right() + 1 - rahmen.width()));
            y = qMax(desktop.top(), qMin(y, desktop.bottom() + 1 - rahmen.height()));
        }
        move(x, y);
    } else {
        const QRect primaer = monitore.PrimaerRechteck();
        move(primaer.topLeft() + ZentriertePosition(rahmen, primaer.size()));
    }
    raise();
    activateWindow();
}

void TFormRennScreen::SpeicherePosition()
{
    RegSchreibeString(RegKeyEinstellungen, PositionOben, QString::number(pos().y()));
    RegSchreibeString(RegKeyEinstellungen, PositionLinks, QString::number(pos().x()));
}

// ---- timers -------------------------------------------------------------------------------

void TFormRennScreen::RefreshTimerTimer()
{
    if (m_TastenSimulation && !m_SimulationGestartet) {
        m_SimulationGestartet = true;
        SimulationsTimer.start();
    }
    // The device keys and chaos inputs are read by the key and mode-action part, which is not
    // part of this version.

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
    // The session-end, training-end, qualifying and race-end steps belong to the key and
    // mode-action part, and the records are written by the statistics writer; neither is part
    // of this version.

    RennScreenAblaufTimer.stop();
    const bool schliessen = RealTimeHelper && RealTimeHelper->PruefeUSBFehler();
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
    // Extra-monitor windows are not part of this version: none is open.
}

void TFormRennScreen::StoppeAnzeige()
{
    // The screen's symbol objects keep references into the status symbols, which are cleared
    // next: from here on the screen is neither refreshed nor painted again.
    m_Anzeige->setUpdatesEnabled(false);
    RefreshTimer.stop();
    m_AmpelTimer.stop();
    m_Startampel->Ablauf().Stoppe();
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
    // The key-simulation window and the series easy-mode window are not part of this version.
}

void TFormRennScreen::MeldeGeschlossen()
{
    SendeNachricht(HauptFensterHandle.load(), RennScreenClose, 0, 0);
}
