// The Bluetooth LE kit over QtBluetooth (BlueZ on Linux): LE discovery on the first local
// radio, a central QLowEnergyController, its services, characteristics, notification
// subscription through the client configuration descriptor, and writes (without response
// where the characteristic allows it).
//
// Threading: lives on the link thread (UBleLink.h) and reports there.
#pragma once

#include "devices/cu/UBleKit.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyCharacteristic>
#include <QObject>

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

class TQtBleKit final : public QObject, public TBleKit
{
public:
    TQtBleKit();
    ~TQtBleKit() override;

    bool RadioVorhanden() override;
    uint32_t StarteEntdeckung(int dauerMs) override;
    uint32_t Verbinde(const QString& adresse) override;
    uint32_t LeseDienste() override;
    uint32_t LeseMerkmale(int dienst) override;
    uint32_t Abonniere(int dienst, int merkmal) override;
    uint32_t Schreibe(int dienst, int merkmal, const QByteArray& wert) override;
    void Trenne() override;

private:
    // What a service or controller error belongs to.
    enum class tPhase { Keine, Verbinden, Dienste, Merkmale, Abonnieren, Schreiben };
    struct tDienst
    {
        QLowEnergyService* Dienst = nullptr;
        std::vector<QLowEnergyCharacteristic> Merkmale;
    };

    void RaeumeGattAuf();
    void MeldeMerkmale(int dienst);
    void DienstFehler(uint32_t code);
    QLowEnergyService* Dienst(int dienst) const;
    const QLowEnergyCharacteristic* Merkmal(int dienst, int merkmal) const;

    QBluetoothDeviceDiscoveryAgent* m_Agent = nullptr;
    std::vector<QBluetoothDeviceInfo> m_Gefunden;
    QLowEnergyController* m_Controller = nullptr;
    std::vector<tDienst> m_Dienste;
    tPhase m_Phase = tPhase::Keine;
};
