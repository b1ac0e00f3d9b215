// The program's Bluetooth pairing agent on Linux: an org.bluez.Agent1 object on the D-Bus,
// registered with BlueZ's agent manager (org.bluez.AgentManager1 at /org/bluez) while someone
// uses it, so that pairing with the Control Unit needs no system dialog.
//
// Answers, each at once and each as an event line (address, event, param, value):
//   RequestAuthorization      accepted      "Just works pairing", "Accept", "True"
//   RequestConfirmation       accepted      "Numeric comparison", "Number", the 6 digits
//   AuthorizeService          accepted      "Service authorization", "UUID", the UUID
//   RequestPasskey            the passkey   "Passkey request", "Answer", "Sent"
//   RequestPinCode            the PIN       "Pin request", "Answer", "Sent"
//   DisplayPasskey/-PinCode   recorded      "Passkey notification", "Entered"/"Pin", ...
//   Release                   recorded      "Agent released" (BlueZ dropped the agent)
//   Cancel                    recorded      "Pairing canceled"
// The passkey and the PIN come from their settings (UBtKopplungsDaten.h) at each request; no
// digits of a passkey or PIN reach an event line or a log.
//
// A request is answered only when it comes from BlueZ itself (the owner of "org.bluez" when
// the agent registered) and names the device the link works with (`tPartner`); any other
// request, and a passkey or PIN request while its setting is invalid, gets
// org.bluez.Error.Rejected and the event "Pairing rejected", "Reason", the German reason.
//
// Without BlueZ (no system bus, no org.bluez) the registration fails: the system log says so
// in German once, until a registration works again, and the link goes on without the agent
// (pairing then stays with the system's Bluetooth settings).
//
// Threading: the agent has a thread of its own with an event loop; the D-Bus object lives
// there and every BlueZ call is answered there, also while the Control Unit thread or the
// window waits. Benutze, Freigeben, WarteAufAnmeldung and Angemeldet may be called from any
// thread; the event handler and the partner check are called on the agent thread.
#pragma once

#include "devices/cu/UBleLink.h"

#include <QDBusConnection>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QDBusMessage;
class QObject;
class QThread;

// Gives the bus the agent works on; called on the agent thread. The program's is the system
// bus (BlueZ's); tests give a private bus.
using tDBusBus = std::function<QDBusConnection()>;

class TBlueZAgent
{
public:
    using tEreignisse = std::function<void(const tBleEreignis&)>;
    // True when the device with this address (12 hexadecimal digits) may pair.
    using tPartner = std::function<bool(const QString& adresse)>;

    TBlueZAgent(tEreignisse ereignisse, tPartner partner, tDBusBus bus = {});
    // Unregisters from BlueZ when registered.
    ~TBlueZAgent();
    TBlueZAgent(const TBlueZAgent&) = delete;
    TBlueZAgent& operator=(const TBlueZAgent&) = delete;

    // One user more: the first starts the registration (it runs on the agent thread; the
    // call does not wait for it).
    void Benutze();
    // One user less: after the last the agent is unregistered.
    void Freigeben();
    // Waits up to warteMs until a registration that is under way has an outcome. True when
    // the agent is registered.
    bool WarteAufAnmeldung(int warteMs);
    bool Angemeldet() const;
    int Benutzer() const;
    // The agent's object path.
    QString Pfad() const { return m_Pfad; }

    // How long one call to BlueZ may take.
    static constexpr int AufrufMs = 5000;
    static inline const QString Faehigkeit = QStringLiteral("KeyboardDisplay");

private:
    enum class tZustand { Abgemeldet, Laeuft, Angemeldet };

    // Agent thread: registers or unregisters so that the state matches the user count.
    void Abgleichen();
    bool Anmelden(QString& fehler);
    void Abmelden();
    // Agent thread: one call from the bus; false for a method the agent does not have.
    bool Behandle(const QDBusMessage& m, const QDBusConnection& bus);
    void Ereignis(const QString& adresse, const QString& ereignis, const QString& param,
                  const QString& wert);
    void SetzeZustand(tZustand z);

    tEreignisse m_Ereignisse;
    tPartner m_Partner;
    tDBusBus m_BusFabrik;
    const QString m_Pfad;

    QThread* m_Thread = nullptr;
    QObject* m_Kontext = nullptr; // lives on m_Thread; posted work runs through it
    // Agent thread only:
    std::unique_ptr<QObject> m_Objekt; // the D-Bus object while it is registered on the bus
    std::unique_ptr<QDBusConnection> m_Bus;
    QString m_BlueZ;               // unique bus name of BlueZ when the agent registered
    bool m_FehlerGemeldet = false; // the last registration failed and the log said so

    mutable std::mutex m_Sperre; // guards the two below
    std::condition_variable m_Bedingung;
    int m_Benutzer = 0;
    tZustand m_Zustand = tZustand::Abgemeldet;
};

// The device's address (12 upper-case hexadecimal digits) from a BlueZ device path such as
// "/org/bluez/hci0/dev_00_A0_B0_C0_D0_E0"; empty when the path names no device.
QString BLUEZ_Adresse(const QString& geraetePfad);
