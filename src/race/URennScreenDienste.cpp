/*
 * Carries out the race window's steps by passing them to global service objects and free
 * functions. Where a service object is tested for null, a missing one turns the step into a no-op,
 * or into the result given there. Race values go through TimerData, which the steps write under
 * RealTimeCriticalSection, held only for the short access. StarteRealTime and BeendeRealTime form
 * a pair: the first makes sure a fitting kernel environment is in place before the helper starts,
 * the second withdraws it after the helper has stopped, and a file-local flag remembers whether it
 * was installed here.
 */
#include "race/URennScreenDienste.h"

#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeHelper.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URoundData.h"
#include "devices/UScriptEventRing.h"
#include "devices/USymboleEinAus.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCarreraCuVorStart.h"
#include "devices/cu/UCuAnforderungsBlock.h"
#include "online/UOnlineVariablen.h"
#include "race/URennHelper.h"
#include "race/USlotwechselRennen.h"
#include "screens/UOverlayScreens.h"
#include "scripting/UEventThreadManager.h"
#include "series/USerieAusgabeRennListe.h"
#include "sound/UAudioManager.h"
#include "sound/UAudioTools.h"
#include "sound/USpeakEngine.h"
#include "statistics/UStatistikModul.h"

#include <mutex>

namespace {

// The kernel environment the race installs when the program has not installed one that hands
// completed laps to the lap rows (the sound subsystem's derives from it).
TRealTimeKernelUmgebung g_RennUmgebung;
// True only while g_RennUmgebung is installed by SichereKernelUmgebung; it keeps the release from
// removing an environment that somebody else installed.
bool g_RennUmgebungInstalliert = false;

void SichereKernelUmgebung()
{
    // The cast also accepts derived classes, so an environment already installed by the sound
    // subsystem stays in place. On a second call g_RennUmgebung itself passes the test and the
    // flag keeps its value.
    if (dynamic_cast<TRealTimeKernelUmgebung*>(&KernelUmgebung()) == nullptr) {
        InstalliereKernelUmgebung(&g_RennUmgebung);
        g_RennUmgebungInstalliert = true;
    }
}

// Does nothing when the flag is false, so it may run after a failed start and again at the close.
void GibKernelUmgebungFrei()
{
    if (g_RennUmgebungInstalliert) {
        InstalliereKernelUmgebung(nullptr);
        g_RennUmgebungInstalliert = false;
    }
}

} // namespace

TRennScreenDienste::~TRennScreenDienste() = default;

void TRennScreenDienste::StoppeVorStart()
{
    if (CarreraCuVorStart)
        CarreraCuVorStart->StopVorStart();
}

void TRennScreenDienste::StarteVorStart()
{
    if (CarreraCuVorStart)
        CarreraCuVorStart->StartVorStart();
}

void TRennScreenDienste::SetzeMitGeraeten(bool mitGeraeten)
{
    if (RealTimeHelper)
        RealTimeHelper->MitGeraeten = mitGeraeten ? 1 : 0;
}

void TRennScreenDienste::UebernehmeRennEinstellungen()
{
    if (!RealTimeHelper)
        return;
    // A series race takes its rules and live positions from the heat being raced; outside a
    // series the list answers nothing and the session's rules hold.
    static TSerieAusgabeRennListe serienListe;
    // The list is set only when the helper has none yet, so repeated calls keep the first one. It
    // is static because the helper is handed its address and may use it after this method has
    // returned.
    if (!RealTimeHelper->RennListe())
        RealTimeHelper->SetzeRennListe(&serienListe);
    RealTimeHelper->UebernehmeRennEinstellungen();
}

void TRennScreenDienste::SetzeRennStatus(quint8 rennStatus)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    TimerData->RennStatus = rennStatus;
}

quint8 TRennScreenDienste::RennStatus()
{
    // The return value is copied before the guard releases the lock.
    std::lock_guard lock(*RealTimeCriticalSection);
    return TimerData->RennStatus;
}

void TRennScreenDienste::SetzeChaosAusgaengeZurueck()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    TimerData->RundenDifferenzenAktiv = 0;
    SchalteAusgangsFunktion(afChaos, 0, false);
}

void TRennScreenDienste::LoescheStrafen()
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and not the free function.
    std::lock_guard lock(*RealTimeCriticalSection);
    ::LoescheStrafen(true);
}

void TRennScreenDienste::UebernehmeTrainingQuali()
{
    tSession& s = GlobalData->Session;
    // Has to come first, because the millisecond values copied below are taken from the session
    // after this call. It runs before the lock, which then covers nothing but the copying.
    s.BerechneZeitenMs();
    std::lock_guard lock(*RealTimeCriticalSection);
    // All fields are copied under one lock, so a thread that takes the same lock never sees new
    // training values beside old qualifying values. Flags become 1 or 0.
    tTimerData& t = *TimerData;
    t.TrModus = s.TrModus;
    t.TrZeitRunden = s.TrZeitRunden;
    t.TrSlotwechsel = s.TrSlotwechsel ? 1 : 0;
    t.TrPausenzeit = s.TrPausenzeit;
    t.TrZeitMs = s.TrZeitMs;
    t.QualiModus = s.QualiModus;
    t.QualiZeit = s.QualiZeit;
    t.QualiRunden = s.QualiRunden;
    t.QualiAufEinerSpur = s.QualiAufEinerSpur ? 1 : 0;
    t.QualiAufAllenSpuren = s.QualiAufAllenSpuren ? 1 : 0;
    t.QualiSpur = s.QualiSpur;
    // The kernel ends a timed qualifying by this value, so it comes along with the others.
    t.QualiZeitMs = s.QualiZeitMs;
}

void TRennScreenDienste::SetzeTastenSimulation(bool an)
{
    std::lock_guard lock(*RealTimeCriticalSection);
    TimerData->TastenSimulation = an ? 1 : 0;
}

int TRennScreenDienste::StarteRealTime()
{
    if (!RealTimeHelper) {
        LogSystem(QStringLiteral("Rennbildschirm: kein Echtzeit-Helfer vorhanden"));
        // Any value other than 0 means failure to the caller. On this path only the log tells the
        // reason, and no environment has been installed yet.
        return 0x10000000;
    }
    // Before the start, because the reader threads may need the environment as soon as they run.
    SichereKernelUmgebung();
    const int rc = RealTimeHelper->StarteRealTime();
    // A failed start takes the environment back at once; the result code is passed on unchanged.
    if (rc != 0)
        GibKernelUmgebungFrei();
    return rc;
}

void TRennScreenDienste::BeendeRealTime()
{
    if (RealTimeHelper)
        RealTimeHelper->BeendeRealTime();
    // No reader thread runs any more: the environment may be changed.
    GibKernelUmgebungFrei();
}

void TRennScreenDienste::SetzeStartZustand()
{
    // Status and clock change under one lock, so nobody holding it finds the ended state with the
    // old race time.
    std::lock_guard lock(*RealTimeCriticalSection);
    SetzeRealTimeStatus(rsBeendet);
    TimerData->RennUhr = 0;
}

void TRennScreenDienste::InitRennDaten()
{
    if (RealTimeHelper)
        RealTimeHelper->InitRennDaten();
}

void TRennScreenDienste::ScriptEvent(quint8 event, qint32 slot, qint32 station, qint32 parameter)
{
    AddScriptEvent(event, slot, station, parameter);
}

void TRennScreenDienste::StartampelAusgaengeAus()
{
    std::lock_guard lock(*RealTimeCriticalSection);
    // Both ends are included: with functions 0 to 6 that makes seven calls. The loop relies on the
    // lamp functions having consecutive numbers.
    for (quint8 f = afStartampelRot1; f <= afStartampelGelb; ++f)
        SchalteAusgangsFunktion(f, 0, false);
}

qint32 TRennScreenDienste::StarteUSBSync()
{
    // Without a helper the result is 0, which the caller cannot tell from a successful sync.
    return RealTimeHelper ? RealTimeHelper->StarteUSBSync() : 0;
}

int TRennScreenDienste::CUStartampelZustand()
{
    return StartampelCUBlock.Startampel.load();
}

bool TRennScreenDienste::SendeCUFahrparameter()
{
    if (!CarreraCu || !CarreraCu->ThreadLaeuft())
        return false;
    // The result true means that the request was handed over, not that the unit has taken the
    // values.
    CarreraCu->AnfordernGeschwBremswerte();
    return true;
}

bool TRennScreenDienste::CUReopen()
{
    if (!CarreraCu || !CarreraCu->ThreadLaeuft())
        return false;
    // Returns without waiting for the link; CUReopenLaeuft tells whether the request is still
    // pending.
    CarreraCu->Reopen();
    return true;
}

bool TRennScreenDienste::CUReopenLaeuft()
{
    return CarreraCu && CarreraCu->ReopenAngefordert();
}

bool TRennScreenDienste::CUUeberBle()
{
    // Compares the configured port, so it tells the chosen kind of link and not whether a
    // connection stands.
    return CU_LeseCuComPort() == CuBtleWert;
}

void TRennScreenDienste::ZeigeStatusText(const QString& text, qint32 sekunden)
{
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(text, sekunden);
}

void TRennScreenDienste::LoescheStatusSymbole()
{
    if (SymboleEinAus)
        SymboleEinAus->Clear();
}

void TRennScreenDienste::NeueRundenSession(quint8 rennStatus)
{
    if (!RoundDataHelper)
        return;
    quint8 kurs = 0;
    {
        // The course type is copied in its own block, so the lock is free again before the session
        // is opened. Only course type 0 passes true as the last argument.
        std::lock_guard lock(*RealTimeCriticalSection);
        kurs = TimerData->CourseTyp;
    }
    RoundDataHelper->OeffneSession(rennStatus, GlobalData->Rennbahn.RennbahnName, kurs == 0);
}

void TRennScreenDienste::SchreibeRunden()
{
    if (RoundDataHelper)
        RoundDataHelper->SchreibeRunden();
}

void TRennScreenDienste::LoescheOffeneResultate()
{
    if (StatistikHelper)
        StatistikHelper->LoescheOffeneResultate();
}

void TRennScreenDienste::SchreibeEwigeZaehler()
{
    if (StatistikHelper)
        StatistikHelper->SchreibeEwigeZaehler();
}

void TRennScreenDienste::LoescheSlotwechselRenntag()
{
    BeendeSlotwechselRennen();
}

// Without a series or lane-change training nothing is prepared. The :: in the call matters: the
// plain name would call this method again without end.
void TRennScreenDienste::BereiteTrainingWechselVor()
{
    // Series races and lane-change training rotate their drivers by the training plan.
    if (GlobalData && (GlobalData->SerieDaten.SerieAktiv || GlobalData->Session.TrSlotwechsel))
        ::BereiteTrainingWechselVor();
}

bool TRennScreenDienste::FrageSpeichereResultate()
{
    return StatistikHelper && StatistikHelper->FrageSpeichereResultate();
}

bool TRennScreenDienste::MerkeResultate()
{
    return StatistikHelper && StatistikHelper->MerkeResultate();
}

bool TRennScreenDienste::SpeichereRennende()
{
    return StatistikHelper && StatistikHelper->SpeichereRennende();
}

bool TRennScreenDienste::SpeichereResultate()
{
    return StatistikHelper && StatistikHelper->SpeichereResultate();
}

bool TRennScreenDienste::SchreibeRekorde()
{
    if (!StatistikHelper)
        return false;
    StatistikHelper->SchreibeRekorde();
    // Success is judged by what is left over: true when no record is still open, which includes
    // the case that there was none to write; false while rows remain.
    return StatistikHelper->AnzahlOffeneRekorde() == 0;
}

void TRennScreenDienste::LeereOverlayQueue()
{
    ResetOverlayScreens();
}

void TRennScreenDienste::LeereAudioQueue()
{
    // With an audio manager the clearing is left to it; the queue in TimerData is emptied directly
    // only when there is no manager.
    if (AudioManager)
        AudioManager->ClearQueue();
    else if (TimerData)
        TimerData->AudioQueue.Leere();
}

void TRennScreenDienste::StoppeSoundsUndSprache()
{
    // The speech engine is addressed directly only when the audio tools are missing; otherwise
    // they stop both sounds and speech.
    if (AudioTools) {
        AudioTools->StopAllSounds();
        AudioTools->StopSpeech();
    } else if (SpeakEngine) {
        SpeakEngine->StopSpeech();
    }
}

void TRennScreenDienste::StarteAddOns()
{
    if (EventThreadManager)
        EventThreadManager->Starte(QString());
}

void TRennScreenDienste::BeendeAddOns()
{
    if (EventThreadManager)
        EventThreadManager->Beende();
}

void TRennScreenDienste::StarteOnline()
{
    if (OnlineManager)
        OnlineManager->StarteOnline();
}

void TRennScreenDienste::BeendeOnline()
{
    if (OnlineManager)
        OnlineManager->BeendeOnline();
}
