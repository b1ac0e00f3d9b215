// The serial Control Unit link (termios port, probe, scan, every exchange) against the
// Control Unit emulator on a pseudo-terminal, with each of its fault switches.
#include "CuTestUmgebung.h"

#include "common/WarteBis.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A bare pseudo-terminal pair: the test plays the far end itself.
struct tPty
{
    int Master = -1;
    int Terminal = -1;
    QString Pfad;
    tPty()
    {
        char name[256] = {};
        termios roh{};
        ::cfmakeraw(&roh);
        if (::openpty(&Master, &Terminal, name, &roh, nullptr) == 0)
            Pfad = QString::fromLocal8Bit(name);
    }
    ~tPty()
    {
        ::close(Terminal);
        ::close(Master);
    }
};

// Holds the emulator's next answer (sent `mal` times) until Loslassen, so that the link gives
// up on it meanwhile.
class TCuSpaeteAntwort
{
public:
    explicit TCuSpaeteAntwort(TCuPtyEmulator& emu, int mal = 1) : m_Emu(emu)
    {
        m_Emu.SetzeLeitung([this, mal](QByteArray a) {
            std::unique_lock lock(m_Sperre);
            m_Gehalten = true;
            m_Freigabe.notify_all();
            m_Freigabe.wait(lock, [this] { return m_Frei; });
            m_Weiter = true;
            return a.repeated(mal);
        });
    }
    ~TCuSpaeteAntwort() { Loslassen(); }
    // Lets the held answer go out and waits until it went; false when none was held.
    bool Loslassen()
    {
        bool gehalten = false;
        {
            std::unique_lock lock(m_Sperre);
            if (m_Frei)
                return m_Weiter;
            m_Frei = true;
            m_Freigabe.notify_all();
            gehalten = m_Gehalten;
        }
        const bool weiter = gehalten && WarteBis([this] { return m_Weiter.load(); });
        // Waits for the emulator to leave the hold, should it have just come to it.
        m_Emu.SetzeLeitung({});
        return weiter;
    }

private:
    TCuPtyEmulator& m_Emu;
    std::mutex m_Sperre;
    std::condition_variable m_Freigabe;
    bool m_Frei = false;
    bool m_Gehalten = false;
    std::atomic<bool> m_Weiter{false};
};

} // namespace

TEST(CuComPort, OpensConfiguresAndRefusesWhatItShould)
{
    tPty pty;
    ASSERT_FALSE(pty.Pfad.isEmpty());
    TComPort port;
    EXPECT_FALSE(port.Open(QStringLiteral("/dev/lapwerk-gibt-es-nicht")));
    EXPECT_FALSE(port.IstOffen());
    EXPECT_FALSE(port.SetBaudRate(19200)) << "a closed port takes no settings";

    ASSERT_TRUE(port.Open(pty.Pfad));
    EXPECT_TRUE(port.SetBaudRate(19200));
    EXPECT_EQ(port.BaudRate(), 19200);
    EXPECT_FALSE(port.SetBaudRate(19201));
    EXPECT_EQ(port.BaudRate(), 19200);
    // A pseudo-terminal always carries 8 data bits without parity, so only the refusals of
    // out-of-range values are seen here.
    EXPECT_FALSE(port.SetParity(5));
    EXPECT_EQ(port.Parity(), 0);
    EXPECT_FALSE(port.SetByteSize(9));
    EXPECT_FALSE(port.SetByteSize(4));
    EXPECT_EQ(port.ByteSize(), 8);
    EXPECT_TRUE(port.SetStopBits(2));
    EXPECT_FALSE(port.SetStopBits(3));
    EXPECT_EQ(port.StopBits(), 2);
    EXPECT_TRUE(port.SetStopBits(1));
    EXPECT_EQ(port.StopBits(), 1);

    TComPort zweiter;
    EXPECT_FALSE(zweiter.Open(pty.Pfad)) << "the port is not shared";

    // Opening another port closes the first, which is then free again.
    tPty andere;
    ASSERT_TRUE(port.Open(andere.Pfad));
    EXPECT_EQ(port.Name(), andere.Pfad);
    EXPECT_TRUE(zweiter.Open(pty.Pfad));
}

TEST(CuComPort, WriteStringDiscardsWaitingInputAndShortReadsReportTheirCount)
{
    tPty pty;
    TComPort port;
    ASSERT_TRUE(port.Open(pty.Pfad));
    ASSERT_EQ(::write(pty.Master, "alt", 3), 3);
    ::usleep(20000);
    ASSERT_TRUE(port.WriteString("\"?"));
    char gelesen[8] = {};
    ASSERT_EQ(::read(pty.Master, gelesen, sizeof gelesen), 2);
    EXPECT_EQ(QByteArray(gelesen, 2), QByteArray("\"?"));

    ASSERT_EQ(::write(pty.Master, "ne", 2), 2);
    char puffer[4] = {};
    int anzahl = -1;
    const long long ms = DauerMs([&] { EXPECT_TRUE(port.ReadBytes(puffer, 4, anzahl)); });
    EXPECT_EQ(anzahl, 2);
    EXPECT_EQ(QByteArray(puffer, 2), QByteArray("ne"));
    // 250 ms per byte asked for + 500 ms: the read waited for the missing bytes.
    EXPECT_GE(ms, 1400);

    port.Close();
    EXPECT_FALSE(port.ReadBytes(puffer, 1, anzahl));
    EXPECT_EQ(anzahl, 0);
}

class CuSeriell : public CuTestUmgebung
{
protected:
    void SetUp() override
    {
        CuTestUmgebung::SetUp();
        ASSERT_TRUE(Emu.Laeuft()) << Emu.Fehler().toStdString();
    }
    TCuEinheit& Einheit() { return Emu.Einheit(); }
    void Oeffne() { ASSERT_TRUE(Cu->OeffneSeriell(Emu.Pfad(), false)) << Meldung().toStdString(); }

    TCuPtyEmulator Emu;
};

TEST_F(CuSeriell, ProbeVersionPollAndEveryHandshake)
{
    Oeffne();
    EXPECT_EQ(Cu->Modus(), tCuModus::Seriell);
    EXPECT_EQ(CuComPort(), Emu.Pfad());
    EXPECT_EQ(Cu->Seriell().Port().BaudRate(), 19200);

    Einheit().SetzeVersion("5336");
    QString version;
    ASSERT_TRUE(Cu->GetVersion(version));
    EXPECT_EQ(version, QStringLiteral("5336"));
    EXPECT_EQ(Cu->Version(), 5336);

    // No event waiting: the status, with the version's fuel scaling.
    Einheit().SetzeTank(1, 14);
    Einheit().SetzeTank(2, 3);
    Einheit().SetzeStartampel(2);
    Einheit().SetzeBoxengasse(5, true);
    tCuAbfrage a;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_EQ(a.Art, tCuAbfrage::Status);
    EXPECT_EQ(a.StatusDaten.Tank[0], 15);
    EXPECT_EQ(a.StatusDaten.Tank[1], 3);
    EXPECT_EQ(a.StatusDaten.Startampel, 2);
    EXPECT_TRUE(a.StatusDaten.ImBoxengasse(5));

    Einheit().Ereignis(4, 2, 0x01020304u);
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_EQ(a.Art, tCuAbfrage::Zeitereignis);
    EXPECT_EQ(a.Ereignis, (tCuZeitEreignis{4, 0x01020304u, 2}));

    EXPECT_TRUE(Cu->SendeDatenwort(CU_WORT_TOWER_ADRESSE, CU_WORT_TOWER_HOCH, 0, 1));
    EXPECT_TRUE(Cu->SendeDatenwort(2, CU_WORT_GESCHW, 11, 9));
    EXPECT_EQ(Einheit().Datenworte(),
              (std::vector<tCuEmpfangenesWort>{{7, 17, 0, 1}, {2, 0, 11, 9}}));
    EXPECT_TRUE(Cu->SetRennstart());
    EXPECT_TRUE(Cu->SetStarttaste());
    EXPECT_TRUE(Cu->SetEsctaste());
    EXPECT_EQ(Einheit().Rennstarts(), 1);
    EXPECT_EQ(Einheit().Starttasten(), 1);
    EXPECT_EQ(Einheit().Esctasten(), 1);
    EXPECT_TRUE(Meldung().isEmpty()) << Meldung().toStdString();

    // Probing the open port again only sends the probe character.
    EXPECT_TRUE(Cu->Seriell().ProbeCU(Emu.Pfad()));
}

TEST_F(CuSeriell, TimerGoingBackIsDeliveredAsTheUnitSentIt)
{
    Oeffne();
    Einheit().SetzeUhr(50000);
    const uint32_t erster = Einheit().Ereignis(1);
    Einheit().SetzeFehler(cfTimerZurueck, true);
    const uint32_t zweiter = Einheit().Ereignis(1);
    EXPECT_LT(zweiter, erster);
    tCuAbfrage a, b;
    ASSERT_TRUE(Cu->LeseTimerzeit(a));
    ASSERT_TRUE(Cu->LeseTimerzeit(b));
    EXPECT_EQ(a.Ereignis.Timer, erster);
    EXPECT_EQ(b.Ereignis.Timer, zweiter);
}

// An answer that comes after the link gave up on its poll (a loaded machine hands the bytes of
// a pseudo-terminal or a USB adaptor over late) has taken its pass out of the unit's queue:
// the pass is read with the next exchange, whatever command comes next, and not purged.
TEST_F(CuSeriell, APassInAnAnswerThatCameTooLateIsNotLost)
{
    Oeffne();
    Cu->Seriell().SetzeAntwortFrist(200);
    struct tFall
    {
        const char* Name;
        std::function<void()> Dazwischen; // the cycle's next command before its next poll
    };
    const std::vector<tFall> faelle = {
        {"the next poll", [] {}},
        {"a data word first", [this] { Cu->SendeDatenwort(2, CU_WORT_GESCHW, 11, 9); }},
    };
    for (const tFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TCuSpaeteAntwort spaet(Emu);
        const uint32_t timer = Einheit().Ereignis(3, 1);
        tCuAbfrage a;
        EXPECT_FALSE(Cu->LeseTimerzeit(a)) << "no answer within the wait";
        ASSERT_TRUE(spaet.Loslassen());
        // The late answer reaches the link's side whole.
        ASSERT_TRUE(WarteBis([&] {
            return Cu->Seriell().Port().WartendeBytes() >=
                   CU_POLL_KOPF_LAENGE + CU_EREIGNIS_REST_LAENGE;
        }));
        EXPECT_EQ(Einheit().Wartend(), 0) << "the pass left the unit's queue";

        f.Dazwischen();
        tCuAbfrage b;
        ASSERT_TRUE(Cu->LeseTimerzeit(b)) << Meldung().toStdString();
        ASSERT_EQ(b.Art, tCuAbfrage::Zeitereignis) << "the pass was lost";
        EXPECT_EQ(b.Ereignis, (tCuZeitEreignis{3, timer, 1}));
        ASSERT_TRUE(Cu->LeseTimerzeit(b));
        EXPECT_EQ(b.Art, tCuAbfrage::Status) << "each answer read once";
    }
}

// One fault switch, one exchange, the result and the German text it leaves in the last
// message and in "LogCaRzCu.txt".
struct tFehlerFall
{
    const char* Name;
    tCuFehler Schalter;
    std::function<bool(TControlUnit&, TCuEinheit&)> Austausch;
    bool Ergebnis;
    const char* Text;
};

void PrintTo(const tFehlerFall& f, std::ostream* os)
{
    *os << f.Name;
}

class CuSeriellFehler : public CuSeriell, public ::testing::WithParamInterface<tFehlerFall>
{
};

TEST_P(CuSeriellFehler, GivesItsGermanText)
{
    const tFehlerFall& f = GetParam();
    Oeffne();
    Einheit().SetzeFehler(f.Schalter, true);
    EXPECT_EQ(f.Austausch(*Cu, Einheit()), f.Ergebnis);
    EXPECT_TRUE(Meldung().startsWith(QString::fromUtf8(f.Text))) << Meldung().toStdString();
    EXPECT_TRUE(CuLog().contains(QString::fromUtf8(f.Text)));
    // Switched off again, the link works on without a reopen.
    Einheit().SetzeFehler(f.Schalter, false);
    tCuAbfrage a;
    EXPECT_TRUE(Cu->LeseTimerzeit(a));
    EXPECT_EQ(a.Art, tCuAbfrage::Status);
}

namespace {

bool Poll(TControlUnit& cu, TCuEinheit&)
{
    tCuAbfrage a;
    // A garbled answer is delivered but refused.
    return cu.LeseTimerzeit(a) && a.Art != tCuAbfrage::Verworfen;
}
bool PollEreignis(TControlUnit& cu, TCuEinheit& e)
{
    e.Ereignis(2, 1, 1234);
    return Poll(cu, e);
}
bool Version(TControlUnit& cu, TCuEinheit&)
{
    QString v;
    return cu.GetVersion(v);
}
bool Wort(TControlUnit& cu, TCuEinheit&)
{
    return cu.SendeDatenwort(0, CU_WORT_TANK, 5, 1);
}
bool Rennstart(TControlUnit& cu, TCuEinheit&)
{
    return cu.SetRennstart();
}
bool Starttaste(TControlUnit& cu, TCuEinheit&)
{
    return cu.SetStarttaste();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Schalter, CuSeriellFehler,
    ::testing::Values(tFehlerFall{"SilentPoll", cfStumm, Poll, false, "Keine 2 Bytes angekommen"},
                      tFehlerFall{"SilentVersion", cfStumm, Version, false,
                                  "GetVersion lieferte keine 7 Bytes Ergebnis"},
                      tFehlerFall{"SilentWord", cfStumm, Wort, false,
                                  "Programmierdatenwort wurde nicht quittiert"},
                      tFehlerFall{"SilentRaceStart", cfStumm, Rennstart, false,
                                  "RennStart-Befehl wurde nicht mit 1 Byte geantwortet"},
                      tFehlerFall{"SilentKey", cfStumm, Starttaste, false,
                                  "SetStart/Esc T-Kommando wurde nicht quittiert"},
                      tFehlerFall{"ShortStatus", cfKurzerRahmen, Poll, false,
                                  "Nicht genug Daten angekommen"},
                      tFehlerFall{"ShortTimerEvent", cfKurzerRahmen, PollEreignis, false,
                                  "Header<>10 aber nicht genug Daten dann angekommen"},
                      tFehlerFall{"ShortVersion", cfKurzerRahmen, Version, false,
                                  "GetVersion lieferte keine 7 Bytes Ergebnis"},
                      tFehlerFall{"BadChecksum", cfFalschePruefsumme, PollEreignis, false,
                                  "Prüfsummenfehler aufgetreten"},
                      // A word counts as sent once the command character was answered.
                      tFehlerFall{"WrongAckWord", cfFalscheQuittung, Wort, true,
                                  "Programmierdatenwort wurde nicht mit $ quittiert"},
                      tFehlerFall{"WrongAckRaceStart", cfFalscheQuittung, Rennstart, false,
                                  "RennStart wurde nicht mit $ quittiert"},
                      tFehlerFall{"WrongAckKey", cfFalscheQuittung, Starttaste, false,
                                  "SetStart/Esc wurde nicht mit $ quittiert"},
                      tFehlerFall{"GarbageStatus", cfMuellStatus, Poll, false,
                                  "Statusantwort mit ungültigem Zeichen verworfen"}),
    [](const ::testing::TestParamInfo<tFehlerFall>& info) { return std::string(info.param.Name); });

TEST_F(CuSeriell, MissingOrSilentPortGivesFalseAGermanTextAndLeavesNothingOpen)
{
    EXPECT_FALSE(Cu->OpenCUPort(QStringLiteral("/dev/lapwerk-gibt-es-nicht")));
    EXPECT_TRUE(CuLog().contains(QStringLiteral("lässt sich nicht öffnen")));
    EXPECT_EQ(Meldung(),
              QStringLiteral("An keiner seriellen Schnittstelle antwortet eine Control Unit"));
    EXPECT_FALSE(Cu->Seriell().Port().IstOffen());
    EXPECT_EQ(Cu->Modus(), tCuModus::Keiner);
    EXPECT_FALSE(Cu->OpenCUPort(QStringLiteral("COM")));

    Einheit().SetzeFehler(cfFalscheQuittung, true);
    EXPECT_FALSE(Cu->OeffneSeriell(Emu.Pfad(), false));
    EXPECT_TRUE(Meldung().contains(QStringLiteral("antwortet keine Control Unit")));
    EXPECT_FALSE(Cu->Seriell().Port().IstOffen());
    TComPort frei;
    EXPECT_TRUE(frei.Open(Emu.Pfad())) << "the refused port was closed again";
    EXPECT_TRUE(CuComPort().isEmpty());
}

TEST_F(CuSeriell, ScanFindsTheEmulatorAmongOtherPorts)
{
    TCuPtyEmulator stumm;
    stumm.Einheit().SetzeFehler(cfStumm, true);
    TCuPtyEmulator falsch;
    falsch.Einheit().SetzeFehler(cfFalscheQuittung, true);
    PortListe = {QStringLiteral("/dev/lapwerk-gibt-es-nicht"), stumm.Pfad(), falsch.Pfad(),
                 Emu.Pfad()};

    // "CuComPort" empty: the scan, on the worker thread that called it.
    ASSERT_TRUE(Cu->OpenCU()) << Meldung().toStdString();
    EXPECT_EQ(Cu->Modus(), tCuModus::Seriell);
    EXPECT_EQ(CuComPort(), Emu.Pfad());
    EXPECT_EQ(Ble->Verbindungen(), 0) << "Bluetooth LE is not tried once the serial link works";
    for (const QString& anderer : {stumm.Pfad(), falsch.Pfad()}) {
        TComPort frei;
        EXPECT_TRUE(frei.Open(anderer))
            << "every refused port was closed: " << anderer.toStdString();
    }

    // The stored port is probed first and no scan follows.
    TControlUnit zweite(Ble->Fabrik());
    zweite.Seriell().SetzePortListe([this] {
        ++Scans;
        return PortListe;
    });
    Cu.reset();
    const int scans = Scans;
    EXPECT_TRUE(zweite.OpenCU());
    EXPECT_EQ(Scans, scans);
}

TEST_F(CuSeriell, ReopenOpensTheStoredPortWithoutAProbe)
{
    Oeffne();
    ASSERT_TRUE(Cu->Reopen());
    EXPECT_TRUE(Cu->Seriell().Port().IstOffen());
    tCuAbfrage a;
    EXPECT_TRUE(Cu->LeseTimerzeit(a));

    SetzeCuComPort(CuBtleWert);
    EXPECT_FALSE(Cu->Reopen());
    EXPECT_FALSE(Cu->Seriell().Port().IstOffen());
}

TEST(CuRundenzaehler, PollsDetectionsAndRailOutputs)
{
    TCuPtyEmulator rz(tCuGeraeteArt::Rundenzaehler);
    TCuMeldung meldung;
    TCUComPort port(meldung);
    ASSERT_TRUE(port.Port().Open(rz.Pfad()));
    uint32_t timer = 1;
    int detektor = 1;
    // "?" then "#": no car, no error.
    ASSERT_TRUE(port.LeseRzTimer(timer, detektor));
    EXPECT_EQ(detektor, 0);
    EXPECT_TRUE(meldung.Text().isEmpty());

    rz.Einheit().Ereignis(3, 1, 987654u);
    ASSERT_TRUE(port.LeseRzTimer(timer, detektor));
    EXPECT_EQ(detektor, 3);
    EXPECT_EQ(timer, 987654u);

    rz.Einheit().SetzeFehler(cfFalschePruefsumme, true);
    rz.Einheit().Ereignis(3, 1, 5u);
    ASSERT_TRUE(port.LeseRzTimer(timer, detektor));
    EXPECT_EQ(detektor, 0);
    EXPECT_EQ(meldung.Text(), QStringLiteral("Prüfsummenfehler aufgetreten"));

    rz.Einheit().SetzeFehler(cfStumm, true);
    EXPECT_FALSE(port.LeseRzTimer(timer, detektor));
    EXPECT_EQ(meldung.Text(), QStringLiteral("Senden: ?   Empfangen: 0 Bytes"));

    TCuPtyEmulator schiene(tCuGeraeteArt::Sensorschiene);
    ASSERT_TRUE(port.Port().Open(schiene.Pfad()));
    EXPECT_TRUE(port.SetzeRailAusgaenge(0x0A));
    EXPECT_EQ(schiene.Einheit().RailAusgaenge(), 0x0A);
    schiene.Einheit().SetzeFehler(cfFalscheQuittung, true);
    EXPECT_FALSE(port.SetzeRailAusgaenge(0x01));
    EXPECT_EQ(meldung.Text(),
              QStringLiteral("FKAnalog Ausgängesetzen wurde nicht mit $ quittiert"));
}

// A lap counter's detection in an answer that came after the read gave up on it has left the
// counter: the next read delivers it, also after the purge that follows a failed read, and once
// when the line sent the answer twice.
TEST(CuRundenzaehler, ADetectionInAnAnswerThatCameTooLateIsNotLost)
{
    TCuPtyEmulator rz(tCuGeraeteArt::Rundenzaehler);
    ASSERT_TRUE(rz.Laeuft()) << rz.Fehler().toStdString();
    TCuMeldung meldung;
    TCUComPort port(meldung);
    ASSERT_TRUE(port.Port().Open(rz.Pfad()));
    port.SetzeAntwortFrist(200);
    struct tFall
    {
        const char* Name;
        bool Purge; // as the lap counter's cycle does after a failed read
        int Mal;    // the late answer on the line so often
    };
    const tFall faelle[] = {
        {"the next read", false, 1},
        {"a purge first", true, 1},
        {"the answer doubled", false, 2},
    };
    uint32_t erwartet = 40000;
    for (const tFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TCuSpaeteAntwort spaet(rz, f.Mal);
        erwartet += 1234;
        rz.Einheit().Ereignis(2, 1, erwartet);
        uint32_t timer = 0;
        int detektor = 0;
        EXPECT_FALSE(port.LeseRzTimer(timer, detektor)) << "no answer within the wait";
        ASSERT_TRUE(spaet.Loslassen());
        ASSERT_TRUE(WarteBis(
            [&] { return port.Port().WartendeBytes() >= f.Mal * (2 + CU_RZ_DATEN_LAENGE); }));
        EXPECT_EQ(rz.Einheit().Wartend(), 0) << "the detection left the lap counter";

        if (f.Purge)
            port.Purge();
        ASSERT_TRUE(port.LeseRzTimer(timer, detektor)) << meldung.Text().toStdString();
        EXPECT_EQ(detektor, 2) << "the detection was lost";
        EXPECT_EQ(timer, erwartet);
        ASSERT_TRUE(port.LeseRzTimer(timer, detektor));
        EXPECT_EQ(detektor, 0) << "each detection read once";
    }
}
