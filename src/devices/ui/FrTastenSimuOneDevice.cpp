/*
 * Builds one row of controls for a device and keeps it in step with the device's records. A device
 * of type dtTNT gets voltage labels, any other type gets input and output buttons. A click on an
 * input goes through KlickEingang into SetzeErkennung and, for key inputs, on to a script event.
 * In the other direction a timer polls the output bytes or the voltages every 500 ms. The
 * simulated detection and the reads of the output bytes and the course type hold
 * RealTimeCriticalSection.
 */
#include "devices/ui/FrTastenSimuOneDevice.h"

#include "core/ULkData.h"
#include "devices/UDevDevice.h"
#include "devices/URealTimeDecoder.h"
#include "devices/UScriptEventRing.h"
#include "devices/UTanknetzteil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

namespace {

constexpr int TaktMs = 500;
constexpr int AnzahlSpannungen = 4;

QIcon Lampe(bool an)
{
    QPixmap bild(12, 12);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::darkGray);
    p.setBrush(an ? QColor(0, 200, 0) : QColor(90, 90, 90));
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(bild);
}

// Takes the lock itself for this one read; both callers call it without holding the lock. A course
// type other than 0 counts as digital.
bool DigitaleBahn()
{
    std::lock_guard sperre(*RealTimeCriticalSection);
    return TimerData->CourseTyp != 0;
}

// Buttons in two rows; the row breaks after half of them.
void LegeInZweiZeilen(QGridLayout* raster, const QList<QPushButton*>& knoepfe)
{
    // Rounds up, so an odd count puts the extra button in the first row: 5 buttons give 3 per row,
    // and index 3 lands in row 1, column 0. An empty list gives 0 and the loop does not run.
    const int proZeile = (int(knoepfe.size()) + 1) / 2;
    for (int i = 0; i < knoepfe.size(); ++i)
        raster->addWidget(knoepfe[i], i / qMax(1, proZeile), i % qMax(1, proZeile));
}

} // namespace

TFrameTastenSimuOneDevice::TFrameTastenSimuOneDevice(QWidget* parent, TDevice& device, int index)
    : QFrame(parent), m_Device(device), m_Index(index)
{
    setObjectName(QStringLiteral("FrameTastenSimuOneDevice%1").arg(index));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(Hoehe);

    // The Control Unit's own pit options would hold the cars in the pits: the simulation
    // passes them without.
    if (device.DeviceType == dtCCU30352) {
        // Inputs count from 1. The reference writes into the device's own record, not into a copy,
        // so the change outlasts this constructor. Inputs that are neither pit entry nor pit exit
        // keep their options.
        for (int j = 1; j <= MaxEingaenge; ++j) {
            tEingang& e = device.Eingang[j];
            if (e.TankenEinfahrt != 0)
                e.OptionTankenEinfahrt = 0;
            if (e.TankenAusfahrt != 0)
                e.OptionTankenAusfahrt = 0;
        }
    }

    auto* name = new QLabel(device.Name, this);
    // A device name with markup characters in it is shown as it was typed.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("lblName"));
    name->setMinimumWidth(90);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(4, 2, 4, 2);
    zeile->addWidget(name);

    // The branches exclude each other: here only the voltage labels and their timer are set up,
    // otherwise only the two button lists and the output timer. The lists of the other branch stay
    // empty, so its update loop has nothing to go over.
    if (device.DeviceType == dtTNT) {
        auto* raster = new QGridLayout;
        for (int k = 1; k <= AnzahlSpannungen; ++k) {
            raster->addWidget(new QLabel(QStringLiteral("Ausgang %1").arg(k), this), 0, k - 1);
            // This text stands until the first timer tick or an earlier call of
            // AktualisiereSpannungen.
            auto* wert = new QLabel(QStringLiteral("000"), this);
            wert->setObjectName(QStringLiteral("lblSpannung%1").arg(k));
            raster->addWidget(wert, 1, k - 1);
            m_Spannungen << wert;
        }
        zeile->addLayout(raster);
        connect(&m_SpannungsTimer, &QTimer::timeout, this,
                &TFrameTastenSimuOneDevice::AktualisiereSpannungen);
        m_SpannungsTimer.start(TaktMs);
    } else {
        auto* eingaenge = new QGridLayout;
        eingaenge->setSpacing(1);
        // The device's count is capped at MaxEingaenge, the highest number KlickEingang accepts.
        // Button j sits at list index j - 1.
        for (int j = 1; j <= qMin(device.AnzahlEingaenge, MaxEingaenge); ++j) {
            auto* knopf = new QPushButton(QStringLiteral("E %1").arg(j), this);
            knopf->setObjectName(QStringLiteral("btnEingang%1").arg(j));
            knopf->setFixedSize(36, 36);
            knopf->setToolTip(EingangsHinweis(j));
            // j is captured by value, so each button keeps its own input number after the loop has
            // moved on.
            connect(knopf, &QPushButton::clicked, this, [this, j] { KlickEingang(j); });
            m_Eingaenge << knopf;
        }
        LegeInZweiZeilen(eingaenge, m_Eingaenge);
        zeile->addLayout(eingaenge);
        zeile->addSpacing(8);
        auto* ausgaenge = new QGridLayout;
        ausgaenge->setSpacing(1);
        for (int a = 1; a <= qMin(device.AnzahlAusgaenge, MaxAusgaenge); ++a) {
            auto* knopf = new QPushButton(QStringLiteral("A %1").arg(a), this);
            knopf->setObjectName(QStringLiteral("btnAusgang%1").arg(a));
            knopf->setFixedSize(56, 36);
            knopf->setToolTip(AusgangsHinweis(a));
            // The output buttons only display a state: they have no click handler and do not take
            // the keyboard focus.
            knopf->setFocusPolicy(Qt::NoFocus);
            m_Ausgaenge << knopf;
        }
        LegeInZweiZeilen(ausgaenge, m_Ausgaenge);
        zeile->addLayout(ausgaenge);
        // Paints the lamps at once; otherwise they would be missing until the first timer tick.
        AktualisiereAusgaenge();
        connect(&m_AusgangsTimer, &QTimer::timeout, this,
                &TFrameTastenSimuOneDevice::AktualisiereAusgaenge);
        m_AusgangsTimer.start(TaktMs);
    }
    zeile->addStretch();
}

int TFrameTastenSimuOneDevice::TasterZustand(int eingang) const
{
    // Input n is kept at index n, so index 0 is unused. Numbers outside the range read as 0
    // instead of indexing outside the array.
    return eingang >= 1 && eingang <= MaxEingaenge ? m_Taster[std::size_t(eingang)] : 0;
}

void TFrameTastenSimuOneDevice::KlickEingang(int eingang)
{
    if (eingang < 1 || eingang > MaxEingaenge)
        return;
    int ereignis;
    {
        // One locked section covers the detection and the read of the event type. The lock is
        // released before the script event is added.
        std::lock_guard sperre(*RealTimeCriticalSection);
        SetzeErkennung(m_Device, eingang, m_Kodierung);
        ereignis = m_Device.Eingang[eingang].Ereignis;
    }
    if (ereignis == 2) {
        // Flips between 0 and 1, so the first click reports 1 and the second 0. The event carries
        // the device position counted from 1: m_Index 0 goes out as 1.
        quint8& zustand = m_Taster[std::size_t(eingang)];
        zustand ^= 1;
        AddScriptEvent(seDigInputEvent, zustand, eingang, m_Index + 1);
    }
}

void TFrameTastenSimuOneDevice::AktualisiereAusgaenge()
{
    // The two bytes are copied under the lock and painted afterwards, so the lock is not held
    // while icons are drawn.
    std::array<quint8, 2> bild;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        bild = {m_Device.Ausgaenge[0].load(std::memory_order_relaxed),
                m_Device.Ausgaenge[1].load(std::memory_order_relaxed)};
    }
    for (int i = 0; i < m_Ausgaenge.size(); ++i) {
        // Output i + 1 is bit i % 8 of byte i / 8. Button "A 10" has i = 9 and so reads byte 1,
        // bit 1. The two bytes cover 16 outputs.
        const bool an = (bild[std::size_t(i / 8)] >> (i % 8)) & 1;
        QPushButton* knopf = m_Ausgaenge[i];
        // The property "an" remembers what the icon shows, so an icon is painted only on a change.
        // It is not set before the first pass; the isValid test makes sure that an output which
        // starts off gets its grey lamp too.
        if (knopf->property("an").isValid() && knopf->property("an").toBool() == an)
            continue;
        knopf->setProperty("an", an);
        knopf->setIcon(Lampe(an));
    }
}

void TFrameTastenSimuOneDevice::AktualisiereSpannungen()
{
    for (int k = 1; k <= m_Spannungen.size(); ++k) {
        // The voltage is looked up by the slot mapped to the channel, not by the channel itself.
        // The mapping is indexed from 1, the label list from 0.
        const int spur = m_Device.TNTMappingSlots[k];
        const qint32 volt10 = TNT_LetzteSpannung(spur);
        // The value counts tenths: 123 becomes 12.3 and is shown as "12,3".
        m_Spannungen[k - 1]->setText(
            QString::number(volt10 / 10.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
}

QString TFrameTastenSimuOneDevice::EingangsHinweis(int j) const
{
    // Collects one line for each role the input has. The constructor asks for this text once, so
    // later changes of the record do not reach the tooltip.
    const tEingang& e = m_Device.Eingang[j];
    QStringList zeilen;
    if (e.StartZiel != 0)
        zeilen << QStringLiteral("Start/Ziel");
    if (e.Zwischenzeit > 0)
        zeilen << QStringLiteral("Zwischenzeit Station: %1").arg(e.Zwischenzeit);
    if (e.TankenAusfahrt > 0)
        zeilen << QStringLiteral("TankenAusfahrt");
    if (e.TankenEinfahrt != 0)
        zeilen << QStringLiteral("TankenEinfahrt");
    if (e.TopSpeedStart > 0)
        zeilen << QStringLiteral("TopSpeedStart Station: %1").arg(e.TopSpeedStart);
    if (e.TopSpeedStopp > 0)
        zeilen << QStringLiteral("TopSpeedStopp Station: %1").arg(e.TopSpeedStopp);
    if (e.Fruehstart > 0)
        zeilen << QStringLiteral("Frühstartüberwachung");
    if (e.Ereignis == 1)
        zeilen << QStringLiteral("Ereignis Fahrzeug");
    else if (e.Ereignis == 2)
        zeilen << QStringLiteral("Ereignis Taster");
    if (!DigitaleBahn())
        zeilen << QStringLiteral("Slot=%1").arg(e.Slot);
    return zeilen.join(QStringLiteral("<br>"));
}

QString TFrameTastenSimuOneDevice::AusgangsHinweis(int a) const
{
    // Read once before the loops, so the lock is not taken again for each rule and all lines use
    // the same wording.
    const bool digital = DigitaleBahn();
    QStringList zeilen;
    // Goes through the rules of output a by id and then by function and keeps the active ones. An
    // output without an active rule gets an empty tooltip.
    for (int id = 0; id <= MaxSlotID; ++id) {
        for (int f = 0; f <= MaxAusgangsFunktion; ++f) {
            if (!m_Device.Schaltregel[a][id][f].Aktiv)
                continue;
            QString zeile = AusgangsFunktionLang(f);
            // Functions below 20 are listed without the id they are active for.
            if (f >= 20)
                zeile += QStringLiteral(" %1(%2)")
                             .arg(digital ? QStringLiteral("Kod.") : QStringLiteral("Slot"))
                             .arg(id);
            zeilen << zeile;
        }
    }
    return zeilen.join(QStringLiteral("<br>"));
}
