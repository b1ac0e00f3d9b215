// How the box layer reaches the boxes: a transport moves one request and its answer through
// the two bulk pipes of an opened box. The program uses the libusb transport
// (LibUsbTransport.h); the tests put a box emulator in its place.
//
// A transport keeps a table of USB_MAX_BOXEN slots, each holding one opened box or none;
// the rest of the program names a box by its slot index (a device's USBInstanz).
//
// Threading: a transport is not locked. Only one thread talks to the boxes at a time: during a
// race the box read-cycle thread, otherwise the window thread (device manager, diagnosis).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

constexpr int USB_MAX_BOXEN = 26;   // slots 0 to 25
constexpr int USB_MAX_ANTWORT = 64; // an answer is read into 64 bytes
constexpr int USB_MAX_ANFRAGE = 65; // a request is at most 65 bytes
constexpr uint16_t USB_VENDOR_ID = 0x04d8;
constexpr uint16_t USB_PRODUCT_ID = 0x0f01;
constexpr uint8_t USB_PIPE_AUS = 0x01;  // requests (bulk OUT)
constexpr uint8_t USB_PIPE_EIN = 0x81;  // answers (bulk IN)
constexpr int USB_ZEIT_STANDARD = 5000; // ms, write and read time-out of most commands
constexpr int USB_ZEIT_KURZ = 1000;     // ms, for "9" (sync) and "F" (bootloader)

class TUsbTransport
{
public:
    virtual ~TUsbTransport() = default;

    // The paths of every connected box, in a stable order (for USB: bus, then port path).
    // Returns 0, or a result code when the search itself failed (USB_ERROR_BIBLIOTHEK).
    virtual int32_t FindeBoxen(std::vector<QString>& pfade) = 0;
    // Opens the box at `pfad` into slot `index` (0..USB_MAX_BOXEN-1), closing what the slot
    // held. 0 or a result code.
    virtual int32_t Oeffne(int index, const QString& pfad) = 0;
    virtual void Schliesse(int index) = 0;
    virtual bool IstOffen(int index) const = 0;
    // Writes `anfrageLaenge` bytes to the OUT pipe within `schreibZeit` ms, then reads up to
    // `kapazitaet` bytes from the IN pipe within `leseZeit` ms; `gelesen` is the answer's
    // length. 0 or a result code (a libusb error, USB_ERROR_HANDLE for an empty slot).
    virtual int32_t Austausch(int index, const uint8_t* anfrage, int anfrageLaenge,
                              uint8_t* antwort, int kapazitaet, int& gelesen, int schreibZeit,
                              int leseZeit) = 0;
};
