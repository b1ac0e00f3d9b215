// Opening a box again that went away while the read-cycle thread ran (unplugged, a hub that
// reset): the box may come back on its own device path or on another one.
//
// Threading: the box read-cycle thread (the only one that talks to the boxes during a race).
#pragma once

#include <QString>
#include <cstdint>

class TDevice;

// Opens the device's box into its slot (USBInstanz) again: first on `eigenerPfad`, then on
// every path of a connected box that no other open slot holds. A box is taken only when it
// reports the device's type and, when the device has a box number, that number. 0 with the
// path in `neuerPfad`, or the last failure (the slot is then closed).
int32_t USB_OeffneBoxWieder(const TDevice& d, const QString& eigenerPfad, QString& neuerPfad);

// A failure after which opening the box again may help: the box is gone or its handle broke.
// A box that only does not answer in time is still there; opening it again would cost another
// time-out.
bool USB_BoxWegFehler(int32_t ergebnis);
