#include "race/ui/FrConfigCenter2.h"

TFrameConfigCenter2::TFrameConfigCenter2(QWidget* owner) : TFrameControlCenter(owner)
{
    setObjectName(QStringLiteral("FrameConfigCenter2"));
    SetzeModus(1, QStringLiteral("ConfigCenter"), 3,
               QStringLiteral("Software\\LapwerkV2\\ConfigCenter"));
}
