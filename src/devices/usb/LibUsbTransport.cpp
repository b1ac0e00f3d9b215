/*
 * Finds the boxes on the USB bus, opens them by their place on it and exchanges requests and
 * answers with them through libusb. FindeBoxen returns path texts; Oeffne searches the bus again
 * for such a text and stores the claimed handle under the caller's index, by which Austausch and
 * Schliesse then find it. Both searches first go through Initialisiere, which starts the library
 * once and remembers the outcome.
 */
#include "devices/usb/LibUsbTransport.h"

#include "core/ULogFileHelper.h"
#include "devices/usb/UUSBFehler.h"

#include <QStringList>
#include <algorithm>
#include <libusb.h>

namespace {

constexpr int MaxPortTiefe = 8; // USB allows at most 7 tiers below the root

struct tBusPlatz
{
    uint8_t Bus = 0;
    std::vector<uint8_t> Ports;
    // Compares the bus and then the port chain number by number, so 1-2 comes before 1-2.4 and
    // before 1-10. Comparing the path texts would put 1-10 before 1-2.
    bool operator<(const tBusPlatz& b) const
    {
        if (Bus != b.Bus)
            return Bus < b.Bus;
        return Ports < b.Ports;
    }
};

bool IstBox(libusb_device* geraet)
{
    // A device whose descriptor cannot be read counts as not being a box, so one such device does
    // not stop a search.
    libusb_device_descriptor d{};
    return libusb_get_device_descriptor(geraet, &d) == 0 && d.idVendor == USB_VENDOR_ID &&
           d.idProduct == USB_PRODUCT_ID;
}

tBusPlatz BusPlatz(libusb_device* geraet)
{
    tBusPlatz platz;
    platz.Bus = libusb_get_bus_number(geraet);
    uint8_t ports[MaxPortTiefe] = {};
    const int tiefe = libusb_get_port_numbers(geraet, ports, MaxPortTiefe);
    // A negative result is an error and 0 means there is no port chain. Ports stays empty in both
    // cases, and PfadText then gives only the bus number and the dash, such as "1-".
    if (tiefe > 0)
        platz.Ports.assign(ports, ports + tiefe);
    return platz;
}

QString PfadText(const tBusPlatz& platz)
{
    QStringList ports;
    for (uint8_t p : platz.Ports)
        ports << QString::number(p);
    return QString::number(platz.Bus) + QLatin1Char('-') + ports.join(QLatin1Char('.'));
}

} // namespace

TLibUsbTransport::~TLibUsbTransport()
{
    // The handles must be closed first: libusb_exit may only be called when no device is open any
    // more.
    for (int i = 0; i < USB_MAX_BOXEN; ++i)
        Schliesse(i);
    if (m_Kontext)
        libusb_exit(m_Kontext);
}

int32_t TLibUsbTransport::Initialisiere()
{
    // One attempt per object. After a failure each later call returns the stored error without
    // trying or logging again.
    if (!m_InitVersucht) {
        m_InitVersucht = true;
        if (libusb_init(&m_Kontext) != 0) {
            // A null context keeps the destructor from calling libusb_exit.
            m_Kontext = nullptr;
            LogSystem(QStringLiteral("WinUSB.DLL failed."));
            m_InitErgebnis = USB_ERROR_BIBLIOTHEK;
        }
    }
    return m_InitErgebnis;
}

int32_t TLibUsbTransport::FindeBoxen(std::vector<QString>& pfade)
{
    // Cleared before anything can fail, so the caller gets an empty list with every error.
    pfade.clear();
    if (const int32_t rc = Initialisiere(); rc != USB_OK)
        return rc;
    libusb_device** liste = nullptr;
    const ssize_t anzahl = libusb_get_device_list(m_Kontext, &liste);
    if (anzahl < 0)
        return USB_LibUsbFehler(static_cast<int>(anzahl));
    std::vector<tBusPlatz> plaetze;
    for (ssize_t i = 0; i < anzahl; ++i) {
        if (IstBox(liste[i]))
            plaetze.push_back(BusPlatz(liste[i]));
    }
    // The 1 also drops the list's reference to each device. That is possible here because plaetze
    // holds plain numbers and no device pointers.
    libusb_free_device_list(liste, 1);
    std::sort(plaetze.begin(), plaetze.end());
    for (const tBusPlatz& platz : plaetze)
        pfade.push_back(PfadText(platz));
    return USB_OK;
}

int32_t TLibUsbTransport::Oeffne(int index, const QString& pfad)
{
    if (index < 0 || index >= USB_MAX_BOXEN)
        return USB_ERROR_HANDLE;
    // Whatever was open under this index is released first. If the new open fails, the index is
    // therefore closed and does not still point to the earlier box.
    Schliesse(index);
    if (const int32_t rc = Initialisiere(); rc != USB_OK)
        return rc;

    libusb_device** liste = nullptr;
    const ssize_t anzahl = libusb_get_device_list(m_Kontext, &liste);
    if (anzahl < 0) {
        LogSystem(QStringLiteral("WinUSB Invalid Handle Value"));
        return USB_LibUsbFehler(static_cast<int>(anzahl));
    }
    libusb_device_handle* handle = nullptr;
    // Stays in force when no box has this path, so "not found" takes the same way out as a failed
    // open.
    int rc = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < anzahl; ++i) {
        if (IstBox(liste[i]) && PfadText(BusPlatz(liste[i])) == pfad) {
            rc = libusb_open(liste[i], &handle);
            break;
        }
    }
    // An open handle holds its own reference to its device, so the list can be freed before the
    // handle is used.
    libusb_free_device_list(liste, 1);
    if (rc != 0) {
        LogSystem(QStringLiteral("WinUSB Invalid Handle Value"));
        return USB_LibUsbFehler(rc);
    }
    // A kernel driver bound to the interface would keep us out; give it back on release.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    rc = libusb_claim_interface(handle, 0);
    if (rc != 0) {
        LogSystem(QStringLiteral("WinUSB Init Failed."));
        // The handle is not in m_Handle yet, so Schliesse could not find it; it has to be closed
        // here.
        libusb_close(handle);
        return USB_LibUsbFehler(rc);
    }
    // Stored only after the claim, so each handle in the array has interface 0 claimed, which
    // Schliesse relies on when it releases it.
    m_Handle[static_cast<std::size_t>(index)] = handle;
    return USB_OK;
}

void TLibUsbTransport::Schliesse(int index)
{
    if (index < 0 || index >= USB_MAX_BOXEN)
        return;
    // A reference to the array element, so setting it to null marks the index as closed and a
    // second call does nothing.
    libusb_device_handle*& handle = m_Handle[static_cast<std::size_t>(index)];
    if (handle) {
        libusb_release_interface(handle, 0);
        libusb_close(handle);
        handle = nullptr;
    }
}

bool TLibUsbTransport::IstOffen(int index) const
{
    return index >= 0 && index < USB_MAX_BOXEN && m_Handle[static_cast<std::size_t>(index)];
}

int32_t TLibUsbTransport::Austausch(int index, const uint8_t* anfrage, int anfrageLaenge,
                                    uint8_t* antwort, int kapazitaet, int& gelesen, int schreibZeit,
                                    int leseZeit)
{
    gelesen = 0;
    if (!IstOffen(index))
        return USB_ERROR_HANDLE;
    libusb_device_handle* handle = m_Handle[static_cast<std::size_t>(index)];
    int geschrieben = 0;
    // libusb takes a non-const buffer for both directions; an OUT transfer does not write it.
    int rc =
        libusb_bulk_transfer(handle, USB_PIPE_AUS, const_cast<uint8_t*>(anfrage), anfrageLaenge,
                             &geschrieben, static_cast<unsigned>(std::max(1, schreibZeit)));
    if (rc != 0)
        return USB_LibUsbFehler(rc);
    // A short write is treated as an I/O error, and no answer is read for a request that did not
    // go out whole.
    if (geschrieben != anfrageLaenge)
        return USB_LibUsbFehler(LIBUSB_ERROR_IO);
    // libusb takes a time-out of 0 as no limit, so 0 and negative times become 1 ms, here and in
    // the write above.
    rc = libusb_bulk_transfer(handle, USB_PIPE_EIN, antwort, kapazitaet, &gelesen,
                              static_cast<unsigned>(std::max(1, leseZeit)));
    if (rc != 0) {
        // libusb can report bytes already received along with an error such as a time-out. The
        // count goes back to 0 so that a partial answer is not taken for a whole one.
        gelesen = 0;
        return USB_LibUsbFehler(rc);
    }
    return USB_OK;
}
