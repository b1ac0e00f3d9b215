// One lamp of the start light as the sequencer sees it: its phase, the phase it was set to and
// its blinking. The lamp widget (race/ui/StartAmpel.h) only draws the phase.
//
// Blinking is stepped from outside (Zeitschritt) rather than by a timer of the lamp: the
// sequencer steps its five lamps on its 100 ms tick, so a test replays blinking exactly and
// the outputs the lamps drive change in step with the sequence.
//
// Threading: main thread.
#pragma once

#include <QtGlobal>

#include <functional>

enum : quint8 {
    apRot = 0,
    apGelb = 1,
    apGruen = 2,
    apAus = 3,
};

class TAmpelLampe
{
public:
    // Fired after every change of the phase, by Phase writes and by the blinking. The argument
    // is the lamp itself.
    std::function<void(TAmpelLampe&)> OnSwitch;

    // The current phase (apRot .. apAus); apAus after creation.
    quint8 Phase() const { return m_Phase; }
    // The phase last written; the blinking alternates between it and apAus.
    quint8 GesetztePhase() const { return m_GesetztePhase; }
    // Stores the phase as the current and the set phase and fires OnSwitch (also when it is the
    // same phase: the outputs are switched again). Values above apAus count as apAus.
    void SetzePhase(quint8 phase);

    // Blink interval in ms; 0 = steady. Writing restarts the interval; 0 stops the blinking
    // in whatever phase the lamp shows at that moment.
    qint32 BlinkInterval() const { return m_BlinkInterval; }
    void SetzeBlinkInterval(qint32 ms);

    // Lets `ms` milliseconds pass: while blinking, each full interval toggles the current
    // phase between apAus and the set phase and fires OnSwitch.
    void Zeitschritt(qint32 ms);

    // 1..5, given by the sequencer.
    int Nummer = 0;

private:
    void Schalte(quint8 phase);

    quint8 m_Phase = apAus;
    quint8 m_GesetztePhase = apAus;
    qint32 m_BlinkInterval = 0;
    qint32 m_Vergangen = 0; // ms since the last toggle or the start of the interval
};
