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

TStatistikLeserVerbindung VerbindungWie(const QSqlDatabase& db)
{
    TStatistikLeserVerbindung v;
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

// Opens a named connection with these settings; one that does not open reads as none (the
// readers say so in German).
QSqlDatabase OeffneVerbindung(const TStatistikLeserVerbindung& v, const QString& name)
{
    QSqlDatabase db;
    if (v.Treiber.isEmpty())
        return db;
    db = QSqlDatabase::addDatabase(v.Treiber, name);
    db.setDatabaseName(v.Datenbank);
    db.setHostName(v.Host);
    db.setUserName(v.Benutzer);
    db.setPassword(v.Passwort);
    db.setConnectOptions(v.Optionen);
    if (v.Port > 0)
        db.setPort(v.Port);
    if (!db.open())
        LogSystem(QStringLiteral("Statistik: eigene Verbindung nicht geöffnet: ") +
                  db.lastError().text());
    return db;
}

// The connections of the reader's thread while it runs. The master database's one is opened
// the first time a read asks for it (few reads need it).
struct TLeserVerbindungen
{
    QSqlDatabase Statistik;
    QSqlDatabase Stamm;
    QString StammName;
    const TStatistikLeserVerbindung* StammDaten = nullptr;
    bool StammVersucht = false;
};
thread_local TLeserVerbindungen* t_Verbindungen = nullptr;

} // namespace

struct TStatistikLeserZustand
{
    struct TAuftrag
    {
        int Kanal = 0;
        TStatistikLeser::TLesen Lesen;
        bool Schreibt = false; // never dropped: runs also after the reader is gone
    };

    std::mutex Sperre;
    std::condition_variable Weck;
    std::deque<TAuftrag> Auftraege;
    std::vector<std::shared_ptr<void>> Rest; // freed by the thread as it ends
    QObject* Empfaenger = nullptr;           // null once the reader is gone: answers are dropped
    bool Ende = false;
    bool Gestartet = false;
    TStatistikLeserVerbindung Verbindung;
    TStatistikLeserVerbindung StammVerbindung;
};

namespace {

void Arbeite(const std::shared_ptr<TStatistikLeserZustand>& z)
{
#ifdef __linux__
    // Named for the system's tools (top, perf, debugger).
    pthread_setname_np(pthread_self(), "lw_stat_leser");
#endif
    static std::atomic<int> nummer{0};
    const int n = ++nummer;
    const QString name = QStringLiteral("lw_statistik_leser_%1").arg(n);
    TLeserVerbindungen verbindungen;
    verbindungen.StammName = QStringLiteral("lw_statistik_stamm_%1").arg(n);
    verbindungen.StammDaten = &z->StammVerbindung;
    verbindungen.Statistik = OeffneVerbindung(z->Verbindung, name);
    t_Verbindungen = &verbindungen;
    for (;;) {
        TStatistikLeserZustand::TAuftrag auftrag;
        {
            std::unique_lock<std::mutex> lock(z->Sperre);
            z->Weck.wait(lock, [&] { return z->Ende || !z->Auftraege.empty(); });
            // After the reader's end only writes are left: they run before the thread ends.
            if (z->Auftraege.empty())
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
    t_Verbindungen = nullptr;
    std::vector<std::shared_ptr<void>> rest;
    {
        std::lock_guard<std::mutex> lock(z->Sperre);
        rest.swap(z->Rest);
    }
    rest.clear();
    for (QSqlDatabase* db : {&verbindungen.Statistik, &verbindungen.Stamm}) {
        if (!db->isValid())
            continue;
        const QString verbindung = db->connectionName();
        db->close();
        *db = QSqlDatabase();
        QSqlDatabase::removeDatabase(verbindung);
    }
}

} // namespace

TStatistikLeser::TStatistikLeser(QObject* empfaenger)
    : m_Zustand(std::make_shared<TStatistikLeserZustand>())
{
    m_Zustand->Empfaenger = empfaenger;
    if (DataModul2) {
        m_Zustand->Verbindung = VerbindungWie(DataModul2->ZConnectionStat());
        m_Zustand->StammVerbindung = VerbindungWie(DataModul2->ZConnection());
    }
}

TStatistikLeser::~TStatistikLeser()
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    m_Zustand->Empfaenger = nullptr;
    m_Zustand->Ende = true;
    std::erase_if(m_Zustand->Auftraege, [](const auto& a) { return !a.Schreibt; });
    m_Zustand->Weck.notify_all();
}

void TStatistikLeser::Lies(int kanal, TLesen lesen)
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    auto& auftraege = m_Zustand->Auftraege;
    std::erase_if(auftraege, [kanal](const auto& a) { return a.Kanal == kanal && !a.Schreibt; });
    auftraege.push_back({kanal, std::move(lesen), false});
    Starte();
}

void TStatistikLeser::Schreibe(TLesen schreiben)
{
    std::lock_guard<std::mutex> lock(m_Zustand->Sperre);
    m_Zustand->Auftraege.push_back({-1, std::move(schreiben), true});
    Starte();
}

void TStatistikLeser::Schreibe(std::function<bool(QString*)> arbeit,
                               std::function<void(bool, const QString&)> danach,
                               const QString& abbruch)
{
    Schreibe([arbeit = std::move(arbeit), danach = std::move(danach),
              abbruch]() -> TStatistikLeser::TAntwort {
        auto fehler = std::make_shared<QString>();
        bool ok = false;
        try {
            ok = arbeit(fehler.get());
        } catch (const std::exception& e) {
            *fehler = abbruch + QString::fromLocal8Bit(e.what());
        } catch (...) {
            *fehler = abbruch.trimmed();
        }
        if (!ok)
            LogSystem(QStringLiteral("Statistik: ") + *fehler);
        if (!danach)
            return {};
        return [ok, fehler, danach] { danach(ok, *fehler); };
    });
}

void TStatistikLeser::Starte()
{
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
    if (t_Verbindungen)
        return t_Verbindungen->Statistik;
    return DataModul2 ? DataModul2->ZConnectionStat() : QSqlDatabase();
}

QSqlDatabase StammVerbindung()
{
    TLeserVerbindungen* v = t_Verbindungen;
    if (!v)
        return DataModul2 ? DataModul2->ZConnection() : QSqlDatabase();
    if (!v->StammVersucht) {
        v->StammVersucht = true;
        v->Stamm = OeffneVerbindung(*v->StammDaten, v->StammName);
    }
    return v->Stamm;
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
