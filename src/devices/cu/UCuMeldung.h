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
    void Fehler(const QString& text);

private:
    mutable std::mutex m_Sperre;
    QString m_Text;
};
