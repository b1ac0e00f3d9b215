/*
 * Builds a window with two tabs in the constructor and leaves the device frames to the first
 * showing, when one frame per entry of the global device list is stacked on the first tab. The
 * chosen car code lives in m_Kodierung and is pushed to the frames when it changes and to a frame
 * when it is added, so choosing and building may come in either order. The expert page's
 * calculations parse a text field, compute under RealTimeCriticalSection and write to the memo
 * after the lock is released. m_Liste stays null until the frames are built.
 */
#include "devices/ui/FoTastenSimulation3.h"

#include "core/UFensterPlatz.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeTanken.h"
#include "devices/UTanknetzteil.h"
#include "devices/ui/FrAddDeviceToLv.h"
#include "devices/ui/FrTastenSimuOneDevice.h"

#include <algorithm>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

// RealTimeCriticalSection and TimerData must exist before the window is created, since both are
// dereferenced here. The device list is not needed yet.
TFormTastenSimulation3::TFormTastenSimulation3(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormTastenSimulation3"));
    setWindowTitle(QStringLiteral("Tastensimulation"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Showing the window leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    Panel1->hide();
    cbaktiviert->hide();

    pcSeiten = new QTabWidget(Inhalt);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    auto* inhalt = new QVBoxLayout(Inhalt);
    inhalt->setContentsMargins(0, 0, 0, 0);
    inhalt->addWidget(pcSeiten);

    // --- key simulation ---
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("tsTastenSimulation"));
    FrameAddDeviceToLv = new TFrameAddDeviceToLv(seite);
    FrameAddDeviceToLv->setObjectName(QStringLiteral("FrameAddDeviceToLv1"));
    FrameAddDeviceToLv->setMaximumWidth(140);
    // A shortcut to the list inside the frame, which owns it.
    lvDevices = FrameAddDeviceToLv->lvDevices;
    lvDevices->setObjectName(QStringLiteral("lvDevices"));
    auto* flaeche = new QScrollArea(seite);
    flaeche->setWidgetResizable(true);
    m_FrameFlaeche = new QWidget;
    auto* stapel = new QVBoxLayout(m_FrameFlaeche);
    stapel->setContentsMargins(0, 0, 0, 0);
    stapel->setSpacing(0);
    // The layout is already set on the widget at this point; QScrollArea expects that, or widgets
    // added later may not appear.
    flaeche->setWidget(m_FrameFlaeche);
    // A column of its own, so that the ID buttons can be appended beneath the scroll area; the
    // stretch of 1 gives the area all spare height.
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(flaeche, 1);
    auto* seitenLayout = new QHBoxLayout(seite);
    seitenLayout->setContentsMargins(2, 2, 2, 2);
    seitenLayout->addWidget(FrameAddDeviceToLv);
    seitenLayout->addLayout(rechts, 1);
    pcSeiten->addTab(seite, QStringLiteral("TastenSimulation"));

    // Copied out under the lock, so the lock is not held while widgets are built.
    bool digital;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        digital = TimerData->CourseTyp != 0;
    }
    if (digital) {
        auto* ids = new QFrame(seite);
        ids->setObjectName(QStringLiteral("pnlIDs"));
        auto* raster = new QGridLayout(ids);
        raster->setContentsMargins(0, 0, 0, 0);
        for (int code = 1; code <= 8; ++code) {
            auto* knopf = new QPushButton(QStringLiteral("ID %1").arg(code), ids);
            knopf->setObjectName(QStringLiteral("btnID%1").arg(code));
            knopf->setCheckable(true);
            // Two rows of four: code 4 lands in row 0, column 3, and code 5 in row 1, column 0.
            raster->addWidget(knopf, (code - 1) / 4, (code - 1) % 4);
            // Connected to clicked, not toggled: setChecked() in WaehleKodierung then cannot call
            // back into it.
            connect(knopf, &QPushButton::clicked, this, [this, code] { WaehleKodierung(code); });
            // Position code - 1 in this list; WaehleKodierung finds the button by that.
            m_IDKnoepfe << knopf;
        }
        rechts->addWidget(ids);
    }

    // The stretch stays the last item and keeps the frames at the top; BuildDevicePage inserts
    // ahead of it.
    stapel->addStretch();
    // Ticks "ID 1" on digital tracks; without buttons it just sets the code for the frames to
    // come.
    WaehleKodierung(1);

    // --- expert page ---
    auto* experten = new QWidget;
    experten->setObjectName(QStringLiteral("tsExperten"));
    mmAusgabe = new QPlainTextEdit(experten);
    mmAusgabe->setObjectName(QStringLiteral("mmAusgabe"));
    mmAusgabe->setReadOnly(true);
    edRundenzeit = new QLineEdit(QStringLiteral("1000"), experten);
    edRundenzeit->setObjectName(QStringLiteral("edRundenzeit"));
    edVolt = new QLineEdit(QStringLiteral("0"), experten);
    edVolt->setObjectName(QStringLiteral("edVolt"));
    btnTankverbrauch = new QPushButton(QStringLiteral("Test Tankverbrauch"), experten);
    btnTNTUmrechnung = new QPushButton(QStringLiteral("TNT Umrechnung Volt/Digit"), experten);
    btnAusgabeLeeren = new QPushButton(QStringLiteral("Ausgabe leeren"), experten);
    auto* werte = new QGridLayout;
    werte->addWidget(new QLabel(QStringLiteral("Rundenzeit"), experten), 0, 0);
    werte->addWidget(edRundenzeit, 0, 1);
    werte->addWidget(btnTankverbrauch, 0, 2);
    werte->addWidget(new QLabel(QStringLiteral("Volt"), experten), 1, 0);
    werte->addWidget(edVolt, 1, 1);
    werte->addWidget(btnTNTUmrechnung, 1, 2);
    werte->addWidget(new QLabel(QStringLiteral("100 = 10,0 Volt"), experten), 2, 1);
    werte->addWidget(btnAusgabeLeeren, 2, 2);
    auto* expertenLayout = new QVBoxLayout(experten);
    expertenLayout->addLayout(werte);
    expertenLayout->addWidget(mmAusgabe, 1);
    pcSeiten->addTab(experten, QStringLiteral("Experten Diagnose"));

    connect(btnTankverbrauch, &QPushButton::clicked, this,
            &TFormTastenSimulation3::TestTankverbrauch);
    connect(btnTNTUmrechnung, &QPushButton::clicked, this, &TFormTastenSimulation3::TNTUmrechnung);
    connect(btnAusgabeLeeren, &QPushButton::clicked, mmAusgabe, &QPlainTextEdit::clear);
}

// The flag is set before the list is looked up, so the first call is the only one that can build:
// if GlobalData or its list is missing then, later calls return at once.
void TFormTastenSimulation3::BaueGeraeteSeiten()
{
    if (m_Gebaut)
        return;
    m_Gebaut = true;
    m_Liste = GlobalData ? GlobalData->Rennbahn.DevList : nullptr;
    if (!m_Liste)
        return;
    // With false, inactive devices are listed too, so row i on the left and frame i on the right
    // are the same device.
    FrameAddDeviceToLv->Fuelle(*m_Liste, false);
    for (int i = 0; i < m_Liste->Count(); ++i)
        BuildDevicePage(new TFrameTastenSimuOneDevice(m_FrameFlaeche, *m_Liste->GetDevice(i), i),
                        i);
}

void TFormTastenSimulation3::BuildDevicePage(TFrameTastenSimuOneDevice* frame, int index)
{
    Q_UNUSED(index);
    auto* stapel = static_cast<QVBoxLayout*>(m_FrameFlaeche->layout());
    // The number of frames so far is the position just before the stretch: with two frames at 0
    // and 1, the new one goes to 2 and the stretch moves to 3.
    stapel->insertWidget(int(m_Frames.size()), frame);
    frame->SetzeKodierung(m_Kodierung);
    m_Frames << frame;
}

// Codes out of range are clamped, 0 to 1 and 12 to 8. The buttons are checkable but not exclusive,
// so a click on the chosen one unticks it first; the loop ticks it again and clears the others.
void TFormTastenSimulation3::WaehleKodierung(int code)
{
    m_Kodierung = qBound(1, code, 8);
    for (int i = 0; i < m_IDKnoepfe.size(); ++i)
        m_IDKnoepfe[i]->setChecked(i + 1 == m_Kodierung);
    for (TFrameTastenSimuOneDevice* frame : m_Frames)
        frame->SetzeKodierung(m_Kodierung);
}

void TFormTastenSimulation3::SetTopMost()
{
    if (isVisible())
        raise();
}

void TFormTastenSimulation3::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; placing it again would undo where the user moved it.
    if (event->spontaneous())
        return;
    BaueGeraeteSeiten();
    bool gespeichert = false;
    const TMonitore monitore = AktuelleMonitore();
    // Only the flag is evaluated here: a stored place must not be overridden by the default below.
    LadeFensterPlatz(objectName(), size(), monitore, &gespeichert);
    if (gespeichert)
        return;
    // Without a stored place: small, at the right edge, vertically centred.
    resize(410, 240);
    const QRect desktop =
        monitore.Desktop().isEmpty() ? QRect(0, 0, 1024, 768) : monitore.Desktop();
    // The window manager's frame may not be known yet at the first showing (then
    // frameGeometry() is the client's): count a thin border on each side, so the frame never
    // reaches past the edge once it arrives.
    const int rahmenBreite = std::max(frameGeometry().width() - width(), 8);
    const int rahmenHoehe = std::max(frameGeometry().height() - height(), 8);
    // QRect::right() is left + width - 1, hence the + 1. On a 1024 x 768 desktop at 0,0 with a 410
    // x 240 window and 8 pixels of frame, x is 1024 - 418 = 606 and y is (768 - 248) / 2 = 260.
    move(desktop.right() + 1 - (width() + rahmenBreite),
         desktop.top() + (desktop.height() - (height() + rahmenHoehe)) / 2);
}

void TFormTastenSimulation3::TestTankverbrauch()
{
    int rundenzeit = 0;
    TextZuInt(edRundenzeit->text().trimmed(), rundenzeit);
    qint32 verbrauch;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        verbrauch = VerbrauchAusKurve(1, double(rundenzeit));
    }
    // Shows the text as typed, not the number parsed from it.
    mmAusgabe->appendPlainText(QStringLiteral("Spritverbauch Spur1 Rundenzeit: %1 Verbrauch: %2")
                                   .arg(edRundenzeit->text())
                                   .arg(verbrauch));
}

// Uses the first device of the list whatever its type, and prints nothing before the first showing
// or with an empty list. The input is a whole number of tenths of a volt, as the label beside it
// says: 12.5 volts is entered as 125.
void TFormTastenSimulation3::TNTUmrechnung()
{
    if (!m_Liste || m_Liste->Count() == 0)
        return;
    int volt = 0;
    TextZuInt(edVolt->text().trimmed(), volt);
    int wert;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        wert = TNT_SpannungZuDigit(*m_Liste->GetDevice(0), 1, volt);
    }
    mmAusgabe->appendPlainText(QStringLiteral("TNT Device 1 liefert:  Volt: %1 ->  Digit: %2")
                                   .arg(edVolt->text())
                                   .arg(wert));
}
