/*
 * Drives the Control Unit over a link it does not own. Commands check the car number, hold the
 * value to its range, log it and send it as a data word at once. Requests only store values and
 * flags in atomics, which the Control Unit thread picks up later, so callers never touch the link.
 * OpenCU has to come before StartThread, because the thread runs on the device remembered there,
 * and the thread is stopped before anything it uses goes away.
 */
#include "devices/cu/UCarreraCu.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/UDevDevice.h"
#include "devices/cu/UCarreraCuThread.h"
#include "devices/cu/UCuAnforderungsBlock.h"
#include "devices/cu/UCuCodec.h"

#include <QDate>

TCarreraCu* CarreraCu = nullptr;

// Brings the entry back to its initial state: nothing to send, nothing sent, no flag raised. Each
// field is stored separately, so a concurrent reader may see a half-cleared entry.
void tCuWertAnforderung::Leere()
{
    Wert = -1;
    Gesendet = -1;
    Script = 0;
    FastSetzen = 0;
    FastReset = 0;
    Offset = 0;
    OffsetNeu = 0;
}

TCarreraCu::TCarreraCu(TControlUnit& link) : m_Link(link) {}

// The thread works on this object by reference, so it has to end before the members are destroyed.
TCarreraCu::~TCarreraCu()
{
    BeendeThread();
}

// ---- race start and end ----------------------------------------------------------------------

bool TCarreraCu::OpenCU(TDevice* device)
{
    // Remembered even if opening the link fails.
    m_Device = device;
    return m_Link.OpenCU();
}

bool TCarreraCu::GetVersion(QString& version)
{
    if (!m_Link.GetVersion(version))
        return false;
    MerkeVersion(version);
    return true;
}

void TCarreraCu::MerkeVersion(const QString& version)
{
    // An empty text leaves the version and date stored earlier in place.
    if (version.isEmpty())
        return;
    if (GlobalData) {
        GlobalData->Session.sCUVersion = version;
        GlobalData->Session.sCUVersionDate = TDataModul2::DatumZuDBText(QDate::currentDate());
        GlobalData->Cu30352.CUVersion = m_Link.Version();
    }
}

void TCarreraCu::StartThread()
{
    StartThread(tCarreraCuZyklusOptionen{});
}

void TCarreraCu::StartThread(const tCarreraCuZyklusOptionen& optionen)
{
    // A running thread is stopped first, even when the missing device then prevents a new start.
    BeendeThread();
    if (!m_Device)
        return;
    Beobachtungsmodus = 0;
    // Set before the thread exists, so that its first cycle already finds the restart mark and a
    // link that is no longer cancelled.
    m_ThreadStartet = 1;
    m_Link.AbbruchZuruecksetzen();
    m_Thread = std::make_unique<TCarreraCuThread>(*this, *m_Device, optionen);
}

void TCarreraCu::BeendeThread()
{
    if (!m_Thread)
        return;
    // A poll waiting on a silent unit ends at once.
    m_Link.Abbrechen();
    // A timeout is only logged; the thread object is still destroyed below.
    if (!m_Thread->Stop(BeendeWarteMs))
        LogSystem(QStringLiteral("Fehler bei CarreraCu.BeendeThread aufgetreten"));
    m_Thread.reset();
    // Cleared only after the thread is gone: the cancellation stays in force for its last poll,
    // and later commands find the link usable again.
    m_Link.AbbruchZuruecksetzen();
}

bool TCarreraCu::Ausgefallen() const
{
    return m_Thread && m_Thread->Ausgefallen();
}

void TCarreraCu::CloseBTLE()
{
    m_Link.Close();
}

void TCarreraCu::SchliesseLink()
{
    CloseBTLE();
    // The serial port is closed in a step of its own, in addition to closing the link.
    m_Link.Seriell().Port().Close();
}

// ---- commands --------------------------------------------------------------------------------

bool TCarreraCu::readTimerzeit(tCuAbfrage& abfrage)
{
    return m_Link.LeseTimerzeit(abfrage);
}

int TCarreraCu::Wiederholung() const
{
    // Without a device, as in diagnosis, the count is derived from a setting of 1.
    return CU_Wiederholung(m_Device ? m_Device->CCU_SendNewValue : 1);
}

bool TCarreraCu::Datenwort(int adresse, int befehl, int wert, int n)
{
    return m_Link.SendeDatenwort(adresse, befehl, wert, n);
}

bool TCarreraCu::SetzeTankMenge(int fahrzeug, int wert)
{
    if (!IstCuFahrzeug(fahrzeug))
        return false;
    // The value is held to 0..15 first, then adapted to the unit's version; the log shows the
    // adapted value.
    wert = CU_TankMengeZumSenden(qBound(0, wert, 15), m_Link.Version());
    LogCaRzCu(QStringLiteral("TankMenge setzen: ID: %1  Wert: %2").arg(fahrzeug).arg(wert));
    // Cars count from 1 but addresses from 0: car 1 goes to address 0, car 6 to address 5.
    return Datenwort(fahrzeug - 1, CU_WORT_TANK, wert, 1);
}

bool TCarreraCu::SetzeGeschwWert(int fahrzeug, int wert)
{
    // The device option can block speed and brake values; with no device there is no such option
    // and the value goes out.
    if (!IstCuFahrzeug(fahrzeug) || (m_Device && m_Device->CCU_GeschwBremswertNichtSetzen))
        return false;
    const int n = Wiederholung();
    wert = qBound(0, wert, 15);
    LogCaRzCu(QStringLiteral("GeschwWert setzen: ID: %1  Wert: %2 Wd: %3")
                  .arg(fahrzeug)
                  .arg(wert)
                  .arg(n));
    return Datenwort(fahrzeug - 1, CU_WORT_GESCHW, wert, n);
}

bool TCarreraCu::SetzeBremsWert(int fahrzeug, int wert)
{
    if (!IstCuFahrzeug(fahrzeug) || (m_Device && m_Device->CCU_GeschwBremswertNichtSetzen))
        return false;
    const int n = Wiederholung();
    wert = qBound(0, wert, 15);
    LogCaRzCu(
        QStringLiteral("BremsWert setzen: ID: %1  Wert: %2 Wd: %3").arg(fahrzeug).arg(wert).arg(n));
    // Sent with the repeat count, as speed is, while fuel, blinking and tower words go out with a
    // count of 1.
    return Datenwort(fahrzeug - 1, CU_WORT_BREMS, wert, n);
}

bool TCarreraCu::FahrzeugBlinken(int fahrzeug)
{
    if (!IstCuFahrzeug(fahrzeug))
        return false;
    LogCaRzCu(QStringLiteral("Fahrzeug blinken lassen: ID: %1").arg(fahrzeug));
    return Datenwort(fahrzeug - 1, CU_WORT_BLINKEN, CU_BLINKEN_WERT, 1);
}

bool TCarreraCu::SetPosition(int fahrzeug, int platz)
{
    if (!IstCuFahrzeug(fahrzeug))
        return false;
    // 0 stays valid because it clears the place.
    platz = qBound(0, platz, 8);
    LogCaRzCu(QStringLiteral("SetPosition ID: %1 Befehl: %2 Wert: %3")
                  .arg(fahrzeug - 1)
                  .arg(CU_WORT_POSITION)
                  .arg(platz));
    return Datenwort(fahrzeug - 1, CU_WORT_POSITION, platz, 1);
}

bool TCarreraCu::SetRunde(int zahl, bool protokoll)
{
    if (protokoll)
        LogCaRzCu(QStringLiteral("PosTower SetRunde: %1").arg(zahl));
    // The coded number travels as two nibbles: a code of 0x25 is sent as 2, then 5.
    const int z = CU_TowerZahl(zahl);
    // The low nibble only follows a high nibble the unit took.
    return Datenwort(CU_WORT_TOWER_ADRESSE, CU_WORT_TOWER_HOCH, z >> 4, 1) &&
           Datenwort(CU_WORT_TOWER_ADRESSE, CU_WORT_TOWER_TIEF, z & 0x0F, 1);
}

bool TCarreraCu::SetzeBefehl(int befehl, int adresse, int wert)
{
    // The word has three address bits and five command bits: anything wider would reach
    // another address or command.
    if (adresse < 0 || adresse > 7 || befehl < 0 || befehl > 31)
        return false;
    return Datenwort(adresse, befehl, qBound(0, wert, 15), 1);
}

bool TCarreraCu::SetRennstart()
{
    LogCaRzCu(QStringLiteral("SetRennstart"));
    return m_Link.SetRennstart();
}

bool TCarreraCu::SetStarttaste()
{
    LogCaRzCu(QStringLiteral("SetStarttaste"));
    const bool ok = m_Link.SetStarttaste();
    // The outcome is also kept for TasteFehler, since a press requested from another thread has no
    // return value to look at.
    m_TasteFehler = ok ? 0 : 1;
    return ok;
}

bool TCarreraCu::SetEsctaste()
{
    LogCaRzCu(QStringLiteral("SetEsctaste"));
    const bool ok = m_Link.SetEsctaste();
    m_TasteFehler = ok ? 0 : 1;
    return ok;
}

bool TCarreraCu::LeseRzTimer(uint32_t& timer, int& detektor)
{
    return m_Link.LeseRzTimer(timer, detektor);
}

// ---- requests --------------------------------------------------------------------------------

void TCarreraCu::SetCUStarttaste()
{
    // Only a flag, so several requests before the thread consumes it count as one press.
    StartampelCUBlock.StarttasteAnfordern = 1;
}

void TCarreraCu::SetCUEsctaste()
{
    StartampelCUBlock.EsctasteAnfordern = 1;
}

void TCarreraCu::AnfordernTankMenge()
{
    StartampelCUBlock.TankAnfordern = 1;
}

void TCarreraCu::AnfordernGeschwBremswerte()
{
    // The script marks are dropped before the request is raised, so a thread that sees the request
    // no longer finds the old overrides. Fast requests and offsets are left alone.
    for (int c = 1; c <= 6; ++c) {
        m_Geschw[static_cast<std::size_t>(c)].Script = 0;
        m_Brems[static_cast<std::size_t>(c)].Script = 0;
    }
    StartampelCUBlock.WerteAnfordern = 1;
}

void TCarreraCu::AnfordernTankstoppsReset()
{
    StartampelCUBlock.TankstoppsResetAnfordern = 1;
}

namespace {

// Gives nullptr for a car outside 1..6, which turns the request into a no-op for the callers and
// keeps index 0 unused.
tCuWertAnforderung* Wert(std::array<tCuWertAnforderung, 7>& werte, int fahrzeug)
{
    return fahrzeug >= 1 && fahrzeug <= 6 ? &werte[static_cast<std::size_t>(fahrzeug)] : nullptr;
}

void SetzeScriptWert(tCuWertAnforderung* w, int wert, bool sofort)
{
    if (!w)
        return;
    // The value is stored before its flag: a thread that sees the flag then reads this value and
    // not the one before. Values are not held to 0..15 here.
    w->Wert = wert;
    if (sofort)
        w->FastSetzen = 1;
    else
        w->Script = 1;
}

} // namespace

void TCarreraCu::SetCUGeschwWert(int fahrzeug, int wert)
{
    SetzeScriptWert(Wert(m_Geschw, fahrzeug), wert, false);
}

void TCarreraCu::SetCUBremsWert(int fahrzeug, int wert)
{
    SetzeScriptWert(Wert(m_Brems, fahrzeug), wert, false);
}

int TCarreraCu::GetCUGeschwWert(int fahrzeug) const
{
    // -1 stands both for a car outside 1..6 and for nothing sent yet.
    return IstCuFahrzeug(fahrzeug) ? m_Geschw[static_cast<std::size_t>(fahrzeug)].Gesendet.load()
                                   : -1;
}

int TCarreraCu::GetCUBremsWert(int fahrzeug) const
{
    return IstCuFahrzeug(fahrzeug) ? m_Brems[static_cast<std::size_t>(fahrzeug)].Gesendet.load()
                                   : -1;
}

void TCarreraCu::ResetCUGeschwWert(int fahrzeug)
{
    // Ends the override only; the stored value and the last sent value remain.
    if (tCuWertAnforderung* w = Wert(m_Geschw, fahrzeug))
        w->Script = 0;
}

void TCarreraCu::ResetCUBremsWert(int fahrzeug)
{
    if (tCuWertAnforderung* w = Wert(m_Brems, fahrzeug))
        w->Script = 0;
}

void TCarreraCu::SetCUGeschwWertFast(int fahrzeug, int wert)
{
    SetzeScriptWert(Wert(m_Geschw, fahrzeug), wert, true);
}

void TCarreraCu::SetCUBremsWertFast(int fahrzeug, int wert)
{
    SetzeScriptWert(Wert(m_Brems, fahrzeug), wert, true);
}

void TCarreraCu::ResetCUGeschwWertFast(int fahrzeug)
{
    // A flag separate from FastSetzen, so a fast value still waiting is not withdrawn here.
    if (tCuWertAnforderung* w = Wert(m_Geschw, fahrzeug))
        w->FastReset = 1;
}

void TCarreraCu::ResetCUBremsWertFast(int fahrzeug)
{
    if (tCuWertAnforderung* w = Wert(m_Brems, fahrzeug))
        w->FastReset = 1;
}

void TCarreraCu::SetCUOffsetGeschwWert(int fahrzeug, int offset, bool sofort)
{
    if (tCuWertAnforderung* w = Wert(m_Geschw, fahrzeug)) {
        // The offset is stored before the mark that announces it. The mark follows the latest
        // call, so a call without `sofort` also clears one still pending.
        w->Offset = offset;
        w->OffsetNeu = sofort ? 1 : 0;
    }
}

void TCarreraCu::SetCUOffsetBremsWert(int fahrzeug, int offset, bool sofort)
{
    if (tCuWertAnforderung* w = Wert(m_Brems, fahrzeug)) {
        w->Offset = offset;
        w->OffsetNeu = sofort ? 1 : 0;
    }
}

void TCarreraCu::AddCUOffsetGeschwWert(int fahrzeug, int delta, bool sofort)
{
    if (tCuWertAnforderung* w = Wert(m_Geschw, fahrzeug)) {
        // A single atomic addition, so increments from several threads are not lost; the sum is
        // not limited here.
        w->Offset += delta;
        w->OffsetNeu = sofort ? 1 : 0;
    }
}

void TCarreraCu::AddCUOffsetBremsWert(int fahrzeug, int delta, bool sofort)
{
    if (tCuWertAnforderung* w = Wert(m_Brems, fahrzeug)) {
        w->Offset += delta;
        w->OffsetNeu = sofort ? 1 : 0;
    }
}

void TCarreraCu::SetBlinkenFahrzeug(int fahrzeug, int intervallMs)
{
    if (!IstCuFahrzeug(fahrzeug))
        return;
    // Negative intervals become 0 and so stop the blinking.
    m_BlinkIntervall[static_cast<std::size_t>(fahrzeug)] = qMax(0, intervallMs);
    m_BlinkZuletzt[static_cast<std::size_t>(fahrzeug)] = 0;
}

void TCarreraCu::SetzeSpeedLimit(int slot, bool an)
{
    if (slot < 1 || slot > 8)
        return;
    // The state is written before the mark, so whoever sees the mark reads the new state.
    m_SpeedLimitAktiv[static_cast<std::size_t>(slot)] = an ? 1 : 0;
    m_SpeedLimitNeu[static_cast<std::size_t>(slot)] = 1;
}

void TCarreraCu::StartZielPassiert(int fahrzeug)
{
    if (!IstCuFahrzeug(fahrzeug))
        return;
    m_StartZielPassiert[static_cast<std::size_t>(fahrzeug)] = 1;
    // Back to 0 (none), so Tankt reports false until the state is set again.
    m_TankZustand[static_cast<std::size_t>(fahrzeug)] = 0;
}

// Fuel, value and tank stop requests, script values, offsets and a pending reopen are not cleared
// here.
void TCarreraCu::ResetAnforderungen()
{
    StartampelCUBlock.StarttasteAnfordern = 0;
    StartampelCUBlock.EsctasteAnfordern = 0;
    for (auto& f : m_StartZielPassiert)
        f = 0;
    for (auto& i : m_BlinkIntervall)
        i = 0;
    for (auto& z : m_BlinkZuletzt)
        z = 0;
    for (auto& a : m_SpeedLimitAktiv)
        a = 0;
    for (auto& n : m_SpeedLimitNeu)
        n = 0;
}

void TCarreraCu::Reopen()
{
    // The link itself is not touched, as the caller may be on another thread than the one polling.
    m_ReopenAnfordern = 1;
}

bool TCarreraCu::InBoxengasse(int fahrzeug) const
{
    // The range check comes first and guards the array index.
    return IstCuFahrzeug(fahrzeug) && m_InBoxengasse[static_cast<std::size_t>(fahrzeug)].load();
}

bool TCarreraCu::Tankt(int fahrzeug) const
{
    // A full car (state 2) no longer counts as refuelling.
    return IstCuFahrzeug(fahrzeug) && m_TankZustand[static_cast<std::size_t>(fahrzeug)].load() == 1;
}

// ---- program-wide instance -------------------------------------------------------------------

void ErzeugeCarreraCu()
{
    // An earlier driver is freed first, which also stops its thread, so two drivers never share
    // the link.
    FreigebeCarreraCu();
    if (!ControlUnit)
        ErzeugeControlUnit();
    CarreraCu = new TCarreraCu(*ControlUnit);
}

void FreigebeCarreraCu()
{
    // The destructor stops a running thread while the pointer is still set; with no driver this
    // does nothing.
    delete CarreraCu;
    CarreraCu = nullptr;
}
