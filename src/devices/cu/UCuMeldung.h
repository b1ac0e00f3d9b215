// The Control Unit's last-message string: the German text of the link's last failure, shared
// by the serial and the Bluetooth LE transport and the Bluetooth LE framework. Callers read
// it after a failed operation and log or show it.
//
// Threading: any thread; the text and the fold counters are guarded by one mutex (the window
// may read the text while the Control Unit thread or the Bluetooth LE link thread writes it).
// Log lines are written after the mutex is released.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>

class TCuMeldung
{
public:
    TCuMeldung();

    QString Text() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Text;
    }
    void Setze(const QString& text)
    {
        std::lock_guard lock(m_Sperre);
        m_Text = text;
    }
    void Loesche() { Setze(QString()); }
    // Sets the text and writes it to the Control Unit log ("LogCaRzCu.txt", when switched on),
    // folded by kind: at most one line per kind (`art`; empty = the text itself) within
    // FaltFensterMs. A fault that lasts (a garbled answer on every 50 ms poll, also between
    // good answers) writes one line a second; the repeats in between are counted, and the
    // count goes with the kind's next line, or, once the fault has passed, with FehlerEnde.
    void Fehler(const QString& text, const QString& art = QString());
    // A good answer: writes the counts of the kinds whose window is over ("Vorige Meldung
    // n-mal wiederholt: " + their last text).
    void FehlerEnde();
    // Writes every count that is still open (the thread that polls ends).
    void SchreibeOffene();
    // Repeats counted and not yet in the log, over all kinds: a count taken for a line counts
    // until that line is written.
    int Wiederholungen() const;

    static constexpr int64_t FaltFensterMs = 1000;
    // The millisecond clock of the fold window (steady clock unless a test sets its own).
    void SetzeUhr(std::function<int64_t()> uhr);

private:
    struct tArt
    {
        int64_t LetzteZeile = 0; // when the kind's last line was written
        int Anzahl = 0;          // repeats since then
        QString LetzterText;     // the last of them
    };
    // Caller holds m_Sperre; the count lines of the kinds (all, or those whose window is over).
    // Their repeats are added to m_Unterwegs and to `anzahl`.
    QStringList Zaehlungen(bool alle, int& anzahl);
    // Writes the lines (without the mutex), then takes their `anzahl` repeats off m_Unterwegs.
    void SchreibeGezaehlt(const QStringList& zeilen, int anzahl);

    mutable std::mutex m_Sperre;
    QString m_Text;
    QHash<QString, tArt> m_Arten;
    int m_Offen = 0; // kinds with Anzahl > 0, so that a good answer costs nothing
    int m_Unterwegs = 0; // repeats taken for lines that are being written
    std::function<int64_t()> m_Uhr;
};
