/*
 * Brings a lost box back into its slot. USB_OeffneBoxWieder asks the transport for the connected
 * boxes, puts the candidate paths in order and opens them one by one in the device's slot.
 * PruefeWiederGeoeffneteBox then questions the opened box, and the first one that fits ends the
 * search.
 */
#include "devices/usb/UUSBWiederOeffnen.h"

#include "devices/UDevDevice.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBZugriff.h"

#include <libusb.h>
#include <vector>

namespace {

// The box now in the slot is the device's box.
int32_t PruefeWiederGeoeffneteBox(int slot, const TDevice& d)
{
    uint8_t typ = 0;
    if (const int32_t rc = USB_GetIdentCode(slot, typ); rc != USB_OK)
        return rc;
    if (typ != d.DeviceType)
        return USB_ERROR_KONFIG;
    // Only a positive number is compared, with EEPROM address 0; otherwise the type alone decides.
    if (d.Boxnummer > 0) {
        uint8_t nummer = 0;
        if (const int32_t rc = USB_ReadEeprom(slot, 0, nummer); rc != USB_OK)
            return rc;
        if (nummer != d.Boxnummer)
            return USB_ERROR_KONFIG;
    }
    return USB_OK;
}

bool PfadAnderswoOffen(const QString& pfad, int slot)
{
    const TUsbTransport* t = UsbTransport();
    for (int i = 0; i < USB_MAX_BOXEN; ++i) {
        // A closed slot keeps its stored path, so IstOffen must be asked as well; the path alone
        // would rule out a box that no slot holds any more.
        if (i != slot && t->IstOffen(i) && USB_Pfad(i) == pfad)
            return true;
    }
    return false;
}

} // namespace

bool USB_BoxWegFehler(int32_t ergebnis)
{
    return ergebnis != USB_OK && ergebnis != USB_LibUsbFehler(LIBUSB_ERROR_TIMEOUT) &&
           ergebnis != USB_ERROR_ANSWER;
}

int32_t USB_OeffneBoxWieder(const TDevice& d, const QString& eigenerPfad, QString& neuerPfad)
{
    const int slot = d.USBInstanz;
    TUsbTransport* t = UsbTransport();
    if (!t)
        return USB_ERROR_BIBLIOTHEK;
    if (slot < 0 || slot >= USB_MAX_BOXEN)
        return USB_ERROR_HANDLE;
    std::vector<QString> pfade;
    if (const int32_t rc = t->FindeBoxen(pfade); rc != USB_OK)
        return rc;
    // Its own path first: the same box on the same port is by far the likeliest.
    std::vector<QString> reihe;
    for (const QString& p : pfade)
        if (p == eigenerPfad)
            reihe.push_back(p);
    for (const QString& p : pfade)
        if (p != eigenerPfad && !PfadAnderswoOffen(p, slot))
            reihe.push_back(p);
    // Stays the result when there is no candidate path, for instance with no box connected.
    int32_t ergebnis = USB_ERROR_HANDLE;
    for (const QString& p : reihe) {
        ergebnis = USB_Oeffne(slot, p);
        if (ergebnis == USB_OK)
            ergebnis = PruefeWiederGeoeffneteBox(slot, d);
        if (ergebnis == USB_OK) {
            neuerPfad = p;
            return USB_OK;
        }
    }
    // The last box may have opened and then failed the check; closing keeps it out of the slot.
    // neuerPfad is left as it was.
    USB_Schliesse(slot);
    return ergebnis;
}
