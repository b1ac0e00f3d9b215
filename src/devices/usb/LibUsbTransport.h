// The boxes through libusb-1.0: vendor 04d8, product 0f01, interface 0, bulk pipes 0x01 (out)
// and 0x81 (in).
//
// A box's path is its place on the bus, "<bus>-<port>.<port>...", e.g. "1-2.4"; the search
// lists the boxes sorted by bus number and port path, so the same wiring gives the same order
// on every start. The library is initialised when the transport is first used.
//
// Threading: see UsbTransport.h; one thread at a time.
#pragma once

#include "devices/usb/UsbTransport.h"

#include <array>

struct libusb_context;
struct libusb_device_handle;

class TLibUsbTransport final : public TUsbTransport
{
public:
    TLibUsbTransport() = default;
    ~TLibUsbTransport() override;
    TLibUsbTransport(const TLibUsbTransport&) = delete;
    TLibUsbTransport& operator=(const TLibUsbTransport&) = delete;

    int32_t FindeBoxen(std::vector<QString>& pfade) override;
    int32_t Oeffne(int index, const QString& pfad) override;
    void Schliesse(int index) override;
    bool IstOffen(int index) const override;
    int32_t Austausch(int index, const uint8_t* anfrage, int anfrageLaenge, uint8_t* antwort,
                      int kapazitaet, int& gelesen, int schreibZeit, int leseZeit) override;

private:
    int32_t Initialisiere();

    bool m_InitVersucht = false;
    int32_t m_InitErgebnis = 0;
    libusb_context* m_Kontext = nullptr;
    std::array<libusb_device_handle*, USB_MAX_BOXEN> m_Handle{};
};
