/*
 * Searches for the connected boxes, lists them and hands the selected one to the device page. A
 * search gives the old device list to the worker, which closes it and opens the boxes into a fresh
 * list; the finishing function then makes that list m_Liste and fills lvGefunden. The device page
 * works on raw pointers into m_Liste, so it has to be detached before the list is emptied or
 * exchanged.
 */
#include "devices/ui/FrDiagnose.h"

#include "devices/UDevList.h"
#include "devices/UDiagnoseArbeiter.h"
#include "devices/ui/FrDeviceDiagnose.h"
#include "devices/ui/UGeraeteBilder.h"
#include "devices/usb/UUSBGeraete.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrameDiagnose::TFrameDiagnose(QWidget* parent, bool sofortSuchen)
    : QWidget(parent), m_Liste(std::make_shared<TDevList>()),
      m_Arbeiter(std::make_unique<TDiagnoseArbeiter>())
{
    setObjectName(QStringLiteral("FrameDiagnose"));
    auto* links = new QGroupBox(QStringLiteral("Gefundene USB-Geräte"), this);
    lvGefunden = new QListWidget(links);
    lvGefunden->setIconSize(QSize(32, 32));
    btnAktualisieren = new QPushButton(QStringLiteral("Aktualisieren"), links);
    cbIR = new QCheckBox(QStringLiteral("Diagnose IR-Sensoren einschalten"), links);
    lblInfo = new QLabel(links);
    lblInfo->setTextFormat(Qt::PlainText);
    auto* ll = new QVBoxLayout(links);
    ll->addWidget(lvGefunden, 1);
    ll->addWidget(lblInfo);
    ll->addWidget(cbIR);
    ll->addWidget(btnAktualisieren);
    // The page takes a reference to the worker, so m_Arbeiter must exist before it and must not be
    // swapped for another one.
    FrameDeviceDiagnose = new TFrameDeviceDiagnose(this, *m_Arbeiter);
    auto* l = new QHBoxLayout(this);
    l->addWidget(links);
    l->addWidget(FrameDeviceDiagnose, 1);

    connect(btnAktualisieren, &QPushButton::clicked, this, &TFrameDiagnose::btnPlugPlayClick);
    connect(lvGefunden, &QListWidget::currentRowChanged, this, &TFrameDiagnose::WaehleBox);
    connect(cbIR, &QCheckBox::toggled, FrameDeviceDiagnose, &TFrameDeviceDiagnose::SetzeIR);
    if (sofortSuchen)
        btnPlugPlayClick();
}

TFrameDiagnose::~TFrameDiagnose()
{
    Schliesse(false);
}

void TFrameDiagnose::SchliesseGeraete()
{
    Schliesse(true);
}

// With weiter true the worker is drained and stays usable; with false it is destroyed, so that
// value belongs to the destructor alone.
void TFrameDiagnose::Schliesse(bool weiter)
{
    FrameDeviceDiagnose->SetzeGeraet(nullptr, nullptr, false);
    // No exchange may run on a box being closed: the worker finishes what is queued first,
    // or ends for good when the frame closes.
    if (weiter)
        m_Arbeiter->Warte();
    else
        m_Arbeiter.reset();
    USB_SchliesseGeraete(*m_Liste);
    m_Liste->Clear();
    if (weiter)
        lvGefunden->clear();
}

void TFrameDiagnose::btnPlugPlayClick()
{
    FrameDeviceDiagnose->SetzeGeraet(nullptr, nullptr, false);
    {
        // Clearing would otherwise report row -1 to WaehleBox.
        const QSignalBlocker sperre(lvGefunden);
        lvGefunden->clear();
    }
    lblInfo->clear();
    btnAktualisieren->setEnabled(false);
    // The old list goes to the worker, which closes it after the exchanges queued before.
    std::shared_ptr<TDevList> alt = std::move(m_Liste);
    // An empty list stands in during the search, so WaehleBox and Liste() do not meet a null
    // pointer.
    m_Liste = std::make_shared<TDevList>();
    auto neu = std::make_shared<TDevList>();
    m_Arbeiter->Starte(
        this,
        [alt, neu] {
            USB_SchliesseGeraete(*alt);
            alt->Clear();
            // A result other than 0 discards whatever was opened, so the page gets a complete
            // search or an empty list.
            if (USB_OpenAllBoxes(*neu, true) != 0) {
                USB_SchliesseGeraete(*neu);
                neu->Clear();
            }
        },
        [this, neu] {
            m_Liste = neu;
            btnAktualisieren->setEnabled(true);
            {
                const QSignalBlocker sperre(lvGefunden);
                // Row i of the widget must stay index i of m_Liste, because WaehleBox uses the row
                // as the index; sorting the widget would break this.
                for (int i = 0; i < m_Liste->Count(); ++i)
                    lvGefunden->addItem(new QListWidgetItem(
                        GeraeteBild(m_Liste->GetDevice(i)->DeviceType), m_Liste->Name(i)));
            }
            if (NachSuche)
                NachSuche();
        });
}

void TFrameDiagnose::WaehleBox(int zeile)
{
    TDevice* box = m_Liste->GetDevice(zeile);
    if (!box) {
        lblInfo->clear();
        FrameDeviceDiagnose->SetzeGeraet(nullptr, nullptr, false);
        return;
    }
    lblInfo->setText(m_Liste->Name(zeile) + QStringLiteral(" Boxnummer: ") +
                     QString::number(box->Boxnummer));
    FrameDeviceDiagnose->SetzeGeraet(box, m_Liste.get(), cbIR->isChecked());
}
