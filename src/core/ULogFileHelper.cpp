#include "core/ULogFileHelper.h"

#include "core/UDateiUtils.h"
#include "core/USchreibFehler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcLog, "lw.log")

TLogFileHelper* LogFileHelper = nullptr;

namespace {

QString ZweiZiffern(int wert)
{
    return QStringLiteral("%1").arg(wert, 2, 10, QLatin1Char('0'));
}

} // namespace

// The queue and its writer. Locks: m_Sperre guards the queue, the counters and the data
// folder and is held only for moving entries in or out; m_DateiSperre is held by whoever
// writes a batch (the writer thread, or a thread in SchreibeAusstehende), so batches reach
// the files one after the other in queue order. Never take m_DateiSperre while holding
// m_Sperre.
struct TLogFileHelper::TSchlange
{
    struct TEintrag
    {
        qint64 Zeit;   // ms since the epoch, taken at the call
        QString Datei; // as the caller named it
        QString Voll;  // full name at the call; empty without a data folder
        QString Text;
    };

    explicit TSchlange(const TGrenzen& g) : Grenzen(g) {}

    static std::size_t Groesse(const TEintrag& e)
    {
        return sizeof(TEintrag) + std::size_t(e.Datei.size() + e.Voll.size() + e.Text.size()) * 2;
    }

    QString VollerName(const QString& datei) const; // needs m_Sperre held
    // Queues the counted-drops line of a file (m_Sperre held).
    void MeldeVerworfene(const QString& datei, const QString& voll, std::uint64_t anzahl,
                         qint64 zeit);
    void Schreiber();
    void SchreibeStapel();

    const TGrenzen Grenzen;
    std::mutex m_Sperre;
    std::condition_variable m_Wecker;
    QString m_DatenPfad;
    QString m_Ordner; // m_DatenPfad with '/' separators and a trailing '/'; empty without
    std::deque<TEintrag> m_Eintraege;
    std::size_t m_Bytes = 0;
    // Per file (full name, or the caller's name without a data folder): lines dropped since
    // its last counted-drops line.
    struct TVerworfen
    {
        QString Datei;
        QString Voll;
        std::uint64_t Anzahl = 0;
    };
    std::map<QString, TVerworfen> m_Verworfen;
    std::uint64_t m_VerworfenGesamt = 0;
    bool m_Ende = false;

    std::mutex m_DateiSperre;
    std::thread m_Thread;
    std::thread::id m_SchreiberId;
};

QString TLogFileHelper::TSchlange::VollerName(const QString& datei) const
{
    if (QDir::isAbsolutePath(datei))
        return datei;
    if (m_Ordner.isEmpty())
        return QString();
    return m_Ordner + datei;
}

void TLogFileHelper::TSchlange::MeldeVerworfene(const QString& datei, const QString& voll,
                                                std::uint64_t anzahl, qint64 zeit)
{
    TEintrag e{zeit, datei, voll,
               QStringLiteral("%1 Zeilen dieses Logs verworfen: das Schreiben der Logdatei kam "
                              "nicht nach")
                   .arg(anzahl)};
    m_Bytes += Groesse(e);
    m_Eintraege.push_back(std::move(e));
}

void TLogFileHelper::TSchlange::Schreiber()
{
    std::unique_lock<std::mutex> sperre(m_Sperre);
    for (;;) {
        m_Wecker.wait(sperre,
                      [this] { return m_Ende || !m_Eintraege.empty() || !m_Verworfen.empty(); });
        if (m_Eintraege.empty() && m_Verworfen.empty())
            return; // m_Ende and nothing left
        sperre.unlock();
        SchreibeStapel();
        sperre.lock();
    }
}

void TLogFileHelper::TSchlange::SchreibeStapel()
{
    std::vector<std::pair<QString, QString>> fehler; // file, reason; told after the batch
    {
        std::lock_guard<std::mutex> datei(m_DateiSperre);
        std::deque<TEintrag> stapel;
        {
            std::lock_guard<std::mutex> sperre(m_Sperre);
            // Files that lost lines and got none since: their count goes after what is queued.
            const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
            for (const auto& [schluessel, v] : m_Verworfen)
                MeldeVerworfene(v.Datei, v.Voll, v.Anzahl, jetzt);
            m_Verworfen.clear();
            stapel.swap(m_Eintraege);
            m_Bytes = 0;
        }
        if (stapel.empty())
            return;

        // Group by file, keeping each file's order; every file is opened once per batch.
        std::vector<QString> reihenfolge;
        std::map<QString, QByteArray> daten;
        for (const TEintrag& e : stapel) {
            const QString zeile =
                Zeitstempel(QDateTime::fromMSecsSinceEpoch(e.Zeit)) + QLatin1Char(' ') + e.Text;
            if (e.Voll.isEmpty()) {
                qCInfo(lcLog).noquote() << e.Datei << zeile;
                continue;
            }
            auto [it, neu] = daten.try_emplace(e.Voll);
            if (neu)
                reihenfolge.push_back(e.Voll);
            it->second += zeile.toUtf8();
            it->second.append("\r\n", 2);
        }
        for (const QString& name : reihenfolge) {
            const QByteArray& bytes = daten[name];
            // Append only: a file that exists is never emptied, a missing one is created.
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                qCWarning(lcLog).noquote()
                    << "Log" << name << "nicht zu oeffnen:" << f.errorString();
                fehler.emplace_back(name, f.errorString());
                continue;
            }
            errno = 0;
            const bool ok = f.write(bytes) == bytes.size() && f.flush();
            if (!ok) {
                const QString grund = SchreibFehlerGrund(f);
                qCWarning(lcLog).noquote() << "Log" << name << "nicht zu schreiben:" << grund;
                fehler.emplace_back(name, grund);
            }
            f.close();
        }
    }
    // Outside both locks: without a display the warning itself is logged.
    for (const auto& [name, grund] : fehler)
        MeldeSchreibFehlerEinmal(name, grund);
}

TLogFileHelper::TLogFileHelper() : TLogFileHelper(TGrenzen{}) {}

TLogFileHelper::TLogFileHelper(const TGrenzen& grenzen)
    : m_Schlange(std::make_unique<TSchlange>(grenzen))
{
    TSchlange* s = m_Schlange.get();
    s->m_Thread = std::thread([s] { s->Schreiber(); });
    std::lock_guard<std::mutex> sperre(s->m_Sperre);
    s->m_SchreiberId = s->m_Thread.get_id();
}

TLogFileHelper::~TLogFileHelper()
{
    TSchlange* s = m_Schlange.get();
    {
        std::lock_guard<std::mutex> sperre(s->m_Sperre);
        s->m_Ende = true;
    }
    s->m_Wecker.notify_all();
    if (s->m_Thread.joinable())
        s->m_Thread.join();
}

void TLogFileHelper::SetzeDatenPfad(const QString& pfad)
{
    QString ordner = QDir::fromNativeSeparators(pfad);
    if (!ordner.isEmpty() && !ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    std::lock_guard<std::mutex> sperre(m_Schlange->m_Sperre);
    m_Schlange->m_DatenPfad = pfad;
    m_Schlange->m_Ordner = ordner;
}

QString TLogFileHelper::DatenPfad() const
{
    std::lock_guard<std::mutex> sperre(m_Schlange->m_Sperre);
    return m_Schlange->m_DatenPfad;
}

void TLogFileHelper::SetzeSchalter(const TLogSchalter& s)
{
    m_Online.store(s.Online, std::memory_order_relaxed);
    m_TNT.store(s.TNT, std::memory_order_relaxed);
    m_USB.store(s.USB, std::memory_order_relaxed);
    m_AddOn.store(s.AddOn, std::memory_order_relaxed);
    m_CaRzCU.store(s.CaRzCU, std::memory_order_relaxed);
    m_Events.store(s.Events, std::memory_order_relaxed);
}

TLogSchalter TLogFileHelper::Schalter() const
{
    TLogSchalter s;
    s.Online = OnlineAn();
    s.TNT = TNTAn();
    s.USB = USBAn();
    s.AddOn = AddOnAn();
    s.CaRzCU = CaRzCUAn();
    s.Events = EventsAn();
    return s;
}

bool TLogFileHelper::LogSystem(const QString& text) noexcept
{
    return SchreibeZeile(QStringLiteral("LogSystem.txt"), text);
}

bool TLogFileHelper::LogOnline(const QString& text, bool immer) noexcept
{
    if (!immer && !OnlineAn())
        return false;
    return SchreibeZeile(QStringLiteral("LogOnline.txt"), text);
}

bool TLogFileHelper::LogTNT(const QString& text) noexcept
{
    return TNTAn() && SchreibeZeile(QStringLiteral("LogDebugTNT.txt"), text);
}

bool TLogFileHelper::LogUSB(const QString& text) noexcept
{
    return USBAn() && SchreibeZeile(QStringLiteral("LogUSB.txt"), text);
}

bool TLogFileHelper::LogAddOn(const QString& text) noexcept
{
    return AddOnAn() && SchreibeZeile(QStringLiteral("LogAddOn.txt"), text);
}

bool TLogFileHelper::LogCaRzCu(const QString& text) noexcept
{
    return CaRzCUAn() && SchreibeZeile(QStringLiteral("LogCaRzCu.txt"), text);
}

bool TLogFileHelper::LogEvents(const QString& text) noexcept
{
    return EventsAn() && SchreibeZeile(QStringLiteral("LogEvents.txt"), text);
}

bool TLogFileHelper::SchreibeZeile(const QString& datei, const QString& text) noexcept
{
    TSchlange& s = *m_Schlange;
    bool geweckt = false;
    bool angenommen = false;
    try {
        TSchlange::TEintrag e{0, datei, QString(), text};
        std::lock_guard<std::mutex> sperre(s.m_Sperre);
        e.Voll = s.VollerName(datei);
        // Stamped under the lock, so the stamps in a file follow the order of its lines.
        e.Zeit = QDateTime::currentMSecsSinceEpoch();
        const QString& schluessel = e.Voll.isEmpty() ? datei : e.Voll;
        const std::size_t groesse = TSchlange::Groesse(e);
        const auto verworfen = s.m_Verworfen.find(schluessel);
        const std::size_t zeilen = verworfen == s.m_Verworfen.end() ? 1 : 2;
        if (s.m_Eintraege.size() + zeilen > s.Grenzen.Zeilen ||
            s.m_Bytes + groesse > s.Grenzen.Bytes) {
            if (verworfen == s.m_Verworfen.end()) {
                s.m_Verworfen.emplace(schluessel, TSchlange::TVerworfen{datei, e.Voll, 1});
                geweckt = true; // its count is to be written even when no line follows
            } else {
                ++verworfen->second.Anzahl;
            }
            ++s.m_VerworfenGesamt;
        } else {
            if (verworfen != s.m_Verworfen.end()) {
                s.MeldeVerworfene(datei, e.Voll, verworfen->second.Anzahl, e.Zeit);
                s.m_Verworfen.erase(verworfen);
            }
            angenommen = !e.Voll.isEmpty();
            s.m_Bytes += groesse;
            s.m_Eintraege.push_back(std::move(e));
            // The writer sleeps only on an empty queue: a wake-up per batch is enough.
            geweckt = geweckt || s.m_Eintraege.size() <= 2;
        }
    } catch (...) {
        return false;
    }
    if (geweckt)
        s.m_Wecker.notify_one();
    return angenommen;
}

void TLogFileHelper::SchreibeAusstehende() noexcept
{
    TSchlange& s = *m_Schlange;
    {
        std::lock_guard<std::mutex> sperre(s.m_Sperre);
        if (std::this_thread::get_id() == s.m_SchreiberId)
            return;
    }
    try {
        // Whatever the writer thread holds is written when the file lock is free; the rest
        // this thread writes itself.
        s.SchreibeStapel();
    } catch (...) {
    }
}

std::uint64_t TLogFileHelper::VerworfeneZeilen() const
{
    std::lock_guard<std::mutex> sperre(m_Schlange->m_Sperre);
    return m_Schlange->m_VerworfenGesamt;
}

QString TLogFileHelper::Zeitstempel()
{
    return Zeitstempel(QDateTime::currentDateTime());
}

QString TLogFileHelper::Zeitstempel(const QDateTime& zeit)
{
    const QDate d = zeit.date();
    const QTime t = zeit.time();
    return QLatin1Char('[') + ZweiZiffern(d.day()) + QLatin1Char('.') + ZweiZiffern(d.month()) +
           QLatin1Char('.') + QString::number(d.year()) + QLatin1Char(' ') + ZweiZiffern(t.hour()) +
           QLatin1Char(':') + ZweiZiffern(t.minute()) + QLatin1Char(':') + ZweiZiffern(t.second()) +
           QLatin1Char(' ') + QString::number(t.msec()) + QLatin1Char(']');
}

void ErzeugeLogFileHelper()
{
    if (!LogFileHelper)
        LogFileHelper = new TLogFileHelper;
}

void FreigebeLogFileHelper()
{
    delete LogFileHelper;
    LogFileHelper = nullptr;
}

void SchreibeAusstehendeLogs() noexcept
{
    if (LogFileHelper)
        LogFileHelper->SchreibeAusstehende();
}

bool LogSystem(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogSystem(text);
}

bool LogOnline(const QString& text, bool immer) noexcept
{
    return LogFileHelper && LogFileHelper->LogOnline(text, immer);
}

bool LogTNT(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogTNT(text);
}

bool LogUSB(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogUSB(text);
}

bool LogAddOn(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogAddOn(text);
}

bool LogCaRzCu(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogCaRzCu(text);
}

bool LogEvents(const QString& text) noexcept
{
    return LogFileHelper && LogFileHelper->LogEvents(text);
}
