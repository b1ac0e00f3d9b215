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
// Without BlueZ (no system bus, no org.bluez, a bus that does not answer) the registration
// fails: the system log says so in German once, until a registration works again, and the link
// goes on without the agent (pairing then stays with the system's Bluetooth settings).
//
// The agent has a connection of its own to the bus. Before it connects, the bus must answer
// within AufrufMs (UDBusPruefung.h), and the connection runs through a relay of the agent's
// (TDBusRelais): Qt's connect waits without end on a bus that falls silent, holding Qt's
// D-Bus machinery (and with it the program's end); the relay cuts such a connection after
// AufrufMs, and at once when the agent ends, so that every wait on the bus ends with it. While
// it is used, the agent watches the owner of "org.bluez": BlueZ that leaves the bus has
// forgotten the agent, BlueZ that comes (back) gets it registered again. While it is used, the
// agent also looks at its connection every WiederholungMs: a connection that broke leaves it
// unregistered, and a registration that failed (or was lost with the connection) is tried
// again, so a bus that comes back gets the agent without waiting for the next use.
//
// Nothing that may close the connection runs inside Qt's delivery of a call or signal from that
// connection (Qt still uses the connection after the receiver returns): BlueZ's Release and a
// change of BlueZ's owner are handled in a posted call of their own, and a broken connection is
// found by asking it, not through its "Disconnected" signal.
//
// Threading: the agent has a thread of its own with an event loop; the D-Bus object lives
// there and every BlueZ call is answered there, also while the Control Unit thread or the
// window waits. Benutze, Freigeben, WarteAufAnmeldung and Angemeldet may be called from any
// thread; the event handler and the partner check are called on the agent thread.
#pragma once

#include "devices/cu/UBleLink.h"

#include <QDBusConnection>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QDBusMessage;
class QDBusServiceWatcher;
class QThread;
class QTimer;
class TDBusRelais;

// The address of the bus the agent works on ("unix:path=..."); empty: the system bus
// (BlueZ's, UDBusPruefung.h). Tests give a private bus.
using tDBusBus = QString;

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
    // Waits up to warteMs until the agent thread has handled every Benutze and Freigeben made
    // before the call. True when the agent is registered then; false also when the time ran
    // out (a registration or unregistration still under way).
    bool WarteAufAnmeldung(int warteMs);
    // Whether the agent is registered with BlueZ as far as the agent thread knows.
    bool Angemeldet() const;
    int Benutzer() const;
    // The agent's object path.
    QString Pfad() const { return m_Pfad; }

    // How long one call to BlueZ may take.
    static constexpr int AufrufMs = 5000;
    // How often, while the agent is used, it looks at its connection and tries a registration
    // that failed again.
    static constexpr int WiederholungMs = 1000;
    static inline const QString Faehigkeit = QStringLiteral("KeyboardDisplay");

private:
    enum class tZustand { Abgemeldet, Angemeldet };

    // Posts Abgleichen to the agent thread as one more request WarteAufAnmeldung waits for.
    void Anfordern(int benutzerMehr);
    // Agent thread: registers or unregisters so that the state matches the user count.
    void Abgleichen();
    bool Anmelden(QString& fehler);
    bool VerbindeBus(QString& fehler);
    void Abmelden();
    // Agent thread: the object off the bus, BlueZ forgotten (it has forgotten the agent).
    void VergissAnmeldung();
    void TrenneBus();
    void BlueZGewechselt(const QString& neuerBesitzer);
    void BusVerloren();
    // Agent thread: while the agent is used (`an`), every WiederholungMs: a broken connection
    // is dropped, and a registration that failed is tried again.
    void Bewache(bool an);
    // Agent thread: one call from the bus; false for a method the agent does not have.
    bool Behandle(const QDBusMessage& m, const QDBusConnection& bus);
    void Ereignis(const QString& adresse, const QString& ereignis, const QString& param,
                  const QString& wert);
    void SetzeZustand(tZustand z);

    tEreignisse m_Ereignisse;
    tPartner m_Partner;
    const QString m_Adresse;
    const QString m_Pfad;

    QThread* m_Thread = nullptr;
    QObject* m_Kontext = nullptr; // lives on m_Thread; posted work runs through it
    // Set by the destructor (any thread); readable m_Wecker ends a wait for the bus at once.
    std::atomic<bool> m_Ende{false};
    int m_Wecker = -1;
    // Agent thread only:
    std::unique_ptr<QObject> m_Objekt; // the D-Bus object while it is registered on the bus
    std::unique_ptr<TDBusRelais> m_Relais; // between m_Bus and the bus
    std::unique_ptr<QDBusConnection> m_Bus;
    std::unique_ptr<QTimer> m_Wache; // while the agent is used
    QString m_BusName; // Qt's name of the agent's own connection
    std::unique_ptr<QDBusServiceWatcher> m_BlueZWaechter;
    QString m_BlueZ;               // unique bus name of BlueZ when the agent registered
    bool m_FehlerGemeldet = false; // the last registration failed and the log said so
    // The last registration failed or the connection broke: tried again while used (a Release
    // from BlueZ waits for the next use or for BlueZ to come back).
    bool m_Nachholen = false;

    mutable std::mutex m_Sperre; // guards the four after the condition
    std::condition_variable m_Bedingung;
    int m_Benutzer = 0;
    tZustand m_Zustand = tZustand::Abgemeldet;
    // Requests posted to the agent thread, and how many of them it has handled.
    quint64 m_Angefordert = 0;
    quint64 m_Erledigt = 0;
};

// The device's address (12 upper-case hexadecimal digits) from a BlueZ device path such as
// "/org/bluez/hci0/dev_00_A0_B0_C0_D0_E0"; empty when the path names no device.
QString BLUEZ_Adresse(const QString& geraetePfad);
