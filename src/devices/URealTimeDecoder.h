// Car detection: the decoders that turn a device's input image, raw timer and event code into
// the slot detected at each input (tEingang::ErkannterSlot) and the slot's Sensorzeit.
//
// All functions run inside RealTimeCriticalSection (kernel cycle, key simulation). The input
// image, raw timer (EreignisTimer), event time (EreignisZeit) and event code of a device are
// those of the last event stored for that device.
#pragma once

#include <QtGlobal>

class TDevice;
class TDevList;

// The first slot 1..CountOfSlots whose driver's FahrerID equals the code; 0 when none (also
// for a code below 1).
int SuchSlotZuID(int code);
// The input's bit of the device's input image (inputs 1..8 byte 0, 9..16 byte 1), inverted
// when the input has Invertieren. 0 for an input outside 1..16. A sensor input is active
// (a car on the barrier, a light pulse) at level 1.
int EingangsPegel(const TDevice& device, int eingang);
// Key simulation: the slot of `code` (on an analogue track the input's own Slot) is detected
// at the input at TimerData.Jetzt.
void SetzeErkennung(TDevice& device, int eingang, int code);

// Decoders of one input. `geraetNummer` is the device's position in the list counted from 1.
void DekodiereAnalog(TDevice& device, int eingang);
void DekodiereDigital(TDevice& device, int geraetNummer, int eingang);
void DekodierePROX(TDevice& device, int geraetNummer, int eingang);
void DekodiereCUEreignis(TDevice& device, int geraetNummer, int eingang);

// Runs the decoder of the active track kind over every sensor input of the list.
void DekodiereEingaenge(TDevList* liste);
// Detections and decoder states of every input back to idle (session start).
void ResetDekoder(TDevList* liste);

// PRO-X car code from the widths of up to three pulses (w2 = 0: two pulses, w1 = 0: one
// pulse gives 0); `verhaeltnis` receives the width ratio x 10 used.
int ProxCode(qint32 w0, qint32 w1, qint32 w2, qint32& verhaeltnis);

// Raw timer ticks after which an unfinished burst is abandoned (about 2.13 s at 46,875 Hz).
constexpr quint32 BurstZeitLimit = 100000;
