// One device of a track's device list: a USB box, a refuelling power supply, the Control
// Unit, the lap counter or the sensor rail.
//
// Threads and locks (the device list does not change its composition during a race):
// - Configuration (inputs, rules, refuelling and Control Unit settings, names) is written by
//   the window thread only while no race runs; everyone may read it during a race.
// - The kernel writes AusgaengeKernel, Ausgaenge, Pegel, PegelVorher, the inputs' kernel state
//   and the rules' run-time state inside RealTimeCriticalSection.
// - Script handler threads write AusgaengeAddOn and BlinkAusgaenge inside the same lock.
// - The reader thread of the device writes Eingaenge, Analogwerte, EreignisCode and the event
//   fields inside the lock, right before the kernel cycle, and takes Ausgaenge for its next
//   request with RTLeseAusgaenge. Each byte of Eingaenge and Ausgaenge is an atomic, so a
//   single bit read outside the lock is never torn; the two bytes of an image are only
//   consistent under the lock (RTLeseAusgaenge). Relaxed order is enough, the lock orders
//   the rest.
// - KanalWert and KanalNeu are handed from the refuelling thread to the box read-cycle thread
//   under the refuelling lock of that thread.
#pragma once

#include "devices/UDevTypen.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

class TDevice
{
public:
    // An empty device of the type: no terminals, no names, USBInstanz -1, UeberUSB true.
    // SetzeTypVorgaben gives it the type's terminals, names and defaults.
    explicit TDevice(uint8_t deviceType);
    ~TDevice();
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    // Terminal counts, names, byte counts, box flag, channels and defaults of the type table.
    // Leaves the device untouched for a type outside 1 to 13.
    void SetzeTypVorgaben();

    // Device document of the list XML. LeseXML gives false and leaves the device as it was
    // when the text is no well-formed XML; SchreibeXML gives false with the German reason when
    // the document cannot be written. LeseXML applies the
    // Control Unit defaults (SetzeCUVorgaben) to every device; the list reader then runs
    // SetzeCUTankOptionen for a Control Unit.
    bool LeseXML(const QString& text);
    bool SchreibeXML(QString& text, QString& fehler) const;

    // Clears the roles of inputs 1..AnzahlEingaenge (not Invertieren, not NurEinFzDarfTanken)
    // and every rule of outputs 1..AnzahlAusgaenge.
    void LeereKonfiguration();

    // Output images. bit 0..15 = output 1..16; other bits are ignored. Caller holds
    // RealTimeCriticalSection.
    void SetAusgangKernel(int bit, bool an);
    void SetAusgangAddOn(int bit, bool an); // taken into Ausgaenge by the next SetAusgangKernel
    bool GetAusgang(int bit) const;
    bool GetEingang(int bit) const;
    uint8_t GetAnalogwert(int eingang) const; // input 1..16; 0 outside

    // Blinking outputs of scripts and add-ons. Caller holds RealTimeCriticalSection.
    void SetBlinkAusgang(int ausgang, int einZeit, int ausZeit);
    void LoescheBlinkAusgang(int ausgang);
    TBlinkAusgang* SucheBlinkAusgang(int ausgang);

    // Before each race: IstSensor of every input, Pegel 1, output images 0, and the table of
    // active rules (at most MaxSchaltTabelle; more show a message and the first ones stay).
    // Returns the number of active rules found. Call on the window thread, without the lock.
    int BaueSchaltTabelle();
    // Box event ring back to its start (before the box sync and the read-cycle thread).
    void ResetRing();
    // Pit entry and exit inputs of a Control Unit from its refuelling and pit-lane options.
    void SetzeCUTankOptionen();
    // The Control Unit defaults applied to every device read: one pit-lane way and one
    // refuelling way are always on.
    void SetzeCUVorgaben();
    // Loads the linearisation curve TNTKonfigName from the object store into Kennlinie. False
    // without a message when no curve is named; a missing, empty or unreadable document shows
    // an error and gives false. Uses the master database connection, so call it on the thread
    // that opened it (the window thread), not on the refuelling thread.
    bool LeseKennlinie();
    // Reads the curve's points from its object-store document; false (and the reason in
    // `fehler`) when the document is no well-formed XML or has no "kennlinie" element.
    bool LeseKennlinieXML(const QString& xml, QString* fehler = nullptr);

    // One exchange with the box USBInstanz outside the read cycle (box diagnosis, window
    // thread, no race running): reads the inputs into Eingaenge, sends Ausgaenge and, when
    // asked, reads the analogue values into Analogwerte. A failing read is returned at once;
    // otherwise the result of the write, or with analogue values the result of that request.
    int32_t TauscheIO(bool mitAnalog);

    // --- configuration ---
    uint8_t DeviceType = 0;
    bool Aktiv = true;
    QString Name;
    int32_t ListIndex = 0; // position in its list, renewed by the box read-cycle thread
    bool UeberUSB = true;  // reached through the box protocol
    std::vector<TBlinkAusgang> BlinkAusgaenge; // in insertion order; keyed by Ausgang
    TDevFeld<QString, 1, MaxEingaenge> EingangName;
    TDevFeld<QString, 1, MaxAusgaenge> AusgangName;
    int32_t AnzahlEingaenge = 0;
    int32_t AnzahlAusgaenge = 0;

    // --- images ---
    std::array<std::atomic<uint8_t>, 2> Eingaenge{};
    std::array<uint8_t, 2> EingaengeGeloggt{};
    std::array<std::atomic<uint8_t>, 2> Ausgaenge{}; // AusgaengeKernel | AusgaengeAddOn
    std::array<uint8_t, 2> AusgaengeKernel{};
    std::array<uint8_t, 2> AusgaengeAddOn{};
    uint8_t EreignisCode = 0;
    TDevFeld<uint8_t, 1, MaxEingaenge> Analogwerte;

    tSchaltTabelle SchaltTabelle;

    // --- refuelling channels ---
    TDevFeld<QString, 1, MaxKanaele> KanalName;
    int32_t AnzahlKanaele = 0;
    TDevFeld<uint8_t, 1, MaxKanaele> KanalWert;
    TDevFeld<bool, 1, MaxKanaele> KanalNeu;

    // --- rules and inputs --- Schaltregel[output 1..16][SlotID 0..8][function 0..35]
    TDevFeld<tSchaltRegelnAusgang, 1, MaxAusgaenge> Schaltregel;
    TDevFeld<tEingang, 1, MaxEingaenge> Eingang;
    TDevFeld<uint8_t, 1, MaxEingaenge> Pegel;
    TDevFeld<uint8_t, 1, MaxEingaenge> PegelVorher;
    // Sensor rail: the detectors' state bytes, 1 (free) from the rail thread's start, 0 once
    // the detector has seen a car; the rail's key levels. Written by the rail thread and
    // read by the key polling, both inside RealTimeCriticalSection.
    TDevFeld<uint8_t, 1, MaxEingaenge> RailFrei;

    // --- refuelling power supply ---
    TDevFeld<int32_t, 1, MaxKanaele> TNTMappingSlots; // lane fed by channel n, 0 = off
    QString TNTKonfigName;
    int32_t TNTYPSlotSpannung = 0;     // tenths of a volt
    int32_t TNTYPSlotAbschaltZeit = 0; // ms
    int32_t TNTYPRampenzeit = 0;       // tenths of a volt
    int32_t TNTSpgOhneAngabe = 0;      // tenths of a volt
    TDevFeld<tKennlinienPunkt, 0, AnzahlKennlinienPunkte - 1> Kennlinie;

    // --- Control Unit ---
    bool CCU_TankInhalt = false;
    bool CCU_LapwerkTankenPit = false;
    bool CCU_LapwerkTankenSensoren = false;
    bool CCU_BoxengassePit = false;
    bool CCU_BoxengasseSensoren = false;
    bool CCU_Startampel = false;
    bool CCU_Postower = false;
    bool CCU_PostowerRundenzahlRueck = false;
    bool CCU_PostowerVerbRennzeit = false;
    bool CCU_ProfileAktiviert = false;
    bool CCU_GeschwBremswertNichtSetzen = false;
    bool CCU_GeschwBremswertSofortSetzen = false;
    bool CCU_BlinkenBeiReserve = false;
    bool CCU_BlinkenBeiTank0 = false;
    int32_t CCU_SendNewValue = 0;
    int32_t CCU_SpeedLimitGeschw = 0;
    int32_t CCU_SpeedLimitBremse = 0;
    TDevFeld<tCUSensorGruppe, 1, 3> CCU_SensorGruppe; // only groups 2 and 3 are stored

    QString ComPort;
    bool ReconnectCOMPort = false;

    // --- box protocol event data ---
    int32_t EreignisZeit = 0;   // ms of the event being processed
    uint32_t EreignisTimer = 0; // raw box timer of that event
    int32_t AnzahlEingangsBytes = 0;
    int32_t AnzahlAusgangsBytes = 0;
    int32_t USBInstanz = -1; // opened box in the box access layer, -1 = none
    int32_t Boxnummer = 0;   // number stored in the box, 0 = none read
    TDevFeld<tRingEintrag, 1, AnzahlRingEintraege> EreignisRing;
    int32_t RingSchreibIndex = 1;
    int32_t RingLeseIndex = 1;
    int32_t LetzteTokenID = -1;
    uint64_t LetzteBoxZeit = 0;  // extended box time of the last idle record
    int64_t LetzteBoxTicks = -1; // extended box time of the last record, -1 = none yet

private:
    void SetzeAusgaenge();
};
