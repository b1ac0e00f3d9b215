// The character protocol of the Carrera Control Unit 30352, its lap counter 30342 and the
// Bluetooth sensor rail: nibble coding, checksum, the programming data word, the timer event
// and the status answer, and the firmware version rules. Pure functions on characters, no I/O;
// the transports (UCUComPort, UCUBtle) frame and move the characters.
//
// Every character on the link is printable: a 4-bit value v travels as 0x30 + v ("0".."9",
// ":".."?"); a byte travels as two such characters, low nibble first.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

// Command characters. On the serial link each goes after the quotation mark.
constexpr char CU_ANFUEHRUNG = '"';
constexpr char CU_BEFEHL_PROBE = '$';
constexpr char CU_BEFEHL_VERSION = '0';
constexpr char CU_BEFEHL_POLL = '?';
constexpr char CU_BEFEHL_DATENWORT = 'J';
constexpr char CU_BEFEHL_RENNSTART = '=';
constexpr char CU_BEFEHL_TASTE = 'T';
constexpr char CU_PROBE_ANTWORT = '#';
constexpr char CU_ENDE = '$';
constexpr char CU_STATUS_ART = ':';

// Payloads sent after the unit has answered the command character.
inline constexpr char CU_RENNSTART_DATEN[] = "101$";
inline constexpr char CU_STARTTASTE_DATEN[] = "22$";
inline constexpr char CU_ESCTASTE_DATEN[] = "11$";

// Serial answer lengths (after the command was written).
constexpr int CU_VERSION_LAENGE = 7;        // echo, four version characters, two more
constexpr int CU_POLL_KOPF_LAENGE = 2;      // echo and kind character
constexpr int CU_STATUS_LAENGE = 15;        // status characters after ":"
constexpr int CU_EREIGNIS_REST_LAENGE = 11; // timer-event characters after the kind character
constexpr int CU_EREIGNIS_LAENGE = 12;      // a whole timer event, kind character to "$"
constexpr int CU_RZ_DATEN_LAENGE = 10;      // lap-counter detection after the detector number

// Programming data word commands (address is the car number - 1 unless noted).
constexpr int CU_WORT_GESCHW = 0;
constexpr int CU_WORT_BREMS = 1;
constexpr int CU_WORT_TANK = 2;
constexpr int CU_WORT_BLINKEN = 4;
constexpr int CU_WORT_POSITION = 6;
constexpr int CU_WORT_TOWER_ADRESSE = 7;
constexpr int CU_WORT_TOWER_HOCH = 17; // bits 4..7 of the shown number
constexpr int CU_WORT_TOWER_TIEF = 18; // bits 0..3
constexpr int CU_BLINKEN_WERT = 8;
// Firmware versions above this one scale the fuel nibble and never get a fuel amount below 2.
constexpr int CU_VERSION_TANKSKALA = 5335;

constexpr char CU_NibbleZeichen(int wert)
{
    return static_cast<char>(0x30 + (wert & 0x0F));
}
constexpr int CU_NibbleWert(char c)
{
    return static_cast<unsigned char>(c) - 0x30;
}
constexpr bool CU_IstNibble(char c)
{
    return static_cast<unsigned char>(c) >= 0x30 && static_cast<unsigned char>(c) <= 0x3F;
}

// 0x30 OR (sum of the low four bits of every character, modulo 16).
char CU_Pruefsumme(QByteArrayView zeichen);

// The six characters of a programming data word: W = adresse * 32 + befehl as two nibbles
// (low first), the value, 0x31 + n, the checksum over these four, "$". Out-of-range fields
// are masked to their width (address 3 bits, command 5 bits, value 4 bits, n 0..14).
QByteArray CU_Datenwort(int adresse, int befehl, int wert, int n);
// The repeat count of speed and brake words from the device's "CCU_SendNewValue": 1..9.
int CU_Wiederholung(int sendNewValue);
// The number the position tower shows: 0..250; -1 and every number above 250 blank it (251).
int CU_TowerZahl(int zahl);

// The command text of a transport: serial "\"" + command; Bluetooth LE without the quotation
// mark (a leading one is removed), command and payload in one write.
QByteArray CU_SeriellerBefehl(char befehl);
QByteArray CU_BleBefehl(QByteArrayView text);

// The firmware version as a number, 0 when the text is not one.
int CU_VersionsNummer(const QString& text);
// A fuel nibble read from the unit, scaled for versions above 5335 (v * 15 / 14, at most 15).
int CU_TankNibble(int nibble, int version);
// A fuel amount about to be sent: raised to 2 from 0 or 1 for versions above 5335.
int CU_TankMengeZumSenden(int menge, int version);

// Outcome of decoding a frame.
enum class tCuDekodiert {
    Ok,
    ZuKurz,     // fewer characters than the layout needs
    Pruefsumme, // checksum mismatch
    Ungueltig,  // a field outside its range or a character that is no nibble
};

// A timer event: car 1..8, the unit's 32-bit millisecond timer, sensor group 1..3.
struct tCuZeitEreignis
{
    int Fahrzeug = 0;
    uint32_t Timer = 0;
    int Gruppe = 0;
    bool operator==(const tCuZeitEreignis&) const = default;
};

// The twelve characters car, timer (8), group, checksum, "$". A good checksum still needs a
// car of 1..8, a group of 1..3, nibble characters throughout and, with twelve characters, the
// closing "$". `fehler` gets the German text of a refused frame.
tCuDekodiert CU_DekodiereZeitEreignis(QByteArrayView zeichen, tCuZeitEreignis& ereignis,
                                      QString& fehler);

// The decoded status answer.
struct tCuStatus
{
    std::array<int, 8> TankRoh{}; // fuel nibbles of cars 1..8 as sent
    std::array<int, 8> Tank{};    // the fuel that counts: scaled by version, 15 when invalid
    bool TankGueltig = false;     // false with a fuel mode of 4 or less (no pit lane, fuel off)
    int Startampel = 0;
    int TankModus = 0;
    int PitBits1 = 0; // bit 0 = car 1 .. bit 3 = car 4 in the pit lane
    int PitBits2 = 0; // bit 0 = car 5, bit 1 = car 6
    bool ImBoxengasse(int fahrzeug) const;
};

// The characters after ":" (at least the twelve evaluated ones; further ones are ignored).
// Status answers carry no checksum, so an evaluated character that is no nibble refuses the
// whole answer instead of being read as a level.
tCuDekodiert CU_DekodiereStatus(QByteArrayView zeichen, int version, tCuStatus& status,
                                QString& fehler);

// The ten characters after a lap counter's detector number: the 32-bit timer (8), the
// checksum over the detector's nibble value and the timer characters, a closing character.
tCuDekodiert CU_DekodiereRzDaten(int detektor, QByteArrayView zeichen, uint32_t& timer);

// The 32-bit timer of eight nibble characters, bytes most significant first, each byte low
// nibble first.
uint32_t CU_LeseTimer(QByteArrayView acht);
void CU_SchreibeTimer(uint32_t timer, QByteArray& ziel);

// The rail-output payload: "1" and the nibble of outputs 1..4 (bit 0 = output 1).
QByteArray CU_RailAusgaenge(int bits);
// Received bytes for a log line: two hexadecimal digits each, blank-separated ("3F 00 41"),
// so that a garbled answer never puts control characters into a log.
QString CU_HexText(QByteArrayView bytes);
