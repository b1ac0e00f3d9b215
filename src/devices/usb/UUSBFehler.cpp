/*
 * Turns result codes into text by trying sources in a fixed order: the name table shared by dialog
 * and log, then the special cases of the called function, then the libusb message or the hex form.
 * That last step takes any code, so an unknown one still yields a text.
 */
#include "devices/usb/UUSBFehler.h"

#include <libusb.h>
#include <mutex>

namespace {

const char* BoxFehlerName(int32_t code)
{
    switch (code) {
    case USB_ERROR_HANDLE:
        return "USB_ERROR_HANDLE";
    case USB_ERROR_RECEIVELENGTH:
        return "USB_ERROR_RECEIVELENGTH";
    case USB_ERROR_ID:
        return "USB_ERROR_ID";
    case USB_ERROR_SYNC:
        return "USB_ERROR_SYNC";
    case USB_ERROR_KONFIG:
        return "USB_ERROR_KONFIG";
    case USB_ERROR_READEEPROM:
        return "USB_ERROR_READEEPROM";
    case USB_ERROR_ANSWER:
        return "USB_ERROR_ANSWER";
    default:
        return nullptr;
    }
}

} // namespace

QString USB_SystemFehlerText(int32_t code)
{
    if (USB_IstLibUsbFehler(code)) {
        // libusb keeps one process-wide message language; German once is enough.
        static std::once_flag sprache;
        // Threads that arrive here together wait until the language is set, so none fetches its
        // message before that.
        std::call_once(sprache, [] { libusb_setlocale("de"); });
        // Undoes USB_LibUsbFehler: 0x20000007 less the base is 7, negated -7, which is
        // LIBUSB_ERROR_TIMEOUT.
        return QString::fromUtf8(libusb_strerror(-(code - USB_LIBUSB_BASIS)));
    }
    return QStringLiteral("Fehlercode 0x%1")
        .arg(static_cast<uint32_t>(code), 8, 16, QLatin1Char('0'));
}

QString USB_FehlerText(int32_t code)
{
    if (const char* name = BoxFehlerName(code))
        return QString::fromLatin1(name);
    if (code == USB_CHECKSUM_ERROR)
        return QStringLiteral("USB_CheckSumError");
    if (code == USB_EXCEPTION)
        return QStringLiteral("USB_Exception");
    return USB_SystemFehlerText(code);
}

QString USB_FehlerLogText(int32_t code)
{
    if (const char* name = BoxFehlerName(code))
        return QString::fromLatin1(name);
    if (code == USB_ERROR_BIBLIOTHEK)
        return QStringLiteral("evtl. WinUSB.DLL nicht gefunden");
    return USB_SystemFehlerText(code);
}
