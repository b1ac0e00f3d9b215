// Box operations on device records and device lists.
//
// Threading: as the box layer (UsbTransport.h); the window thread outside a race. The record
// fields written here (Eingaenge, Analogwerte, USBInstanz, Boxnummer) are written without
// RealTimeCriticalSection, so do not call these while a race runs.
#pragma once

#include "devices/UDevList.h"

#include <QStringList>
#include <cstdint>

// Closes every box, finds and opens the connected boxes and appends one device per box to
// `liste`, in slot order, of the type the box reports, with USBInstanz set to its slot. With
// `mitBoxnummer` each device's Boxnummer is read from the box memory (0 where the box cannot
// tell). Returns 0, or the failure of the first exchange that failed (USB_ERROR_KONFIG for a
// box reporting an unknown type).
int32_t USB_OpenAllBoxes(TDevList& liste, bool mitBoxnummer);
// Closes the box of every box device of the list and sets its USBInstanz to -1.
void USB_SchliesseGeraete(TDevList& liste);
// One line per connected box: number, type, firmware version, box number (diagnostic export).
// Closes every box before and after.
void USB_ListeGeraete(QStringList& zeilen);

// The commands with the device's images and byte counts.
int32_t USB_SetzeAusgaenge(TDevice& device);
int32_t USB_LeseEingaenge(TDevice& device);
int32_t USB_LeseAnalog(TDevice& device);
// Registers the sensor inputs 1..8 of the device: on a track of kind 1 the inputs with
// IstSensor, on any other track none.
int32_t USB_MeldeSensoren(TDevice& device);
// The coding of the active track: 0 on a Digital 143 track, else 1.
int32_t USB_SetzeCodierung(TDevice& device);
