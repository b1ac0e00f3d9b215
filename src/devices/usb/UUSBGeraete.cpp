/*
 * Ties the box protocol, which knows only slot numbers, to device records. USB_OpenAllBoxes stores
 * each box's slot in USBInstanz, and the commands pass that slot on until USB_SchliesseGeraete
 * sets it to -1. Readings go through a local buffer and reach the device only when the exchange
 * succeeded, so a failed one leaves the last values in place.
 */
#include "devices/usb/UUSBGeraete.h"

#include "core/ULkTimerData.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/usb/UUSBBox.h"
#include "devices/usb/UUSBZugriff.h"

#include <algorithm>

// Stops at the first failure without undoing anything: devices already appended stay in the list,
// so the caller has to clean up.
int32_t USB_OpenAllBoxes(TDevList& liste, bool mitBoxnummer)
{
    USB_SchliesseAlle();
    const int anzahl = USB_Enumeriere();
    for (int slot = 0; slot < anzahl; ++slot) {
        uint8_t typ = 0;
        if (const int32_t rc = USB_GetIdentCode(slot, typ); rc != USB_OK)
            return rc;
        TDevice* device = liste.AddDevice(typ, slot);
        if (!device)
            return USB_ERROR_KONFIG;
        uint8_t nummer = 0;
        // A failed read of the number does not fail the opening.
        if (mitBoxnummer && USB_ReadEeprom(slot, 0, nummer) == USB_OK)
            device->Boxnummer = nummer;
    }
    return USB_OK;
}

void USB_SchliesseGeraete(TDevList& liste)
{
    for (int i = 0; i < liste.Count(); ++i) {
        TDevice* d = liste.GetDevice(i);
        if (!d || !d->UeberUSB)
            continue;
        // The -1 set below makes a second call skip this box.
        if (d->USBInstanz != -1)
            USB_Schliesse(d->USBInstanz);
        d->USBInstanz = -1;
    }
}

void USB_ListeGeraete(QStringList& zeilen)
{
    USB_SchliesseAlle();
    const int anzahl = USB_Enumeriere();
    for (int slot = 0; slot < anzahl; ++slot) {
        QString zeile = QString::number(slot + 1) + QStringLiteral(": ");
        if (USB_OeffneErneut(slot) != USB_OK) {
            zeile += QStringLiteral("USB-Error beim öffnen der Verbindung");
        } else {
            uint8_t typ = 0;
            zeile += USB_GetIdentCode(slot, typ) == USB_OK
                         ? DeviceTypName(typ)
                         : QStringLiteral("USB_GetIdentCode = USB_ERROR");
            QString version;
            zeile += USB_GetUSBVersion(slot, version) == USB_OK
                         ? QStringLiteral(" Version: ") + version
                         : QStringLiteral(" USB_GetUSBVersion=USB_ERROR");
            uint8_t nummer = 0;
            zeile += USB_ReadEeprom(slot, 0, nummer) == USB_OK
                         ? QStringLiteral(" Boxnummer: ") + QString::number(nummer)
                         : QStringLiteral(" USB_ReadEeprom = USB_ERROR");
        }
        zeilen << zeile;
    }
    USB_SchliesseAlle();
}

int32_t USB_SetzeAusgaenge(TDevice& d)
{
    const auto bild = RTLeseAusgaenge(d);
    return USB_SetzeAusgaenge(d.USBInstanz, bild.data(), d.AnzahlAusgangsBytes);
}

int32_t USB_LeseEingaenge(TDevice& d)
{
    uint8_t bild[2] = {};
    // The buffer holds two bytes, so a larger count must be turned away before the exchange. With
    // one input byte the second stays 0 and is stored as 0.
    if (d.AnzahlEingangsBytes < 0 || d.AnzahlEingangsBytes > 2)
        return USB_ERROR_ALLGEMEIN;
    const int32_t rc = USB_LeseEingaenge(d.USBInstanz, bild, d.AnzahlEingangsBytes);
    if (rc == USB_OK) {
        d.Eingaenge[0].store(bild[0], std::memory_order_relaxed);
        d.Eingaenge[1].store(bild[1], std::memory_order_relaxed);
    }
    return rc;
}

int32_t USB_LeseAnalog(TDevice& d)
{
    uint8_t werte[MaxEingaenge] = {};
    const int anzahl = std::clamp(d.AnzahlEingaenge, 0, MaxEingaenge);
    const int32_t rc = USB_LeseAnalog(d.USBInstanz, werte, anzahl);
    if (rc == USB_OK) {
        // The buffer counts from 0, Analogwerte from 1: input 1 takes werte[0].
        for (int i = 1; i <= anzahl; ++i)
            d.Analogwerte[i] = werte[i - 1];
    }
    return rc;
}

int32_t USB_MeldeSensoren(TDevice& d)
{
    uint8_t courseTyp = 0;
    {
        // The lock covers only this copy, so this function does not hold it during the USB
        // transfer.
        std::lock_guard lock(*RealTimeCriticalSection);
        courseTyp = TimerData->CourseTyp;
    }
    uint8_t maske = 0;
    if (courseTyp == 1) {
        // The mask has one bit for each of the inputs 1 to 8: sensors at 1 and 3 give 0x01 | 0x04
        // = 0x05.
        for (int i = 1; i <= std::min(d.AnzahlEingaenge, 8); ++i) {
            if (d.Eingang[i].IstSensor)
                maske |= static_cast<uint8_t>(1u << (i - 1));
        }
    }
    return USB_MeldeSensoren(d.USBInstanz, maske);
}

int32_t USB_SetzeCodierung(TDevice& d)
{
    uint8_t digital143 = 0;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        digital143 = TimerData->DigitaleRennbahn143;
    }
    return USB_SetzeCodierung(d.USBInstanz, digital143 ? 0 : 1);
}
