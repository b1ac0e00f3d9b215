// Time-stamped text logs in the data folder.
//
// "LogSystem.txt" is always written; the other files only while their switch is on. The
// switches are fed by the extended settings (SetzeSchalter) whenever they are read or changed,
// and are tested at every call, so a change takes effect with the next line.
//
// Threading: any thread may call any member (reader threads, Control Unit thread, script
// threads, window thread). One mutex serialises all writes to all files, so lines never
// interleave; it is held only for one open-append-close. The switches are atomics and may be
// read without the mutex. Nothing here throws: a line that cannot be written is lost and
// reported through the return value, and the helper stays usable.
//
// Each line: "[dd.mm.yyyy hh:mm:ss ms] text" ended by CR LF, milliseconds without leading
// zeros, local time, written as UTF-8. Files are only ever appended to, never emptied.
#pragma once

#include <QString>
#include <atomic>
#include <mutex>

class QDateTime;

// The log switches of the extended settings ("Logging").
struct TLogSchalter
{
    bool Online = false;
    bool TNT = false;
    bool USB = false;
    bool AddOn = false;
    bool CaRzCU = false;
    bool Events = false;
};

class TLogFileHelper
{
public:
    TLogFileHelper();
    ~TLogFileHelper();
    TLogFileHelper(const TLogFileHelper&) = delete;
    TLogFileHelper& operator=(const TLogFileHelper&) = delete;

    // The data folder the logs go to (with or without trailing separator). Called by the
    // start-up once the data folder is fixed. Until then lines only reach the debug output.
    void SetzeDatenPfad(const QString& pfad);
    QString DatenPfad() const;

    void SetzeSchalter(const TLogSchalter& schalter);
    TLogSchalter Schalter() const;
    // Single switches, cheap enough for time-critical threads.
    bool OnlineAn() const { return m_Online.load(std::memory_order_relaxed); }
    bool TNTAn() const { return m_TNT.load(std::memory_order_relaxed); }
    bool USBAn() const { return m_USB.load(std::memory_order_relaxed); }
    bool AddOnAn() const { return m_AddOn.load(std::memory_order_relaxed); }
    bool CaRzCUAn() const { return m_CaRzCU.load(std::memory_order_relaxed); }
    bool EventsAn() const { return m_Events.load(std::memory_order_relaxed); }

    // Each returns true when the line was written, false when its switch is off or the write
    // failed.
    bool LogSystem(const QString& text) noexcept;                     // "LogSystem.txt", always
    bool LogOnline(const QString& text, bool immer = false) noexcept; // "LogOnline.txt"
    bool LogTNT(const QString& text) noexcept;                        // "LogDebugTNT.txt"
    bool LogUSB(const QString& text) noexcept;                        // "LogUSB.txt"
    bool LogAddOn(const QString& text) noexcept;                      // "LogAddOn.txt"
    bool LogCaRzCu(const QString& text) noexcept;                     // "LogCaRzCu.txt"
    bool LogEvents(const QString& text) noexcept;                     // "LogEvents.txt"

    // Appends one stamped line to a file. A bare file name is taken inside the data folder;
    // an absolute path is used as it stands.
    bool SchreibeZeile(const QString& datei, const QString& text) noexcept;

    // "[dd.mm.yyyy hh:mm:ss ms]" for now, or for the given local time.
    static QString Zeitstempel();
    static QString Zeitstempel(const QDateTime& zeit);

private:
    QString VollerName(const QString& datei) const; // needs m_Sperre held

    mutable std::mutex m_Sperre; // guards m_DatenPfad and every file write
    QString m_DatenPfad;
    std::atomic<bool> m_Online{false};
    std::atomic<bool> m_TNT{false};
    std::atomic<bool> m_USB{false};
    std::atomic<bool> m_AddOn{false};
    std::atomic<bool> m_CaRzCU{false};
    std::atomic<bool> m_Events{false};
};

// The program-wide instance; nullptr before ErzeugeLogFileHelper and after
// FreigebeLogFileHelper. Create it before any thread that logs starts and free it after the
// last one has stopped.
extern TLogFileHelper* LogFileHelper;
void ErzeugeLogFileHelper();
void FreigebeLogFileHelper();

// Same as the members of LogFileHelper; do nothing while no instance exists.
bool LogSystem(const QString& text) noexcept;
bool LogOnline(const QString& text, bool immer = false) noexcept;
bool LogTNT(const QString& text) noexcept;
bool LogUSB(const QString& text) noexcept;
bool LogAddOn(const QString& text) noexcept;
bool LogCaRzCu(const QString& text) noexcept;
bool LogEvents(const QString& text) noexcept;
