/*
 * Fills two device lists side by side in the constructor and runs the dialog from a callback
 * stored in RealTimeHelper. Fuelle copies what it shows into list items, so the dialog keeps no
 * reference to either device list.
 */
#include "devices/ui/FoUSBKonfigError.h"

#include "devices/UDevList.h"
#include "devices/URealTimeHelper.h"
#include "devices/ui/FrAddDeviceToLv.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormUSBKonfigError::TFormUSBKonfigError(QWidget* parent, const TDevList& gefunden,
                                         const TDevList& konfiguriert)
    : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormUSBKonfigError"));
    setWindowTitle(QStringLiteral("Konfigurationsfehler aufgetreten"));

    auto* links = new QGroupBox(QStringLiteral("Konfiguration Rennbahn"), Inhalt);
    FrameAddDeviceToLvspRennbahn = new TFrameAddDeviceToLv(links);
    FrameAddDeviceToLvspRennbahn->setObjectName(QStringLiteral("FrameAddDeviceToLvspRennbahn"));
    // False keeps inactive devices in both lists, so a difference in the active state can be seen
    // as well.
    FrameAddDeviceToLvspRennbahn->Fuelle(konfiguriert, false);
    (new QVBoxLayout(links))->addWidget(FrameAddDeviceToLvspRennbahn);

    auto* rechts = new QGroupBox(QStringLiteral("Aktuell ermittelte Konfiguration"), Inhalt);
    FrameAddDeviceToLvspUSB = new TFrameAddDeviceToLv(rechts);
    FrameAddDeviceToLvspUSB->setObjectName(QStringLiteral("FrameAddDeviceToLvspUSB"));
    FrameAddDeviceToLvspUSB->Fuelle(gefunden, false);
    (new QVBoxLayout(rechts))->addWidget(FrameAddDeviceToLvspUSB);

    auto* listen = new QHBoxLayout;
    listen->addWidget(links);
    listen->addWidget(rechts);
    auto* l = new QVBoxLayout(Inhalt);
    l->addLayout(listen);
    l->addWidget(new QLabel(
        QStringLiteral("Beheben Sie das Konfigurationsproblem und Starten Sie dann nochmals"),
        Inhalt));

    // With btnCancel hidden, the base form's save button is left to close the dialog; it is
    // relabelled because nothing is saved.
    btnSave->setText(QStringLiteral("Schließen"));
    btnCancel->hide();
    cbaktiviert->hide();
}

// Without RealTimeHelper the call has no effect and is not remembered, so it must come after the
// helper is created.
void InstalliereKonfigFehlerDialog(bool an)
{
    if (!RealTimeHelper)
        return;
    if (!an) {
        RealTimeHelper->Dienste.ZeigeKonfigurationsfehler = nullptr;
        return;
    }
    RealTimeHelper->Dienste.ZeigeKonfigurationsfehler = [](const TDevList& gefunden,
                                                           const TDevList& konfiguriert) {
        // The parent is looked up when the mismatch occurs and may be null. exec() blocks the
        // caller until the user closes the dialog.
        TFormUSBKonfigError dialog(QApplication::activeWindow(), gefunden, konfiguriert);
        dialog.exec();
    };
}
