#include "devices/cu/UCarreraRz.h"

#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/ULogFileHelper.h"
#include "devices/UAusgabeHelper.h"
#include "devices/UDevDevice.h"
#include "devices/URealTimeDecoder.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UControlUnit.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <algorithm>
#include <chrono>
#include <mutex>

TCarreraRz* CarreraRz = nullptr;

namespace {

constexpr int RzCodeStartZiel = 16;
constexpr int RailAusgaengeAnzahl = 4;

} // namespace

TCarreraRzZyklus::TCarreraRzZyklus(TCarreraCu& cu, TDevice& device,
                                   const tCarreraRzZyklusOptionen& optionen)
    : m_Link(optionen.Link ? *optionen.Link : cu.Link()), m_Device(device), m_Optionen(optionen),
      m_RennUhr(optionen.Uhr),
      m_Wache(device.DeviceType == dtFunkAnalog ? QStringLiteral("FunkAnalog-Schiene")
                                                : QStringLiteral("C-Rundenzähler 30342"))
{
    if (!m_Optionen.Uhr)
        m_Optionen.Uhr = CU_SteadyMs;
    m_Schiene = device.DeviceType == dtFunkAnalog;
    m_MaxDetektor = m_Schiene ? 10 : 8;
    m_ZeitnahmeTyp = GlobalData ? GlobalData->RunTime.ZeitQuelle : device.DeviceType;
}

const QString& TCarreraRzZyklus::StoerungsText() const
{
    // The rail talks over Bluetooth (a Bluetooth serial port), the lap counter over its cable.
    static const QString bluetooth = QStringLiteral("Bluetooth Kommunikation gestört");
    static const QString seriell = QStringLiteral("Serielle Kommunikation gestört");
    return m_Schiene || m_Link.Modus() == tCuModus::Btle ? bluetooth : seriell;
}

void TCarreraRzZyklus::Schlafe(int ms)
{
    if (m_Optionen.Schlafe)
        m_Optionen.Schlafe(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TCarreraRzZyklus::Start()
{
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        m_Device.Eingaenge[0].store(0, std::memory_order_relaxed);
        m_Device.Eingaenge[1].store(0, std::memory_order_relaxed);
        if (m_Schiene)
            m_Device.RailFrei.Fuellen(1);
    }
    m_RennUhr.Neustart();
    m_Wache.Start(m_Optionen.Uhr());
}

int TCarreraRzZyklus::RailAusgaenge() const
{
    // An output counts when one of its active rules belongs to a car (SlotID 1..4); its state
    // is the one the kernel's output switching last set.
    const int ausgaenge = qMin(RailAusgaengeAnzahl, m_Device.AnzahlAusgaenge);
    int bits = 0;
    const tSchaltTabelle& t = m_Device.SchaltTabelle;
    for (int i = 0; i < t.Anzahl && i < MaxSchaltTabelle; ++i) {
        const tSchaltEintrag& e = t.Eintrag[static_cast<std::size_t>(i)];
        if (e.Ausgang < 1 || e.Ausgang > ausgaenge || e.SlotID < 1 || e.SlotID > 4)
            continue;
        if (m_Device.GetAusgang(e.Ausgang - 1))
            bits |= 1 << (e.Ausgang - 1);
    }
    return bits;
}

void TCarreraRzZyklus::Schritt()
{
    ++m_Zyklen;
    const int64_t d = m_RennUhr.MsZaehler();
    Schlafe(int(m_Takt.BisFaellig(m_Optionen.Uhr(), m_Optionen.PauseMs)));
    uint32_t timer = 0;
    int detektor = 0;
    const int64_t gesendet = m_RennUhr.MsZaehler();
    const bool ok = m_Link.LeseRzTimer(timer, detektor);
    m_Wache.Poll(m_Optionen.Uhr(), ok, m_Link.LetzteMeldung());
    if (!ok) {
        // A line that hung up is opened again (under its name, or where the device answers
        // now) when the device asks for it.
        // Once the device is named as silent, that text stays until it answers.
        const bool zeigen = AusgabeHelper && !m_Wache.Stumm();
        TCUComPort& port = m_Link.Seriell();
        if (port.AutoNeuVerbinden() && port.LinieWeg() && m_Link.NeuVerbinden()) {
            LogCaRzCu(QStringLiteral("Verbindung wieder aufgebaut: %1").arg(port.Port().Name()));
            if (zeigen)
                AusgabeHelper->ZeigeStatusText(
                    QStringLiteral("Verbindung zum Gerät %1 wieder aufgebaut")
                        .arg(m_Wache.Geraet()),
                    3);
        } else {
            if (zeigen)
                AusgabeHelper->ZeigeStatusText(StoerungsText(), 3);
            m_Link.Purge();
        }
    }
    // A detector outside the device's range is no detection: it must not index anything.
    const bool erkannt = ok && detektor >= 1 && detektor <= m_MaxDetektor;
    m_RennUhr.Weiter(d);
    if (erkannt)
        m_RennUhr.Ereignis(timer, detektor);
    else if (ok && detektor == 0 && m_Link.LetzteMeldung().isEmpty() &&
             !m_Link.Seriell().AntwortVielleichtFrueher())
        // "#": nothing waits in the device. A detection dropped on the line (its text in the
        // last message) tells nothing about the queue, nor does the "#" of a poll given up on
        // before, come late.
        m_RennUhr.NichtsAnstehend(gesendet);
    CU_MeldeUngefaehr(m_Wache.Geraet(), m_RennUhr, true);
    const int senden = Kernel();
    if (senden >= 0) {
        m_ErsterRailZyklus = false;
        m_RailBits = senden;
        ++m_RailBefehle;
        m_Link.SetzeRailAusgaenge(senden);
    }
}

void TCarreraRzZyklus::Ende()
{
    if (m_RennUhr.AnzahlGehalten() == 0)
        return;
    m_RennUhr.LegeGehaltene();
    // The link is closing: the rail's outputs are not sent any more.
    Kernel();
}

int TCarreraRzZyklus::Kernel()
{
    TKernelEreignis ereignis;
    ereignis.Geraet = &m_Device;
    ereignis.EreignisZeit = m_RennUhr.Zeit();
    ereignis.EreignisTimer = static_cast<uint32_t>(m_RennUhr.Zeit());
    // The kernel's clock is the timing source's alone: a lap counter beside a Control Unit
    // that times the track (or beside the boxes) keeps its detections on its own clock and
    // leaves the kernel's to the unit, whose clock it would otherwise set back and forth.
    ereignis.SetztJetzt = m_ZeitnahmeTyp == m_Device.DeviceType;
    ereignis.Jetzt = m_RennUhr.Zeit();
    int senden = -1;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        m_RennUhr.SetzeSicherheitszeit(TimerData->SecurityTime);
        // One kernel cycle per stamped detection (several when a held queue is let go), each
        // at its stamp; a cycle without one runs the kernel once for timing.
        const int n = m_RennUhr.AnzahlGestempelt();
        for (int i = 0; i < n; ++i) {
            const TCuRennUhr::tEreignis& e = m_RennUhr.Gestempelt(i);
            TKernelEreignis k = ereignis;
            k.EreignisZeit = e.Stempel;
            k.EreignisTimer = static_cast<uint32_t>(e.Stempel);
            k.EreignisCode = m_Schiene ? 0 : uint8_t(RzCodeStartZiel + e.Nummer);
            if (m_Schiene) {
                SetzeErkennung(m_Device, e.Nummer, 0);
                // The rail's detection is timed by its stamp, as the lap counter's (the
                // kernel's clock may hold behind it); under the boxes' timing it keeps their
                // clock.
                const int s = m_Device.Eingang[e.Nummer].ErkannterSlot;
                if (ereignis.SetztJetzt && s > 0)
                    TimerData->Slot[s].Sensorzeit = e.Stempel;
                m_Device.RailFrei[e.Nummer] = 0;
            }
            RTVerarbeiteEreignisGesperrt(k);
        }
        if (n == 0)
            RTVerarbeiteEreignisGesperrt(ereignis);
        if (m_Schiene) {
            const int bits = RailAusgaenge();
            if (m_ErsterRailZyklus || bits != m_RailBits)
                senden = bits;
        }
    }
    RTSchreibeLogZeilen();
    return senden;
}

// ---- thread -----------------------------------------------------------------------------------

class TCarreraRzThread
{
public:
    TCarreraRzThread(TCarreraCu& cu, TDevice& device, const tCarreraRzZyklusOptionen& optionen)
        : m_Lauf(
              QStringLiteral("Rundenzähler-Thread"), [this] { m_Zyklus.Start(); },
              [this] {
                  m_Zyklus.Schritt();
                  m_Zyklen = m_Zyklus.Zyklen();
              },
              [this, link = optionen.Link ? optionen.Link : &cu.Link()] {
                  m_Zyklus.Ende();
                  link->Meldung().SchreibeOffene();
              }),
          m_Zyklus(cu, device, [&] {
              tCarreraRzZyklusOptionen o = optionen;
              if (!o.Schlafe)
                  o.Schlafe = [this](int ms) { m_Lauf.Schlafe(ms); };
              return o;
          }())
    {
        m_Lauf.Starte();
    }
    ~TCarreraRzThread() { m_Lauf.Stop(0); }
    bool Ausgefallen() const { return m_Zyklus.Wache().Ausgefallen(); }
    // The end of the cycle flushes the link's repeated failure texts.
    bool Stop(int ms) { return m_Lauf.Stop(ms); }
    int64_t Zyklen() const { return m_Zyklen.load(); }

private:
    std::atomic<int64_t> m_Zyklen{0};
    TCuZyklusThread m_Lauf; // before the cycle, whose pauses it cuts short; "TCarreraRz1"
    TCarreraRzZyklus m_Zyklus;
};

TCarreraRz::TCarreraRz(TCarreraCu& cu) : m_Cu(cu) {}

TCarreraRz::~TCarreraRz()
{
    Beende();
}

void TCarreraRz::Starte(TDevice& device)
{
    Starte(device, tCarreraRzZyklusOptionen{});
}

void TCarreraRz::Starte(TDevice& device, const tCarreraRzZyklusOptionen& optionen)
{
    Beende();
    tCarreraRzZyklusOptionen o = optionen;
    if (!o.Link && m_EigenerLinkNutzen)
        o.Link = &EigenerLink();
    m_Link = o.Link ? o.Link : &m_Cu.Link();
    m_Link->AbbruchZuruecksetzen();
    m_Thread = std::make_unique<TCarreraRzThread>(m_Cu, device, o);
}

TControlUnit& TCarreraRz::EigenerLink()
{
    if (!m_EigenerLink) {
        m_EigenerLink = std::make_unique<TControlUnit>(tBleKitFabrik{});
        m_EigenerLink->Seriell().SetzeSpeichereCuComPort(false);
    }
    return *m_EigenerLink;
}

void TCarreraRz::SchliesseEigenenLink()
{
    if (m_EigenerLink)
        m_EigenerLink->Seriell().Port().Close();
}

void TCarreraRz::Beende()
{
    if (!m_Thread)
        return;
    if (m_Link)
        m_Link->Abbrechen();
    if (!m_Thread->Stop(BeendeWarteMs))
        LogSystem(QStringLiteral("Fehler bei TCarreraRz.Beende aufgetreten"));
    m_Thread.reset();
    if (m_Link)
        m_Link->AbbruchZuruecksetzen();
    m_Link = nullptr;
}

int64_t TCarreraRz::Zyklen() const
{
    return m_Thread ? m_Thread->Zyklen() : 0;
}

bool TCarreraRz::Ausgefallen() const
{
    return m_Thread && m_Thread->Ausgefallen();
}

void ErzeugeCarreraRz()
{
    FreigebeCarreraRz();
    if (!CarreraCu)
        ErzeugeCarreraCu();
    CarreraRz = new TCarreraRz(*CarreraCu);
}

void FreigebeCarreraRz()
{
    delete CarreraRz;
    CarreraRz = nullptr;
}
