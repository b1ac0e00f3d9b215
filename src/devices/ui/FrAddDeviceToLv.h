// A list view of the devices of a device list: each item shows the device's picture (active
// or inactive) and name and keeps the device's position in its list (Qt::UserRole).
//
// Window thread only.
#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class TDevList;

class TFrameAddDeviceToLv : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameAddDeviceToLv(QWidget* parent = nullptr);

    // Lists the devices of the list (with nurAktive only the active ones).
    void Fuelle(const TDevList& liste, bool nurAktive);
    // Called with the clicked item; empty = nothing happens.
    std::function<void(QListWidgetItem*)> BeiKlick;

    QListWidget* lvDevices = nullptr;
};
