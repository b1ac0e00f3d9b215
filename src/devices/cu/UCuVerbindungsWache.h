// Watches whether a Control Unit, lap counter or sensor rail answers while its race thread
// polls it. A device that gave no good answer for StummMeldenMs is named once in
// "LogSystem.txt" (with the link's last failure) and in the race window's status line, where
// the text stays until something else replaces it: the cycles leave it standing (StummText)
// rather than show their own failure texts over it. Its first good answer after that is logged
// and shown as well. A device that stays silent for
// CU_AusfallMs is given up: Ausgefallen() turns true, "LogSystem.txt" says so, and the race
// window ends the race with what was timed until then.
//
// Threads: belongs to the cycle that owns it; Ausgefallen() may be read by any thread.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

// How long a device may stay silent before its race is ended (a line that comes back within
// it goes on); tests set a shorter time.
extern std::atomic<int64_t> CU_AusfallMs;
constexpr int64_t CU_AusfallStandardMs = 30000;

class TCuVerbindungsWache
{
public:
    // `geraet`: the device's name in the texts ("Carrera CU 30352").
    explicit TCuVerbindungsWache(QString geraet);

    // The race starts (the cycle's clock at `jetzt`): everything forgotten, the flag cleared.
    void Start(int64_t jetzt);
    // One poll of the cycle at `jetzt` (PC ms): a good answer, or none (`fehler`: the link's
    // last failure text).
    void Poll(int64_t jetzt, bool antwort, const QString& fehler = QString());
    // No good answer for StummMeldenMs (named), and not yet answering again.
    bool Stumm() const { return m_Gemeldet; }
    // "<device> antwortet nicht" while Stumm(), else empty.
    QString StummText() const;
    // Silent for CU_AusfallMs: the race must end.
    bool Ausgefallen() const { return m_Ausgefallen.load(); }
    const QString& Geraet() const { return m_Geraet; }

    static constexpr int64_t StummMeldenMs = 2000;

private:
    QString m_Geraet;
    std::atomic<bool> m_Ausgefallen{false};
    int64_t m_LetzteAntwort = 0;
    bool m_Gemeldet = false;
};
