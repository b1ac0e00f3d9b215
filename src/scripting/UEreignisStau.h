// A pile-up of dropped events (a queue that stays full while events keep coming): its first
// drop is one line in "LogSystem.txt", the later ones go to "LogAddOn.txt" only, and when the
// pile-up is over (the queue has run empty or is dropped) "LogSystem.txt" gets its total. So
// a flood of clicks or laps gives two lines in the system log, however the queue drains
// meanwhile.
//
// Threading: the owner keeps the count under its own lock; the lines are written outside it.
#pragma once

#include <QString>

#include <utility>

class TEreignisStau
{
public:
    // Under the owner's lock: counts one drop; true for the first of a pile-up.
    bool Verwirf() { return m_Verworfen++ == 0; }
    // Under the owner's lock: the pile-up is over; how many events it dropped (0: none).
    int Ende() { return std::exchange(m_Verworfen, 0); }

private:
    int m_Verworfen = 0;
};

// Outside the owner's lock: the drop `text`, the first of a pile-up into "LogSystem.txt",
// every later one into "LogAddOn.txt".
void LogStauVerwurf(const QString& text, bool erster);
// Outside the owner's lock: the end of the pile-up of `wer` with its total into
// "LogSystem.txt"; nothing when it dropped none.
void LogStauEnde(const QString& wer, int anzahl);
