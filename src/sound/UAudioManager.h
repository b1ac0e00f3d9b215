// The audio manager: turns race events into sounds and speech. Events wait in the one audio
// queue of the race records (TimerData->AudioQueue, filled by the kernel, the race window,
// the overlay screens and scripts); the race window's refresh timer drains it here. For each
// event the manager finds the items of the slot's driver level, else its car level, else the
// "Global" level, keeps those whose session kind and activation window fit, chooses one (or
// all, played one after another by a sequence thread) and plays it through the sound tools.
// It raises the race-end announcements (events 4 to 8) and the reporter (event 9) itself.
//
// Threading:
// - AddEvent, AddStopEvent, NextEvent, ClearQueue: any thread (the queue has its own lock).
// - EventHatItems: any thread; the kernel asks inside RealTimeCriticalSection. It reads only
//   the levels' atomic "has items" answers.
// - SofortAusKernel: any thread, also inside RealTimeCriticalSection: the event is parked in a
//   fixed ring and played on the window thread.
// - PlayEventByNameSlot and SymbolEventByName: any thread (script handler threads); playing is
//   handed to the window thread.
// - Everything else: window thread (the levels, the alternation state, the reporter and the
//   once-only flags belong to it).
// Sequence threads are owned here: finished ones are joined at the next drain, running ones
// are stopped and joined when the manager is freed.
#pragma once

#include "core/ULkQueues.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TAudioEventItem;
class TAudioTools;
class TFolgeThread;
struct TAudioItem;

// Events the manager treats specially.
inline constexpr quint8 AudioEvEinMinute = 4;
inline constexpr quint8 AudioEvDreissigSekunden = 5;
inline constexpr quint8 AudioEvFuenfRunden = 6;
inline constexpr quint8 AudioEvZweiRunden = 7;
inline constexpr quint8 AudioEvEineRunde = 8;
inline constexpr quint8 AudioEvReporter = 9;
inline constexpr quint8 AudioEvNichtAngemeldet = 88;

class TAudioManager
{
public:
    static constexpr int MaxEintraegeJeAufruf = 11;
    static constexpr qint32 ReporterAbRennUhrMs = 15000;

    // Plays through `tools` (nullptr: the program's AudioTools).
    explicit TAudioManager(TAudioTools* tools = nullptr);
    ~TAudioManager();
    TAudioManager(const TAudioManager&) = delete;
    TAudioManager& operator=(const TAudioManager&) = delete;

    // --- queue ---
    // Switches the event's status symbols for the slot, then queues it.
    void AddEvent(quint8 event, int slot);
    void AddStopEvent(quint8 event, int slot);
    bool NextEvent(tAudioQueueEintrag& eintrag);
    void ClearQueue();
    // Clears the five once-only race-end flags (session start).
    void ResetFlags();

    // --- playing at once ---
    void PlayEventNow(quint8 event, int slot);
    // The "Global" event of that name (letter case ignored) for slot 0 / the slot, with its
    // symbols; an unknown name does nothing.
    void PlayEventByName(const QString& name);
    void PlayEventByNameSlot(const QString& name, int slot);
    void SymbolEventByName(const QString& name, int slot);
    // An event the kernel's environment plays at once; see the threading note above.
    void SofortAusKernel(quint8 event, int slot);

    // --- levels ---
    bool EventHatItems(int slot, quint8 event) const;
    // The slot's driver level when its event has items, else the car level when that has
    // items, else the "Global" event (which may have none); nullptr when there is none.
    TAudioEventItem* FindEventItems(int slot, quint8 event) const;

    // --- playing ---
    void PlayEvent(quint8 event, int slot);
    void StopEventSounds(quint8 event, int slot);
    // Drains at most MaxEintraegeJeAufruf entries; with an empty queue in a race and the
    // reporter allowed, consults the reporter.
    void ProcessQueue(bool reporterErlaubt);
    void CheckRennende();
    void CheckReporter();

    // --- for tests and diagnosis ---
    // Random whole numbers 0 .. bereich - 1; empty: a Mersenne twister seeded by the machine
    // (the default).
    void SetzeZufall(std::function<int(int bereich)> zufall);
    qint64 ReporterFaellig() const { return m_ReporterFaellig; }
    int LaufendeFolgen();

private:
    TAudioTools* Tools() const;
    int Zufall(int bereich);
    void SchalteSymbole(quint8 event, int slot);
    void Spiele(const TAudioItem& item, int slot);
    void StarteFolge(const std::vector<const TAudioItem*>& items, int slot);
    void RaeumeFolgenAuf();
    void SpieleSofortEvents();
    // Runs `aufgabe` on the window thread (at once when the caller is on it).
    void AufFensterThread(std::function<void()> aufgabe);

    TAudioTools* m_Tools = nullptr;
    std::function<int(int)> m_Zufall;

    // Reporter state and once-only flags: window thread.
    qint64 m_ReporterFaellig = 0;
    bool m_ReporterBusy = false;
    bool m_FuenfRunden = false;
    bool m_ZweiRunden = false;
    bool m_EineRunde = false;
    bool m_EineMinute = false;
    bool m_DreissigSekunden = false;

    // Events to play at once, parked by SofortAusKernel (no allocation under the kernel's lock).
    tAudioQueue m_Sofort;
    std::atomic<bool> m_SofortAngestossen{false};
    std::unique_ptr<QObject> m_Kontext; // lives on the window thread; target of handed-over calls

    std::mutex m_FolgenSperre; // guards m_Folgen
    std::vector<std::unique_ptr<TFolgeThread>> m_Folgen;
};

// The program-wide audio manager; nullptr before ErzeugeAudioManager and after
// FreigebeAudioManager.
extern TAudioManager* AudioManager;
// Creates the manager over AudioTools, installs the sound subsystem's kernel environment and
// hands the real-time helper the reset of the once-only flags. Window thread, no race running,
// after ErzeugeAudioTools and ErzeugeRealTimeHelper.
void ErzeugeAudioManager();
// Removes the environment and the reset again, stops the sequence threads and frees the
// manager. Before FreigebeAudioTools.
void FreigebeAudioManager();
