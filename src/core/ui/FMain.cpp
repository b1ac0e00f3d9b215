#include "core/ui/FMain.h"

#include "core/LwNachrichten.h"
#include "core/UFensterPlatz.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FBase.h"
#include "core/ui/FMainSkins.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/FoHilfe.h"
#include "core/ui/Splash.h"
#include "core/ui/UFensterOrt.h"
#include "datacenter/ui/FrControlCenter.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "race/ui/FoRennScreen.h"
#include "race/ui/FrConfigCenter2.h"
#include "race/ui/FrStartCenter2.h"
#include "statistics/ui/FrStatistikCenter2.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

TFormMain* FormMain = nullptr;
QList<QPointer<QWidget>>* MonitorFenster = nullptr;

namespace {

const QString FormName = QStringLiteral("FormMain");
// "1" when the window was maximised when its placement was last stored.
const QString MaximiertWert = QStringLiteral("FormMainMaximiert");

QPixmap ZeichneLogo()
{
    QPixmap bild(520, 180);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, bild.width(), bild.height());
    verlauf.setColorAt(0, QColor(0x10, 0x30, 0x60));
    verlauf.setColorAt(1, QColor(0x20, 0x80, 0x40));
    p.setBrush(verlauf);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(bild.rect(), 18, 18);
    // A chequered strip on the left as the program's mark.
    const int feld = 15;
    for (int z = 0; z < 12; ++z)
        for (int s = 0; s < 2; ++s)
            if ((z + s) % 2 == 0)
                p.fillRect(20 + s * feld, z * feld, feld, feld, QColor(255, 255, 255, 200));
    p.setPen(Qt::white);
    QFont schrift = p.font();
    schrift.setPointSize(34);
    schrift.setBold(true);
    p.setFont(schrift);
    p.drawText(QRect(70, 20, 440, 90), Qt::AlignCenter, QStringLiteral("Lapwerk-ZT"));
    schrift.setPointSize(12);
    schrift.setBold(false);
    p.setFont(schrift);
    p.drawText(QRect(70, 105, 440, 50), Qt::AlignCenter,
               QStringLiteral("Rundenzähler für analoge und digitale Rennbahnen"));
    return bild;
}

QToolButton* NeuerKnopf(QWidget* eltern, const char* name, const QString& text)
{
    auto* knopf = new QToolButton(eltern);
    knopf->setObjectName(QLatin1String(name));
    knopf->setText(text);
    knopf->setIconSize(QSize(32, 32));
    knopf->setAutoRaise(true);
    QFont schrift = knopf->font();
    schrift.setPointSize(8);
    knopf->setFont(schrift);
    return knopf;
}

// Separator and button extents along the bar: (start, extent) pairs in order.
constexpr int RechtsMass[12][2] = {{0, 10},   {10, 50},  {60, 10},  {70, 50},
                                   {120, 10}, {130, 50}, {180, 10}, {190, 50},
                                   {250, 10}, {260, 50}, {310, 30}, {340, 50}};
constexpr int ObenMass[12][2] = {{0, 15},   {15, 100},  {115, 15}, {130, 100},
                                 {230, 15}, {245, 100}, {345, 15}, {360, 100},
                                 {460, 15}, {475, 100}, {575, 15}, {590, 100}};
// The margin the buttons keep to the bar's far end (and, on the right, to its sides).
constexpr int KnopfRand = 5;
// How long the bar must be for its last button to lie whole inside it: no size of the window
// may cut a button off.
constexpr int BarLaenge(const int (&mass)[12][2])
{
    return mass[11][0] + mass[11][1] + KnopfRand;
}

} // namespace

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(FormName);
    setWindowTitle(QString::fromLatin1(AnwendungsTitel));
    resize(1024, 720);
    BaueFenster();
    BaueMenues();
    FormCreate();
}

TFormMain::~TFormMain()
{
    // A race window still open when the program ends without the quit (the session ends) stops
    // its devices before the objects it uses are freed.
    if (m_StartCenter)
        delete m_StartCenter->RennScreen();
    if (!m_Geschlossen)
        FreigebeProgrammObjekte();
    delete m_Skins;
    FreigebeSymbole();
    if (FormMain == this)
        FormMain = nullptr;
    if (HauptFensterHandle.load() == this)
        HauptFensterHandle = nullptr;
}

void TFormMain::BaueFenster()
{
    auto* zentral = new QWidget(this);
    setCentralWidget(zentral);

    sCoolBar1 = new QFrame(zentral);
    sCoolBar1->setObjectName(QStringLiteral("sCoolBar1"));
    btnStartCenter = NeuerKnopf(sCoolBar1, "btnStartCenter", QStringLiteral("Start\nCenter"));
    btnControlCenter = NeuerKnopf(sCoolBar1, "btnControlCenter", QStringLiteral("Data\nCenter"));
    btnConfigCenter = NeuerKnopf(sCoolBar1, "btnConfigCenter", QStringLiteral("Config\nCenter"));
    btnStatistikCenter =
        NeuerKnopf(sCoolBar1, "btnStatistikCenter", QStringLiteral("Statistik\nCenter"));
    btnInfo = NeuerKnopf(sCoolBar1, "btnInfo", QStringLiteral("Info"));
    btnExit = NeuerKnopf(sCoolBar1, "btnExit", QStringLiteral("Lapwerk\nbeenden"));
    for (int i = 0; i < 6; ++i) {
        sSep[i] = new QWidget(sCoolBar1);
        sSep[i]->setObjectName(QStringLiteral("sSep%1").arg(i + 1));
    }

    // Notices that must not cover a control (the speech notice) take their own room here,
    // above the centre; empty, it takes none.
    m_HinweisBereich = new QWidget(zentral);
    m_HinweisBereich->setObjectName(QStringLiteral("HinweisBereich"));
    auto* hinweise = new QVBoxLayout(m_HinweisBereich);
    hinweise->setContentsMargins(0, 0, 0, 0);
    hinweise->setSpacing(0);

    m_ClientBereich = new QWidget(zentral);
    m_ClientBereich->setObjectName(QStringLiteral("ClientBereich"));
    m_Stapel = new QStackedLayout(m_ClientBereich);
    Logo = new QLabel;
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setPixmap(ZeichneLogo());
    Logo->setAlignment(Qt::AlignCenter);
    m_Stapel->addWidget(Logo);

    connect(btnStartCenter, &QToolButton::clicked, this, &TFormMain::btnStartCenterClick);
    connect(btnControlCenter, &QToolButton::clicked, this, &TFormMain::btnControlCenterClick);
    connect(btnConfigCenter, &QToolButton::clicked, this, &TFormMain::btnConfigCenterClick);
    connect(btnStatistikCenter, &QToolButton::clicked, this, &TFormMain::btnStatistikCenterClick);
    connect(btnInfo, &QToolButton::clicked, this, &TFormMain::btnInfoClick);
    connect(btnExit, &QToolButton::clicked, this, &TFormMain::btnExitClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFormMain::Timer1Timer);

    LegeHauptknoepfeAus(false);
}

bool TFormMain::HauptmenueRechts() const
{
    return m_HauptmenueRechts;
}

void TFormMain::LegeHauptknoepfeAus(bool rechts)
{
    m_HauptmenueRechts = rechts;
    QWidget* zentral = centralWidget();
    delete zentral->layout();
    auto* layout =
        new QBoxLayout(rechts ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, zentral);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The notices above the centre, in the centre's column.
    auto* spalte = new QVBoxLayout;
    spalte->setSpacing(0);
    spalte->addWidget(m_HinweisBereich);
    spalte->addWidget(m_ClientBereich, 1);
    // The buttons lie at fixed places along the bar: the bar (and with it the window) is never
    // shorter than they need.
    if (rechts) {
        sCoolBar1->setMinimumHeight(BarLaenge(RechtsMass));
        sCoolBar1->setMaximumHeight(QWIDGETSIZE_MAX);
        sCoolBar1->setFixedWidth(110);
        layout->addLayout(spalte, 1);
        layout->addWidget(sCoolBar1);
    } else {
        sCoolBar1->setMinimumWidth(BarLaenge(ObenMass));
        sCoolBar1->setMaximumWidth(QWIDGETSIZE_MAX);
        sCoolBar1->setFixedHeight(70);
        layout->addWidget(sCoolBar1);
        layout->addLayout(spalte, 1);
    }
    // Two caption lines beside the 32-pixel icon: the content fits the 58-pixel high buttons of
    // the top bar as well as the stacked buttons on the right.
    for (QToolButton* k :
         {btnStartCenter, btnControlCenter, btnConfigCenter, btnStatistikCenter, btnInfo, btnExit})
        k->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMinimumHeight(600);
    PositioniereHauptknoepfe();
}

void TFormMain::PositioniereHauptknoepfe()
{
    QToolButton* knoepfe[6] = {btnStartCenter,     btnControlCenter, btnConfigCenter,
                               btnStatistikCenter, btnInfo,          btnExit};
    const int breite = 100;
    for (int i = 0; i < 6; ++i) {
        const int* sep = m_HauptmenueRechts ? RechtsMass[2 * i] : ObenMass[2 * i];
        const int* knopf = m_HauptmenueRechts ? RechtsMass[2 * i + 1] : ObenMass[2 * i + 1];
        if (m_HauptmenueRechts) {
            sSep[i]->setGeometry(KnopfRand, sep[0], breite, sep[1]);
            knoepfe[i]->setGeometry(KnopfRand, knopf[0], breite, knopf[1]);
        } else {
            sSep[i]->setGeometry(sep[0], 6, sep[1], 58);
            int links = knopf[0];
            if (knoepfe[i] == btnExit) // kept at the right edge
                links = std::max(knopf[0], width() - knopf[1] - KnopfRand);
            knoepfe[i]->setGeometry(links, 6, knopf[1], 58);
        }
    }
}

void TFormMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    PositioniereHauptknoepfe();
    MerkeNormalPlatz();
}

void TFormMain::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    MerkeNormalPlatz();
}

void TFormMain::MerkeNormalPlatz()
{
    // Only a place the user could see: while the window manager takes the window in or carries
    // it between states (minimised, maximised, to and from the task bar) it may lie anywhere
    // for a moment, and Qt's idea of the state may be behind or ahead of the window manager's.
    const std::optional<QRect> platz = NormalerFensterPlatz(this);
    if (platz && AufEinemMonitor(*platz, AktuelleMonitore()))
        m_NormalPlatz = *platz;
}

void TFormMain::setVisible(bool visible)
{
    // The first showing's placement, while the window is still hidden: the window manager
    // takes place and state from the window's first mapping.
    if (visible && !m_PlatzGeladen && !m_Abgebrochen) {
        m_PlatzGeladen = true;
        LadeFensterPosition();
        m_NormalPlatz = FensterPlatz(this);
        if (WarMaximiert())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    QMainWindow::setVisible(visible);
}

void TFormMain::ZeigeCenter(QWidget* center)
{
    if (!center)
        return;
    if (m_Stapel->indexOf(center) < 0)
        m_Stapel->addWidget(center);
    m_AktuellesCenter = center;
    m_Stapel->setCurrentWidget(center);
    const bool einblenden = m_Skins && m_Skins->Aktiv() && m_Skins->FadeDauer() > 0 && GlobalData &&
                            !GlobalData->ErsteAnzeige;
    if (!einblenden) {
        center->update();
        return;
    }
    auto* effekt = new QGraphicsOpacityEffect(center);
    effekt->setOpacity(0.0);
    center->setGraphicsEffect(effekt);
    auto* animation = new QPropertyAnimation(effekt, "opacity", effekt);
    animation->setDuration(m_Skins->FadeDauer());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QPropertyAnimation::finished, center,
            [center] { center->setGraphicsEffect(nullptr); });
    animation->start();
}

void TFormMain::btnStartCenterClick()
{
    if (!m_StartCenter)
        return;
    m_StartCenter->Aktualisiere();
    m_StartCenter->StartCenterClick();
    ZeigeCenter(m_StartCenter);
}

void TFormMain::btnControlCenterClick()
{
    if (!m_DataCenter)
        return;
    ZeigeCenter(m_DataCenter);
    m_DataCenter->ZeigeDataCenter();
}

void TFormMain::btnConfigCenterClick()
{
    if (!m_ConfigCenter)
        return;
    ZeigeCenter(m_ConfigCenter);
    m_ConfigCenter->ZeigeConfigCenter();
    if (CarreraCuVorStart)
        CarreraCuVorStart->StopVorStart();
}

void TFormMain::btnStatistikCenterClick()
{
    if (!m_StatistikCenter)
        return;
    ZeigeCenter(m_StatistikCenter);
    m_StatistikCenter->ErzeugeBaum();
    m_StatistikCenter->ZeigeStatistik();
}

void TFormMain::btnInfoClick()
{
    TSplashForm info(false, this);
    info.exec();
}

void TFormMain::btnExitClick()
{
    close();
}

void TFormMain::HotKeyF1()
{
    if (m_DokumenteOffen)
        return;
    m_DokumenteOffen = true;
    {
        // Over the window the key was pressed in: during a race that is the race window, and
        // the main window lies minimised.
        QWidget* aktiv = QApplication::activeWindow();
        TFormHilfe hilfe(TFormHilfe::ModusDokumente, aktiv ? aktiv : this);
        hilfe.exec();
    }
    m_DokumenteOffen = false;
}

void TFormMain::SpeichereFensterPosition()
{
    // A maximised or minimised window keeps the place it returns to when it is restored; a
    // place on no monitor is never stored (the last one seen on a monitor is).
    const bool maximiert = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    QRect platz = m_NormalPlatz;
    if (const std::optional<QRect> jetzt = NormalerFensterPlatz(this);
        jetzt && AufEinemMonitor(*jetzt, AktuelleMonitore()))
        platz = *jetzt;
    if (platz.isValid())
        SpeichereFensterPlatz(FormName, platz);
    RegSchreibeString(RegKeyEinstellungen, MaximiertWert,
                      maximiert ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFormMain::LadeFensterPosition()
{
    // The dialogs' rules: a place on a monitor that is gone is pulled back onto the desktop,
    // and the centred place counts from the primary monitor's own origin.
    LadePosition(this, FormName);
}

bool TFormMain::WarMaximiert()
{
    return RegLeseString(RegKeyEinstellungen, MaximiertWert) == QLatin1String("1");
}
