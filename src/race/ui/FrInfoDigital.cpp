/*
 * Polls a pre-start link and shows what it found as a short notice beside an info icon. The link
 * is reached through three replaceable callbacks: PruefeVorStart checks it, Quelle gives a
 * snapshot and NimmRegler hands over a controller number. Aktualisiere resets the panel and starts
 * CUTimer, whose ticks run a small state machine: state 0 waits for a device, state 2 watches the
 * connected device for controllers and for a lost connection. CUTextChangeTimer only takes the
 * notice away again and leaves the state alone.
 */
#include "race/ui/FrInfoDigital.h"

#include "core/ULkData.h"
#include "devices/UDevDevice.h"
#include "devices/UDevList.h"
#include "devices/UDevTypen.h"
#include "devices/cu/UCarreraCuVorStart.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

tVorStartMeldung ProgrammVorStart()
{
    tVorStartMeldung m;
    // A missing link and a link without a thread both give the default message; its Laeuft is
    // false, so callers see nothing to watch.
    const TCarreraCuVorStartThread* t = CarreraCuVorStart ? CarreraCuVorStart->Thread() : nullptr;
    if (!t)
        return m;
    m.Laeuft = VorStartAktiv.load() != 0;
    m.Gefunden = t->Verbunden.load() != 0;
    m.IstRz = t->IstRz.load() != 0;
    m.IstSchiene = t->IstSchiene.load() != 0;
    return m;
}

} // namespace

TFrameInfoDigital::TFrameInfoDigital(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameInfoDigital"));
    InfoDigitalIcon = new QLabel(this);
    InfoDigitalIcon->setObjectName(QStringLiteral("InfoDigitalIcon"));
    InfoDigitalIcon->setText(QStringLiteral("\u24D8"));
    sInfoDigital = new QLabel(this);
    sInfoDigital->setTextFormat(Qt::PlainText);
    sInfoDigital->setObjectName(QStringLiteral("sInfoDigital"));
    sInfoDigital->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(InfoDigitalIcon);
    layout->addWidget(sInfoDigital, 1);
    InfoDigitalIcon->hide();
    sInfoDigital->hide();

    CUTimer.setInterval(500);
    CUTextChangeTimer.setInterval(500);
    connect(&CUTimer, &QTimer::timeout, this, &TFrameInfoDigital::CUTimerTimer);
    connect(&CUTextChangeTimer, &QTimer::timeout, this, &TFrameInfoDigital::CUTextChangeTimerTimer);

    Quelle = &ProgrammVorStart;
    NimmRegler = [] { return CarreraCuVorStart ? CarreraCuVorStart->NimmLetztenRegler() : 0; };
    PruefeVorStart = [] {
        if (CarreraCuVorStart)
            CarreraCuVorStart->PruefeVorStart();
    };
}

void TFrameInfoDigital::Aktualisiere()
{
    if (PruefeVorStart)
        PruefeVorStart();
    // Asked only after the check, so the answer reflects what the check left running.
    if (!Quelle || !Quelle().Laeuft)
        return;
    InfoDigitalIcon->hide();
    sInfoDigital->hide();
    m_Zustand = 0;
    CUTimer.start();
}

bool TFrameInfoDigital::BahnMitVorStart()
{
    if (!GlobalData)
        return false;
    if (GlobalData->RunTime.CUBahn)
        return true;
    const TDevList* liste = GlobalData->Rennbahn.DevList;
    for (int i = 0; liste && i < liste->Count(); ++i)
        if (const TDevice* d = liste->GetDevice(i); d && d->DeviceType == dtCRz30342)
            return true;
    return false;
}

void TFrameInfoDigital::ZeigeText(const QString& text, bool gelb, int anzeigeMs)
{
    sInfoDigital->setText(text);
    QPalette p = sInfoDigital->palette();
    // 0x80FFFF as 0x00BBGGRR: red FF, green FF, blue 80.
    p.setColor(QPalette::Window,
               gelb ? QColor(0xFF, 0xFF, 0x80) : palette().color(QPalette::Window));
    sInfoDigital->setPalette(p);
    sInfoDigital->show();
    InfoDigitalIcon->show();
    // Restarting the timer gives a new text its full time, even when an earlier one was still
    // showing.
    CUTextChangeTimer.start(anzeigeMs);
}

void TFrameInfoDigital::CUTimerTimer()
{
    const tVorStartMeldung m = Quelle ? Quelle() : tVorStartMeldung{};
    // Returning before stop() keeps CUTimer ticking, so the panel starts again from state 0 once a
    // thread runs on a suitable track.
    if (!m.Laeuft || !BahnMitVorStart()) {
        m_Zustand = 0;
        return;
    }
    CUTimer.stop();
    if (m_Zustand == 0) {
        if (m.Gefunden) {
            // The lap counter flag is tested before the rail flag; with neither set the device is
            // reported as the Control Unit.
            const QString text = m.IstRz        ? QStringLiteral("RZ 30342 wurde gefunden")
                                 : m.IstSchiene ? QStringLiteral("FKAnalog Schiene wurde gefunden")
                                                : QStringLiteral("CU 30352 wurde gefunden");
            ZeigeText(text, true, 5000);
            m_Zustand = 2;
            CUTimer.setInterval(1000);
        } else {
            CUTimer.setInterval(3000);
        }
    } else if (m_Zustand == 2) {
        if (m.Gefunden) {
            // Taking the number sets it back to 0, so the same press is not reported again on the
            // next tick.
            const int regler = NimmRegler ? NimmRegler() : 0;
            if (regler > 0)
                ZeigeText(QStringLiteral("Fahrzeug Regler %1 erkannt").arg(regler), true, 4000);
        } else {
            // A lost connection leads back to state 0, and the next look for a device comes after
            // 5 seconds.
            ZeigeText(QStringLiteral("Timeout"), false, 5000);
            m_Zustand = 0;
            CUTimer.setInterval(5000);
        }
    }
    CUTimer.start();
}

void TFrameInfoDigital::CUTextChangeTimerTimer()
{
    sInfoDigital->hide();
    InfoDigitalIcon->hide();
    CUTextChangeTimer.stop();
}
