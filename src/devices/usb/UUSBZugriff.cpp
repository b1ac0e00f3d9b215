/*
 * Keeps the one transport and, beside it, the path last opened in each slot, and leads the box
 * calls through both. The transport knows which slots are open; g_Pfade only remembers where a box
 * was, and that outlives closing, so USB_OeffneErneut can use it. ErzeugeUsbZugriff must run
 * before a box can be reached, and FreigebeUsbZugriff forgets the paths too.
 */
#include "devices/usb/UUSBZugriff.h"

#include "devices/usb/LibUsbTransport.h"

#include <array>

namespace {

std::unique_ptr<TUsbTransport> g_Transport;
std::array<QString, USB_MAX_BOXEN> g_Pfade; // path per slot, empty = none

bool GueltigerIndex(int index)
{
    return index >= 0 && index < USB_MAX_BOXEN;
}

} // namespace

void ErzeugeUsbZugriff(std::unique_ptr<TUsbTransport> transport)
{
    FreigebeUsbZugriff();
    g_Transport = transport ? std::move(transport) : std::make_unique<TLibUsbTransport>();
}

void FreigebeUsbZugriff()
{
    // Closing goes through g_Transport, so it has to come before the reset.
    if (g_Transport)
        USB_SchliesseAlle();
    g_Transport.reset();
    for (QString& pfad : g_Pfade)
        pfad.clear();
}

TUsbTransport* UsbTransport()
{
    return g_Transport.get();
}

int USB_Enumeriere()
{
    if (!g_Transport)
        return 0;
    std::vector<QString> pfade;
    if (g_Transport->FindeBoxen(pfade) != USB_OK)
        return 0;
    int anzahl = 0;
    for (const QString& pfad : pfade) {
        if (anzahl >= USB_MAX_BOXEN)
            break;
        // The slot number moves on only after a success: with three paths of which the second
        // fails, the first gets slot 0 and the third slot 1.
        if (USB_Oeffne(anzahl, pfad) == USB_OK)
            ++anzahl;
    }
    return anzahl;
}

int32_t USB_Oeffne(int index, const QString& pfad)
{
    if (!g_Transport)
        return USB_ERROR_BIBLIOTHEK;
    if (!GueltigerIndex(index))
        return USB_ERROR_HANDLE;
    const int32_t ergebnis = g_Transport->Oeffne(index, pfad);
    if (ergebnis == USB_OK)
        g_Pfade[static_cast<std::size_t>(index)] = pfad;
    return ergebnis;
}

int32_t USB_OeffneErneut(int index)
{
    if (!GueltigerIndex(index))
        return USB_ERROR_HANDLE;
    const QString pfad = g_Pfade[static_cast<std::size_t>(index)];
    if (pfad.isEmpty())
        return USB_ERROR_HANDLE;
    return USB_Oeffne(index, pfad);
}

void USB_Schliesse(int index)
{
    if (g_Transport && GueltigerIndex(index))
        g_Transport->Schliesse(index);
}

void USB_SchliesseAlle()
{
    for (int i = 0; i < USB_MAX_BOXEN; ++i)
        USB_Schliesse(i);
}

QString USB_Pfad(int index)
{
    return GueltigerIndex(index) ? g_Pfade[static_cast<std::size_t>(index)] : QString();
}

int32_t USB_Transfer(int index, const uint8_t* anfrage, int anfrageLaenge, uint8_t* antwort,
                     int& laenge, int schreibZeit, int leseZeit)
{
    // laenge brings the expected length in and takes the read length out, so it is saved before
    // being zeroed; the early returns thus report 0 bytes.
    const int erwartet = laenge;
    laenge = 0;
    if (!g_Transport)
        return USB_ERROR_BIBLIOTHEK;
    if (!GueltigerIndex(index) || !g_Transport->IstOffen(index))
        return USB_ERROR_HANDLE;
    if (anfrageLaenge < 1 || anfrageLaenge > USB_MAX_ANFRAGE)
        return USB_ERROR_ALLGEMEIN;
    const int32_t ergebnis = g_Transport->Austausch(index, anfrage, anfrageLaenge, antwort,
                                                    USB_MAX_ANTWORT, laenge, schreibZeit, leseZeit);
    if (ergebnis != USB_OK)
        return ergebnis;
    // On a mismatch laenge keeps the real count: expected 8 and read 6 gives the error with laenge
    // at 6.
    if (erwartet != 0 && laenge != erwartet)
        return USB_ERROR_RECEIVELENGTH;
    return USB_OK;
}
