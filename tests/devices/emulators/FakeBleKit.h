// A fake Bluetooth LE kit in place of QtBluetooth: a radio, discovery of one unit, its GATT
// services and characteristics, and a Control Unit (TCuEinheit) that answers every written
// command with one notification, as the unit's AppConnect interface does. Reports arrive
// asynchronously on the link thread, like the real kit's.
//
// The test keeps a TFakeBle (settings, the unit, what was written) and hands the link
// Fabrik(), which makes kits that serve it. The link may misbehave: its notifications pass
// through a fault of the test's (SetzeLeitung), and the unit may end the link and stay out of
// reach until it is back (Weg, Zurueck).
//
// Threading: TFakeBle is locked; the kit runs on the link thread.
#pragma once

#include "CuEinheit.h"
#include "devices/cu/UBleKit.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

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
    uint32_t SchreibFehler = 0;    // the write reports this code
    int VerzoegerungMs = 0;        // every report comes this much later
    bool AusserReichweite = false; // a connect is taken but "Connected" never comes
    // The next notification that carries a pass comes this much later; the link keeps the
    // order, so the ones after it come behind it.
    int StauMs = 0;
    // Every answer comes this much after its write was reported (the unit took the command
    // at once); answers keep their order.
    int AntwortMs = 0;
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

    // The unit ends the link (switched off or out of reach): the kit reports "Disconnected"
    // and no connect reaches the unit until Zurueck().
    void Weg();
    void Zurueck();
    // A fault of the link: each notification passes through it and becomes the notifications
    // it returns (none: lost; two: duplicated; cut or garbled bytes). Empty: the link is clean.
    using tLeitung = std::function<std::vector<QByteArray>(const QByteArray&)>;
    void SetzeLeitung(tLeitung stoerung);

    // For the kit.
    void NotiereSchreiben(const QByteArray& wert);
    void NotiereVerbinden();
    void NotiereTrennen();
    std::vector<QByteArray> Leitung(const QByteArray& wert) const;
    // How much later notification `wert` comes (StauMs, used up by the first pass).
    int NimmStau(const QByteArray& wert);
    // The newest kit: its context on the link thread and what ends its link there (Weg);
    // VergissKit when it goes.
    void MeldeKit(QObject* kontext, std::function<void()> getrennt);
    void VergissKit(QObject* kontext);

private:
    TCuEinheit& m_Einheit;
    mutable std::mutex m_Sperre;
    tFakeBleEinstellungen m_Einstellungen;
    std::vector<QByteArray> m_Geschrieben;
    int m_Verbindungen = 0;
    int m_Trennungen = 0;
    tLeitung m_Leitung;
    QObject* m_KitKontext = nullptr;
    std::function<void()> m_KitGetrennt;
};
