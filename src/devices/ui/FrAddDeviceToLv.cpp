/*
 * Turns a device list into list items that carry their origin, and passes clicks to an optional
 * callback.
 */
#include "devices/ui/FrAddDeviceToLv.h"

#include "devices/UDevList.h"
#include "devices/ui/UGeraeteBilder.h"

#include <QListWidget>
#include <QVBoxLayout>

TFrameAddDeviceToLv::TFrameAddDeviceToLv(QWidget* parent) : QWidget(parent)
{
    lvDevices = new QListWidget(this);
    lvDevices->setIconSize(QSize(32, 32));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvDevices);
    connect(lvDevices, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Checked at each click, so BeiKlick may be set or cleared at any time.
        if (BeiKlick)
            BeiKlick(item);
    });
}

void TFrameAddDeviceToLv::Fuelle(const TDevList& liste, bool nurAktive)
{
    lvDevices->clear();
    for (int i = 0; i < liste.Count(); ++i) {
        const TDevice& d = *liste.GetDevice(i);
        if (nurAktive && !d.Aktiv)
            continue;
        auto* item = new QListWidgetItem(GeraeteBild(d.DeviceType, d.Aktiv), liste.Name(i));
        // The position in the full list, not the row: with nurAktive and device 1 inactive, rows 0
        // and 1 hold 0 and 2.
        item->setData(Qt::UserRole, i);
        item->setData(Qt::UserRole + 1, d.Aktiv);
        lvDevices->addItem(item);
    }
}
