/*
 * Runs the poll cycle for a Carrera control unit. A step serves pending requests, updates the
 * position tower, waits for the next poll time, asks the unit for one answer, puts that on the
 * race clock, hands the resulting event codes to the kernel and then sends car values and blink
 * commands. Start has to run before the first step, and Ende afterwards lays the passes still
 * held. Requests arrive as atomic flags that the cycle takes with exchange(0), so one raised
 * meanwhile is seen the next time round. Where race data decides what the unit is sent, it is
 * copied to local arrays under RealTimeCriticalSection and sent after the lock is released.
 */
#include "devices/cu/UCarreraCuThread.h"

#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/ULogFileHelper.h"
#include "devices/UAudioEreignisNummern.h"
#include "devices/UAusgabeHelper.h"
#include "devices/UDevDevice.h"
#include "devices/URealTimeKernel.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeUmgebung.h"
#include "devices/UScriptEventRing.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCuAnforderungsBlock.h"
#include "devices/cu/UCuThreadHilfe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

constexpr int TowerWortBefehl = 6; // "resettankstopps": address 0, command 6, value 9
constexpr int TankstoppsResetWert = 9;
// Measured on TimerData->Jetzt: an empty tank that stays empty is announced again once more than
// this time has passed.
constexpr int32_t LeerWiederholungMs = 10000;
constexpr int32_t AutoBlinkAbstandMs = 500;

bool CuLog()
{
    return LogFileHelper && LogFileHelper->CaRzCUAn();
}

// The callers here pass -1 for a state that lasts, such as a lost link, 3 for a passing message,
// and an empty text with 0 when nothing is left to report.
void ZeigeStatus(const QString& text, int sekunden)
{
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(text, sekunden);
}

std::size_t Idx(int i)
{
    return static_cast<std::size_t>(i);
}

// Reads shared driver data without locking; the callers hold RealTimeCriticalSection.
bool AktiverFahrer(int slot)
{
    const tFahrerData& f = FahrerData[slot];
    return f.InBenutzung && !f.NichtDabei;
}

// The car values of the active plaetze with a car of 1..6, taken under the kernel's lock.
struct tWerteSlot
{
    int Fahrzeug = 0; // 0 = the slot gets no values
    int Geschw = 0;
    int Brems = 0;
    int MaxStufe = 0;
    int TankInhalt = 0;
};

// Gives the index 0..15 into the fuel-dependent value tables. With the unit's own level the nibble
// is the index already; otherwise tank1000 (100000 is full) is scaled by a fifteenth of a full
// tank and rounded. Example: 40000 / 6666.67 is just under 6 and rounds to 6.
int TankIndex(bool cuTank, int nibble, int32_t tank1000)
{
    int index;
    if (cuTank)
        index = nibble;
    else if (tank1000 >= 100000)
        index = 15;
    else if (tank1000 <= 0)
        index = 0;
    else
        index = static_cast<int>(std::lround(tank1000 / 6666.67));
    return qBound(0, index, 15);
}

} // namespace

TCarreraCuZyklus::TCarreraCuZyklus(TCarreraCu& cu, TDevice& device,
                                   const tCarreraCuZyklusOptionen& optionen)
    : m_Cu(cu), m_Device(device), m_Optionen(optionen), m_RennUhr(optionen.Uhr)
{
    if (!m_Optionen.Uhr)
        m_Optionen.Uhr = CU_SteadyMs;
    // The time source is read once here; Verteile and Kernel decide by this copy.
    if (GlobalData)
        m_ZeitnahmeTyp = GlobalData->RunTime.ZeitQuelle;
    // Until the first status answer arrives the cars count as full, 15 being the top fuel level.
    m_Tank.fill(15);
    m_TankVorher.fill(15);
    // Sized ahead so that ordinary cycles need no allocation. The kernel buffer is longer by
    // CU_MAX_CODES because Kernel appends the queued status codes behind the stamped events.
    m_EreignisCodes.resize(1024);
    m_KernelEreignisse.resize(1024 + CU_MAX_CODES);
}

// An injected sleep goes first. The thread supplies its runner's sleep this way, and a caller with
// its own clock can replace waiting altogether.
void TCarreraCuZyklus::Schlafe(int ms)
{
    if (m_Optionen.Schlafe)
        m_Optionen.Schlafe(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- start ------------------------------------------------------------------------------------

void TCarreraCuZyklus::Start()
{
    // Every mode other than Btle takes the serial path in Poll, which handles failures differently
    // from Bluetooth.
    m_Seriell = m_Cu.Link().Modus() != tCuModus::Btle;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        m_Device.Eingaenge[0].store(0, std::memory_order_relaxed);
        m_Device.Eingaenge[1].store(0, std::memory_order_relaxed);
    }
    // A toggle left over from an earlier run would make the first pass count as a second one and
    // would also keep the tower from being updated.
    for (auto& gruppe : m_Toggle)
        gruppe.fill(0);

    QString version;
    m_Cu.Link().GetVersion(version);
    // The first answers after the open are old ones: read and forgotten.
    for (int i = 0; i < 3; ++i) {
        // At most three reads. A time event ends the loop early, and that event is dropped like
        // the others.
        m_AnzahlCodes = 0;
        tCuAbfrage abfrage;
        if (m_Cu.readTimerzeit(abfrage) && abfrage.Art == tCuAbfrage::Zeitereignis)
            break;
    }

    Schlafe(m_Optionen.PauseMs);
    // The remembered display has to match the one blanked below, because Tower sends only what
    // differs from it. The position commands are skipped when SetRunde fails and stop at the first
    // one that fails.
    m_TowerRunde = -1;
    m_TowerZeit = -1;
    m_TowerFahrzeug.fill(0);
    if (!m_Device.CCU_Postower && m_Cu.SetRunde(-1)) {
        for (int c = 1; c <= 6; ++c)
            if (!m_Cu.SetPosition(c, 0))
                break;
    }

    Schlafe(m_Optionen.PauseMs);
    m_Cu.SetRennstart();
    Schlafe(m_Optionen.PauseMs);
    m_Cu.SetRennstart();

    // An old pass flag would make Werte send values for a lap nobody has driven yet.
    for (auto& f : m_Cu.m_StartZielPassiert)
        f = 0;
    // An interval of 0 switches off a car's own blinking in Blinken.
    for (int c = 1; c <= 6; ++c) {
        m_Cu.m_Geschw[Idx(c)].Leere();
        m_Cu.m_Brems[Idx(c)].Leere();
        m_Cu.m_BlinkIntervall[Idx(c)] = 0;
        m_Cu.m_BlinkZuletzt[Idx(c)] = 0;
    }
    for (int s = 1; s <= 8; ++s) {
        m_Cu.m_SpeedLimitAktiv[Idx(s)] = 0;
        m_Cu.m_SpeedLimitNeu[Idx(s)] = 0;
    }
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 8; ++s) {
            // -1 lies outside the value range 0..15 and therefore means that nothing has been sent
            // yet.
            FahrzeugData[s].CUGeschwGesendet = -1;
            FahrzeugData[s].CUBremsGesendet = -1;
        }
    }
    m_Cu.m_BleVerloren = 0;
    m_BleFehler = 0;
    // The watch starts last, so the pauses and discarded reads above do not count as silence of
    // the unit.
    m_Wache.Start(m_Optionen.Uhr());
}

// ---- cycle ------------------------------------------------------------------------------------

void TCarreraCuZyklus::Schritt()
{
    ++m_Zyklen;
    // A newly announced start restarts the race clock before this cycle takes a reading from it.
    // The automatic blinking starts over with it.
    if (m_Cu.m_ThreadStartet.exchange(0)) {
        m_RennUhr.Neustart();
        m_AutoBlinkZuletzt = 0;
    }
    BedieneAnforderungen();
    // Tower commands are held back while a car is between its first and second pass of sensor
    // group 2 or 3.
    if (!ToggleGesetzt())
        Tower();
    if (StartampelCUBlock.TankAnfordern.exchange(0))
        SendeTankMengen();
    // Holds for this one cycle: Werte then sends speed and brake for the cars it serves, whether
    // or not they changed.
    m_AlleWerteJetzt = StartampelCUBlock.WerteAnfordern.exchange(0) != 0;

    // Read before the wait; Zeitstempel later advances the race clock with it.
    const int64_t d = m_RennUhr.MsZaehler();
    Schlafe(int(m_Takt.BisFaellig(m_Optionen.Uhr(), m_Optionen.PauseMs)));
    // Kernel processes whatever these two counters cover, so the previous cycle's events must be
    // gone before the poll brings new ones.
    m_AnzahlCodes = 0;
    m_AnzahlEreignisse = 0;

    tCuAbfrage abfrage;
    // Taken before the poll goes out, not after the answer: a status answer can only vouch that
    // nothing was pending up to the time of asking.
    const int64_t gesendet = m_RennUhr.MsZaehler();
    const bool ok = Poll(abfrage);
    // With the unit's fuel levels the values go out right after the poll, based on m_Tank from the
    // previous status, since Status runs further down. Without them Werte waits until the kernel
    // has run. Either way it runs once per cycle.
    const bool cuTank = GlobalData && GlobalData->Cu30352.CCU_TankInhalt;
    if (cuTank)
        Werte();
    const bool ereignis =
        ok && abfrage.Art == tCuAbfrage::Zeitereignis && abfrage.Ereignis.Fahrzeug > 0;
    if (ereignis && CuLog())
        LogCaRzCu(
            QStringLiteral("readTimerzeit: CarreraZeit=%1 ID=%2 SensorGruppe=%3 FehlerCode=%4")
                .arg(abfrage.Ereignis.Timer)
                .arg(abfrage.Ereignis.Fahrzeug)
                .arg(abfrage.Ereignis.Gruppe)
                .arg(int(abfrage.Art)));
    // A failed poll passes an empty answer, so the clock still advances.
    Zeitstempel(ok ? abfrage : tCuAbfrage{}, d, gesendet);
    if (ok && abfrage.Art == tCuAbfrage::Status)
        Status(abfrage.StatusDaten);
    // Has to follow both Zeitstempel and Status, which fill the stamped events and the queued
    // codes. It also runs when the poll failed, so the kernel's timing goes on.
    Kernel();
    if (!cuTank)
        Werte();
    Blinken();
}

void TCarreraCuZyklus::BedieneAnforderungen()
{
    if (m_Cu.m_ReopenAnfordern.exchange(0)) {
        const bool ok = m_Cu.Link().Reopen();
        LogCaRzCu(QStringLiteral("Reopen: %1")
                      .arg(ok ? QStringLiteral("ok") : m_Cu.Link().LetzteMeldung()));
        // Cleared even when the reopen failed: Poll then really asks the unit again instead of
        // stopping at the lost flag, and the failures are counted from zero.
        m_Cu.m_BleVerloren = 0;
        m_BleFehler = 0;
        if (ok && !m_Seriell)
            LogCaRzCu(QStringLiteral("Quittierung Reopen BTLE"));
        // A unit still silent stays named until it answers.
        const QString stumm = m_Wache.StummText();
        ZeigeStatus(stumm, stumm.isEmpty() ? 0 : -1);
    }
    if (StartampelCUBlock.StarttasteAnfordern.exchange(0))
        m_Cu.SetStarttaste();
    if (StartampelCUBlock.EsctasteAnfordern.exchange(0))
        m_Cu.SetEsctaste();
    if (StartampelCUBlock.TankstoppsResetAnfordern.exchange(0))
        m_Cu.SetzeBefehl(TowerWortBefehl, 0, TankstoppsResetWert);
}

bool TCarreraCuZyklus::Poll(tCuAbfrage& abfrage)
{
    // Once the Bluetooth link is marked lost, the unit is no longer asked. The cycle only reports
    // the silence to the watch and tries to reconnect when that is due.
    if (!m_Seriell && m_Cu.m_BleVerloren.load()) {
        m_Wache.Poll(m_Optionen.Uhr(), false, CU_TextBleVerloren);
        BleNeuVerbinden();
        return false;
    }
    const bool ok = m_Cu.readTimerzeit(abfrage);
    // Only an answer that decoded shows the unit there: a line that garbles every answer
    // times nothing either.
    m_Wache.Poll(m_Optionen.Uhr(),
                 ok &&
                     (abfrage.Art == tCuAbfrage::Zeitereignis || abfrage.Art == tCuAbfrage::Status),
                 m_Cu.Link().LetzteMeldung());
    if (m_Seriell) {
        if (!ok) {
            // A line that hung up is opened again (under its name, or where the unit answers
            // now) when the device asks for it; otherwise F10 is the way back.
            TCUComPort& port = m_Cu.Link().Seriell();
            // Once the unit is named as silent, that text stays until it answers ("antwortet
            // wieder" follows the first answer after a reconnect).
            if (port.AutoNeuVerbinden() && port.LinieWeg() && m_Cu.Link().NeuVerbinden()) {
                LogCaRzCu(QStringLiteral("Verbindung zur CU wieder aufgebaut: %1")
                              .arg(port.Port().Name()));
                if (!m_Wache.Stumm())
                    ZeigeStatus(CU_TextWiederVerbunden, 3);
                return false;
            }
            if (!m_Wache.Stumm())
                ZeigeStatus(CU_TextUnterbrochen, 3);
            // Reached when the line was not reopened. The pause keeps a failing line from being
            // polled at full pace.
            m_Cu.Link().Purge();
            Schlafe(m_Optionen.FehlerPauseMs);
        }
        return ok;
    }
    if (ok) {
        // One good answer resets the count, so only failures in a row lead to the lost state.
        m_BleFehler = 0;
    } else {
        // Reconnecting is tried after every failure, not just once the limit is reached. The limit
        // sets the lasting message and stops the polling.
        if (++m_BleFehler >= CU_BLE_MAX_FEHLER) {
            m_Cu.m_BleVerloren = 1;
            ZeigeStatus(CU_TextBleVerloren, -1);
        }
        BleNeuVerbinden();
    }
    return ok;
}

// Reopens a dropped Bluetooth link, at most once per CU_BLE_NEU_VERBINDEN_MS. It does nothing
// while the framework still reports a connection. The permission comes from the serial port
// object, which holds this setting for Bluetooth as well.
void TCarreraCuZyklus::BleNeuVerbinden()
{
    TControlUnit& link = m_Cu.Link();
    const TBTFramework* f = link.Btle().Framework();
    if (!link.Seriell().AutoNeuVerbinden() || !f || f->Verbunden())
        return;
    const int64_t jetzt = m_Optionen.Uhr();
    // m_BleVersucht lets the first attempt through at once, whatever the clock shows.
    if (m_BleVersucht && jetzt - m_BleVersuchtMs < CU_BLE_NEU_VERBINDEN_MS)
        return;
    m_BleVersucht = true;
    // Noted before the attempt, so failed attempts are spaced out too and the gap runs from start
    // to start.
    m_BleVersuchtMs = jetzt;
    const bool ok = link.Reopen();
    LogCaRzCu(QStringLiteral("Bluetooth LE neu verbinden: %1")
                  .arg(ok ? QStringLiteral("ok") : link.LetzteMeldung()));
    // The lost flag and the failure count stay as they are, and a later cycle tries again.
    if (!ok)
        return;
    m_Cu.m_BleVerloren = 0;
    m_BleFehler = 0;
    ZeigeStatus(CU_TextWiederVerbunden, 3);
}

// True while a car has made its first pass of group 2 or 3 but not the second. Verteile sets these
// toggles and clears them at the second pass or at start/finish.
bool TCarreraCuZyklus::ToggleGesetzt() const
{
    for (int g = 2; g <= 3; ++g)
        for (int c = 1; c <= 8; ++c)
            if (m_Toggle[Idx(g)][Idx(c)])
                return true;
    return false;
}

// ---- clock and events ---------------------------------------------------------------------------

void TCarreraCuZyklus::Zeitstempel(const tCuAbfrage& abfrage, int64_t d, int64_t gesendet)
{
    // Used for the log lines only; the clock moves on below.
    const int32_t vorher = m_RennUhr.Zeit();
    if (m_RennUhr.AnzahlGehalten() > 0) {
        // Held passes are laid with the race's security time in mind.
        std::lock_guard lock(*RealTimeCriticalSection);
        m_RennUhr.SetzeSicherheitszeit(TimerData->SecurityTime);
    }
    m_RennUhr.Weiter(d);
    // Counted before the event is offered, so a higher number afterwards shows that this event was
    // held and not stamped.
    const int gehalten = m_RennUhr.AnzahlGehalten();
    // A pass is offered to the clock with the unit's own timer value. A status answer that is not
    // marked Frueher tells the clock instead that no event was waiting when the poll was sent.
    if (abfrage.Art == tCuAbfrage::Zeitereignis && abfrage.Ereignis.Fahrzeug > 0)
        m_RennUhr.Ereignis(abfrage.Ereignis.Timer, abfrage.Ereignis.Fahrzeug,
                           abfrage.Ereignis.Gruppe);
    else if (abfrage.Art == tCuAbfrage::Status && !abfrage.Frueher)
        m_RennUhr.NichtsAnstehend(gesendet);
    if (CuLog() && m_RennUhr.AnzahlGehalten() > gehalten)
        LogCaRzCu(QStringLiteral("Timer zurück: Ereignis wartet auf ein aktuelles (%1 "
                                 "gehalten) ID:%2")
                      .arg(m_RennUhr.AnzahlGehalten())
                      .arg(abfrage.Ereignis.Fahrzeug));
    CU_MeldeUngefaehr(m_Wache.Geraet(), m_RennUhr, false);
    VerteileGestempelte(vorher);
}

// Lays the passes that were still waiting for a later event and runs the kernel for them, so that
// they are not lost when the thread stops.
void TCarreraCuZyklus::Ende()
{
    if (m_RennUhr.AnzahlGehalten() == 0)
        return;
    const int32_t vorher = m_RennUhr.Zeit();
    m_RennUhr.LegeGehaltene();
    // The last cycle has already given its queued codes to the kernel; left in place they would be
    // processed twice.
    m_AnzahlCodes = 0;
    VerteileGestempelte(vorher);
    Kernel();
}

// Turns the clock's stamped events into kernel codes. Index i stays the same in both lists, and an
// event without a code keeps its place with 0, because Kernel pairs stamp and code by index.
void TCarreraCuZyklus::VerteileGestempelte(int32_t vorher)
{
    m_AnzahlEreignisse = m_RennUhr.AnzahlGestempelt();
    // A held queue laid at once may be longer than any before.
    if (m_EreignisCodes.size() < std::size_t(m_AnzahlEreignisse)) {
        m_EreignisCodes.resize(std::size_t(m_AnzahlEreignisse));
        m_KernelEreignisse.resize(std::size_t(m_AnzahlEreignisse) + CU_MAX_CODES);
    }
    for (int i = 0; i < m_AnzahlEreignisse; ++i) {
        const TCuRennUhr::tEreignis& e = m_RennUhr.Gestempelt(i);
        if (CuLog()) {
            const char* art = e.Art == TCuRennUhr::tStempel::ErstesEreignis ? "FirstStart: "
                              : e.Art == TCuRennUhr::tStempel::FolgtTimer
                                  ? "Sync: "
                                  : "KurzSchluss uns Sync: ";
            QString zeile = QStringLiteral("%1LastTime: %2 NewTime: %3 ID:%4")
                                .arg(QLatin1String(art))
                                .arg(vorher)
                                .arg(e.Stempel)
                                .arg(e.Nummer);
            // The clock held back (a late event) or kept to the PC.
            if (e.Stempel != m_RennUhr.Zeit())
                zeile += QStringLiteral(" Rennuhr: %1").arg(m_RennUhr.Zeit());
            LogCaRzCu(zeile);
        }
        // The next log line then shows the step from this event and not from the start of the
        // cycle.
        vorher = e.Stempel;
        m_EreignisCodes[Idx(i)] = Verteile({e.Nummer, e.Timer, e.Gruppe});
    }
}

// Translates a pass into a kernel event code, 0 meaning that the pass has no code. Groups 2 and 3
// have one base for the first pass and one for the second. Example: car 3 in group 2 gives 32 + 3
// = 35 and then 64 + 3 = 67; in group 3 it gives 51 and then 83.
uint8_t TCarreraCuZyklus::Verteile(const tCuZeitEreignis& e)
{
    const int k = e.Fahrzeug;
    if (k < 1 || k > 8)
        return 0;
    if (e.Gruppe == 1) {
        // The boxes count the laps: the unit's start/finish line is only watched.
        if (!m_Cu.Beobachtungsmodus.load() && m_ZeitnahmeTyp == 1)
            return 0;
        // Crossing start/finish ends an open stretch, so a missed second pass cannot shift the
        // following laps. The fuelling state returns to 0 as well, which lets StatusTank count a
        // new stop.
        m_Toggle[2][Idx(k)] = 0;
        m_Toggle[3][Idx(k)] = 0;
        m_Cu.m_TankZustand[Idx(k)] = 0;
        // Werte sends values to cars 1..6 only.
        if (k <= 6)
            m_Cu.m_StartZielPassiert[Idx(k)] = 1;
        return uint8_t(CU_CODE_STARTZIEL + k);
    }
    if (e.Gruppe != 2 && e.Gruppe != 3)
        return 0;
    const int g = e.Gruppe;
    // Sent before the group's settings are looked at, so scripts also get passes of a group that
    // is switched off.
    AddScriptEvent(seCUSensorGruppe, k, g, 0);
    const tCUSensorGruppe& gruppe = m_Device.CCU_SensorGruppe[g];
    if (!gruppe.cbAktiviert)
        return 0;
    const int erste = g == 2 ? 32 : 48;
    const int zweite = g == 2 ? 64 : 80;
    // A split time has no second half: every pass gives the first code and the toggle is left
    // alone.
    if (gruppe.rbZwischenzeit)
        return uint8_t(erste + k);
    if (gruppe.rbTopSpeed || gruppe.rbBoxengasse) {
        uint8_t& toggle = m_Toggle[Idx(g)][Idx(k)];
        const uint8_t code = uint8_t((toggle ? zweite : erste) + k);
        toggle = toggle ? 0 : 1;
        return code;
    }
    return 0;
}

// Collects codes from a status answer for Kernel. The limit must hold, because the kernel buffer
// has exactly CU_MAX_CODES places behind the stamped events.
void TCarreraCuZyklus::QueueCode(int code)
{
    if (m_AnzahlCodes >= CU_MAX_CODES) {
        LogSystem(
            QStringLiteral("CU: Ereignis %1 verworfen, die Warteschlange ist voll").arg(code));
        return;
    }
    m_Codes[Idx(m_AnzahlCodes++)] = code;
}

void TCarreraCuZyklus::Kernel()
{
    // The template for all events of this cycle: the current race clock as time, which the stamped
    // events below replace with their own stamp.
    TKernelEreignis ereignis;
    ereignis.Geraet = &m_Device;
    ereignis.EreignisZeit = m_RennUhr.Zeit();
    ereignis.EreignisTimer = static_cast<uint32_t>(m_RennUhr.Zeit());
    ereignis.SetztJetzt = m_ZeitnahmeTyp == 7;
    ereignis.Jetzt = m_RennUhr.Zeit();
    // Without one of these two options the queued pit codes are not passed on, and the next cycle
    // discards them.
    const bool boxen = GlobalData && (GlobalData->Cu30352.CCU_LapwerkTankenPit ||
                                      GlobalData->Cu30352.CCU_BoxengassePit);
    // One kernel cycle per stamped event (several when a hold ended), each at its stamp; then
    // the status answer's queued codes, the last queued first; a cycle without either runs
    // the kernel once for timing.
    int n = 0;
    for (int i = 0; i < m_AnzahlEreignisse; ++i) {
        TKernelEreignis& e = m_KernelEreignisse[Idx(n++)];
        e = ereignis;
        e.EreignisZeit = m_RennUhr.Gestempelt(i).Stempel;
        e.EreignisTimer = static_cast<uint32_t>(e.EreignisZeit);
        e.EreignisCode = m_EreignisCodes[Idx(i)];
    }
    if (m_AnzahlCodes > 0 && boxen) {
        for (int i = 0; i < m_AnzahlCodes; ++i) {
            TKernelEreignis& e = m_KernelEreignisse[Idx(n++)];
            e = ereignis;
            // Read from the back: with codes A and B queued in that order, B is processed before
            // A.
            e.EreignisCode = uint8_t(m_Codes[Idx(m_AnzahlCodes - 1 - i)]);
        }
    }
    if (n == 0) {
        m_KernelEreignisse[0] = ereignis;
        n = 1;
    }
    RTVerarbeiteEreignisse(m_KernelEreignisse.data(), n);
}

// ---- status answers ---------------------------------------------------------------------------

void TCarreraCuZyklus::Status(const tCuStatus& status)
{
    StartampelCUBlock.Startampel = status.Startampel;
    m_TankGueltig = status.TankGueltig;
    // The status counts cars from index 0, m_Tank from car number 1.
    for (int c = 1; c <= 8; ++c)
        m_Tank[Idx(c)] = status.Tank[Idx(c - 1)];

    if (CuLog()) {
        QString text;
        if (m_TankGueltig)
            for (int c = 1; c <= 8; ++c)
                text += QStringLiteral(" Tank ID=%1=%2").arg(c).arg(m_Tank[Idx(c)]);
        text += QStringLiteral(" Startampel=%1 TkS1,2=%2,%3 TM=%4")
                    .arg(status.Startampel)
                    .arg(status.PitBits1)
                    .arg(status.PitBits2)
                    .arg(status.TankModus);
        // Status answers repeat constantly, so a line is written only when its content differs
        // from the last one.
        if (text != m_LetzterStatusText) {
            if (!m_TankGueltig)
                LogCaRzCu(
                    QStringLiteral("TankModus: keine Pit oder Ausgeschaltet -> Voller Tank wird "
                                   "gesetzt "));
            LogCaRzCu(text);
            m_LetzterStatusText = text;
        }
    }

    if (!m_Cu.Beobachtungsmodus.load()) {
        for (int c = 1; c <= 6; ++c) {
            const bool drin = status.ImBoxengasse(c);
            // Only a change of the pit bit makes a code; a car that stays in or out is passed
            // over. The new state is stored before StatusTank reads it below.
            if (drin == (m_Cu.m_InBoxengasse[Idx(c)].load() != 0))
                continue;
            m_Cu.m_InBoxengasse[Idx(c)] = drin ? 1 : 0;
            const int code = (drin ? CU_CODE_BOXEN_EIN : CU_CODE_BOXEN_AUS) + c;
            QueueCode(code);
            LogCaRzCu(QStringLiteral("Pit Tanken %1 Setzen Value: %2 ID:%3")
                          .arg(drin ? QStringLiteral("Einfahrt") : QStringLiteral("Ausfahrt"))
                          .arg(code)
                          .arg(c));
        }
    }

    if (GlobalData && GlobalData->Cu30352.CCU_TankInhalt &&
        GlobalData->Session.OptionenRennen.cbTankSimulationEin)
        StatusTank();
    // Comes after StatusTank, which detects fuelling by comparing the new level with this one.
    for (int c = 1; c <= 8; ++c)
        m_TankVorher[Idx(c)] = m_Tank[Idx(c)];
}

// Copies the unit's fuel levels into the race data and announces fuelling, full, reserve and
// empty. The lock is held throughout because the slots are written here. The levels are stored
// even when announcements are off.
void TCarreraCuZyklus::StatusTank()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    tTimerData& td = *TimerData;
    // Without valid fuel levels (fuel mode 4 or less) every car is full and nothing is
    // announced.
    const bool ansagen = m_TankGueltig && td.RennPause == 0 && td.RealTimeStatus == 1;
    TKernelUmgebung& umgebung = KernelUmgebung();
    for (int s = 1, n = AnzahlSlots(); s <= n; ++s) {
        const int c = FahrerData[s].FahrerID;
        if (c <= 0 || c > 8)
            continue;
        tSlotData& sl = td.Slot[s];
        // Cars 7 and 8 are always shown as full and never announced.
        if (c >= 7) {
            sl.TankProzent = 100;
            sl.TankStand1000 = 100000;
            continue;
        }
        const int nibble = m_Tank[Idx(c)];
        // Integer division rounds down: level 7 gives 700 / 15 = 46 percent and a TankStand1000 of
        // 46000; level 15 gives exactly 100.
        const int prozent = nibble * 100 / 15;
        sl.TankProzent = prozent;
        sl.CUTankWert = nibble;
        sl.TankStand1000 = prozent * 1000;
        const bool box = m_Cu.m_InBoxengasse[Idx(c)].load() != 0;
        if (!box)
            sl.EsWirdGetankt = 0;
        if (!ansagen)
            continue;
        std::atomic<uint8_t>& zustand = m_Cu.m_TankZustand[Idx(c)];
        // A level that rises in the pit starts a stop, for example from 5 to 6. The state then
        // leaves 0, so further rises do not count again until the car crosses start/finish.
        if (box && nibble > m_TankVorher[Idx(c)] && zustand.load() == 0) {
            umgebung.AudioEvent(auEsWirdGetankt, s);
            zustand = 1;
            ++sl.TankStopps;
            sl.EsWirdGetankt = 1;
        }
        // Tested after the step above and not as its alternative, so a jump straight to 14 or more
        // announces both the start and the full tank from one status.
        if (box && nibble >= 14 && zustand.load() == 1) {
            umgebung.AudioEvent(auTankVoll, s);
            zustand = 2;
        }
        // The flag makes each message come once per crossing: reserve on reaching the limit, its
        // end on rising above it.
        if (prozent <= td.TankReserve) {
            if (!m_ReserveGemeldet[Idx(c)]) {
                umgebung.AudioEvent(auTankReserve, s);
                m_ReserveGemeldet[Idx(c)] = 1;
            }
        } else if (m_ReserveGemeldet[Idx(c)]) {
            umgebung.AudioEvent(auTankNichtReserve, s);
            m_ReserveGemeldet[Idx(c)] = 0;
        }
        if (nibble == 0) {
            if (!m_LeerGemeldet[Idx(c)] ||
                td.Jetzt - m_LeerGemeldetZeit[Idx(c)] > LeerWiederholungMs) {
                umgebung.AudioEvent(auTankLeer, s);
                m_LeerGemeldet[Idx(c)] = 1;
                m_LeerGemeldetZeit[Idx(c)] = td.Jetzt;
            }
        } else {
            m_LeerGemeldet[Idx(c)] = 0;
        }
    }
}

// ---- car values ---------------------------------------------------------------------------------

void TCarreraCuZyklus::Werte()
{
    if (!GlobalData)
        return;
    const tCu30352 optionen = GlobalData->Cu30352;
    std::array<tWerteSlot, 9> plaetze{};
    int n;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        n = AnzahlSlots();
        for (int s = 1; s <= n; ++s) {
            const int c = FahrerData[s].FahrerID;
            const tControlCenterCU& cu = FahrzeugData[s].ControlCenterCU;
            // A slot skipped here keeps Fahrzeug 0 and is passed over when sending.
            if (!AktiverFahrer(s) || c < 1 || c > 6 || !cu.CUWerteSetztLapwerk)
                continue;
            tWerteSlot& w = plaetze[Idx(s)];
            w.Fahrzeug = c;
            w.MaxStufe = FahrerData[s].maxGeschwStufe;
            const int index = TankIndex(optionen.CCU_TankInhalt, m_Tank[Idx(c)],
                                        TimerData->Slot[s].TankStand1000);
            w.Geschw = optionen.CCU_ProfileAktiviert ? cu.CUValuesTabelle.CUGeschwTankTabelle[index]
                                                     : cu.CUGeschwindigkeit;
            w.Brems = optionen.CCU_ProfileAktiviert ? cu.CUValuesTabelle.CUBremsTankTabelle[index]
                                                    : cu.CUBremse;
        }
    }

    const int limitGeschw = m_Device.CCU_SpeedLimitGeschw;
    const int limitBrems = m_Device.CCU_SpeedLimitBremse;
    // Runs without the lock: talking to the unit takes time, and MerkeGesendet takes the lock
    // itself after each value sent.
    for (int s = 1; s <= n; ++s) {
        const tWerteSlot& w = plaetze[Idx(s)];
        const int c = w.Fahrzeug;
        if (c == 0)
            continue;
        tCuWertAnforderung& g = m_Cu.m_Geschw[Idx(c)];
        tCuWertAnforderung& b = m_Cu.m_Brems[Idx(c)];
        const bool limit = m_Cu.m_SpeedLimitAktiv[Idx(s)].load() != 0;
        auto sendeGeschw = [&](bool erzwingen) {
            // -1 equals no possible value, so the comparison below cannot suppress the send.
            if (erzwingen)
                g.Gesendet = -1;
            // Example: value 10 with offset 3 gives 13, a MaxStufe of 12 cuts it to 12, and an
            // active speed limit of 6 brings it down to 6. A MaxStufe or limit of 0 has no effect.
            int v = qBound(0, g.Wert.load() + g.Offset.load(), 15);
            if (w.MaxStufe > 0 && w.MaxStufe < v)
                v = w.MaxStufe;
            if (limit && limitGeschw > 0 && limitGeschw < v)
                v = limitGeschw;
            if (v == g.Gesendet.load())
                return;
            // Only what the unit took counts as sent; a failed send is tried again.
            if (!m_Cu.SetzeGeschwWert(c, v))
                return;
            g.Gesendet = v;
            MerkeGesendet(s, true, v);
        };
        auto sendeBrems = [&](bool erzwingen) {
            if (erzwingen)
                b.Gesendet = -1;
            int v = qBound(0, b.Wert.load() + b.Offset.load(), 15);
            // Unlike the speed limit, which can only lower, the brake limit replaces the value in
            // either direction.
            if (limit && limitBrems > 0)
                v = limitBrems;
            if (v == b.Gesendet.load())
                return;
            if (!m_Cu.SetzeBremsWert(c, v))
                return;
            b.Gesendet = v;
            MerkeGesendet(s, false, v);
        };

        // Both values are set back to the car's own and sent by force. The other request flags are
        // not touched here and are served in the next cycle.
        if (m_AlleWerteJetzt) {
            g.Wert = w.Geschw;
            sendeGeschw(true);
            b.Wert = w.Brems;
            sendeBrems(true);
            continue;
        }
        if (m_Cu.m_SpeedLimitNeu[Idx(s)].exchange(0)) {
            sendeGeschw(true);
            sendeBrems(true);
        }
        // Offsets and script values asked for at once, speed before brake.
        auto sofort = [](tCuWertAnforderung& a, int wagenWert, const auto& sende) {
            if (a.OffsetNeu.exchange(0))
                sende(true);
            // Script = 1 keeps the value across start/finish passes; the reset below restores the
            // car's value and ends that. If both are pending, the reset comes last and wins.
            if (a.FastSetzen.exchange(0)) {
                sende(true);
                a.Script = 1;
            }
            if (a.FastReset.exchange(0)) {
                a.Wert = wagenWert;
                sende(true);
                a.Script = 0;
            }
        };
        sofort(g, w.Geschw, sendeGeschw);
        sofort(b, w.Brems, sendeBrems);
        // Ordinary changes, such as a new table value for a lower fuel level, wait for the car to
        // cross start/finish. The sends are not forced, so an unchanged value costs no command.
        if (m_Cu.m_StartZielPassiert[Idx(c)].exchange(0)) {
            if (!g.Script.load())
                g.Wert = w.Geschw;
            sendeGeschw(false);
            if (!b.Script.load())
                b.Wert = w.Brems;
            sendeBrems(false);
        }
    }
}

// Takes RealTimeCriticalSection itself, so it is called without the lock held.
void TCarreraCuZyklus::MerkeGesendet(int slot, bool geschw, int wert)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    if (geschw)
        FahrzeugData[slot].CUGeschwGesendet = wert;
    else
        FahrzeugData[slot].CUBremsGesendet = wert;
}

// Sends the configured fuel amounts on request, for the same slots that Werte serves, and only
// when the unit keeps the fuel level. The amounts are gathered under the lock and sent after it.
void TCarreraCuZyklus::SendeTankMengen()
{
    if (!GlobalData || !GlobalData->Cu30352.CCU_TankInhalt)
        return;
    std::array<int, 9> menge{};
    std::array<int, 9> fahrzeug{};
    int n;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        n = AnzahlSlots();
        for (int s = 1; s <= n; ++s) {
            const int c = FahrerData[s].FahrerID;
            const tControlCenterCU& cu = FahrzeugData[s].ControlCenterCU;
            if (AktiverFahrer(s) && c >= 1 && c <= 6 && cu.CUWerteSetztLapwerk) {
                fahrzeug[Idx(s)] = c;
                menge[Idx(s)] = cu.CUTankInhalt;
            }
        }
    }
    for (int s = 1; s <= n; ++s)
        if (fahrzeug[Idx(s)])
            m_Cu.SetzeTankMenge(fahrzeug[Idx(s)], menge[Idx(s)]);
}

// ---- position tower ---------------------------------------------------------------------------

void TCarreraCuZyklus::Tower()
{
    if (m_Device.CCU_Postower)
        return; // the unit drives its tower itself
    const bool rueck = m_Device.CCU_PostowerRundenzahlRueck;
    std::array<int, 9> platzFahrzeug{};
    int n, fuehrerRunde = -1, rennStatus, rennUhr, zielZeit, zielRunden;
    bool zeitModus;
    bool fuehrer;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        const tTimerData& td = *TimerData;
        n = AnzahlSlots();
        // The order always lists slots; the one in place 1 leads only with an active driver.
        const int f = td.Reihenfolge[1];
        fuehrer = f >= 1 && f <= n && AktiverFahrer(f);
        if (fuehrer)
            fuehrerRunde = td.Slot[f].Runde;
        rennStatus = td.RennStatus;
        rennUhr = td.RennUhr;
        zielZeit = td.ZielZeit;
        zielRunden = td.ZielRunden;
        // Training or qualifying in mode 1 shows the race clock itself; a race run by time shows
        // what is left.
        zeitModus = (td.RennStatus == rnTraining && td.TrModus == 1) ||
                    (td.RennStatus == rnQualifying && td.QualiModus == 1);
        for (int p = 1; p <= n; ++p) {
            const int s = td.Reihenfolge[p];
            if (s < 1 || s > 8 || !AktiverFahrer(s))
                continue;
            const int c = FahrerData[s].FahrerID;
            // A car outside 1..6 leaves its place empty on the tower.
            platzFahrzeug[Idx(p)] = c >= 1 && c <= 6 ? c : 0;
        }
    }

    // The lap or time display. Without a leader it is blanked in every cycle, so that a tower
    // that missed a command (or was switched on late) goes blank all the same.
    if (!fuehrer) {
        // Logged when it blanks a display that showed something; the repeats would fill the
        // log with 20 lines a second.
        const bool neu = m_TowerRunde != -1 || m_TowerZeit != -1;
        m_TowerRunde = -1;
        m_TowerZeit = -1; // the blank display shows no time either
        if (!m_Cu.SetRunde(-1, neu))
            return;
    } else {
        // In a race the time is shown only if a target time is set and laps are not counted down.
        const bool zeitAnzeige = m_Device.CCU_PostowerVerbRennzeit &&
                                 (zeitModus || (rennStatus == rnRennen && !rueck && zielZeit > 0));
        if (zeitAnzeige) {
            // ZielZeit is in seconds and RennUhr in milliseconds; the 64-bit product cannot
            // overflow. Example: target 300 and clock 250000 leave 50000 ms, shown as 50 seconds;
            // clock 100000 leaves 200000 ms, shown as 3 minutes. Overtime shows 0.
            const int64_t ms =
                qMax<int64_t>(0, zeitModus ? rennUhr : int64_t(zielZeit) * 1000 - rennUhr);
            const int zahl = int(std::clamp<int64_t>(ms < 60000 ? ms / 1000 : ms / 60000, 0, 299));
            if (zahl != m_TowerZeit) {
                // A failed command ends the tower update for this cycle. The remembered value is
                // still the old one, so the next update sends it again; the commands below work
                // the same way.
                if (!m_Cu.SetRunde(zahl))
                    return;
                m_TowerZeit = zahl;
            }
        } else if (rennStatus != rnRennen) {
            if (m_TowerRunde != -1) {
                if (!m_Cu.SetRunde(-1))
                    return;
                m_TowerRunde = -1;
            }
        } else {
            int runde = qMax(0, fuehrerRunde);
            // With a target of 20 laps and the leader on 5, the display shows 15.
            if (rueck && zielRunden > 0)
                runde = zielRunden - runde;
            if (runde != m_TowerRunde) {
                if (!m_Cu.SetRunde(runde))
                    return;
                m_TowerRunde = runde;
            }
        }
    }

    // The places: a car that moved leaves its old place first.
    for (int p = 1; p <= n; ++p) {
        const int alt = m_TowerFahrzeug[Idx(p)];
        if (alt != 0 && alt != platzFahrzeug[Idx(p)]) {
            if (!m_Cu.SetPosition(alt, 0))
                return;
            m_TowerFahrzeug[Idx(p)] = 0;
        }
    }
    for (int p = 1; p <= n; ++p) {
        const int neu = platzFahrzeug[Idx(p)];
        if (neu != 0 && neu != m_TowerFahrzeug[Idx(p)]) {
            if (!m_Cu.SetPosition(neu, p))
                return;
            m_TowerFahrzeug[Idx(p)] = neu;
        }
    }
    // Empties places left from a time with more slots.
    for (int p = n + 1; p <= 8; ++p) {
        const int alt = m_TowerFahrzeug[Idx(p)];
        if (alt != 0) {
            if (!m_Cu.SetPosition(alt, 0))
                return;
            m_TowerFahrzeug[Idx(p)] = 0;
        }
    }
}

// ---- blinking ---------------------------------------------------------------------------------

void TCarreraCuZyklus::Blinken()
{
    std::array<int, 9> fahrzeug{};
    std::array<int, 9> prozent{};
    int n;
    int32_t jetzt;
    int32_t reserve;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        jetzt = TimerData->Jetzt;
        reserve = TimerData->TankReserve;
        n = AnzahlSlots();
        for (int s = 1; s <= n; ++s) {
            const int c = FahrerData[s].FahrerID;
            if (AktiverFahrer(s) && c >= 1 && c <= 6) {
                fahrzeug[Idx(s)] = c;
                prozent[Idx(s)] = TimerData->Slot[s].TankProzent;
            }
        }
    }
    for (int s = 1; s <= n; ++s) {
        const int c = fahrzeug[Idx(s)];
        if (c == 0)
            continue;
        std::atomic<int32_t>& zuletzt = m_Cu.m_BlinkZuletzt[Idx(c)];
        // The race time can start again from a lower value. Without this the car would not blink
        // until the clock had caught up with the old time.
        if (zuletzt.load() > jetzt)
            zuletzt = jetzt;
        const int32_t intervall = m_Cu.m_BlinkIntervall[Idx(c)].load();
        // Added in 64 bits so that a long interval cannot overflow. With an interval of 300 and
        // the last blink at 1000, the next comes from 1301 on.
        if (intervall > 0 && int64_t(zuletzt.load()) + intervall < jetzt) {
            m_Cu.FahrzeugBlinken(c);
            zuletzt = jetzt;
        }
    }

    const bool beiReserve = m_Device.CCU_BlinkenBeiReserve;
    const bool beiLeer = m_Device.CCU_BlinkenBeiTank0;
    if (!beiReserve && !beiLeer)
        return;
    if (m_AutoBlinkZuletzt > jetzt)
        m_AutoBlinkZuletzt = jetzt;
    // One time stamp serves all cars, so those that blink automatically do so together, more than
    // AutoBlinkAbstandMs apart.
    if (int64_t(m_AutoBlinkZuletzt) + AutoBlinkAbstandMs >= jetzt)
        return;
    for (int s = 1; s <= n; ++s) {
        const int c = fahrzeug[Idx(s)];
        // A car with an interval of its own was dealt with above and must not get a second rhythm.
        if (c == 0 || m_Cu.m_BlinkIntervall[Idx(c)].load() > 0)
            continue;
        // With blinking at reserve switched on, the reserve limit alone decides; the setting for
        // an empty tank counts only without it.
        if ((beiReserve && prozent[Idx(s)] <= reserve) || (!beiReserve && prozent[Idx(s)] < 1))
            m_Cu.FahrzeugBlinken(c);
    }
    m_AutoBlinkZuletzt = jetzt;
}

// ---- thread -----------------------------------------------------------------------------------

TCarreraCuThread::TCarreraCuThread(TCarreraCu& cu, TDevice& device,
                                   const tCarreraCuZyklusOptionen& optionen)
    : m_Lauf(
          QStringLiteral("CU-Thread"), [this] { m_Zyklus.Start(); },
          [this] {
              m_Zyklus.Schritt();
              // Copies the cycle count to the thread object after each step, so that it can be
              // read there without touching the running cycle.
              m_Zyklen = m_Zyklus.Zyklen();
          },
          [this, &cu] {
              // The held passes go through the kernel before the open messages are written and the
              // end is logged. The control unit is captured by reference and has to outlive the
              // thread.
              m_Zyklus.Ende();
              cu.Link().Meldung().SchreibeOffene();
              LogCaRzCu(QStringLiteral("Thread CaCU terminated"));
          }),
      m_Zyklus(cu, device, [&] {
          // Works on a copy of the options. Waiting goes through the runner unless the caller
          // brought its own sleep.
          tCarreraCuZyklusOptionen o = optionen;
          if (!o.Schlafe)
              o.Schlafe = [this](int ms) { m_Lauf.Schlafe(ms); };
          return o;
      }())
{
    // Started last, when both members exist, because the runner's callbacks use m_Zyklus, which is
    // built after it.
    m_Lauf.Starte();
}
