// The box protocol: one ASCII command byte and its parameters per request, an answer that
// begins with the echo of the command byte.
//
// Every command names the box by its slot index (a device's USBInstanz) and returns a result
// code (UUSBFehler.h). Commands that carry a log number write
//   "USB-Error Instance: <index> Befehl: <number> <text>"
// to the system log when their transfer fails; a wrong echo after a good transfer is returned
// but not logged. An answer is never used before its echo and length have been checked, except
// the event records of ">" and "3": their answers are taken as whole records after the first
// byte, whatever follows the last whole record (and, for "3", whatever that first byte is).
//
// Threading: not locked; see UsbTransport.h.
#pragma once

#include "devices/usb/UUSBFehler.h"
#include "devices/usb/UsbTransport.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// "B": the box's device type.
int32_t USB_GetIdentCode(int index, uint8_t& deviceType);
// 0x00: firmware version "<byte 3>.<byte 2>".
int32_t USB_GetUSBVersion(int index, QString& version);
// "1": the output image, `anzahl` bytes (the device's AnzahlAusgangsBytes).
int32_t USB_SetzeAusgaenge(int index, const uint8_t* ausgaenge, int anzahl);
// "2": the input image, `anzahl` bytes (AnzahlEingangsBytes) into `eingaenge`.
int32_t USB_LeseEingaenge(int index, uint8_t* eingaenge, int anzahl);
// 0x40: one analogue value per input into `analog[0..anzahl-1]`; values the answer does not
// carry become 0.
int32_t USB_LeseAnalog(int index, uint8_t* analog, int anzahl);
// "?" + mask: registers the sensor inputs (bit i = input i + 1).
int32_t USB_MeldeSensoren(int index, uint8_t maske);
// "?" 0xFF / 0x00: infrared diagnosis on or off.
int32_t USB_IRDiagnose(int index, bool an);
// "C" + value: car coding (1, or 0 on a Digital 143 track).
int32_t USB_SetzeCodierung(int index, uint8_t wert);
// ";": the box makes itself known.
int32_t USB_ZeigeDich(int index);
// "P": initialises a refuelling power supply. Any failure gives USB_ERROR_ALLGEMEIN.
int32_t USB_TNTInit(int index);
// "Q", channel - 1, value: one refuelling channel (1..8). Any failure gives USB_ERROR_ALLGEMEIN.
int32_t USB_TNTSetChannel(int index, int kanal, uint8_t wert);
// "S", value, 0: start signal. Any failure gives USB_ERROR_ALLGEMEIN.
int32_t USB_Start(int index, uint8_t wert);
// "=", 1 or 0: makes the box the sync master or not.
int32_t USB_SetzeSyncMaster(int index, bool master);
// "<": the box's sync-master state.
int32_t USB_LeseSyncStatus(int index, uint8_t& status);
int32_t USB_SyncReset(int index); // "7"
int32_t USB_SyncStart(int index); // "8"
int32_t USB_Sync(int index);      // "9", 1000 ms time-outs, answer not checked
// ":": the sync result, 0 = failed.
int32_t USB_SyncErgebnis(int index, uint8_t& ergebnis);
// ">" + the output image: one read-cycle request. On success `antwort` (USB_MAX_ANTWORT
// bytes) holds the echo and `anzahlRecords` whole event records after it, (length - 1) div 8;
// 0 records (an answer of fewer than 9 bytes) ends the box's turn. An answer that does not
// begin with ">" gives USB_ERROR_ANSWER.
// `abgeschnitten` (when given) tells whether the answer ended inside a record: the box sent a
// record that did not arrive whole. `zeitMs`: the write and read time-out.
int32_t USB_ReadZyklus(int index, const uint8_t* ausgaenge, int anzahl, uint8_t* antwort,
                       int& anzahlRecords, bool* abgeschnitten = nullptr,
                       int zeitMs = USB_ZEIT_STANDARD);
// "3": the box's event records as text lines (diagnosis).
int32_t USB_TokenListe(int index, QStringList& zeilen);
// "A": one sensor time per input 1..anzahlEingaenge as text lines (diagnosis).
int32_t USB_KanalZeiten(int index, int anzahlEingaenge, QStringList& zeilen);
// "E", address: one byte of the box memory; address 0 holds the box number.
int32_t USB_ReadEeprom(int index, uint8_t adresse, uint8_t& wert);
// "F": starts the box's boot loader (1000 ms time-outs). The result is the transfer's.
int32_t USB_Bootloader(int index);
// "4": "<byte 2> - <byte 1>". Any failure gives USB_ERROR_ALLGEMEIN.
int32_t USB_VersionPaar(int index, QString& text);

// The text line of one event record as the diagnosis lists it.
QString USB_TokenZeile(const uint8_t* record);
