// The Bluetooth LE framework of the Control Unit link: the tables of found devices, services
// and characteristics with their selected rows, the event lines, and the operations the
// Control Unit's open sequence runs one after another, each leaving its failure text in the
// Control Unit's last message. It works through a TBleLink, whose thread owns the kit.
//
// Pairing: the framework owns the program's BlueZ agent (UBlueZAgent.h), which answers the
// pairing requests of the device being connected (or, before a connect, of the unit whose
// address is stored as "BTLEAddress") while someone uses it; its event lines join the
// framework's.
//
// Threading: the operations come from one thread at a time (the Control Unit thread or the
// diagnosis page). Event lines arrive on the link thread; the event table, the connected flag
// and the GATT tables (which "Disconnected" empties) are guarded for that: the table
// accessors return copies.
#pragma once

#include "devices/cu/UBleLink.h"
#include "devices/cu/UBlueZAgent.h"

#include <atomic>
#include <memory>
#include <mutex>

class TCuAbbruch;
class TCuMeldung;

class TBTFramework
{
public:
    // kopplungsBus: the agent's bus (empty: the system bus).
    TBTFramework(const tBleKitFabrik& fabrik, TCuMeldung& meldung,
                 const TCuAbbruch* abbruch = nullptr, tDBusBus kopplungsBus = {});
    ~TBTFramework();

    // "TBTFramework.GetRadio: ErrorCode: No one Bluetooth Radio found" when there is none.
    bool GetRadio();
    // Bluetooth LE discovery of DiscoverMs, waiting up to warteMs for its completion. The
    // device table is filled; no device is selected.
    tBleAntwort Discover(int warteMs);
    // Connects to the selected device; true reported when "Connected" came within warteMs.
    tBleAntwort Connect(int warteMs);
    bool ReadServices(int warteMs);
    bool ReadCharacteristics(int warteMs);
    bool Subscribe(int warteMs);
    bool SendString(const QByteArray& text, int warteMs);
    void Disconnect();
    // Arms the wait for the next notification; earlier ones are forgotten, or handed to
    // `unverlangt`.
    void WaitForNotification(std::vector<QByteArray>* unverlangt = nullptr)
    {
        m_Link->ErwarteBenachrichtigung(unverlangt);
    }
    bool Wait(int warteMs, QByteArray& ergebnis)
    {
        return m_Link->WarteAufBenachrichtigung(warteMs, ergebnis);
    }

    const std::vector<tBleGeraet>& Devices() const { return m_Geraete; }
    // The GATT tables of the connected device; empty after "Disconnected".
    std::vector<tBleDienst> Services() const;
    std::vector<tBleMerkmal> Characteristics() const;
    // Selected rows, -1 for none. Selecting out of range selects none.
    int SelectedDevice() const { return m_Geraet; }
    int SelectedService() const;
    int SelectedCharacteristic() const;
    void SelectDevice(int i) { m_Geraet = Gueltig(i, m_Geraete.size()); }
    void SelectService(int i);
    void SelectCharacteristic(int i);
    // The row of the device with this address, -1 when not listed.
    int FindDevice(const QString& adresse) const;

    // The pairing agent; register it with Benutze while the link or a page needs it.
    TBlueZAgent& Kopplung() { return *m_Agent; }
    // True for the address being connected to; before the first connect, for the stored
    // "BTLEAddress".
    bool IstPartner(const QString& adresse) const;

    // Set while the awaited device is connected without error.
    bool Verbunden() const { return m_Verbunden.load(); }
    // The Control Unit was discovered in this program run.
    bool DeviceBekannt = false;

    // The latest event lines, oldest first (at most MaxEreignisse).
    std::vector<tBleEreignis> Ereignisse() const;
    static constexpr std::size_t MaxEreignisse = 1000;
    // Discovery time of the kit.
    static constexpr int DiscoverMs = 10000;

private:
    static int Gueltig(int i, std::size_t n)
    {
        return i >= 0 && static_cast<std::size_t>(i) < n ? i : -1;
    }
    void NeuesEreignis(const tBleEreignis& e);
    // Empties the services and characteristics with their selected rows.
    void LeereGatt();

    TCuMeldung& m_Meldung;
    std::vector<tBleGeraet> m_Geraete;
    int m_Geraet = -1;
    mutable std::mutex m_GattSperre; // guards the four below
    std::vector<tBleDienst> m_Dienste;
    std::vector<tBleMerkmal> m_Merkmale;
    int m_Dienst = -1;
    int m_Merkmal = -1;
    QString m_Erwartet; // link thread reads it through m_EreignisSperre
    std::atomic<bool> m_Verbunden{false};
    mutable std::mutex m_EreignisSperre;
    std::vector<tBleEreignis> m_Ereignisse;
    // Last: their threads report into the members above.
    std::unique_ptr<TBleLink> m_Link;
    std::unique_ptr<TBlueZAgent> m_Agent;
};
