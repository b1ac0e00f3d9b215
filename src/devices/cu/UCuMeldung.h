// The Control Unit's last-message string: the German text of the link's last failure, shared
// by the serial and the Bluetooth LE transport and the Bluetooth LE framework. Callers read
// it after a failed operation and log or show it.
//
// Threading: any thread; the text is guarded by its own mutex (the window may read it while
// the Control Unit thread or the Bluetooth LE link thread writes it).
#pragma once

#include <QString>
#include <mutex>

class TCuMeldung
{
public:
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
    // Sets the text and writes it to the Control Unit log ("LogCaRzCu.txt", when switched on).
    // The same text again is only counted, so that a fault that lasts (a garbled answer on
    // every 50 ms poll, a lost line) writes one line; the count is written when another text
    // comes or the run of repeats ends (FehlerEnde).
    void Fehler(const QString& text);
    // A good answer ended a run of failures: writes the repeat count of the last text.
    void FehlerEnde();
    int Wiederholungen() const
    {
        std::lock_guard lock(m_Sperre);
        return m_Wiederholungen;
    }

private:
    // Caller holds m_Sperre; returns the count line to log, if any.
    QString BeendeSerie();

    mutable std::mutex m_Sperre;
    QString m_Text;
    QString m_Geloggt; // the last text logged, while its run of repeats lasts
    int m_Wiederholungen = 0;
};
