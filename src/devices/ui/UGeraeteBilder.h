// The pictures of the device types on the device lists (manager, mismatch dialog, diagnosis):
// a small painted tile per type, greyed for an inactive device.
//
// Window thread only (QPixmap).
#pragma once

#include <QIcon>

QIcon GeraeteBild(int deviceType, bool aktiv = true);
