// The reader thread of a statistics page: runs the page's queries off the window thread, on a
// statistics connection of its own, and hands each answer back to the window thread.
//
// The thread starts with the first read. It opens a named connection ("lw_statistik_leser_N")
// with the settings of the data module's statistics connection as they were when the reader
// was made, and closes and removes it when it ends. Reads run one after the
// other in the order asked; a read asked on a channel drops the reads of that channel still
// waiting (a newer click makes an older one's query needless).
//
// Writes (Schreibe: a page's deletes) queue in the same order but are never dropped: a write
// asked runs, also when the page is closed before it ran; only its answer is then dropped.
// A read that needs the master database gets a second named connection
// ("lw_statistik_stamm_N", the data module's master settings), opened at its first use.
//
// The reader's destructor (window thread) drops the waiting reads and every answer not yet
// run; it never waits for a query. A query or write still to run finishes on the thread, which
// then closes its connections and ends by itself. WarteAufStatistikLeser waits for such threads.
//
// Threading: make, use and destroy a TStatistikLeser on the window thread. A read function runs
// on the reader's thread and must touch nothing of the window thread; the answer it returns
// runs on the receiver's thread while the receiver and the reader live.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QObject;
struct TStatistikLeserZustand;

class TStatistikLeser
{
public:
    using TAntwort = std::function<void()>;
    using TLesen = std::function<TAntwort()>;

    // Answers run on `empfaenger`'s thread. The connection settings are taken now.
    explicit TStatistikLeser(QObject* empfaenger);
    ~TStatistikLeser();
    TStatistikLeser(const TStatistikLeser&) = delete;
    TStatistikLeser& operator=(const TStatistikLeser&) = delete;

    // Queues `lesen` on channel `kanal` (dropping the channel's waiting reads); the answer it
    // returns (none when empty) is run on the receiver's thread.
    void Lies(int kanal, TLesen lesen);
    // Queues a write (one transaction of its own, as `schreiben` makes it); it runs after the
    // reads and writes asked before it, and its answer as a read's does.
    void Schreibe(TLesen schreiben);
    // A write that reports back: `arbeit(&fehler)` runs as Schreibe's does (one transaction of
    // its own, as the work makes it); then, on the receiver's thread while the reader lives,
    // `danach(ok, fehler)`. An exception of the work is its failure, its text after `abbruch`;
    // a failure is written to the system log.
    void Schreibe(std::function<bool(QString*)> arbeit,
                  std::function<void(bool ok, const QString& fehler)> danach,
                  const QString& abbruch);
    // Hands `rest` to the reader's thread, which frees it as it ends (long lists cost the
    // window thread a while to free); freed here when the thread never started.
    void Entsorge(std::shared_ptr<void> rest);

private:
    void Starte();

    std::shared_ptr<TStatistikLeserZustand> m_Zustand;
};

// The statistics connection of the calling thread: on a reader's thread its own connection
// (invalid when it could not be opened), elsewhere the data module's (invalid without one).
QSqlDatabase StatistikVerbindung();
// Whether that connection is open.
bool StatistikVerbunden();
// The master database's connection of the calling thread, as StatistikVerbindung.
QSqlDatabase StammVerbindung();

// Waits until every reader thread has ended, at most `ms` milliseconds; false on the time-out.
bool WarteAufStatistikLeser(int ms);
