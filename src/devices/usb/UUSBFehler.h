// Result codes of the box layer and their texts.
//
// Every box operation returns an int32 result: 0 is success, 0x10000000 to 0x10000015 are the
// box layer's own codes, and a failing libusb call is reported as USB_LibUsbFehler(its error)
// in a range of its own (0x20000000 + the negated libusb error), so it never collides with
// the box codes. Nothing in the box layer throws.
#pragma once

#include <QString>
#include <cstdint>

constexpr int32_t USB_OK = 0;
constexpr int32_t USB_ERROR_ALLGEMEIN = 0x10000000;     // a command failed; box thread error state
constexpr int32_t USB_ERROR_HANDLE = 0x10000001;        // the box is not open
constexpr int32_t USB_ERROR_RECEIVELENGTH = 0x10000002; // answer length differs from the expected
constexpr int32_t USB_ERROR_ID = 0x10000003;            // an event token broke the sequence
constexpr int32_t USB_ERROR_SYNC = 0x10000004;          // a box did not confirm the time sync
constexpr int32_t USB_ERROR_KONFIG = 0x10000005;        // found boxes differ from the configured
constexpr int32_t USB_ERROR_READEEPROM = 0x10000006;    // reading the box memory failed
constexpr int32_t USB_ERROR_ANSWER = 0x10000007;        // answer does not begin with the echo
constexpr int32_t USB_ERROR_BIBLIOTHEK = 0x10000008;    // libusb missing or unusable
constexpr int32_t USB_CHECKSUM_ERROR = 0x10000014;      // an answer's check digit was wrong
constexpr int32_t USB_EXCEPTION = 0x10000015;           // an exception during an exchange

// libusb errors (negative LIBUSB_ERROR_* values) as result codes.
constexpr int32_t USB_LIBUSB_BASIS = 0x20000000;
constexpr int32_t USB_LibUsbFehler(int libusbFehler)
{
    return USB_LIBUSB_BASIS + (libusbFehler < 0 ? -libusbFehler : libusbFehler);
}
constexpr bool USB_IstLibUsbFehler(int32_t code)
{
    return code > USB_LIBUSB_BASIS && code < USB_LIBUSB_BASIS + 0x10000;
}

// The text the dialogs show for a result code: the names of 0x10000001 to 0x10000007,
// 0x10000014 and 0x10000015, the library's (German) text for a libusb error, and
// "Fehlercode 0x........" for any other code.
QString USB_FehlerText(int32_t code);

// The text the command log lines carry: the names of 0x10000001 to 0x10000008, else the same
// text as USB_FehlerText.
QString USB_FehlerLogText(int32_t code);

// The system text of a code outside the box layer's own names (libusb text or the code in hex).
QString USB_SystemFehlerText(int32_t code);
