// One exchange with a box outside the read cycle, for the box diagnosis.
#include "devices/UDevDevice.h"

#include "devices/URealTimeAusgaenge.h"

#include "devices/usb/UUSBBox.h"

#include <algorithm>

int32_t TDevice::TauscheIO(bool mitAnalog)
{
    // Zeroed so that both bytes can be stored below even when the type carries fewer than two.
    std::array<uint8_t, 2> bild{};
    const int einBytes = std::clamp(AnzahlEingangsBytes, 0, 2);
    int32_t ergebnis = USB_LeseEingaenge(USBInstanz, bild.data(), einBytes);
    // A failed read ends the exchange here: the stored inputs keep their last values and no
    // outputs are sent.
    if (ergebnis != USB_OK)
        return ergebnis;
    for (std::size_t i = 0; i < bild.size(); ++i)
        Eingaenge[i].store(bild[i], std::memory_order_relaxed);

    bild = RTLeseAusgaenge(*this);
    ergebnis = USB_SetzeAusgaenge(USBInstanz, bild.data(), std::clamp(AnzahlAusgangsBytes, 0, 2));

    if (mitAnalog) {
        std::array<uint8_t, MaxEingaenge> analog{};
        const int anzahl = std::clamp(AnzahlEingaenge, 0, MaxEingaenge);
        // The buffer counts from 0 and Analogwerte from 1, so input 1 comes from analog[0]; after
        // a failed read the old values stay.
        ergebnis = USB_LeseAnalog(USBInstanz, analog.data(), anzahl);
        if (ergebnis == USB_OK)
            for (int i = 1; i <= anzahl; ++i)
                Analogwerte[i] = analog[static_cast<std::size_t>(i - 1)];
    }
    return ergebnis;
}
