// Time-stamped text logs in the data folder.
//
// "LogSystem.txt" is always written; the other files only while their switch is on. The
// switches are fed by the extended settings (SetzeSchalter) whenever they are read or changed,
// and are tested at every call, so a change takes effect with the next line.
//
// Threading: any thread may call any member (reader threads, Control Unit thread, script
// threads, window thread). A log call does no file work: it takes the time stamp and the file
// name and puts the line into a queue under a short lock (no waiting on disks or on other
// writers), and the helper's own writer thread appends the queued lines, each file opened,
// appended to and closed once per batch. The stamp is taken under the queue's lock, so the
// lines of a file are in the order of the calls and their stamps never go back. The switches
// are atomics and may be read without any lock. Nothing here throws: a line that cannot be
// written is lost, warned about once per file (by the window thread), and the helper stays
// usable.
//
// The queue is bounded (Grenzen): a writer that falls far behind (a stalled disk) makes later
// lines be dropped and counted instead of memory growing; once there is room again, each file
// that lost lines gets one line saying how many. SchreibeAusstehende and the destructor write
// everything still queued before they return, so nothing is lost at the end.
//
// Each line: "[dd.mm.yyyy hh:mm:ss ms] text" ended by CR LF, milliseconds without leading
// zeros, local time, written as UTF-8. Files are only ever appended to, never emptied.
#pragma once

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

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
    // How much the queue may hold before lines are dropped. The defaults are far above what
    // a race night with every switch on queues while the disk keeps up.
    struct TGrenzen
    {
        std::size_t Zeilen = 200000;
        std::size_t Bytes = std::size_t(64) << 20; // counted as the lines' text in memory
    };

    TLogFileHelper();
    explicit TLogFileHelper(const TGrenzen& grenzen);
    // Writes everything still queued, then ends the writer thread.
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

    // Each returns true when the line was queued for its file, false when its switch is off,
    // no data folder is set yet (the line goes to the debug output only) or the queue was full.
    // A failure to write a queued line shows later: a warning once per file and the debug
    // output.
    bool LogSystem(const QString& text) noexcept;                     // "LogSystem.txt", always
    bool LogOnline(const QString& text, bool immer = false) noexcept; // "LogOnline.txt"
    bool LogTNT(const QString& text) noexcept;                        // "LogDebugTNT.txt"
    bool LogUSB(const QString& text) noexcept;                        // "LogUSB.txt"
    bool LogAddOn(const QString& text) noexcept;                      // "LogAddOn.txt"
    bool LogCaRzCu(const QString& text) noexcept;                     // "LogCaRzCu.txt"
    bool LogEvents(const QString& text) noexcept;                     // "LogEvents.txt"

    // Queues one stamped line for a file. A bare file name is taken inside the data folder as
    // it is at the call; an absolute path is used as it stands.
    bool SchreibeZeile(const QString& datei, const QString& text) noexcept;

    // Blocks until every line queued before the call is in its file (or lost to a failed
    // write). For the end of the program, the crash handler and tests that read a log; on
    // the writer thread itself it returns at once.
    void SchreibeAusstehende() noexcept;

    // Lines dropped so far because the queue was full.
    std::uint64_t VerworfeneZeilen() const;

    // "[dd.mm.yyyy hh:mm:ss ms]" for now, or for the given local time.
    static QString Zeitstempel();
    static QString Zeitstempel(const QDateTime& zeit);

private:
    struct TSchlange; // queue, data folder and writer thread (ULogFileHelper.cpp)
    std::unique_ptr<TSchlange> m_Schlange;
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
void FreigebeLogFileHelper(); // writes every queued line first

// LogFileHelper->SchreibeAusstehende(); nothing while no instance exists.
void SchreibeAusstehendeLogs() noexcept;

// Same as the members of LogFileHelper; do nothing while no instance exists.
bool LogSystem(const QString& text) noexcept;
bool LogOnline(const QString& text, bool immer = false) noexcept;
bool LogTNT(const QString& text) noexcept;
bool LogUSB(const QString& text) noexcept;
bool LogAddOn(const QString& text) noexcept;
bool LogCaRzCu(const QString& text) noexcept;
bool LogEvents(const QString& text) noexcept;
