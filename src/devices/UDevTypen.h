// Device types of a track and the fixed-size records a device is made of.
//
// Everything here is plain data of fixed size: the kernel reads and writes these records on
// every sensor event, so nothing in them allocates after the device has been created.
//
// Numbering: terminals, channels, stations and ring entries keep the numbers the user sees
// (input 1 to 16, output 1 to 16, channel 1 to 8, ring entry 1 to 100). The arrays that hold
// them are TDevFeld<T, von, bis>, indexed from `von` to `bis` inclusive. Byte images
// (Eingaenge, Ausgaenge, ...) are plain two-byte arrays: byte 0 holds terminals 1 to 8 (bit 0 =
// terminal 1), byte 1 terminals 9 to 16.
#pragma once

#include <QString>
#include <array>
#include <cassert>
#include <cstdint>

// Array indexed from Von to Bis (both inclusive). Checked in debug builds only: the kernel
// indexes these in its hot path.
template <typename T, int Von, int Bis> struct TDevFeld
{
    static_assert(Bis >= Von);
    static constexpr int Erster = Von;
    static constexpr int Letzter = Bis;
    static constexpr int Anzahl = Bis - Von + 1;

    std::array<T, Anzahl> Werte{};

    T& operator[](int i)
    {
        assert(i >= Von && i <= Bis);
        return Werte[static_cast<std::size_t>(i - Von)];
    }
    const T& operator[](int i) const
    {
        assert(i >= Von && i <= Bis);
        return Werte[static_cast<std::size_t>(i - Von)];
    }
    static constexpr bool Gueltig(int i) { return i >= Von && i <= Bis; }
    void Fuellen(const T& wert) { Werte.fill(wert); }
    auto begin() { return Werte.begin(); }
    auto end() { return Werte.end(); }
    auto begin() const { return Werte.begin(); }
    auto end() const { return Werte.end(); }
};

// Device type numbers (`DeviceType`).
enum : uint8_t {
    dtSensorModul = 1,
    dtLeistungsModul = 2,
    dtTNT = 3,
    dtCRz30342 = 4,
    dtSensorModul16EAnalog = 5,
    dtAmpelModul = 6,
    dtCCU30352 = 7,
    dtAnalogModul3S = 8,
    dtRelaisModul12E4A = 9,
    dtSensorModul16A = 10,
    dtSensorModul12E4A = 11,
    dtFunkAnalog = 12,
    dtTNTPlus = 13,
};

constexpr int MinDeviceType = 1;
constexpr int MaxDeviceType = 13;
constexpr int MaxEingaenge = 16;
constexpr int MaxAusgaenge = 16;
constexpr int MaxKanaele = 8;
constexpr int MaxSlotID = 8;               // SlotIDs 0 (not per car) to 8
constexpr int MaxAusgangsFunktion = 35;    // rule arrays hold functions 0 to 35
constexpr int MaxSchaltTabelle = 50;       // active rules the kernel walks per device
constexpr int AnzahlRingEintraege = 100;   // box event ring, entries 1 to 100
constexpr int AnzahlKennlinienPunkte = 11; // linearisation curve, points 0 to 10

// One row of the device type table.
struct tDeviceTypInfo
{
    uint8_t DeviceType = 0;
    const char* Name = "";
    int AnzahlEingaenge = 0;
    int AnzahlAusgaenge = 0;
    int AnzahlEingangsBytes = 0; // bytes the box protocol carries for the inputs (0 = none)
    int AnzahlAusgangsBytes = 0; // ... and for the outputs
    bool UeberUSB = false;       // driven through the box protocol
    int AnzahlKanaele = 0;       // refuelling channels
    std::array<const char*, MaxEingaenge> EingangName{}; // nullptr = unnamed
    std::array<const char*, MaxAusgaenge> AusgangName{};
};

// The row of a type, or nullptr for a number outside 1 to 13.
const tDeviceTypInfo* DeviceTypInfo(int deviceType);
bool IstGueltigerDeviceType(int deviceType);
// The type's name ("SensorModul", ...); empty for an unknown type.
QString DeviceTypName(int deviceType);
// The type whose name is exactly `name`; 0 when none.
int DeviceTypZuName(const QString& name);

// The device dialogs keep a type's picture on their list items: two pictures per type, the
// active one at index (type - 1) * 2 and the inactive one right after it.
int DeviceTypeZuImageIndex(int deviceType, bool aktiv);
// The type of a picture index; 0 for an index that belongs to no type.
int ImageIndexZuDeviceType(int imageIndex);

// Values of OptionTankenEinfahrt / OptionTankenAusfahrt.
enum : int32_t {
    otTankenUndStrafe = 0,
    otNurBoxengasseStrafe = 1,
    otNurTanken = 2,
    otNurID12 = 3,
    otNurID34 = 4,
    otNurID56 = 5,
    otNurID13 = 6,
    otNurID46 = 7,
    otCUTankPit = 128,      // Control Unit keeps the fuel, pit lane from the unit
    otCUTankSensoren = 130, // Control Unit keeps the fuel, pit lane from the sensor groups
};

// Kernel decoder of one input (car detection from the sensor pulses). Owned by the kernel;
// reset by the kernel when a session starts.
struct tEingangsDekoder
{
    uint8_t Status = 0;              // 0 idle, 1 pulse high, 2 pulse low
    int32_t BurstStart = 0;          // raw timer ticks at the first pulse
    int16_t Pulse = 0;               // rising edges after the first
    int32_t Periode = 0;             // pulse period in raw timer ticks
    std::array<int32_t, 3> Breite{}; // pulse widths (high times) of pulses 0 to 2
    int32_t Verhaeltnis = 0;         // width ratio x 10 of the PRO-X decoding
    int16_t Code = 0;                // decoded car code
    int32_t ZeitMs = 0;              // event time in ms noted with the last falling edge
    uint8_t TankWarten = 0;          // a car stands on a one-barrier refuelling sensor
    int32_t TankWartenStart = 0;     // ... since this event time
    int32_t TankStartZeit = 0;       // event time at which standing starts the refuelling
};

// One input of a device: its configuration (stored in the device list) and the kernel's
// per-input state (never stored).
struct tEingang
{
    int32_t Slot = 0;       // lane 1..8 (car code for key functions 9, 10, 14 on digital tracks)
    bool IstSensor = false; // computed by BaueSchaltTabelle: events need a time stamp
    int32_t StartZiel = 0;
    int32_t TankenEinfahrt = 0;
    int32_t TankenAusfahrt = 0;
    int32_t OptionTankenEinfahrt = 0;
    int32_t OptionTankenAusfahrt = 0;
    int32_t TopSpeedStart = 0; // station 1.., 0 = none
    int32_t TopSpeedStopp = 0;
    int32_t Zwischenzeit = 0;    // intermediate station 1.., 0 = none
    int32_t StreckeTopSpeed = 0; // mm, 0 to 100000
    int32_t Fruehstart = 0;
    int32_t Ereignis = 0;     // 0 none, 1 "Fahrzeug", 2 "Taster"
    uint8_t TasterInputs = 0; // key-input function 0 to 14
    int32_t TankenAufEinerLS = 0;
    bool Invertieren = false;
    bool NurEinFzDarfTanken = false;

    // Kernel state of the current cycle (not stored).
    uint8_t ErkannterSlot = 0;   // slot detected in this cycle, 0 = none
    uint8_t RundeGezaehlt = 0;   // the detection counted a lap
    uint8_t TasterBehandelt = 0; // the key input's level change of this poll was handed out
    tEingangsDekoder Dekoder;

    // True when the input has a role; only such inputs are stored in the device list. A
    // top-speed stop station counts as a role even without a stretch length, so that it
    // survives saving.
    bool HatFunktion() const
    {
        return StartZiel != 0 || TankenEinfahrt != 0 || TankenAusfahrt > 0 || TopSpeedStart > 0 ||
               TopSpeedStopp > 0 || Zwischenzeit > 0 || StreckeTopSpeed > 0 || Fruehstart > 0 ||
               Ereignis > 0 || TankenAufEinerLS > 0 || TasterInputs > 0;
    }
    // Clears the stored configuration except Invertieren and NurEinFzDarfTanken.
    void LeereFunktionen();
};

// One switching rule: output x SlotID x output function.
struct tSchaltRegel
{
    bool Aktiv = false;
    bool Invertierung = false;
    int32_t Para1 = 0;
    int32_t Ausg0 = 0;    // 10 ms ticks the output is 0 while blinking
    int32_t Ausg1 = 0;    // 10 ms ticks the output is 1 while blinking (both 0 = steady)
    int32_t AusgZeit = 0; // minimum on-time in tenths of a second, 0 = follows the event

    // Kernel run-time state (not stored).
    uint8_t Angefordert = 0;      // requested on by the last switch call
    uint8_t Geschaltet = 0;       // the rule drives its output
    uint8_t Wert = 0;             // current value of the rule
    uint8_t NeuStart = 0;         // timers start afresh with the next switch on
    int32_t BlinkPhaseEnde = 0;   // event time (ms) at which the on phase of a blink ends
    int32_t BlinkPeriodeEnde = 0; // event time at which the blink period ends
    int32_t MindestZeitEnde = 0;  // event time until which the minimum on-time holds

    // Clears configuration and run-time state.
    void Leeren() { *this = tSchaltRegel(); }
};

// Rules of one output: [SlotID 0..8][function 0..35].
using tSchaltRegelnAusgang = TDevFeld<TDevFeld<tSchaltRegel, 0, MaxAusgangsFunktion>, 0, MaxSlotID>;

// One entry of the table of active rules.
struct tSchaltEintrag
{
    uint16_t Ausgang = 0; // 1..16
    uint16_t SlotID = 0;  // 0..8
    uint8_t Funktion = 0; // 0..35
};

struct tSchaltTabelle
{
    std::array<tSchaltEintrag, MaxSchaltTabelle> Eintrag{};
    uint16_t Anzahl = 0;
};

// One record of the box event ring.
struct tRingEintrag
{
    uint8_t Digital = 0;                // digital value of the event record
    std::array<uint8_t, 2> Eingaenge{}; // input image
    uint64_t Timer = 0;                 // box timer, extended to 64 bits across its wrap
};

// One point of a refuelling power supply's linearisation curve.
struct tKennlinienPunkt
{
    int32_t x = 0; // output voltage in tenths of a volt
    int32_t y = 0; // channel value 0 to 255
};

// Settings of one Control Unit sensor group.
struct tCUSensorGruppe
{
    bool cbAktiviert = false;
    bool rbZwischenzeit = false;
    bool rbTopSpeed = false;
    bool rbBoxengasse = false;
    QString edTopSpeed; // stretch length in mm as typed
    bool cbMitTanken = false;
    bool cbToSpeedZwischenzeit = false;
    bool cbMitRundenzaehlung = false;

    bool operator==(const tCUSensorGruppe&) const = default;
};

// A blinking output set by scripts and add-ons.
struct TBlinkAusgang
{
    int32_t Ausgang = 0; // output as handed in (bit index of the add-on image)
    int32_t EinZeit = 0; // ms on
    int32_t AusZeit = 0; // ms off
    // Kernel run-time state, 0 when created.
    int32_t LetzteSchaltzeit = 0; // event time of the last switch
    int32_t Status = 0;           // 1 = currently on
};
