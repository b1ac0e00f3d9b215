// The Bluetooth LE kit behind the Control Unit's Bluetooth LE link: the asynchronous GATT
// client operations the link needs (discovery, connect, services, characteristics,
// subscription, write) and the reports they give. The program's kit is QtBluetooth
// (UQtBleKit); tests put a fake unit in its place.
//
// Threading: a kit is created, called and destroyed on the link thread only (UBleLink), and
// reports to its sink on that thread, never from inside the call that started the operation.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct tBleGeraet
{
    QString Adresse; // 12 hexadecimal digits, upper case
    QString Name;
    QString Typ; // "Classic", "BLE", "Mixed" or "Unknown"
};

struct tBleDienst
{
    QString UUID; // 4 hexadecimal digits for a short UUID, else the GUID text "{...}"
    bool IstKurz = false;
    int Handle = 0;
};

struct tBleMerkmal
{
    QString UUID;
    bool IstKurz = false;
    bool OhneAntwort = false;      // writable without response
    bool Benachrichtigend = false; // notifiable
};

// Where a kit reports. Codes are the kit's error codes, 0 for success.
class TBleKitSenke
{
public:
    virtual ~TBleKitSenke() = default;
    virtual void GeraetGefunden(const tBleGeraet& geraet) = 0;
    virtual void EntdeckungFertig(uint32_t code, const std::vector<tBleGeraet>& geraete) = 0;
    virtual void Verbunden(uint32_t code) = 0;
    virtual void Getrennt(uint32_t grund) = 0;
    virtual void DiensteGelesen(uint32_t code, const std::vector<tBleDienst>& dienste) = 0;
    virtual void MerkmaleGelesen(uint32_t code, const std::vector<tBleMerkmal>& merkmale) = 0;
    virtual void Abonniert(uint32_t code) = 0;
    virtual void Geschrieben(uint32_t code) = 0;
    // A notification of characteristic `merkmal` (its index in the service's list).
    virtual void WertGeaendert(int merkmal, const QByteArray& wert) = 0;
};

class TBleKit
{
public:
    virtual ~TBleKit() = default;
    void SetzeSenke(TBleKitSenke* senke) { Senke = senke; }

    // True when a Bluetooth radio is available.
    virtual bool RadioVorhanden() = 0;
    // Each starts an operation and returns 0, or the kit's error code when it cannot start
    // (then no report follows).
    virtual uint32_t StarteEntdeckung(int dauerMs) = 0;
    virtual uint32_t Verbinde(const QString& adresse) = 0;
    virtual uint32_t LeseDienste() = 0;
    virtual uint32_t LeseMerkmale(int dienst) = 0;
    // Subscribes characteristic `merkmal` of service `dienst` for notifications.
    virtual uint32_t Abonniere(int dienst, int merkmal) = 0;
    virtual uint32_t Schreibe(int dienst, int merkmal, const QByteArray& wert) = 0;
    virtual void Trenne() = 0;

protected:
    TBleKitSenke* Senke = nullptr;
};

// Makes a kit; called on the link thread.
using tBleKitFabrik = std::function<std::unique_ptr<TBleKit>()>;
