// The Bluetooth pairing agent against a stand-in for BlueZ on a private D-Bus: registration
// while it is used, each request kind answered over the bus with the settings' values, the
// refusals, the log without secrets, the link as its user, and a bus that fails: silent, BlueZ
// restarting, the daemon gone.
#include "BlueZAttrappe.h"
#include "CuTestUmgebung.h"
#include "common/WarteBis.h"

#include "devices/cu/UBlueZAgent.h"
#include "devices/cu/UBtKopplungsDaten.h"

#include <QDBusConnection>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

const QString UnitAdresse = QStringLiteral("00A0B0C0D0E0"); // the fake kit's unit

QVariant GeraetePfad(const QString& adresse)
{
    return QVariant::fromValue(BlueZGeraet(adresse));
}

} // namespace

class BlueZAgentThreads : public CuTestUmgebung
{
protected:
    void SetUp() override
    {
        CuTestUmgebung::SetUp();
        ASSERT_TRUE(Bus.Fehler.isEmpty()) << Bus.Fehler.toStdString();
        BlueZ = std::make_unique<TBlueZAttrappe>(Bus.Verbinde(QStringLiteral("bluez")));
        ASSERT_TRUE(BlueZ->Laeuft);
    }
    void TearDown() override
    {
        Agent.reset();
        CuTestUmgebung::TearDown(); // the link's agent goes with the Control Unit
        BlueZ.reset();
    }

    tDBusBus AgentBus() const { return Bus.Adresse; }
    // A registered agent of its own whose only partner is the fake unit.
    void ErzeugeAgent()
    {
        Agent = std::make_unique<TBlueZAgent>(
            [this](const tBleEreignis& e) {
                std::lock_guard lock(m_Sperre);
                m_Ereignisse.push_back(e);
                m_Threads.insert(QThread::currentThread()->objectName());
            },
            [](const QString& a) { return a == UnitAdresse; }, AgentBus());
        Agent->Benutze();
        ASSERT_TRUE(Agent->WarteAufAnmeldung(30000));
    }
    std::vector<tBleEreignis> Ereignisse()
    {
        std::lock_guard lock(m_Sperre);
        return m_Ereignisse;
    }
    static QString Zeile(const tBleEreignis& e)
    {
        return e.Adresse + QLatin1Char('|') + e.Ereignis + QLatin1Char('|') + e.Param +
               QLatin1Char('|') + e.Wert;
    }
    QString LetztesEreignis()
    {
        const auto e = Ereignisse();
        return e.empty() ? QString() : Zeile(e.back());
    }
    // Where things stand, for a wait that did not end.
    std::string Lage(const TBlueZAgent* agent) const
    {
        return (QStringLiteral("\nBlueZ got: ") + (BlueZ ? BlueZ->Protokoll() : QString()) +
                QStringLiteral("\nagent registered: ") +
                (agent ? QString::number(agent->Angemeldet()) : QStringLiteral("-")) +
                QStringLiteral(", users: ") +
                (agent ? QString::number(agent->Benutzer()) : QStringLiteral("-")) +
                QStringLiteral("\nLogSystem.txt:\n") + SystemLog())
            .toStdString();
    }

    // Runs `ende`; when it has not returned after 30 s, `loslassen` frees what it waits on, so
    // that a test that failed still ends. True when `ende` returned by itself.
    static bool EndetVonSelbst(const std::function<void()>& ende,
                               const std::function<void()>& loslassen)
    {
        std::mutex sperre;
        std::condition_variable bedingung;
        bool geendet = false;
        bool losgelassen = false;
        std::thread aufpasser([&] {
            std::unique_lock lock(sperre);
            if (!bedingung.wait_for(lock, std::chrono::seconds(30), [&] { return geendet; })) {
                losgelassen = true;
                loslassen();
            }
        });
        ende();
        {
            std::lock_guard lock(sperre);
            geendet = true;
        }
        bedingung.notify_all();
        aufpasser.join();
        return !losgelassen;
    }
    // A new BlueZ on the bus gets the agent by itself (as its default agent), and the agent
    // answers it.
    void NeuesBlueZBekommtDenAgenten(const TBlueZAgent& agent)
    {
        BlueZ = std::make_unique<TBlueZAttrappe>(Bus.Verbinde(QStringLiteral("bluez")));
        ASSERT_TRUE(BlueZ->Laeuft);
        ASSERT_TRUE(WarteBis([this, &agent] {
            return BlueZ->Anmeldungen() == 1 && agent.Angemeldet();
        })) << Lage(&agent);
        EXPECT_EQ(BlueZ->StandardAgent(), agent.Pfad());
        const QDBusMessage a =
            BlueZ->Rufe(QStringLiteral("RequestPasskey"), {GeraetePfad(UnitAdresse)});
        ASSERT_EQ(a.type(), QDBusMessage::ReplyMessage) << a.errorMessage().toStdString();
        EXPECT_EQ(a.arguments(), QList<QVariant>{QVariant(907218u)});
    }
    // Qt's D-Bus side is free: a new connection to the bus gets through.
    void QtsDBusIstFrei()
    {
        QDBusConnection danach = Bus.Verbinde(QStringLiteral("danach"));
        EXPECT_TRUE(danach.isConnected()) << danach.lastError().message().toStdString();
    }

    TPrivaterBus Bus;
    std::unique_ptr<TBlueZAttrappe> BlueZ;
    std::unique_ptr<TBlueZAgent> Agent;

    std::mutex m_Sperre;

private:
    std::vector<tBleEreignis> m_Ereignisse;

protected:
    std::set<QString> m_Threads; // where the events came from (under m_Sperre)
};

TEST_F(BlueZAgentThreads, AnswersEachRequestKindAtOnceWithTheSettings)
{
    ErzeugeAgent();
    EXPECT_EQ(BlueZ->Faehigkeit(), QStringLiteral("KeyboardDisplay"));
    EXPECT_EQ(BlueZ->StandardAgent(), Agent->Pfad());

    const struct
    {
        const char* Methode;
        QList<QVariant> Args;
        QVariant Antwort; // invalid: an empty reply
        const char* Ereignis;
    } faelle[] = {
        {"RequestPasskey",
         {GeraetePfad(UnitAdresse)},
         QVariant(907218u),
         "00A0B0C0D0E0|Passkey request|Answer|Sent"},
        {"RequestPinCode",
         {GeraetePfad(UnitAdresse)},
         QVariant(QStringLiteral("8539")),
         "00A0B0C0D0E0|Pin request|Answer|Sent"},
        {"RequestConfirmation",
         {GeraetePfad(UnitAdresse), QVariant(4711u)},
         QVariant(),
         "00A0B0C0D0E0|Numeric comparison|Number|004711"},
        {"RequestAuthorization",
         {GeraetePfad(UnitAdresse)},
         QVariant(),
         "00A0B0C0D0E0|Just works pairing|Accept|True"},
        {"AuthorizeService",
         {GeraetePfad(UnitAdresse),
          QVariant(QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb"))},
         QVariant(),
         "00A0B0C0D0E0|Service authorization|UUID|0000180a-0000-1000-8000-00805f9b34fb"},
        {"DisplayPasskey",
         {GeraetePfad(UnitAdresse), QVariant(314159u), QVariant::fromValue(ushort(2))},
         QVariant(),
         "00A0B0C0D0E0|Passkey notification|Entered|2"},
        {"DisplayPinCode",
         {GeraetePfad(UnitAdresse), QVariant(QStringLiteral("2718"))},
         QVariant(),
         "00A0B0C0D0E0|Passkey notification|Pin|Shown"},
        {"Cancel", {}, QVariant(), "|Pairing canceled||"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Methode);
        const QDBusMessage a = BlueZ->Rufe(QString::fromLatin1(f.Methode), f.Args);
        ASSERT_EQ(a.type(), QDBusMessage::ReplyMessage) << a.errorMessage().toStdString();
        if (f.Antwort.isValid()) {
            ASSERT_EQ(a.arguments().size(), 1);
            // The D-Bus types BlueZ expects: the passkey a uint32, the PIN a string.
            EXPECT_EQ(a.arguments().first().metaType(), f.Antwort.metaType());
            EXPECT_EQ(a.arguments().first(), f.Antwort);
        } else {
            EXPECT_TRUE(a.arguments().isEmpty());
        }
        EXPECT_EQ(LetztesEreignis(), QString::fromLatin1(f.Ereignis));
    }

    {
        std::lock_guard lock(m_Sperre);
        EXPECT_EQ(m_Threads, std::set<QString>{QStringLiteral("BlueZAgent")})
            << "every call is answered on the agent's own thread";
    }

    // Changed settings are answered from the next request on; leading zeros stay digits.
    ASSERT_EQ(BT_SpeicherePasskey(QStringLiteral("012345")), QString());
    ASSERT_EQ(BT_SpeicherePin(QStringLiteral("0042")), QString());
    EXPECT_EQ(BlueZ->Rufe(QStringLiteral("RequestPasskey"), {GeraetePfad(UnitAdresse)}).arguments(),
              QList<QVariant>{QVariant(12345u)});
    EXPECT_EQ(BlueZ->Rufe(QStringLiteral("RequestPinCode"), {GeraetePfad(UnitAdresse)}).arguments(),
              QList<QVariant>{QVariant(QStringLiteral("0042"))});
}

TEST_F(BlueZAgentThreads, RefusesStrangersAndInvalidSettings)
{
    ErzeugeAgent();
    QDBusConnection fremder = Bus.Verbinde(QStringLiteral("fremder"));
    const struct
    {
        const char* Name;
        const char* Methode;
        QList<QVariant> Args;
        bool VomFremden;
        const char* Passkey; // stored before the call (nullptr: left as it is)
        const char* Pin;
        const char* Ereignis;
    } faelle[] = {
        {"another device",
         "RequestPasskey",
         {GeraetePfad(QStringLiteral("112233445566"))},
         false,
         nullptr,
         nullptr,
         "112233445566|Pairing rejected|Reason|Unbekanntes Gerät"},
        {"another device's just works",
         "RequestAuthorization",
         {GeraetePfad(QStringLiteral("112233445566"))},
         false,
         nullptr,
         nullptr,
         "112233445566|Pairing rejected|Reason|Unbekanntes Gerät"},
        {"no device path",
         "RequestConfirmation",
         {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/bluez/hci0"))), QVariant(1u)},
         false,
         nullptr,
         nullptr,
         "|Pairing rejected|Reason|Unbekanntes Gerät"},
        {"a process that is not BlueZ asks for the passkey",
         "RequestPasskey",
         {GeraetePfad(UnitAdresse)},
         true,
         nullptr,
         nullptr,
         "00A0B0C0D0E0|Pairing rejected|Reason|Anfrage nicht von BlueZ"},
        {"a process that is not BlueZ releases the agent",
         "Release",
         {},
         true,
         nullptr,
         nullptr,
         "|Pairing rejected|Reason|Anfrage nicht von BlueZ"},
        {"passkey of five digits",
         "RequestPasskey",
         {GeraetePfad(UnitAdresse)},
         false,
         "12345",
         nullptr,
         "00A0B0C0D0E0|Pairing rejected|Reason|Passkey-Einstellung ungültig"},
        {"passkey with a letter",
         "RequestPasskey",
         {GeraetePfad(UnitAdresse)},
         false,
         "12345a",
         nullptr,
         "00A0B0C0D0E0|Pairing rejected|Reason|Passkey-Einstellung ungültig"},
        {"PIN of five digits",
         "RequestPinCode",
         {GeraetePfad(UnitAdresse)},
         false,
         nullptr,
         "85391",
         "00A0B0C0D0E0|Pairing rejected|Reason|PIN-Einstellung ungültig"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        // Hand-edited settings: the settings page would not store them.
        if (f.Passkey)
            RegSchreibeString(RegKeyEinstellungen, BtPasskeyName, QString::fromLatin1(f.Passkey));
        if (f.Pin)
            RegSchreibeString(RegKeyEinstellungen, BtPinName, QString::fromLatin1(f.Pin));
        const QDBusMessage a =
            BlueZ->Rufe(QString::fromLatin1(f.Methode), f.Args, f.VomFremden ? &fremder : nullptr);
        ASSERT_EQ(a.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(a.errorName(), QStringLiteral("org.bluez.Error.Rejected"));
        EXPECT_EQ(LetztesEreignis(), QString::fromUtf8(f.Ereignis));
    }
    EXPECT_TRUE(Agent->Angemeldet()) << "a stranger's Release changes nothing";
}

TEST_F(BlueZAgentThreads, RegisteredWhileUsedAndNeverLogsTheSecrets)
{
    ErzeugeAgent();
    Agent->Benutze(); // a second user
    EXPECT_TRUE(Agent->WarteAufAnmeldung(30000));
    EXPECT_EQ(BlueZ->Anmeldungen(), 1);
    EXPECT_EQ(BlueZ->AgentPfad(), Agent->Pfad());

    // With one user left the agent still answers: BlueZ's call reaches the agent thread after
    // the release was handled there.
    Agent->Freigeben();
    EXPECT_EQ(
        BlueZ->Rufe(QStringLiteral("RequestAuthorization"), {GeraetePfad(UnitAdresse)}).type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(BlueZ->Abmeldungen(), 0);
    Agent->Freigeben();
    ASSERT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 1; }));
    EXPECT_TRUE(WarteBis([this] { return !Agent->Angemeldet(); }));
    EXPECT_EQ(BlueZ->AgentPfad(), QString());

    // Used again: registered anew. BlueZ releasing it (bluetoothd stopping) drops it.
    Agent->Benutze();
    ASSERT_TRUE(Agent->WarteAufAnmeldung(30000));
    EXPECT_EQ(BlueZ->Anmeldungen(), 2);
    BlueZ->Rufe(QStringLiteral("RequestPasskey"), {GeraetePfad(UnitAdresse)});
    BlueZ->Rufe(QStringLiteral("RequestPinCode"), {GeraetePfad(UnitAdresse)});
    ASSERT_EQ(BlueZ->Rufe(QStringLiteral("Release"), {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WarteBis([this] { return !Agent->Angemeldet(); }));
    EXPECT_EQ(LetztesEreignis(), QStringLiteral("|Agent released||"));

    const QString log = SystemLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Bluetooth-Kopplung: Agent bei BlueZ angemeldet")));
    EXPECT_TRUE(log.contains(QStringLiteral("Bluetooth-Kopplung: Agent bei BlueZ abgemeldet")));
    for (const char* geheim : {"907218", "8539"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(geheim))) << geheim;
}

TEST_F(BlueZAgentThreads, WithoutBlueZTheLogSaysSoOnceAndTheLinkStillOpens)
{
    BlueZ.reset(); // the bus has no org.bluez
    const tDBusBus ohneSystemBus = QStringLiteral("unix:path=/gibt/es/nicht/bus");
    const struct
    {
        const char* Name;
        tDBusBus Bus;
    } faelle[] = {{"bus without BlueZ", AgentBus()}, {"no bus at all", ohneSystemBus}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        Cu.reset();
        Cu = NeueControlUnit();
        Cu->Btle().KopplungsBus = f.Bus;
        const qsizetype vorher =
            SystemLog().count(QStringLiteral("konnte nicht bei BlueZ angemeldet werden"));
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
            EXPECT_FALSE(Cu->Btle().Framework()->Kopplung().Angemeldet());
            Cu->Close();
        }
        // A page opened meanwhile does not repeat it either.
        Cu->Btle().KopplungBenutzen();
        EXPECT_FALSE(Cu->Btle().Framework()->Kopplung().WarteAufAnmeldung(30000));
        Cu->Btle().KopplungFreigeben();
        const QString log = SystemLog();
        EXPECT_EQ(log.count(QStringLiteral("Bluetooth-Kopplung: Der Agent konnte nicht bei BlueZ "
                                           "angemeldet werden")) -
                      vorher,
                  1)
            << log.toStdString();
    }
}

TEST_F(BlueZAgentThreads, TheLinkAnswersItsUnitFromOpenUntilClose)
{
    Cu->Btle().KopplungsBus = AgentBus();
    ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
    TBTFramework& f = *Cu->Btle().Framework();
    ASSERT_TRUE(f.Kopplung().Angemeldet()) << "registered before the connect";
    EXPECT_EQ(BlueZ->Anmeldungen(), 1);

    const QDBusMessage a =
        BlueZ->Rufe(QStringLiteral("RequestPasskey"), {GeraetePfad(UnitAdresse)});
    ASSERT_EQ(a.type(), QDBusMessage::ReplyMessage) << a.errorMessage().toStdString();
    EXPECT_EQ(a.arguments(), QList<QVariant>{QVariant(907218u)});
    EXPECT_EQ(
        BlueZ->Rufe(QStringLiteral("RequestPasskey"), {GeraetePfad(QStringLiteral("0000000000AA"))})
            .errorName(),
        QStringLiteral("org.bluez.Error.Rejected"))
        << "only the unit being connected may pair";
    // The framework's event table and the system log carry the lines.
    bool gefunden = false;
    for (const tBleEreignis& e : f.Ereignisse())
        gefunden |= Zeile(e) == QStringLiteral("00A0B0C0D0E0|Passkey request|Answer|Sent");
    EXPECT_TRUE(gefunden);
    EXPECT_TRUE(SystemLog().contains(
        QStringLiteral("Address: 00A0B0C0D0E0 Event: Passkey request Param: Answer Value: Sent")));

    // A reopen keeps the one registration; the close ends it.
    ASSERT_EQ(Cu->OpenBTLE(), 0);
    EXPECT_EQ(BlueZ->Anmeldungen(), 1);
    Cu->Close();
    ASSERT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 1; })) << Lage(&f.Kopplung());

    // A failed open registers before its connect (also right after the close, while the
    // unregistration may still be on its way) and does not keep the agent either.
    tFakeBleEinstellungen e = Ble->Einstellungen();
    e.Dienste = 1;
    Ble->Setze(e);
    EXPECT_EQ(Cu->OpenBTLE(), 9);
    ASSERT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 2; })) << Lage(&f.Kopplung());
    EXPECT_EQ(BlueZ->Anmeldungen(), 2) << Lage(&f.Kopplung());
}

// Used again while its unregistration is still under way (BlueZ has the call and has not
// answered), the agent is not taken as registered until it has registered anew: the link
// would otherwise connect with no agent at BlueZ.
TEST_F(BlueZAgentThreads, UsedAgainDuringItsUnregistrationItIsRegisteredAnew)
{
    ErzeugeAgent();
    BlueZ->HalteAbmeldungen = true;
    Agent->Freigeben();
    ASSERT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 1; })) << Lage(Agent.get());
    Agent->Benutze();
    EXPECT_FALSE(Agent->WarteAufAnmeldung(0))
        << "taken as registered while BlueZ is dropping the agent";
    BlueZ->GibAbmeldungenFrei();
    EXPECT_TRUE(Agent->WarteAufAnmeldung(30000)) << Lage(Agent.get());
    EXPECT_EQ(BlueZ->Anmeldungen(), 2) << Lage(Agent.get());
    EXPECT_EQ(BlueZ->AgentPfad(), Agent->Pfad());
    EXPECT_EQ(
        BlueZ->Rufe(QStringLiteral("RequestAuthorization"), {GeraetePfad(UnitAdresse)}).type(),
        QDBusMessage::ReplyMessage);
}

// BlueZ that leaves the bus (bluetoothd stopped or restarted) has forgotten the agent: it is
// not registered while BlueZ is away and is registered with the new one, whose requests it
// answers, while the link is open.
TEST_F(BlueZAgentThreads, BlueZRestartedWhileTheLinkIsOpenGetsTheAgentAgain)
{
    Cu->Btle().KopplungsBus = AgentBus();
    ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
    const TBlueZAgent& agent = Cu->Btle().Framework()->Kopplung();
    // A registration whose call ran out of time on a starved machine is made again.
    ASSERT_TRUE(WarteBis([&agent] { return agent.Angemeldet(); })) << Lage(&agent);
    for (int neustart = 1; neustart <= 2; ++neustart) {
        SCOPED_TRACE(neustart);
        BlueZ.reset();
        ASSERT_TRUE(WarteBis([&agent] { return !agent.Angemeldet(); })) << Lage(&agent);
        ASSERT_NO_FATAL_FAILURE(NeuesBlueZBekommtDenAgenten(agent));
    }
    Cu->Close();
    EXPECT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 1; })) << Lage(&agent);
    EXPECT_TRUE(SystemLog().contains(
        QStringLiteral("Bluetooth-Kopplung: BlueZ hat den D-Bus verlassen, der Agent ist nicht "
                       "mehr angemeldet")));
}

// An agent ended right after it registered: its end cuts the connection, and the connection's
// end must not reach into an agent (or a connection) that is already going away. Repeated, so
// that the order of the end and of Qt's news of the closed connection varies.
TEST_F(BlueZAgentThreads, EndedRightAfterItsRegistrationAgainAndAgain)
{
    for (int lauf = 0; lauf < 25; ++lauf) {
        SCOPED_TRACE(lauf);
        auto agent = std::make_unique<TBlueZAgent>(nullptr, nullptr, AgentBus());
        agent->Benutze();
        ASSERT_TRUE(agent->WarteAufAnmeldung(30000)) << Lage(agent.get());
        if (lauf % 2)
            BlueZ->Rufe(QStringLiteral("Release"), {});
        agent.reset();
    }
    QtsDBusIstFrei();
    EXPECT_FALSE(SystemLog().contains(QStringLiteral("abgerissen")))
        << "an agent that ended reported its own cut as a broken bus";
}

// A bus that breaks (the daemon gone) leaves the agent unregistered, and a later use says
// that it could not register.
TEST_F(BlueZAgentThreads, ADeadBusReportsNotRegistered)
{
    ErzeugeAgent();
    Bus.Beende();
    ASSERT_TRUE(WarteBis([this] {
        return SystemLog().contains(QStringLiteral("Bluetooth-Kopplung: Die Verbindung zum D-Bus "
                                                   "ist abgerissen, der Agent ist nicht "
                                                   "angemeldet"));
    })) << Lage(Agent.get());
    EXPECT_FALSE(Agent->Angemeldet());
    EXPECT_FALSE(Agent->WarteAufAnmeldung(30000));
    Agent->Benutze();
    EXPECT_FALSE(Agent->WarteAufAnmeldung(30000));
    EXPECT_FALSE(Agent->Angemeldet());
    EXPECT_TRUE(WarteBis([this] {
        return SystemLog().contains(
            QStringLiteral("Bluetooth-Kopplung: Der Agent konnte nicht bei BlueZ angemeldet "
                           "werden (D-Bus nicht erreichbar"));
    })) << SystemLog().toStdString();
}

// A bus that takes the connection and never answers: the link opens without the agent, the log
// says why, and the link and the agent end while the bus still holds the connection open; Qt's
// D-Bus side stays free, so the program's end (which waits for it) does too.
TEST_F(BlueZAgentThreads, ASilentBusHoldsNeitherTheLinkNorTheProgram)
{
    TStummerBus stumm;
    ASSERT_TRUE(stumm.Laeuft);
    const auto loslassen = [&stumm] { stumm.Schliesse(); };

    // The agent alone, ended while its registration waits for the bus.
    auto agent = std::make_unique<TBlueZAgent>(nullptr, nullptr, stumm.Adresse);
    agent->Benutze();
    ASSERT_TRUE(WarteBis([&stumm] { return stumm.Verbindungen() >= 1; }));
    EXPECT_TRUE(EndetVonSelbst([&agent] { agent.reset(); }, loslassen))
        << "the agent's end waited for the silent bus";

    // The link: it opens without the agent once the bus has not answered in the program's time.
    Cu->Btle().KopplungsBus = stumm.Adresse;
    Cu->Btle().Fristen.KopplungMs = tCuBtleFristen{}.KopplungMs;
    ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
    EXPECT_FALSE(Cu->Btle().Framework()->Kopplung().Angemeldet());
    EXPECT_TRUE(WarteBis([this] {
        return SystemLog().contains(QStringLiteral("Bluetooth-Kopplung: Der Agent konnte nicht "
                                                   "bei BlueZ angemeldet werden (der D-Bus "
                                                   "antwortet nicht)"));
    })) << SystemLog().toStdString();
    EXPECT_TRUE(EndetVonSelbst(
        [this] {
            Cu->Close();
            Cu.reset();
        },
        loslassen))
        << "the link's end waited for the silent bus";
    QtsDBusIstFrei();
    EXPECT_GE(stumm.Verbindungen(), 2);
}

// A bus that answers the agent's check and falls silent on the connection after it (or a few
// messages into it): the link opens without the agent or with it, and it ends, and Qt's D-Bus
// side stays free for the rest of the program.
TEST_F(BlueZAgentThreads, ABusFallingSilentAfterTheCheckHoldsNeitherTheLinkNorTheProgram)
{
    const struct
    {
        const char* Name;
        int Grenze; // messages the bus still sends on the connection after the check
    } faelle[] = {{"silent at once", 0},
                  {"silent after the authentication", 1},
                  {"silent after its answer to Hello", 3}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Name);
        TVerstummenderBus still(Bus.SocketPfad(),
                                [&f](int n) { return n == 0 ? -1 : f.Grenze; });
        ASSERT_TRUE(still.Laeuft);
        Cu = NeueControlUnit();
        Cu->Btle().KopplungsBus = still.Adresse;
        Cu->Btle().Fristen.KopplungMs = tCuBtleFristen{}.KopplungMs; // the bus may not answer
        ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
        ASSERT_TRUE(WarteBis([&still] { return still.Verstummt() >= 1; }))
            << "the bus never fell silent" << Lage(nullptr);
        EXPECT_TRUE(EndetVonSelbst(
            [this] {
                Cu->Close();
                Cu.reset();
            },
            [&still] { still.Schliesse(); }))
            << "the link's end waited for the bus";
        QtsDBusIstFrei();
    }
}

// The same for a bus that falls silent after any number of messages on any of the agent's
// connections: whenever the agent ends, it ends by itself.
TEST_F(BlueZAgentThreads, FallingSilentAfterAnyNumberOfMessagesNeverHoldsTheAgent)
{
    // LW_BLUEZ_SEED repeats a run.
    const QByteArray vorgabe = qgetenv("LW_BLUEZ_SEED");
    const unsigned seed = vorgabe.isEmpty() ? std::random_device{}() : vorgabe.toUInt();
    std::printf("seed %u (LW_BLUEZ_SEED)\n", seed);
    std::fflush(stdout);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 zufall(seed);
    for (int lauf = 0; lauf < 12; ++lauf) {
        // Per connection: -1 passes everything, else the messages before the silence.
        std::array<int, 3> grenzen{};
        for (int& g : grenzen)
            g = std::uniform_int_distribution<int>(-1, 8)(zufall);
        SCOPED_TRACE("run " + std::to_string(lauf) + ", limits " + std::to_string(grenzen[0]) +
                     " " + std::to_string(grenzen[1]) + " " + std::to_string(grenzen[2]));
        TVerstummenderBus still(Bus.SocketPfad(), [grenzen](int n) {
            return grenzen[std::size_t(std::min(n, 2))];
        });
        ASSERT_TRUE(still.Laeuft);
        auto agent = std::make_unique<TBlueZAgent>(nullptr, nullptr, still.Adresse);
        agent->Benutze();
        // Ended once the bus fell silent somewhere, or once the agent got through.
        ASSERT_TRUE(WarteBis([&] { return still.Verstummt() >= 1 || agent->Angemeldet(); }))
            << Lage(agent.get());
        EXPECT_TRUE(EndetVonSelbst([&agent] { agent.reset(); }, [&still] { still.Schliesse(); }))
            << "the agent's end waited for the bus";
    }
    QtsDBusIstFrei();
}

// The bus itself goes and comes back while the link is open: the agent is not registered while
// it is away and registers with the BlueZ on the new bus without another use.
TEST_F(BlueZAgentThreads, ABusComingBackWhileTheLinkIsOpenGetsTheAgentAgain)
{
    // The socket, not the daemon's address: that names the daemon's id, which a restart
    // changes (as the system bus's address does not).
    Cu->Btle().KopplungsBus = QStringLiteral("unix:path=") + Bus.SocketPfad();
    ASSERT_EQ(Cu->OpenBTLE(), 0) << Meldung().toStdString();
    const TBlueZAgent& agent = Cu->Btle().Framework()->Kopplung();
    ASSERT_TRUE(WarteBis([&agent] { return agent.Angemeldet(); })) << Lage(&agent);
    for (int neustart = 1; neustart <= 2; ++neustart) {
        SCOPED_TRACE(neustart);
        Bus.Beende();
        ASSERT_TRUE(WarteBis([&agent] { return !agent.Angemeldet(); })) << Lage(&agent);
        BlueZ.reset();
        Bus.Starte();
        ASSERT_TRUE(Bus.Fehler.isEmpty()) << Bus.Fehler.toStdString();
        ASSERT_NO_FATAL_FAILURE(NeuesBlueZBekommtDenAgenten(agent));
    }
    Cu->Close();
    EXPECT_TRUE(WarteBis([this] { return BlueZ->Abmeldungen() == 1; })) << Lage(&agent);
}
