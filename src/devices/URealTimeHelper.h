// The real-time helper: the race window's bridge to the device layer. It copies the race
// settings into the kernel's records, resets the race data at every mode start, opens and
// checks the devices of the active track and starts their reader threads, stops them again,
// keeps the display order of the slots and reports box failures during the race. It is also
// the program's output helper (TAusgabeHelper).
//
// The race's device list: StarteRealTime works on a copy of the active devices of the track's
// list (GlobalData->Rennbahn.DevList), so a failed start changes nothing in the track's list.
// Only after every check has passed does the copy become GlobalData->Rennbahn.DevList for the
// race, the list the kernel, the reader threads and the scripts walk; BeendeRealTime puts the
// track's own list back. The track must not be reloaded between the two.
//
// Threads: window thread. The kernel records are written inside RealTimeCriticalSection.
// Reader threads are started last, after every check, and a failed start leaves none running.
#pragma once

#include "devices/UAusgabeHelper.h"
#include "devices/URealTimeUmgebung.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

class TDevice;
class TDevList;

// Result codes of StarteRealTime besides 0 and the box layer's codes.
constexpr qint32 RT_ERROR_SENSOREN = 5;     // the digital sensors could not be registered
constexpr qint32 RT_ERROR_TNTTHREAD = 6;    // the refuelling power-supply thread did not start
constexpr int RT_MAX_NICHT_USB_GERAETE = 5; // Control Units, lap counters and sensor rails

// What the race start needs from units built elsewhere. The program fills these when it
// creates the units; an empty entry means the unit is not there.
struct tRealTimeDienste
{
    // The refuelling power-supply thread: start on the race's list (false on a failed start)
    // and stop. Without them a track with a refuelling power supply cannot start with
    // devices; with key simulation the thread is skipped (no box would send its values).
    std::function<bool(TDevList&)> TNTStarte;
    std::function<void(TDevList&)> TNTBeende;
    // The refuelling lock over KanalWert/KanalNeu, handed to the box read-cycle thread.
    std::recursive_mutex* TankSperre = nullptr;
    // Clears the audio manager's once-only announcements (session start).
    std::function<void()> AudioResetFlags;
    // The mismatch dialog: the boxes found and the track's configured list; shown modally.
    std::function<void(const TDevList& gefunden, const TDevList& konfiguriert)>
        ZeigeKonfigurationsfehler;
    // Opening the Control Unit, lap counter or rail runs off the window thread
    // (CU_ArbeiteImHintergrund); this shows the waiting window meanwhile, as long as
    // `laeuft` is true, and calls `abbrechen` when the user cancels (Escape). Empty: the
    // window's events run on without a waiting window.
    std::function<void(const std::function<bool()>& laeuft, const std::function<void()>& abbrechen)>
        VerbindeWarten;
};

class TRealTimeHelper : public TAusgabeHelper
{
public:
    TRealTimeHelper();
    ~TRealTimeHelper() override;

    // The race window runs with real devices (not key simulation). Set before StarteRealTime.
    quint8 MitGeraeten = 1;
    // USB boxes are in use (set by StarteRealTime).
    quint8 USBAktiv = 0;

    tRealTimeDienste Dienste;

    // At the race window's start: fuel settings of the track kind, false-start rule, extra
    // texts cleared, every slot stopped, one-lane qualifying off on digital tracks, device
    // outputs reset.
    void UebernehmeRennEinstellungen();
    // At every mode start: outputs, lap snapshots, slot records, display order, penalty
    // texts, targets and race-mode texts, once-only announcements.
    void InitRennDaten();
    // Targets of the session (series race list, lane-change race, race settings) and the
    // race-mode texts.
    void SetzeRennVorgaben();
    // Every refresh tick: the display order from the running order. `slotsImBildschirm` is
    // the number of slots the race screen shows.
    void SetzeSlotReihenfolge(int slotsImBildschirm);
    // True when the display order changed or a slot got its first lap; sets every slot's
    // Position to its place in the display order.
    bool PositionenGeaendert();

    // Opens and checks the devices and starts their threads; 0, or a result code after an
    // error box. On failure nothing keeps running and the track's list is as it was.
    qint32 StarteRealTime();
    // Stops the threads, closes the devices and puts the track's list back. Safe to call
    // more than once and after a failed start.
    void BeendeRealTime();
    // A new time sync of the boxes while the race runs.
    qint32 StarteUSBSync();
    // Every 500 ms while the race runs with devices: true (after an error box) when the box
    // read-cycle thread is in its error state and the race window must close. A box whose
    // answer is StummeBoxMeldenMs late is named in the status line meanwhile.
    bool PruefeUSBFehler();
    static constexpr int StummeBoxMeldenMs = 2000;
    // The box read-cycle thread gave up (its error state), without a message.
    bool USBAusgefallen() const;
    // The same for the Control Unit, lap counter or sensor rail: its thread gave it up after
    // CU_AusfallMs without an answer (UCuVerbindungsWache.h). PruefeCarreraFehler, every
    // 500 ms: true (after an error box that names the device and "LogSystem.txt") when the
    // race window must close.
    bool CarreraAusgefallen() const;
    bool PruefeCarreraFehler();

    // The race's device list while a race runs (GlobalData->Rennbahn.DevList), else nullptr.
    TDevList* RennGeraete() const { return m_RennListe.get(); }

private:
    qint32 StarteMitGeraeten(TDevList& liste);
    qint32 StarteBoxen(TDevList& liste);
    // Opens the Control Unit, lap counter or sensor rail; its thread starts last
    // (StarteNichtUSBThread), after every check and after the boxes' thread. Runs off the
    // window thread: no window, no message box; a failure leaves its text in `fehler`.
    bool OeffneNichtUSBGeraet(TDevice& device, bool mitCu, QString& fehler);
    void StarteNichtUSBThread();
    void BeendeNichtUSBGeraete();
    void SchliesseBoxen(TDevList& liste);
    void InstalliereRennListe();
    void StoppeTNT();
    void MeldeStummeBox();

    LkArray<qint16, 1, 8> m_GemerkteReihenfolge = {{1, 2, 3, 4, 5, 6, 7, 8}};
    LkArray<qint32, 1, 8> m_GemerkteRunde = LkArray<qint32, 1, 8>::Gefuellt(-1);

    std::unique_ptr<TDevList> m_RennListe;   // the race's copy while it is installed
    std::unique_ptr<TDevList> m_Vorbereitet; // the copy while StarteRealTime checks it
    TDevList* m_BahnListe = nullptr;         // the track's list while the copy is installed
    bool m_TNTLaeuft = false;
    bool m_BoxenOffen = false;
    TDevice* m_CuGeraet = nullptr; // the opened Control Unit of the race's list
    TDevice* m_RzGeraet = nullptr; // the opened lap counter or rail
    QString m_CuVersion;           // read by the opening, stored on the window thread
    int m_StummeBox = -1;          // list position of the silent box last named
};

// The kernel's environment of the running program as far as the device subsystem provides
// it: completed laps go to RoundDataHelper, the refuelling-station queue is
// TankenBelegtHelper, and audio events switch the status symbols (SymboleEinAus) before they
// are queued. The sound subsystem derives from it to play the events. Install it with
// InstalliereKernelUmgebung while no kernel cycle runs.
class TRealTimeKernelUmgebung : public TKernelUmgebung
{
public:
    void AudioEvent(int event, int slot) override;
    void AudioEventSofort(int event, int slot) override;
    void SchalteSymbole(int event, int slot) override;
    void TankenAnmelden(int eingang, int fahrerID) override;
    void TankenAbmelden(int fahrerID) override;
    bool DarfTanken(int fahrerID) override;
    void TankenLeeren() override;
    void RundeAbgeschlossen(int slot) override;
};

// The program-wide real-time helper (also AusgabeHelper); nullptr while none exists. Create
// on the window thread after the records (ErzeugeLkData); free after the race window closed.
extern TRealTimeHelper* RealTimeHelper;
void ErzeugeRealTimeHelper();
void FreigebeRealTimeHelper();

// Copies the active devices of `quelle` into `ziel` (configuration through the device XML,
// plus name, refuelling curve and add-on outputs), in their order.
void KopiereAktiveGeraete(const TDevList& quelle, TDevList& ziel);
