// Access to the boxes: the program-wide transport and the table of opened boxes.
//
// ErzeugeUsbZugriff installs the transport (the libusb one unless a test hands in its own);
// FreigebeUsbZugriff closes every box and frees it. Without an installed transport every
// operation fails with USB_ERROR_BIBLIOTHEK.
//
// Threading: not locked (see UsbTransport.h). During a race only the box read-cycle thread
// calls these; install and free the transport while no box thread runs.
#pragma once

#include "devices/usb/UUSBFehler.h"
#include "devices/usb/UsbTransport.h"

#include <memory>

void ErzeugeUsbZugriff(std::unique_ptr<TUsbTransport> transport = nullptr);
void FreigebeUsbZugriff();
TUsbTransport* UsbTransport();

// Closes nothing; finds and opens every box into slots 0.. in the transport's stable order;
// returns how many were opened (at most USB_MAX_BOXEN). A box that fails to open takes no
// slot.
int USB_Enumeriere();
int32_t USB_Oeffne(int index, const QString& pfad);
int32_t USB_OeffneErneut(int index); // opens the slot's stored path again
void USB_Schliesse(int index);
void USB_SchliesseAlle();
// The stored path of a slot (empty when none).
QString USB_Pfad(int index);

// One exchange. `laenge`: in the expected answer length (0 = any), out the bytes read.
// `antwort` must hold USB_MAX_ANTWORT bytes. Returns 0, USB_ERROR_HANDLE for a slot without a
// box, USB_ERROR_RECEIVELENGTH when an expected length was given and the answer's differs, or
// the transport's error.
int32_t USB_Transfer(int index, const uint8_t* anfrage, int anfrageLaenge, uint8_t* antwort,
                     int& laenge, int schreibZeit, int leseZeit);
