// The mismatch dialog of the race start: the boxes configured for the track beside the boxes
// found on the USB bus, so that the user sees what differs. The race does not start.
//
// InstalliereKonfigFehlerDialog puts it into the real-time helper's hook, so the race start
// shows it (modal) whenever the boxes do not match.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class TDevList;
class TFrameAddDeviceToLv;

class TFormUSBKonfigError : public TFrmBase
{
    Q_OBJECT
public:
    TFormUSBKonfigError(QWidget* parent, const TDevList& gefunden, const TDevList& konfiguriert);

    TFrameAddDeviceToLv* FrameAddDeviceToLvspRennbahn = nullptr;
    TFrameAddDeviceToLv* FrameAddDeviceToLvspUSB = nullptr;
};

// Sets (or with false clears) RealTimeHelper's mismatch hook. Needs RealTimeHelper.
void InstalliereKonfigFehlerDialog(bool an = true);
