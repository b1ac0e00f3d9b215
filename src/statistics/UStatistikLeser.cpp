#include "statistics/UStatistikLeser.h"

#include "core/UDatabase2.h"
#include "core/ULogFileHelper.h"

#include <QMetaObject>
#include <QObject>
#include <QSqlError>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#endif

// What the reader's thread needs to open its own connection.
struct TStatistikLeserVerbindung
{
    QString Treiber, Datenbank, Host, Benutzer, Passwort, Optionen;
    int Port = -1;
};

namespace {

TStatistikLeserVerbindung VerbindungWieDieDesModuls()
{
    TStatistikLeserVerbindung v;
    if (!DataModul2)
        return v;
    const QSqlDatabase db = DataModul2->ZConnectionStat();
    if (!db.isValid())
        return v;
    v.Treiber = db.driverName();
    v.Datenbank = db.databaseName();
    v.Host = db.hostName();
    v.Benutzer = db.userName();
    v.Passwort = db.password();
    v.Optionen = db.connectOptions();
    v.Port = db.port();
    return v;
}

// The reader threads still running, for the program's end. Never freed: a thread may still
// count itself off while the program's statics go.
struct TLeserZaehler
{
    std::mutex Sperre;
    std::condition_variable Ende;
    int Laufend = 0;
};

TLeserZaehler& Zaehler()
{
    static auto* z = new TLeserZaehler;
    return *z;
}

// At the process's end (programs and tests that never call WarteAufStatistikLeser): the reader
// threads end before the statics of the database drivers go.
struct TLeserAmEnde
{
    ~TLeserAmEnde() { WarteAufStatistikLeser(10000); }
};

// The connection of the reader's thread while it runs.
thread_local QSqlDatabase* t_Verbindung = nullptr;

} // namespace

struct TStatistikLeserZustand
{
    struct TAuftrag
    {
        int Kanal = 0;
        TStatistikLeser::TLesen Lesen;
    };

    std::mutex Sperre;
    std::condition_variable Weck;
    std::deque<TAuftrag> Auftraege;
    std::vector<std::shared_ptr<void>> Rest; // freed by the thread as it ends
    QObject* Empfaenger = nullptr;           // null once the reader is gone: answers are dropped
    bool Ende = false;
    bool Gestartet = false;
    TStatistikLeserVerbindung Verbindung;
};

namespace {

void Arbeite(const std::shared_ptr<TStatistikLeserZustand>& z)
{
#ifdef __linux__
    // Named for the system's tools (top, perf, debugger).
    pthread_setname_np(pthread_self(), "lw_stat_leser");
#endif
    static std::atomic<int> nummer{0};
    const QString name = QStringLiteral("lw_statistik_leser_%1").arg(++nummer);
    {
        QSqlDatabase db;
        if (!z->Verbindung.Treiber.isEmpty()) {
            db = QSqlDatabase::addDatabase(z->Verbindung.Treiber, name);
            db.setDatabaseName(z->Verbindung.Datenbank);
            db.setHostName(z->Verbindung.Host);
            db.setUserName(z->Verbindung.Benutzer);
            db.setPassword(z->Verbindung.Passwort);
            db.setConnectOptions(z->Verbindung.Optionen);
            if (z->Verbindung.Port > 0)
                db.setPort(z->Verbindung.Port);
            // A connection that does not open reads as none: the readers say so in German.
            if (!db.open())
                LogSystem(QStringLiteral("Statistik: eigene Verbindung nicht geöffnet: ") +
                          db.lastError().text());
        }
        t_Verbindung = &db;
        for (;;) {
            TStatistikLeserZustand::TAuftrag auftrag;
            {
                std::unique_lock<std::mutex> lock(z->Sperre);
                z->Weck.wait(lock, [&] { return z->Ende || !z->Auftraege.empty(); });
                if (z->Ende)
                    break;
                auftrag = std::move(z->Auftraege.front());
                z->Auftraege.pop_front();
            }
            TStatistikLeser::TAntwort antwort;
            try {
                antwort = auftrag.Lesen();
            } catch (const std::exception& e) {
                LogSystem(QStringLiteral("Statistik: Abfrage abgebrochen: ") +
                          QString::fromLocal8Bit(e.what()));
            } catch (...) {
                LogSystem(QStringLiteral("Statistik: Abfrage abgebrochen."));
            }
            // Under the lock: the reader's destructor clears the receiver before it goes, so
            // nothing is posted to a receiver that is being destroyed.
            std::lock_guard<std::mutex> lock(z->Sperre);
            if (antwort && z->Empfaenger)
                QMetaObject::invokeMethod(z->Empfaenger, std::move(antwort), Qt::QueuedConnection);
        }
        t_Verbindung = nullptr;
        std::vector<std::shared_ptr<void>> rest;
        {
            std::lock_guard<std::mutex> lock(z->Sperre);
            rest.swap(z->Rest);
        }
        rest.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TStatistikLeser::TStatistikLeser(QObject* empfaenger)
    : m_Zustand(std::make_shared<TStatistikLeserZustand>())
{
    m_Zustand->Empfaenger = empfaenger;
    m_Zustand->Verbindung = VerbindungWieDieDesModuls();
}

TStatistikLeser::~TStatistikLeser()
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    m_Zustand->Empfaenger = nullptr;
    m_Zustand->Ende = true;
    m_Zustand->Auftraege.clear();
    m_Zustand->Weck.notify_all();
}

void TStatistikLeser::Lies(int kanal, TLesen lesen)
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    auto& auftraege = m_Zustand->Auftraege;
    std::erase_if(auftraege, [kanal](const auto& a) { return a.Kanal == kanal; });
    auftraege.push_back({kanal, std::move(lesen)});
    if (!m_Zustand->Gestartet) {
        m_Zustand->Gestartet = true;
        static TLeserAmEnde amEnde;
        {
            std::lock_guard<std::mutex> zaehlen(Zaehler().Sperre);
            ++Zaehler().Laufend;
        }
        std::thread([z = m_Zustand]() mutable {
            Arbeite(z);
            // The state (and what its reads hold) goes before the thread counts itself off.
            z.reset();
            TLeserZaehler& zaehler = Zaehler();
            std::lock_guard<std::mutex> zaehlen(zaehler.Sperre);
            --zaehler.Laufend;
            zaehler.Ende.notify_all();
        }).detach();
    }
    m_Zustand->Weck.notify_all();
}

void TStatistikLeser::Entsorge(std::shared_ptr<void> rest)
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    if (m_Zustand->Gestartet)
        m_Zustand->Rest.push_back(std::move(rest));
}

QSqlDatabase StatistikVerbindung()
{
    if (t_Verbindung)
        return *t_Verbindung;
    return DataModul2 ? DataModul2->ZConnectionStat() : QSqlDatabase();
}

bool StatistikVerbunden()
{
    return StatistikVerbindung().isOpen();
}

bool WarteAufStatistikLeser(int ms)
{
    TLeserZaehler& z = Zaehler();
    std::unique_lock<std::mutex> lock(z.Sperre);
    return z.Ende.wait_for(lock, std::chrono::milliseconds(ms), [&] { return z.Laufend == 0; });
}
