// The services the race window calls while it starts and closes: the real-time helper and the
// kernel, the lap rows, the statistics, sound and speech, the add-on runtime, the online link
// and the Control Unit pre-start link.
//
// One virtual function per step, so that the order of the window's start and close
// (TRennScreenAblauf) can be checked with a recording subclass. The base class calls the real
// services. A step whose service is not part of this program version yet is a no-op that says
// so in its comment (and in the system log where a user could miss something); it never
// reports a success it did not have.
//
// Threading: window thread. Steps that write the race records take RealTimeCriticalSection
// themselves for the write and release it before they return; no step waits while holding it.
#pragma once

#include <QString>
#include <QtGlobal>

class TRennScreenDienste
{
public:
    virtual ~TRennScreenDienste();

    // --- Control Unit pre-start link ---
    // The pre-start thread keeps the Control Unit link open between races: stopped before the
    // devices open, started again when they could not be opened.
    virtual void StoppeVorStart();
    virtual void StarteVorStart();

    // --- devices and race records ---
    // The real-time helper runs with devices (true) or with the key simulation (false).
    virtual void SetzeMitGeraeten(bool mitGeraeten);
    virtual void UebernehmeRennEinstellungen();
    // TimerData.RennStatus (0 training, 1 qualifying, 2 race).
    virtual void SetzeRennStatus(quint8 rennStatus);
    virtual quint8 RennStatus();
    // RundenDifferenzenAktiv := 0 and output function 9 (chaos) off.
    virtual void SetzeChaosAusgaengeZurueck();
    // Clears all penalties, those of a false start included.
    virtual void LoescheStrafen();
    // The session's training and qualifying settings into TimerData.
    virtual void UebernehmeTrainingQuali();
    // TimerData.TastenSimulation.
    virtual void SetzeTastenSimulation(bool an);
    // 0 on success, else the real-time helper's result code (it has shown the message).
    virtual int StarteRealTime();
    // Stops the reader threads and closes the devices.
    virtual void BeendeRealTime();
    // Race state 4 (ended) and RennUhr 0: the window waits for a mode to be chosen.
    virtual void SetzeStartZustand();
    virtual void InitRennDaten();
    virtual void ScriptEvent(quint8 event, qint32 slot, qint32 station, qint32 parameter);
    // Output functions 0 to 6 (the start-light lamps, green and yellow) off.
    virtual void StartampelAusgaengeAus();
    // The multi-box time sync before a race; 0 on success.
    virtual qint32 StarteUSBSync();

    // --- Control Unit (requests to the Control Unit thread) ---
    // The unit's start-light state of its latest status answer.
    virtual int CUStartampelZustand();
    // F9: the speed and brake values are sent again; false when no Control Unit thread runs.
    virtual bool SendeCUFahrparameter();
    // F10: the thread reopens the link in its next cycle; false when no thread runs.
    virtual bool CUReopen();
    // A reopen asked for is still waiting for the thread.
    virtual bool CUReopenLaeuft();
    // The link is Bluetooth LE ("CuComPort" = "BTLEAPP").
    virtual bool CUUeberBle();

    // The status line (output helper): `sekunden` -1 until the next text, 0 with an empty text
    // clears it.
    virtual void ZeigeStatusText(const QString& text, qint32 sekunden);

    // --- status symbols, lap rows, statistics ---
    virtual void LoescheStatusSymbole();
    // Opens a new "EinzelRundenDef" session row for the session kind on the active track; it
    // takes the laps from the slots' next reset (InitRennDaten) on.
    virtual void NeueRundenSession(quint8 rennStatus);
    // Writes the lap snapshots the kernel queued.
    virtual void SchreibeRunden();
    // Pending result rows of an earlier race window are dropped.
    virtual void LoescheOffeneResultate();
    // All-time counters of the drivers and cars of every slot.
    virtual void SchreibeEwigeZaehler();
    // The series race day "MitSlotwechsel" of a simple race with lane change is removed from
    // the series in use; without a series there is nothing to remove.
    virtual void LoescheSlotwechselRenntag();
    // Series races and lane-change training prepare the training change dialog (race helper
    // dialogs, a later part).
    virtual void BereiteTrainingWechselVor();

    // --- results (statistics writer) ---
    // Each returns true only when the rows were written; false when nothing was written (no
    // statistics helper, or the database refused: the helper keeps the rows and tells the
    // user), so that no caller reports a store that did not happen.
    // F3: writes the pending rows of the current session kind and asks whether all results
    // gathered so far shall be stored.
    virtual bool FrageSpeichereResultate();
    // Before every mode change: the pending results of the current training or qualifying.
    virtual bool MerkeResultate();
    // End of a plain single race: the results, then a race for every driver and a win for the
    // winner.
    virtual bool SpeichereRennende();
    // End of a series race: the pending rows of the current session kind, committed.
    virtual bool SpeichereResultate();
    // The records flagged during the race (best laps, sectors, top speeds); every sequence tick.
    virtual bool SchreibeRekorde();

    // --- overlays, sound, add-ons, online link ---
    // The overlay queue of the race screens.
    virtual void LeereOverlayQueue();
    virtual void LeereAudioQueue();
    // Stops every playing sound and the speech output.
    virtual void StoppeSoundsUndSprache();
    // The add-on runtime: compile the add-ons, start the event master thread / run the
    // "BeforeClose" handlers and stop every handler thread.
    virtual void StarteAddOns();
    virtual void BeendeAddOns();
    virtual void StarteOnline();
    virtual void BeendeOnline();
};
