// A fake Bluetooth LE kit in place of QtBluetooth: a radio, discovery of one unit, its GATT
// services and characteristics, and a Control Unit (TCuEinheit) that answers every written
// command with one notification, as the unit's AppConnect interface does. Reports arrive
// asynchronously on the link thread, like the real kit's.
//
// The test keeps a TFakeBle (settings, the unit, what was written) and hands the link
// Fabrik(), which makes kits that serve it.
//
// Threading: TFakeBle is locked; the kit runs on the link thread.
#pragma once

#include "CuEinheit.h"
#include "devices/cu/UBleKit.h"

#include <QString>
#include <memory>
#include <mutex>

struct tFakeBleEinstellungen
{
    bool RadioDa = true;
    uint32_t EntdeckungStartFehler = 0; // discovery cannot start with this code
    bool EntdeckungEndetNicht = false;  // discovery never completes
    std::vector<tBleGeraet> Geraete = { // what the discovery finds
        {QStringLiteral("112233445566"), QStringLiteral("Kopfhoerer"), QStringLiteral("BLE")},
        {QStringLiteral("00A0B0C0D0E0"), QStringLiteral("Control_Unit"), QStringLiteral("BLE")}};
    uint32_t VerbindenStartFehler = 0; // connect refused with this code
    bool KeinVerbundenEreignis = false;
    uint32_t VerbindenFehler = 0;        // "Connected" reports this code
    int Dienste = 3;                     // count of services
    bool DritterDienstLang = true;       // the third one has a long UUID
    int Merkmale = 2;                    // characteristics of the selected service
    bool ErstesBenachrichtigend = false; // else the second is the notifiable one
    uint32_t AbonnierenFehler = 0;
    uint32_t SchreibFehler = 0; // the write reports this code
    int VerzoegerungMs = 0;     // every report comes this much later
};

class TFakeBle : public std::enable_shared_from_this<TFakeBle>
{
public:
    explicit TFakeBle(TCuEinheit& einheit) : m_Einheit(einheit) {}

    tFakeBleEinstellungen Einstellungen() const;
    void Setze(const tFakeBleEinstellungen& e);
    TCuEinheit& Einheit() { return m_Einheit; }
    // The commands written so far, and how many connects were asked for.
    std::vector<QByteArray> Geschrieben() const;
    int Verbindungen() const;
    int Trennungen() const;

    tBleKitFabrik Fabrik();

    // For the kit.
    void NotiereSchreiben(const QByteArray& wert);
    void NotiereVerbinden();
    void NotiereTrennen();

private:
    TCuEinheit& m_Einheit;
    mutable std::mutex m_Sperre;
    tFakeBleEinstellungen m_Einstellungen;
    std::vector<QByteArray> m_Geschrieben;
    int m_Verbindungen = 0;
    int m_Trennungen = 0;
};
