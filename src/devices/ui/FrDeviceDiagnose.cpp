/*
 * Lets the user watch and operate one USB box by hand. SetzeGeraet picks the box, fits the pages
 * to its inputs, outputs and channels, and starts the refresh timer. Each exchange is a job for
 * the worker: the job gets copies or pointers taken beforehand, writes into a shared result, and a
 * second function puts that result into the widgets. The output switches change the box's output
 * image, which the next refresh transmits. System commands pause the refresh while they run and
 * report in the memo.
 */
#include "devices/ui/FrDeviceDiagnose.h"

#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/UDiagnoseArbeiter.h"
#include "devices/ui/FrDeviceEinAusDiagnose.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBSync.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

namespace {

QString Fehler(int32_t code)
{
    return QStringLiteral("USB-ERROR: ") + USB_FehlerText(code);
}

// The rows of one page, scrollable.
QWidget* Zeilenseite(std::array<TFrameDeviceEinAusDiagnose*, 16>& zeilen, bool ausgang)
{
    auto* innen = new QWidget;
    auto* l = new QVBoxLayout(innen);
    l->setSpacing(0);
    for (int i = 0; i < 16; ++i) {
        // The array slot is zero-based and the row's number one-based: slot 0 is row 1. The 16
        // rows are created once, and SetzeGeraet shows as many as the box has.
        zeilen[static_cast<std::size_t>(i)] = new TFrameDeviceEinAusDiagnose(innen, ausgang, i + 1);
        l->addWidget(zeilen[static_cast<std::size_t>(i)]);
    }
    l->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(innen);
    return scroll;
}

} // namespace

TFrameDeviceDiagnose::TFrameDeviceDiagnose(QWidget* parent, TDiagnoseArbeiter& arbeiter)
    : QWidget(parent), m_Arbeiter(arbeiter)
{
    setObjectName(QStringLiteral("FrameDeviceDiagnose"));
    Seiten = new QTabWidget(this);
    // Zeilenseite fills the member array through its reference parameter, so the rows exist before
    // the connections further down use them.
    tsEingaenge = Zeilenseite(Eingang, false);
    tsAusgaenge = Zeilenseite(Ausgang, true);
    Seiten->addTab(tsEingaenge, QStringLiteral("Eingaenge"));
    Seiten->addTab(tsAusgaenge, QStringLiteral("Ausgaenge"));

    tsTNT = new QWidget;
    auto* lt = new QVBoxLayout(tsTNT);
    lt->addWidget(new QLabel(QStringLiteral("Wert=0  kleinste Ausgabespannung"), tsTNT));
    lt->addWidget(new QLabel(QStringLiteral("Wert=255 größte Ausgabespannung"), tsTNT));
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        KanalZeile[k] = new QWidget(tsTNT);
        auto* z = new QHBoxLayout(KanalZeile[k]);
        z->addWidget(new QLabel(QStringLiteral("Kanal ") + QString::number(i + 1), KanalZeile[k]));
        Kanal[k] = new QSlider(Qt::Horizontal, KanalZeile[k]);
        // The range matches the uint8_t to which SetzeKanal casts the value.
        Kanal[k]->setRange(0, 255);
        z->addWidget(Kanal[k]);
        auto* wert = new QLabel(QStringLiteral("0"), KanalZeile[k]);
        wert->setMinimumWidth(30);
        z->addWidget(wert);
        // Each change of the slider, by hand or by code, updates the number and sends the value to
        // the box. Code that moves a slider without wanting an exchange has to block its signals,
        // as SetzeGeraet does.
        connect(Kanal[k], &QSlider::valueChanged, this, [this, i, wert](int w) {
            wert->setText(QString::number(w));
            SetzeKanal(i + 1, w);
        });
        lt->addWidget(KanalZeile[k]);
    }
    lt->addStretch();
    Seiten->addTab(tsTNT, QStringLiteral("TNT"));

    tsSystem = new QWidget;
    btnFirmware = new QPushButton(QStringLiteral("Firmware Version"), tsSystem);
    btnZeigeDich = new QPushButton(QStringLiteral("Zeige Dich"), tsSystem);
    btnSync = new QPushButton(QStringLiteral("Sync-Prozess prüfen"), tsSystem);
    btnDaten = new QPushButton(QStringLiteral("Daten abholen"), tsSystem);
    btnLeeren = new QPushButton(QStringLiteral("Ausgabe leeren"), tsSystem);
    btnIR = new QPushButton(QStringLiteral("IR-Sensor Diag EIN"), tsSystem);
    btnBoxnummer = new QPushButton(QStringLiteral("Boxnummer abfragen"), tsSystem);
    lblMeldung = new QLabel(tsSystem);
    lblMeldung->setWordWrap(true);
    memAusgabe = new QPlainTextEdit(tsSystem);
    memAusgabe->setReadOnly(true);
    // A message breaks between words only.
    memAusgabe->setWordWrapMode(QTextOption::WordWrap);
    // The buttons in rows above the output, which gets the page's whole width.
    auto* knoepfe = new QGridLayout;
    // Four buttons to a row: the fifth, btnBoxnummer, has k = 4 and lands in row 1, column 0.
    int k = 0;
    for (QPushButton* b :
         {btnFirmware, btnZeigeDich, btnSync, btnDaten, btnBoxnummer, btnLeeren, btnIR}) {
        knoepfe->addWidget(b, k / 4, k % 4);
        ++k;
    }
    auto* ls = new QVBoxLayout(tsSystem);
    ls->addLayout(knoepfe);
    ls->addWidget(memAusgabe, 1);
    Seiten->addTab(tsSystem, QStringLiteral("System Diagnose"));
    // The IR-sensor times are an internal detail.
    btnIR->setVisible(ExtendedKonfig && ExtendedKonfig->lapwerkInternal.load());

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Seiten, 1);
    // Adding the label here takes it out of tsSystem and puts it below the tabs, so a failure text
    // can be read on whichever page is open.
    l->addWidget(lblMeldung);

    // The connections are made once for all 16 rows; SchalteAusgang turns away numbers the current
    // box does not have.
    for (int i = 0; i < 16; ++i)
        connect(Ausgang[static_cast<std::size_t>(i)]->btnAusEin, &QPushButton::clicked, this,
                [this, i] { SchalteAusgang(i + 1); });
    connect(btnFirmware, &QPushButton::clicked, this, &TFrameDeviceDiagnose::FirmwareVersion);
    connect(btnZeigeDich, &QPushButton::clicked, this, &TFrameDeviceDiagnose::ZeigeDich);
    connect(btnSync, &QPushButton::clicked, this, &TFrameDeviceDiagnose::SyncPruefen);
    connect(btnDaten, &QPushButton::clicked, this, &TFrameDeviceDiagnose::DatenAbholen);
    connect(btnLeeren, &QPushButton::clicked, memAusgabe, &QPlainTextEdit::clear);
    connect(btnIR, &QPushButton::clicked, this, &TFrameDeviceDiagnose::IRUmschalten);
    connect(btnBoxnummer, &QPushButton::clicked, this, &TFrameDeviceDiagnose::BoxnummerAbfragen);
    RefreshTimer.setInterval(300);
    IRTimer.setInterval(300);
    connect(&RefreshTimer, &QTimer::timeout, this, &TFrameDeviceDiagnose::RefreshTick);
    connect(&IRTimer, &QTimer::timeout, this, &TFrameDeviceDiagnose::IRTick);
    // Starts in the state without a box: timers stopped, pages hidden.
    SetzeGeraet(nullptr, nullptr, false);
}

void TFrameDeviceDiagnose::SetzeGeraet(TDevice* box, TDevList* liste, bool ir)
{
    // The timers stop before the box changes, so no tick starts an exchange for a box that is
    // being replaced. Jobs already handed to the worker go on; their closing functions compare the
    // box where it matters.
    RefreshTimer.stop();
    IRTimer.stop();
    btnIR->setText(QStringLiteral("IR-Sensor Diag EIN"));
    m_Box = box;
    m_Liste = liste;
    m_IR = ir;
    Seiten->setVisible(box != nullptr);
    if (!box)
        return;
    // The row arrays have 16 slots, so larger counts are cut to 16 and negative ones to 0.
    const int ein = std::clamp<int>(box->AnzahlEingaenge, 0, 16);
    const int aus = std::clamp<int>(box->AnzahlAusgaenge, 0, 16);
    for (int i = 0; i < 16; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        Eingang[k]->setVisible(i < ein);
        Ausgang[k]->setVisible(i < aus);
        if (i < ein)
            Eingang[k]->SetzeName(box->EingangName[i + 1]);
        // Names are indexed from 1 but GetAusgang from 0: row 0 takes AusgangName[1] and
        // GetAusgang(0).
        if (i < aus) {
            Ausgang[k]->SetzeName(box->AusgangName[i + 1]);
            Ausgang[k]->SetzeZustand(box->GetAusgang(i));
        }
        // -1 is what this class passes when there is no analogue reading to show.
        Eingang[k]->SetzeAnalogwert(-1);
    }
    const bool tnt = box->AnzahlKanaele > 0;
    Seiten->setTabVisible(Seiten->indexOf(tsEingaenge), ein > 0);
    Seiten->setTabVisible(Seiten->indexOf(tsAusgaenge), aus > 0);
    Seiten->setTabVisible(Seiten->indexOf(tsTNT), tnt);
    btnSync->setVisible(!tnt);
    btnDaten->setVisible(!tnt);
    if (tnt) {
        for (int i = 0; i < 4; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            KanalZeile[k]->setVisible(i < box->AnzahlKanaele);
            // Keeps the reset from sending one exchange per slider through valueChanged; TNTInit
            // sets the channels to 0 itself.
            const QSignalBlocker sperre(Kanal[k]);
            Kanal[k]->setValue(0);
        }
        TNTInit();
    }
    // A box with outputs alone needs the refresh too, because that exchange is what transmits the
    // output image.
    if (ein > 0 || aus > 0)
        RefreshTimer.start();
    // The first page with content wins in the order inputs, outputs, channels, system: a box with
    // 0 inputs and 4 outputs opens on the outputs.
    Seiten->setCurrentWidget(ein > 0   ? tsEingaenge
                             : aus > 0 ? tsAusgaenge
                             : tnt     ? tsTNT
                                       : tsSystem);
    // The instance number is copied so that the job does not read m_Box, which belongs to the
    // window thread.
    const int instanz = box->USBInstanz;
    m_Arbeiter.Starte(this, [instanz, ir] { USB_IRDiagnose(instanz, ir); });
}

void TFrameDeviceDiagnose::SetzeIR(bool ir)
{
    // Stored before the check for a box; the next RefreshTick reads it to choose the kind of
    // exchange.
    m_IR = ir;
    if (!m_Box)
        return;
    const int instanz = m_Box->USBInstanz;
    m_Arbeiter.Starte(this, [instanz, ir] { USB_IRDiagnose(instanz, ir); });
    // With the diagnosis off no further analogue values arrive, so the last ones are removed from
    // the rows at once.
    if (!ir)
        for (TFrameDeviceEinAusDiagnose* z : Eingang)
            z->SetzeAnalogwert(-1);
}

void TFrameDeviceDiagnose::RefreshTick()
{
    // With a job still open this tick is dropped, not queued. Otherwise a slow box would let jobs
    // pile up at one every 300 ms.
    if (!m_Box || m_Arbeiter.Offen() > 0)
        return;
    struct tErgebnis
    {
        int32_t Code = 0;
        std::array<bool, 16> Ein{};
        std::array<int, 16> Analog{};
    };
    // Shared by both functions below: the worker fills it, and the closing function reads it after
    // the exchange.
    auto e = std::make_shared<tErgebnis>();
    TDevice* box = m_Box;
    // The mode is fixed for this exchange, so switching the check box meanwhile cannot mix its
    // analogue values with the other mode.
    const bool ir = m_IR;
    m_Arbeiter.Starte(
        this,
        [box, ir, e] {
            // The values are copied out in the same job, right after the exchange. GetEingang
            // counts from 0 and GetAnalogwert from 1, so i = 0 reads GetEingang(0) and
            // GetAnalogwert(1), both for row 1.
            e->Code = box->TauscheIO(ir);
            for (int i = 0; i < 16; ++i) {
                e->Ein[static_cast<std::size_t>(i)] = box->GetEingang(i);
                e->Analog[static_cast<std::size_t>(i)] = box->GetAnalogwert(i + 1);
            }
        },
        [this, box, ir, e] {
            // Another box may have been chosen while the exchange ran; its rows must not receive
            // these values.
            if (box != m_Box)
                return;
            // On failure the copied values are ignored and the rows stay as they were.
            if (e->Code != USB_OK) {
                lblMeldung->setText(USB_FehlerText(e->Code));
                return;
            }
            // The first successful exchange removes an earlier failure text.
            lblMeldung->clear();
            for (int i = 0; i < std::min<int>(box->AnzahlEingaenge, 16); ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                Eingang[k]->SetzeZustand(e->Ein[k]);
                Eingang[k]->SetzeAnalogwert(ir ? e->Analog[k] : -1);
            }
        });
}

void TFrameDeviceDiagnose::SchalteAusgang(int ausgang)
{
    if (!m_Box || ausgang < 1 || ausgang > std::min<int>(m_Box->AnzahlAusgaenge, 16))
        return;
    TFrameDeviceEinAusDiagnose* zeile = Ausgang[static_cast<std::size_t>(ausgang - 1)];
    // The new state is the opposite of what the row shows, and the row changes at once, before the
    // worker has run.
    const bool an = !zeile->Zustand();
    zeile->SetzeZustand(an);
    TDevice* box = m_Box;
    // The next refresh sends the image.
    m_Arbeiter.Starte(this, [box, ausgang, an] {
        // The output image is changed while holding RealTimeCriticalSection. The index there is
        // zero-based: output 3 is index 2.
        std::lock_guard lock(*RealTimeCriticalSection);
        box->SetAusgangKernel(ausgang - 1, an);
    });
}

void TFrameDeviceDiagnose::Schreibe(const QStringList& zeilen)
{
    for (const QString& z : zeilen)
        memAusgabe->appendPlainText(z);
}

void TFrameDeviceDiagnose::RefreshWeiter()
{
    if (m_Box && m_Box->AnzahlEingaenge > 0)
        RefreshTimer.start();
}

// The function runs on the worker, so it must not touch widgets; the callers capture plain values
// instead. Without a box it is not run at all, so callers may prepare an instance of -1 that goes
// unused.
void TFrameDeviceDiagnose::SystemBefehl(std::function<void(QStringList&)> arbeit)
{
    if (!m_Box)
        return;
    RefreshTimer.stop();
    auto zeilen = std::make_shared<QStringList>();
    TDevice* box = m_Box;
    m_Arbeiter.Starte(
        this, [arbeit, zeilen] { arbeit(*zeilen); },
        [this, box, zeilen] {
            // The lines are written even if another box was chosen meanwhile. The refresh resumes
            // for the same box alone, since SetzeGeraet has already decided about the timer for a
            // new one.
            Schreibe(*zeilen);
            if (box == m_Box)
                RefreshWeiter();
        });
}

void TFrameDeviceDiagnose::FirmwareVersion()
{
    // A box not attached over USB is answered here without an exchange. With no box at all the
    // code goes on to SystemBefehl, which returns.
    if (m_Box && !m_Box->UeberUSB) {
        Schreibe({QStringLiteral("Wrong Device Typ")});
        return;
    }
    const int instanz = m_Box ? m_Box->USBInstanz : -1;
    SystemBefehl([instanz](QStringList& z) {
        QString version;
        const int32_t r = USB_GetUSBVersion(instanz, version);
        z << (r == USB_OK ? QStringLiteral("USB-Version:") + version : Fehler(r));
    });
}

void TFrameDeviceDiagnose::ZeigeDich()
{
    if (m_Box && !m_Box->UeberUSB) {
        Schreibe({QStringLiteral("Wrong Device Typ")});
        return;
    }
    const int instanz = m_Box ? m_Box->USBInstanz : -1;
    // Copied here because the member belongs to the window thread. The wait is part of the job, so
    // the refresh resumes after it; a negative value counts as 0.
    const int warten = ZeigeDichWarteMs;
    SystemBefehl([instanz, warten](QStringList& z) {
        const int32_t r = USB_ZeigeDich(instanz);
        z << (r == USB_OK ? QStringLiteral("Erfolgreich gesendet") : Fehler(r));
        // The box blinks meanwhile; the worker waits, the window does not.
        QThread::msleep(static_cast<unsigned long>(std::max(warten, 0)));
    });
}

void TFrameDeviceDiagnose::SyncPruefen()
{
    // The check covers the whole list of boxes and not just the selected one, yet SystemBefehl
    // still needs a selected box to run.
    TDevList* liste = m_Liste;
    if (!liste)
        return;
    SystemBefehl([liste](QStringList& z) {
        // Filled by USB_SyncMaster and shown as the box number if the result is USB_ERROR_SYNC.
        int position = 0;
        const int32_t r = USB_SyncMaster(*liste, position);
        if (r == USB_OK)
            z << QStringLiteral("Synchronisation erfolgreich durchgeführt");
        else if (r == USB_ERROR_SYNC)
            z << QStringLiteral("Synchronisationsproblem aufgetreten ! Boxnummer: ") +
                     QString::number(position);
        else
            z << QStringLiteral("USB-Error beim StartSync-Kommando der Box(en) ") +
                     USB_FehlerText(r);
    });
}

void TFrameDeviceDiagnose::DatenAbholen()
{
    const int instanz = m_Box ? m_Box->USBInstanz : -1;
    SystemBefehl([instanz](QStringList& z) {
        // The call writes its lines straight into the output; an error text is appended after
        // whatever is already there.
        const int32_t r = USB_TokenListe(instanz, z);
        if (r != USB_OK)
            z << Fehler(r);
    });
}

void TFrameDeviceDiagnose::IRUmschalten()
{
    if (!m_Box)
        return;
    // The running timer is itself the on/off state of this button, which is why SetzeGeraet resets
    // the caption when it stops the timer.
    if (IRTimer.isActive()) {
        IRTimer.stop();
        btnIR->setText(QStringLiteral("IR-Sensor Diag EIN"));
        return;
    }
    btnIR->setText(QStringLiteral("IR-SensorTime Diag AUS"));
    const int instanz = m_Box->USBInstanz;
    m_Arbeiter.Starte(this, [instanz] { USB_IRDiagnose(instanz, true); });
    IRTimer.start();
}

void TFrameDeviceDiagnose::IRTick()
{
    // As in RefreshTick, a tick is dropped while any job is open, so refresh and IR ticks never
    // queue up behind each other.
    if (!m_Box || m_Arbeiter.Offen() > 0)
        return;
    const int instanz = m_Box->USBInstanz;
    const int anzahl = m_Box->AnzahlEingaenge;
    auto zeilen = std::make_shared<QStringList>();
    m_Arbeiter.Starte(
        this,
        [instanz, anzahl, zeilen] {
            const int32_t r = USB_KanalZeiten(instanz, anzahl, *zeilen);
            if (r != USB_OK)
                *zeilen << Fehler(r);
        },
        [this, zeilen] { Schreibe(*zeilen); });
}

void TFrameDeviceDiagnose::BoxnummerAbfragen()
{
    const bool box = m_Box && m_Box->UeberUSB;
    const int instanz = m_Box ? m_Box->USBInstanz : -1;
    SystemBefehl([box, instanz](QStringList& z) {
        uint8_t nummer = 0;
        // A box not attached over USB skips the read and takes the same failure path with
        // USB_ERROR_ALLGEMEIN.
        const int32_t r = box ? USB_ReadEeprom(instanz, 0, nummer) : USB_ERROR_ALLGEMEIN;
        z << (r == USB_OK ? QStringLiteral("Boxnummer: ") + QString::number(nummer)
                          : QStringLiteral("USB-ERROR: Boxnummer erst ab Firmware Version x.6 "
                                           "abrufbar: ") +
                                USB_FehlerText(r));
    });
}

void TFrameDeviceDiagnose::TNTInit()
{
    // Needs a box: the caller, SetzeGeraet, has returned already if there is none.
    const int instanz = m_Box->USBInstanz;
    const int kanaele = std::min<int>(m_Box->AnzahlKanaele, 4);
    auto zeilen = std::make_shared<QStringList>();
    m_Arbeiter.Starte(
        this,
        [instanz, kanaele, zeilen] {
            // Without a successful initialisation no channel is set. Afterwards each channel is
            // tried even if an earlier one failed, with one line for each failure.
            if (USB_TNTInit(instanz) != USB_OK) {
                *zeilen << QStringLiteral("USB-Error bei der Initialisierung des TNT aufgetreten");
                return;
            }
            for (int k = 1; k <= kanaele; ++k)
                if (USB_TNTSetChannel(instanz, k, 0) != USB_OK)
                    *zeilen << QStringLiteral("TNT USB-ERROR: AusgabeChannel aufgetreten");
        },
        [this, zeilen] {
            Schreibe(*zeilen);
            // The memo gets all lines, the label below the tabs just the first.
            if (!zeilen->isEmpty())
                lblMeldung->setText(zeilen->first());
        });
}

void TFrameDeviceDiagnose::SetzeKanal(int kanal, int wert)
{
    // Channels count from 1, and the upper limit is the box's own number. The value is not checked
    // here: it has to be within 0 to 255 to survive the cast below.
    if (!m_Box || kanal < 1 || kanal > m_Box->AnzahlKanaele)
        return;
    const int instanz = m_Box->USBInstanz;
    // Carries the result from the worker to the closing function; success leaves no message.
    auto fehler = std::make_shared<bool>(false);
    m_Arbeiter.Starte(
        this,
        [instanz, kanal, wert, fehler] {
            *fehler = USB_TNTSetChannel(instanz, kanal, static_cast<uint8_t>(wert)) != USB_OK;
        },
        [this, fehler] {
            if (*fehler)
                Schreibe({QStringLiteral("TNT USB-ERROR: AusgabeChannel aufgetreten")});
        });
}
