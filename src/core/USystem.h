// Small system routines: the serial ports for the Control Unit port choice, single bits of a
// byte, the conversion of old refuelling values and the page rectangle of a printed picture.
// The version texts are in USystemVersion.h, the category lists in USystemKategorie.h, the
// window routines in ui/USystemFenster.h; SendFrameChange is in LwNachrichten.h.
//
// Threading: any thread (GetComPorts asks the system each time).
#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

struct tTankSimuVerbrauch;

// Appends the names of the serial ports of this computer ("ttyUSB0", "ttyACM0", ...), as
// QSerialPort accepts them; the list is otherwise left as it is.
void GetComPorts(QStringList& liste);

// Bit 0..7 of a byte; another bit number is never set and changes nothing.
bool BitGesetzt(quint8 wert, int bit);
void SetzeBit(quint8& wert, int bit);
void LoescheBit(quint8& wert, int bit);

// Fills the consumption values of a refuelling record from the four values of the old keys
// ("CUstbVerbrauchSchnell", "CUstbVerbrauchLangsam", "CUedRzSchnell", "CUedRzLangsam"): the old
// consumption on a scale of 500 becomes a value on a scale of 25 with one decimal; the middle
// point of the curve lies halfway between the two ends.
void KonvertiereAlteVerbrauchswerte(tTankSimuVerbrauch& r, int verbrauchSchnell,
                                    int verbrauchLangsam, int rzSchnell, int rzLangsam);

// Where a picture goes on a printed page: as large as the page allows keeping its
// proportions, then scaled by prozent / 100; at the page's top-left corner. Empty for an
// empty picture or page.
QRect DruckRechteck(const QSize& bild, const QSize& seite, int prozent);
