// The configuration centre: the data centre's frame in its second instance (Modus 1), with its
// own tree of configuration entries, its own view settings (names ending in "1") and its list
// columns kept under "Software\LapwerkV2\ConfigCenter".
//
// Main thread only.
#pragma once

#include "datacenter/ui/FrControlCenter.h"

class TFrameConfigCenter2 : public TFrameControlCenter
{
    Q_OBJECT
public:
    explicit TFrameConfigCenter2(QWidget* owner);
};
