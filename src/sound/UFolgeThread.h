// The sequence thread of an audio event whose items play one after another: it plays its own
// copy of the items (the editors may free the originals meanwhile), from the last to the
// first, each to its end, with a pause after each.
//
// Threading: one std::thread per sequence. It calls only the sound tools, which guard
// themselves, and reads only its own list. The audio manager owns the object: Stoppe asks the
// thread to end at its next wait step, and the destructor stops and joins it, so no sequence
// outlives the manager or the sound tools it plays through.
#pragma once

#include "sound/USprachWerte.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class TAudioTools;

struct tFolgeEintrag
{
    QString SoundFile;
    QString SprachText;
    int AudioLevel = 1000;
    int Nks = 0;
    int Slot = 0;
};

class TFolgeThread
{
public:
    static constexpr int WarteSchrittMs = 100;
    static constexpr int PauseMs = 500;

    // `werte`: the race values for the placeholders, copied when the event was played.
    TFolgeThread(TAudioTools& tools, std::vector<tFolgeEintrag> liste, const tSprachWerte& werte);
    ~TFolgeThread();
    TFolgeThread(const TFolgeThread&) = delete;
    TFolgeThread& operator=(const TFolgeThread&) = delete;

    // Starts the thread; false (and Fertig) when it cannot be created.
    bool Starte();
    // Asks the thread to end; it stops the sound or speech it waits for no further.
    void Stoppe();
    // The thread has played its list or was stopped.
    bool Fertig() const { return m_Fertig.load(std::memory_order_acquire); }

private:
    void Lauf();
    // Waits `ms`, false when asked to stop meanwhile.
    bool Warte(int ms);

    TAudioTools& m_Tools;
    const std::vector<tFolgeEintrag> m_Liste;
    const tSprachWerte m_Werte;
    std::thread m_Thread;
    std::atomic<bool> m_Fertig{false};
    std::mutex m_Sperre; // guards m_Stopp for the waits
    std::condition_variable m_Wecker;
    bool m_Stopp = false;
};
