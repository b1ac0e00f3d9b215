/*
 * Keeps a pairing agent registered with BlueZ while its user count is above zero, and answers
 * BlueZ's pairing calls. Callers change the count under m_Sperre and post Abgleichen to the agent
 * thread, which compares wish and state, then connects and registers or unregisters. A numbered
 * request counter lets a waiting caller tell when its own request has been handled. A timer and an
 * owner watcher on the same thread lead back to Abgleichen after a lost bus or a restarted BlueZ.
 * Incoming calls go from the bus object to Behandle, which checks sender and device before it
 * replies.
 */
#include "devices/cu/UBlueZAgent.h"

#include "core/ULogFileHelper.h"
#include "devices/cu/UBtKopplungsDaten.h"
#include "devices/cu/UDBusPruefung.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

const QString BlueZDienst = QStringLiteral("org.bluez");
const QString BlueZPfad = QStringLiteral("/org/bluez");
const QString AgentManager = QStringLiteral("org.bluez.AgentManager1");
const QString AgentSchnittstelle = QStringLiteral("org.bluez.Agent1");
const QString BlueZAbgelehnt = QStringLiteral("org.bluez.Error.Rejected");

// Describes the agent to callers that introspect it; it does not dispatch anything. Behandle
// compares method names and reads arguments by position, so a change here needs the same change
// there: "entered", for example, is the third argument of DisplayPasskey and is read as
// args.at(2).
const QString AgentXml = QStringLiteral(
    "<interface name=\"org.bluez.Agent1\">"
    "<method name=\"Release\"/>"
    "<method name=\"RequestPinCode\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg type=\"s\" direction=\"out\"/></method>"
    "<method name=\"DisplayPinCode\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"pincode\" type=\"s\" direction=\"in\"/></method>"
    "<method name=\"RequestPasskey\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg type=\"u\" direction=\"out\"/></method>"
    "<method name=\"DisplayPasskey\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"passkey\" type=\"u\" direction=\"in\"/>"
    "<arg name=\"entered\" type=\"q\" direction=\"in\"/></method>"
    "<method name=\"RequestConfirmation\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"passkey\" type=\"u\" direction=\"in\"/></method>"
    "<method name=\"RequestAuthorization\"><arg name=\"device\" type=\"o\" "
    "direction=\"in\"/></method>"
    "<method name=\"AuthorizeService\"><arg name=\"device\" type=\"o\" direction=\"in\"/>"
    "<arg name=\"uuid\" type=\"s\" direction=\"in\"/></method>"
    "<method name=\"Cancel\"/>"
    "</interface>");

// The object BlueZ calls; it hands every message to the agent.
class TAgentObjekt final : public QDBusVirtualObject
{
public:
    using tBehandle = std::function<bool(const QDBusMessage&, const QDBusConnection&)>;
    explicit TAgentObjekt(tBehandle behandle) : m_Behandle(std::move(behandle)) {}
    QString introspect(const QString&) const override { return AgentXml; }
    // A false result makes Qt answer the caller with a D-Bus error, so Behandle must return true
    // for every call it has replied to itself, rejections included.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        return m_Behandle(m, bus);
    }

private:
    tBehandle m_Behandle;
};

QString NeuerPfad()
{
    // One path per agent: tests and a second framework may keep two agents on one bus.
    static std::atomic<int> naechster{0};
    return QStringLiteral("/de/lapwerk/BlueZAgent%1").arg(++naechster);
}

QString NeuerBusName()
{
    // Qt finds connections by name throughout the process. A new number for each attempt keeps a
    // reconnect from picking up an earlier connection under the same name.
    static std::atomic<int> naechster{0};
    return QStringLiteral("lw-bluez-agent-%1").arg(++naechster);
}

QString DBusFehlerText(const QDBusMessage& antwort)
{
    return antwort.errorName() + QStringLiteral(": ") + antwort.errorMessage();
}

} // namespace

QString BLUEZ_Adresse(const QString& geraetePfad)
{
    // The pattern is anchored at the end, so a path below a device, such as
    // ".../dev_00_A0_B0_C0_D0_E0/service0001", gives an empty string. From
    // "/org/bluez/hci0/dev_00_a0_b0_c0_d0_e0" the group captures "00_a0_b0_c0_d0_e0", which
    // becomes "00A0B0C0D0E0".
    static const QRegularExpression muster(
        QStringLiteral("/dev_([0-9A-Fa-f]{2}(?:_[0-9A-Fa-f]{2}){5})$"));
    const QRegularExpressionMatch m = muster.match(geraetePfad);
    if (!m.hasMatch())
        return QString();
    return m.captured(1).remove(QLatin1Char('_')).toUpper();
}

// Makes no contact with the bus: it only starts the thread that later work is posted to. The
// connection is made by the first Abgleichen that finds a user.
TBlueZAgent::TBlueZAgent(tEreignisse ereignisse, tPartner partner, tDBusBus bus)
    : m_Ereignisse(std::move(ereignisse)), m_Partner(std::move(partner)),
      m_Adresse(bus.isEmpty() ? DBUS_SystemBusAdresse() : std::move(bus)), m_Pfad(NeuerPfad())
{
    // Stays -1 when the eventfd cannot be created; the destructor therefore tests it before
    // writing and closing.
    m_Wecker = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_Thread = new QThread;
    m_Thread->setObjectName(QStringLiteral("BlueZAgent"));
    m_Kontext = new QObject;
    m_Kontext->moveToThread(m_Thread);
    m_Thread->start();
}

TBlueZAgent::~TBlueZAgent()
{
    {
        // With the count at zero, an Abgleichen still queued from an earlier Benutze unregisters
        // instead of starting a new registration during shutdown.
        std::lock_guard lock(m_Sperre);
        m_Benutzer = 0;
    }
    // A registration that waits for a silent bus gives up at once.
    m_Ende = true;
    // The write makes the descriptor readable, and nothing here reads it back, so it stays
    // readable for any wait that starts later as well.
    if (m_Wecker >= 0) {
        const quint64 eins = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_Wecker, &eins, sizeof eins);
    }
    // Runs after the work already posted, on the thread that owns the timer and the bus objects,
    // and blocks until it is done. Abmelden comes before TrenneBus because it still needs the
    // connection. The destructor must not run on the agent thread: a blocking queued call to one's
    // own thread deadlocks.
    QMetaObject::invokeMethod(
        m_Kontext,
        [this] {
            m_Wache.reset();
            Abmelden();
            TrenneBus();
        },
        Qt::BlockingQueuedConnection);
    // The context object is deleted after its thread has ended, so no posted call can be running
    // through it. The descriptor is closed last because waits on the agent thread may use it until
    // then.
    m_Thread->quit();
    m_Thread->wait();
    delete m_Kontext;
    delete m_Thread;
    if (m_Wecker >= 0)
        ::close(m_Wecker);
}

void TBlueZAgent::Anfordern(int benutzerMehr)
{
    {
        // Count and request number change under one lock, so Abgleichen cannot see a new number
        // with an old count. The count stops at zero: a surplus Freigeben at 0 leaves 0, and the
        // next Benutze still gives 1.
        std::lock_guard lock(m_Sperre);
        m_Benutzer = std::max(0, m_Benutzer + benutzerMehr);
        ++m_Angefordert;
    }
    // Queued even for a caller on the agent thread, so an event or partner handler that calls
    // Benutze or Freigeben does not change the registration underneath the call being answered.
    QMetaObject::invokeMethod(
        m_Kontext, [this] { Abgleichen(); }, Qt::QueuedConnection);
}

void TBlueZAgent::Benutze()
{
    Anfordern(+1);
}

void TBlueZAgent::Freigeben()
{
    Anfordern(-1);
}

bool TBlueZAgent::WarteAufAnmeldung(int warteMs)
{
    std::unique_lock lock(m_Sperre);
    // Every request made so far: a state from before them (a registration about to be
    // withdrawn, say) is no answer.
    const quint64 ziel = m_Angefordert;
    // Example: Benutze and Freigeben raise m_Angefordert from 0 to 2, so the target is 2. A pass
    // that took number 1 leaves the wait going; one that took 2 ends it. On the agent thread
    // itself this would run into the time-out, since the pass it waits for could not run.
    const bool erledigt = m_Bedingung.wait_for(lock, std::chrono::milliseconds(warteMs),
                                               [this, ziel] { return m_Erledigt >= ziel; });
    return erledigt && m_Zustand == tZustand::Angemeldet;
}

bool TBlueZAgent::Angemeldet() const
{
    std::lock_guard lock(m_Sperre);
    return m_Zustand == tZustand::Angemeldet;
}

int TBlueZAgent::Benutzer() const
{
    std::lock_guard lock(m_Sperre);
    return m_Benutzer;
}

// Changes the state outside a request. m_Erledigt stays as it is, so the wake-up alone does not
// satisfy a WarteAufAnmeldung whose request is still pending.
void TBlueZAgent::SetzeZustand(tZustand z)
{
    {
        std::lock_guard lock(m_Sperre);
        m_Zustand = z;
    }
    m_Bedingung.notify_all();
}

// Wish and request number are read together and the lock is then released, because the bus calls
// below can take seconds and callers must still reach the count. A request made meanwhile has a
// higher number and its own posted pass. One pass may answer several requests; the later ones then
// find nothing left to change.
void TBlueZAgent::Abgleichen()
{
    bool gewollt;
    quint64 auftrag;
    {
        std::lock_guard lock(m_Sperre);
        gewollt = m_Benutzer > 0;
        auftrag = m_Angefordert;
    }
    tZustand zustand = tZustand::Abgemeldet;
    // Set up before the registration is tried, so that a failed first attempt already has the
    // timer that repeats it.
    Bewache(gewollt);
    if (!gewollt) {
        Abmelden();
    } else if (m_Objekt) {
        // Already registered: a second user costs no bus call.
        zustand = tZustand::Angemeldet;
    } else if (QString fehler; Anmelden(fehler)) {
        // Clearing the flag allows the next failure, after this success, to be logged again.
        m_FehlerGemeldet = false;
        m_Nachholen = false;
        LogSystem(QStringLiteral("Bluetooth-Kopplung: Agent bei BlueZ angemeldet (") + m_Pfad +
                  QStringLiteral(")"));
        zustand = tZustand::Angemeldet;
    } else {
        // The timer repeats a failed attempt every second; without the flag each one would write
        // this line. During shutdown the failure is expected and is not logged.
        if (!m_FehlerGemeldet && !m_Ende) {
            m_FehlerGemeldet = true;
            LogSystem(QStringLiteral("Bluetooth-Kopplung: Der Agent konnte nicht bei BlueZ "
                                     "angemeldet werden (") +
                      fehler +
                      QStringLiteral("). Kopplungsanfragen beantwortet das System; die "
                                     "Verbindung wird trotzdem versucht."));
        }
        m_Nachholen = true;
    }
    {
        // State and handled number are published together, so a waiter that sees its number
        // reached also sees the state belonging to it. The maximum keeps m_Erledigt from going
        // back.
        std::lock_guard lock(m_Sperre);
        m_Zustand = zustand;
        m_Erledigt = std::max(m_Erledigt, auftrag);
    }
    m_Bedingung.notify_all();
}

// Probes the bus, puts the relay in front where the address allows one, connects through it and
// sets up the owner watcher. m_Bus is filled only once the connection stands; each failure leaves
// m_Bus and m_Relais empty, so the next attempt starts from the beginning.
bool TBlueZAgent::VerbindeBus(QString& fehler)
{
    if (m_Ende) {
        fehler = QStringLiteral("Agent wird beendet");
        return false;
    }
    // An empty text means that the bus answered; otherwise the text is the reason, passed on for
    // the log.
    if (const QString stumm = DBUS_PruefeBus(m_Adresse, AufrufMs, m_Wecker); !stumm.isEmpty()) {
        fehler = stumm;
        return false;
    }
    QString adresse = m_Adresse;
    if (DBUS_RelaisMoeglich(m_Adresse)) {
        m_Relais = std::make_unique<TDBusRelais>(m_Adresse, AufrufMs, m_Wecker);
        if (!m_Relais->Fehler().isEmpty()) {
            fehler = m_Relais->Fehler();
            m_Relais.reset();
            return false;
        }
        adresse = m_Relais->Adresse();
    }
    m_BusName = NeuerBusName();
    auto bus =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(adresse, m_BusName));
    if (!bus->isConnected()) {
        const QString grund = bus->lastError().message();
        // The most specific reason wins: the agent's own end, then the relay's reason if it cut
        // the connection, and only then Qt's message, which may be empty.
        fehler = m_Ende ? QStringLiteral("Agent wird beendet")
                 : m_Relais && m_Relais->Beendet()
                     ? m_Relais->Grund()
                     : QStringLiteral("kein D-Bus") +
                           (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund);
        // Qt closes a named connection only when its last QDBusConnection object is gone, so the
        // object goes before the name is released. The relay goes last because the connection runs
        // through it.
        bus.reset();
        QDBusConnection::disconnectFromBus(m_BusName);
        m_Relais.reset();
        return false;
    }
    m_Bus = std::move(bus);
    // Watched before the agent registers: a BlueZ that restarts meanwhile is seen. The change
    // is handled after Qt's delivery has returned: handling it may take the connection down.
    m_BlueZWaechter = std::make_unique<QDBusServiceWatcher>(
        BlueZDienst, *m_Bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(m_BlueZWaechter.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_Kontext,
                     [this](const QString&, const QString&, const QString& neu) {
                         QMetaObject::invokeMethod(
                             m_Kontext, [this, neu] { BlueZGewechselt(neu); },
                             Qt::QueuedConnection);
                     });
    return true;
}

// Puts the object on the bus, registers its path with BlueZ and asks to be the default agent. When
// BlueZ refuses or is absent the connection is kept, so the next attempt skips VerbindeBus and the
// watcher can still report BlueZ's arrival.
bool TBlueZAgent::Anmelden(QString& fehler)
{
    if (!m_Bus && !VerbindeBus(fehler))
        return false;
    QDBusConnection& bus = *m_Bus;
    auto objekt = std::make_unique<TAgentObjekt>(
        [this](const QDBusMessage& m, const QDBusConnection& b) { return Behandle(m, b); });
    // The object is on the bus before BlueZ learns its path, since BlueZ may call as soon as it
    // has accepted the agent. On failure the path is unregistered before the local pointer
    // destroys the object.
    if (!bus.registerVirtualObject(m_Pfad, objekt.get())) {
        fehler = QStringLiteral("Objekt ") + m_Pfad + QStringLiteral(" nicht registrierbar");
        return false;
    }
    QDBusMessage aufruf = QDBusMessage::createMethodCall(BlueZDienst, BlueZPfad, AgentManager,
                                                         QStringLiteral("RegisterAgent"));
    // BlueZ chooses the pairing method, and with it the agent methods it calls, from this
    // capability; a different value changes which branches of Behandle are reached.
    aufruf << QVariant::fromValue(QDBusObjectPath(m_Pfad)) << Faehigkeit;
    const QDBusMessage antwort = bus.call(aufruf, QDBus::Block, AufrufMs);
    if (antwort.type() != QDBusMessage::ReplyMessage) {
        bus.unregisterObject(m_Pfad);
        fehler = DBusFehlerText(antwort);
        return false;
    }
    // Only BlueZ may ask for the passkey: the name that answered is remembered.
    m_BlueZ = antwort.service();
    // Used when the reply carries no sender name. If this lookup gives nothing either, m_BlueZ
    // stays empty and Behandle rejects the pairing requests, because no sender can match.
    if (m_BlueZ.isEmpty() && bus.interface())
        m_BlueZ = bus.interface()->serviceOwner(BlueZDienst).value();
    m_Objekt = std::move(objekt);

    // Default agent, so that BlueZ also brings pairing requests the program did not start
    // itself (the unit asking for security) here. Without it the agent still serves the
    // program's own connections.
    QDBusMessage standard = QDBusMessage::createMethodCall(BlueZDienst, BlueZPfad, AgentManager,
                                                           QStringLiteral("RequestDefaultAgent"));
    standard << QVariant::fromValue(QDBusObjectPath(m_Pfad));
    // A refusal is only logged, and the registration still counts as successful. Each of the two
    // calls may last AufrufMs, so a slow BlueZ can hold one pass for nearly 10 seconds, longer
    // than a short WarteAufAnmeldung.
    const QDBusMessage standardAntwort = bus.call(standard, QDBus::Block, AufrufMs);
    if (standardAntwort.type() != QDBusMessage::ReplyMessage)
        LogSystem(QStringLiteral("Bluetooth-Kopplung: Agent ist nicht der Standard-Agent (") +
                  DBusFehlerText(standardAntwort) + QStringLiteral(")"));
    return true;
}

void TBlueZAgent::Abmelden()
{
    if (!m_Objekt || !m_Bus)
        return;
    QDBusMessage aufruf = QDBusMessage::createMethodCall(BlueZDienst, BlueZPfad, AgentManager,
                                                         QStringLiteral("UnregisterAgent"));
    aufruf << QVariant::fromValue(QDBusObjectPath(m_Pfad));
    // The local registration is dropped whatever the reply says, time-out included, so Abgleichen
    // may report the agent as unregistered afterwards. The connection stays open for the next use.
    const QDBusMessage antwort = m_Bus->call(aufruf, QDBus::Block, AufrufMs);
    VergissAnmeldung();
    // BlueZ that has gone or released the agent knows it no longer: nothing to report then.
    if (antwort.type() == QDBusMessage::ReplyMessage)
        LogSystem(QStringLiteral("Bluetooth-Kopplung: Agent bei BlueZ abgemeldet"));
}

// Can be called repeatedly and without a connection. The path is taken off the bus before the
// object is destroyed, and clearing m_BlueZ means that no sender passes as BlueZ until the next
// registration.
void TBlueZAgent::VergissAnmeldung()
{
    if (m_Bus && m_Objekt)
        m_Bus->unregisterObject(m_Pfad);
    m_Objekt.reset();
    m_BlueZ.clear();
}

void TBlueZAgent::TrenneBus()
{
    // Tears down in reverse order of use: the object, the watcher with its own copy of the
    // connection, the connection, its name, then the relay. Without m_Bus there is no relay
    // either, because VerbindeBus drops it on failure.
    VergissAnmeldung();
    m_BlueZWaechter.reset();
    if (!m_Bus)
        return;
    m_Bus.reset();
    QDBusConnection::disconnectFromBus(m_BusName);
    m_Relais.reset();
}

void TBlueZAgent::BlueZGewechselt(const QString& neuerBesitzer)
{
    // A late report about the very BlueZ the agent registered with changes nothing. Example: with
    // m_BlueZ ":1.7", a new owner ":1.7" is ignored. A restart usually brings two changes: an
    // empty owner clears the registration, then ":1.9" finds no object and goes straight to
    // Abgleichen.
    if (!neuerBesitzer.isEmpty() && neuerBesitzer == m_BlueZ)
        return;
    // The BlueZ the agent registered with is gone (stopped, or restarted under a new name):
    // the registration went with it.
    if (m_Objekt) {
        VergissAnmeldung();
        // The state first: whoever reads the line finds the agent as it says.
        SetzeZustand(tZustand::Abgemeldet);
        LogSystem(neuerBesitzer.isEmpty()
                      ? QStringLiteral("Bluetooth-Kopplung: BlueZ hat den D-Bus verlassen, der "
                                       "Agent ist nicht mehr angemeldet")
                      : QStringLiteral("Bluetooth-Kopplung: BlueZ wurde neu gestartet"));
    }
    // BlueZ (back) on the bus: registered again while the agent is used.
    if (!neuerBesitzer.isEmpty())
        Abgleichen();
}

void TBlueZAgent::BusVerloren()
{
    // Abmelden is left out, since its call could not reach BlueZ over a broken connection. Setting
    // m_Nachholen lets the timer tick that found the break go on to reconnect at once.
    TrenneBus();
    SetzeZustand(tZustand::Abgemeldet);
    LogSystem(QStringLiteral("Bluetooth-Kopplung: Die Verbindung zum D-Bus ist abgerissen, der "
                             "Agent ist nicht angemeldet"));
    m_Nachholen = true;
}

void TBlueZAgent::Bewache(bool an)
{
    // Stopped, not destroyed: this may run inside the timer's own signal.
    if (!an || m_Ende) {
        if (m_Wache)
            m_Wache->stop();
        return;
    }
    // A running timer is left alone: starting it again on each request would push the next check
    // back, and frequent requests could delay it without end.
    if (m_Wache) {
        if (!m_Wache->isActive())
            m_Wache->start(WiederholungMs);
        return;
    }
    // Created here and not in the constructor, because a QTimer fires in the thread it was created
    // on, and this runs on the agent thread.
    m_Wache = std::make_unique<QTimer>();
    QObject::connect(m_Wache.get(), &QTimer::timeout, m_Kontext, [this] {
        if (m_Ende)
            return; // the agent's end cuts the connection itself
        // Qt reports a broken connection only through a signal on that very connection; it is
        // asked here instead, outside any delivery of the connection's.
        if (m_Bus && !m_Bus->isConnected())
            BusVerloren();
        // Not a request of a user: WarteAufAnmeldung waits for none.
        if (m_Nachholen && !m_Objekt && !m_Ende && Benutzer() > 0)
            Abgleichen();
    });
    m_Wache->start(WiederholungMs);
}

void TBlueZAgent::Ereignis(const QString& adresse, const QString& ereignis, const QString& param,
                           const QString& wert)
{
    if (m_Ereignisse)
        m_Ereignisse(tBleEreignis{adresse, ereignis, param, wert});
}

// Checks in order: message type and interface, sender, then for requests the device. Each accepted
// or rejected call gets one event and one reply; false is returned only where nothing has been
// sent.
bool TBlueZAgent::Behandle(const QDBusMessage& m, const QDBusConnection& bus)
{
    if (m.type() != QDBusMessage::MethodCallMessage)
        return false;
    // D-Bus lets a caller leave the interface out, so an empty one is accepted and the method name
    // decides.
    if (!m.interface().isEmpty() && m.interface() != AgentSchnittstelle)
        return false;
    const QString methode = m.member();
    const QList<QVariant> args = m.arguments();
    // A missing argument or one of another type gives an empty path and so an empty address, which
    // the device check below rejects.
    const auto pfad = [&args] {
        return args.isEmpty() ? QString() : args.first().value<QDBusObjectPath>().path();
    };
    // Returns true because a rejection is also an answer; with false Qt would send a second error
    // for the same call.
    const auto ablehnen = [&](const QString& adresse, const QString& grund) {
        Ereignis(adresse, QStringLiteral("Pairing rejected"), QStringLiteral("Reason"), grund);
        bus.send(m.createErrorReply(BlueZAbgelehnt, grund));
        return true;
    };

    // Release comes from BlueZ only: anyone else could end the agent's service otherwise.
    const bool vonBlueZ = !m_BlueZ.isEmpty() && m.service() == m_BlueZ;
    const QString adresse = BLUEZ_Adresse(pfad());

    if (methode == QLatin1String("Release")) {
        if (!vonBlueZ)
            return ablehnen(QString(), QStringLiteral("Anfrage nicht von BlueZ"));
        Ereignis(QString(), QStringLiteral("Agent released"), QString(), QString());
        // BlueZ has forgotten the agent: the object goes, and a later use registers anew.
        bus.send(m.createReply());
        // Posted also because this code runs inside handleMessage of the very object that
        // VergissAnmeldung destroys.
        QMetaObject::invokeMethod(
            m_Kontext,
            [this] {
                VergissAnmeldung();
                SetzeZustand(tZustand::Abgemeldet);
            },
            Qt::QueuedConnection);
        return true;
    }
    if (methode == QLatin1String("Cancel")) {
        if (!vonBlueZ)
            return ablehnen(QString(), QStringLiteral("Anfrage nicht von BlueZ"));
        Ereignis(QString(), QStringLiteral("Pairing canceled"), QString(), QString());
        bus.send(m.createReply());
        return true;
    }

    const bool anfrage = methode == QLatin1String("RequestPinCode") ||
                         methode == QLatin1String("RequestPasskey") ||
                         methode == QLatin1String("RequestConfirmation") ||
                         methode == QLatin1String("RequestAuthorization") ||
                         methode == QLatin1String("AuthorizeService");
    // Display calls hand out nothing and decide nothing, so they need BlueZ as sender but skip the
    // partner check that requests must pass.
    const bool anzeige =
        methode == QLatin1String("DisplayPasskey") || methode == QLatin1String("DisplayPinCode");
    if (!anfrage && !anzeige)
        return false;
    if (!vonBlueZ)
        return ablehnen(adresse, QStringLiteral("Anfrage nicht von BlueZ"));

    if (anzeige) {
        // The digits shown are the pairing's secret: only that they were shown is recorded.
        if (methode == QLatin1String("DisplayPasskey"))
            Ereignis(adresse, QStringLiteral("Passkey notification"), QStringLiteral("Entered"),
                     args.size() > 2 ? QString::number(args.at(2).toUInt()) : QString());
        else
            Ereignis(adresse, QStringLiteral("Passkey notification"), QStringLiteral("Pin"),
                     QStringLiteral("Shown"));
        bus.send(m.createReply());
        return true;
    }

    // Without a partner check no device is accepted, so an empty m_Partner rejects every request.
    if (adresse.isEmpty() || !m_Partner || !m_Partner(adresse))
        return ablehnen(adresse, QStringLiteral("Unbekanntes Gerät"));

    // The last branch stands for RequestPinCode without naming it: a method added to `anfrage` but
    // not to this chain would be answered with the PIN. The comparison number is padded to six
    // digits for the event, so 1234 appears as "001234", as both devices show it.
    if (methode == QLatin1String("RequestAuthorization")) {
        Ereignis(adresse, QStringLiteral("Just works pairing"), QStringLiteral("Accept"),
                 QStringLiteral("True"));
        bus.send(m.createReply());
    } else if (methode == QLatin1String("RequestConfirmation")) {
        // The number both sides show; it is compared, not kept secret.
        Ereignis(adresse, QStringLiteral("Numeric comparison"), QStringLiteral("Number"),
                 QStringLiteral("%1").arg(args.size() > 1 ? args.at(1).toUInt() : 0u, 6, 10,
                                          QLatin1Char('0')));
        bus.send(m.createReply());
    } else if (methode == QLatin1String("AuthorizeService")) {
        Ereignis(adresse, QStringLiteral("Service authorization"), QStringLiteral("UUID"),
                 args.size() > 1 ? args.at(1).toString() : QString());
        bus.send(m.createReply());
    } else if (methode == QLatin1String("RequestPasskey")) {
        const QString passkey = BT_Passkey();
        if (!BT_PruefePasskey(passkey).isEmpty())
            return ablehnen(adresse, QStringLiteral("Passkey-Einstellung ungültig"));
        Ereignis(adresse, QStringLiteral("Passkey request"), QStringLiteral("Answer"),
                 QStringLiteral("Sent"));
        // The reply must carry an unsigned integer, D-Bus type "u". A passkey "001234" goes out as
        // 1234; its leading zeros matter only for display.
        bus.send(m.createReply(QVariant::fromValue(passkey.toUInt())));
    } else {
        const QString pin = BT_Pin();
        if (!BT_PruefePin(pin).isEmpty())
            return ablehnen(adresse, QStringLiteral("PIN-Einstellung ungültig"));
        Ereignis(adresse, QStringLiteral("Pin request"), QStringLiteral("Answer"),
                 QStringLiteral("Sent"));
        // Unlike the passkey, the PIN is sent as text, so "0012" keeps its zeros and stays
        // different from "12".
        bus.send(m.createReply(QVariant::fromValue(pin)));
    }
    return true;
}
