#include "core/ULogFileHelper.h"

#include "common/DateiGroessenGrenze.h"
#include "common/LogBremse.h"
#include "common/WarteBis.h"
#include "common/ZufallsSeed.h"
#include "core/Meldungen.h"
#include "core/USchreibFehler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

QStringList Zeilen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString inhalt = QString::fromUtf8(f.readAll());
    if (!inhalt.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<file does not end with CR LF>")};
    QStringList z = inhalt.split(QStringLiteral("\r\n"));
    z.removeLast();
    return z;
}

// Text of a stamped line, or "<bad stamp>" when the stamp does not have its form.
QString TextDerZeile(const QString& zeile)
{
    static const QRegularExpression stempel(QStringLiteral(
        "^\\[\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d (0|[1-9]\\d{0,2})\\] (.*)$"));
    const auto m = stempel.match(zeile);
    return m.hasMatch() ? m.captured(2) : QStringLiteral("<bad stamp>");
}

class LogFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Tmp.isValid());
        m_Log.SetzeDatenPfad(m_Tmp.path());
    }
    QString Datei(const char* name) const { return m_Tmp.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_Tmp;
    TLogFileHelper m_Log;
};

} // namespace

TEST(LogZeitstempel, FormDesStempels)
{
    struct Fall
    {
        QDateTime zeit;
        const char* soll;
    };
    const Fall faelle[] = {
        {QDateTime(QDate(2025, 3, 7), QTime(9, 5, 4, 7)), "[07.03.2025 09:05:04 7]"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)), "[31.12.2025 23:59:59 999]"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 0)), "[01.01.2026 00:00:00 0]"},
        {QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 50)), "[01.01.2026 12:00:00 50]"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TLogFileHelper::Zeitstempel(f.zeit), QString::fromUtf8(f.soll)) << f.soll;
}

TEST_F(LogFile, ErsteZeileUndAnhaengen)
{
    EXPECT_TRUE(m_Log.LogSystem(QStringLiteral("Start äöü")));
    m_Log.SchreibeAusstehende();
    QStringList z = Zeilen(Datei("LogSystem.txt"));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(TextDerZeile(z[0]), QStringLiteral("Start äöü"));

    // A log from an earlier run is continued, never emptied.
    TLogFileHelper zweiter;
    zweiter.SetzeDatenPfad(m_Tmp.path() + QStringLiteral("/"));
    EXPECT_TRUE(zweiter.LogSystem(QStringLiteral("weiter")));
    zweiter.SchreibeAusstehende();
    z = Zeilen(Datei("LogSystem.txt"));
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(TextDerZeile(z[1]), QStringLiteral("weiter"));
}

TEST_F(LogFile, SchalterEntscheidenJedeZeile)
{
    using Log = bool (TLogFileHelper::*)(const QString&) noexcept;
    struct Fall
    {
        const char* datei;
        Log log;
        bool TLogSchalter::*schalter;
    };
    const Fall faelle[] = {
        {"LogDebugTNT.txt", &TLogFileHelper::LogTNT, &TLogSchalter::TNT},
        {"LogUSB.txt", &TLogFileHelper::LogUSB, &TLogSchalter::USB},
        {"LogAddOn.txt", &TLogFileHelper::LogAddOn, &TLogSchalter::AddOn},
        {"LogCaRzCu.txt", &TLogFileHelper::LogCaRzCu, &TLogSchalter::CaRzCU},
        {"LogEvents.txt", &TLogFileHelper::LogEvents, &TLogSchalter::Events},
    };
    for (const Fall& f : faelle) {
        m_Log.SetzeSchalter(TLogSchalter{});
        EXPECT_FALSE((m_Log.*f.log)(QStringLiteral("aus"))) << f.datei;
        m_Log.SchreibeAusstehende();
        EXPECT_FALSE(QFile::exists(Datei(f.datei))) << f.datei << ": switched off, no file";

        TLogSchalter an;
        an.*f.schalter = true;
        m_Log.SetzeSchalter(an);
        EXPECT_TRUE((m_Log.*f.log)(QStringLiteral("an"))) << f.datei;
        m_Log.SchreibeAusstehende();
        const QStringList z = Zeilen(Datei(f.datei));
        ASSERT_EQ(z.size(), 1) << f.datei;
        EXPECT_EQ(TextDerZeile(z[0]), QStringLiteral("an")) << f.datei;
    }

    m_Log.SetzeSchalter(TLogSchalter{});
    EXPECT_FALSE(m_Log.LogOnline(QStringLiteral("aus")));
    m_Log.SchreibeAusstehende();
    EXPECT_FALSE(QFile::exists(Datei("LogOnline.txt")));
    EXPECT_TRUE(m_Log.LogOnline(QStringLiteral("immer"), true));
    TLogSchalter online;
    online.Online = true;
    m_Log.SetzeSchalter(online);
    EXPECT_TRUE(m_Log.OnlineAn());
    EXPECT_TRUE(m_Log.LogOnline(QStringLiteral("an")));
    m_Log.SchreibeAusstehende();
    EXPECT_EQ(Zeilen(Datei("LogOnline.txt")).size(), 2);
}

TEST_F(LogFile, FehlerWerfenNichtUndDerHelferBleibtBrauchbar)
{
    TLogFileHelper ohnePfad;
    EXPECT_FALSE(ohnePfad.LogSystem(QStringLiteral("kein Datenordner")));

    // Queued, then lost when the writer cannot open the file; the helper writes on, and the
    // window thread tells each lost file once.
    VergesseSchreibFehler();
    LoescheAufgezeichneteMeldungen();
    const QString fehlt = m_Tmp.filePath(QStringLiteral("fehlt/noch/LogSystem.txt"));
    m_Log.SetzeDatenPfad(m_Tmp.path() + QStringLiteral("/fehlt/noch"));
    EXPECT_TRUE(m_Log.LogSystem(QStringLiteral("verloren")));
    // A folder where the file should be cannot be opened for appending.
    QDir(m_Tmp.path()).mkdir(QStringLiteral("LogSystem.txt"));
    m_Log.SetzeDatenPfad(m_Tmp.path());
    EXPECT_TRUE(m_Log.LogSystem(QStringLiteral("verloren")));
    EXPECT_TRUE(m_Log.LogSystem(QStringLiteral("auch verloren")));
    EXPECT_TRUE(m_Log.SchreibeZeile(QStringLiteral("Anders.txt"), QStringLiteral("geht")));
    m_Log.SchreibeAusstehende();
    EXPECT_FALSE(QFile::exists(fehlt));
    EXPECT_EQ(Zeilen(Datei("Anders.txt")).size(), 1);
    EXPECT_EQ(m_Log.VerworfeneZeilen(), 0u) << "a failed write is no dropped line";
    const auto gesagt = [](const QString& datei) {
        int n = 0;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            n += m.Meldung.Text.contains(QStringLiteral("\"%1\" konnte nicht geschrieben")
                                             .arg(QDir::toNativeSeparators(datei)));
        return n;
    };
    EXPECT_TRUE(WarteBis([&] { return gesagt(fehlt) > 0 && gesagt(Datei("LogSystem.txt")) > 0; }));
    m_Log.LogSystem(QStringLiteral("noch einmal verloren"));
    m_Log.SchreibeAusstehende();
    QCoreApplication::processEvents(); // a second warning would have been posted by now
    EXPECT_EQ(gesagt(fehlt), 1);
    EXPECT_EQ(gesagt(Datei("LogSystem.txt")), 1);
    VergesseSchreibFehler();
    LoescheAufgezeichneteMeldungen();

    ASSERT_EQ(LogFileHelper, nullptr);
    EXPECT_FALSE(LogSystem(QStringLiteral("ohne Helfer")));
    ErzeugeLogFileHelper();
    LogFileHelper->SetzeDatenPfad(m_Tmp.path());
    TLogSchalter usb;
    usb.USB = true;
    LogFileHelper->SetzeSchalter(usb);
    EXPECT_TRUE(LogUSB(QStringLiteral("global")));
    EXPECT_FALSE(LogTNT(QStringLiteral("aus")));
    FreigebeLogFileHelper(); // writes what is still queued
    EXPECT_EQ(LogFileHelper, nullptr);
    EXPECT_EQ(Zeilen(Datei("LogUSB.txt")).size(), 1);
    SchreibeAusstehendeLogs(); // without a helper: nothing to do
}

// A disk that fills up while a line is appended: the line is told lost with the system's
// reason, not with an empty one.
TEST_F(LogFile, EinVollerDatentraegerWirdMitGrundGemeldet)
{
    VergesseSchreibFehler();
    LoescheAufgezeichneteMeldungen();
    EXPECT_TRUE(m_Log.LogSystem(QStringLiteral("davor")));
    m_Log.SchreibeAusstehende();
    {
        // Room for part of the next line: the system takes that part and refuses the rest.
        TDateiGroessenGrenze begrenzt(rlim_t(QFileInfo(Datei("LogSystem.txt")).size() + 50));
        ASSERT_TRUE(begrenzt.Gesetzt());
        EXPECT_TRUE(m_Log.LogSystem(QString(300, QLatin1Char('x'))));
        m_Log.SchreibeAusstehende();
    }
    const QString erwartet = QStringLiteral("\"%1\" konnte nicht geschrieben werden (%2)")
                                 .arg(QDir::toNativeSeparators(Datei("LogSystem.txt")),
                                      QString::fromLocal8Bit(std::strerror(EFBIG)));
    const auto gesagt = [&] {
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            if (m.Meldung.Text.contains(erwartet))
                return true;
        return false;
    };
    EXPECT_TRUE(WarteBis(gesagt)) << erwartet.toStdString();
    VergesseSchreibFehler();
    LoescheAufgezeichneteMeldungen();
}

// Several threads log at once while another flips the switches: every line arrives whole,
// and each thread's lines keep their order.
TEST(LogFileThreads, GleichzeitigeZeilenBleibenGanz)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TLogFileHelper log;
    log.SetzeDatenPfad(tmp.path());
    TLogSchalter alle;
    alle.USB = true;
    log.SetzeSchalter(alle);

    constexpr int threads = 4;
    constexpr int zeilen = 300;
    const QString fuell(200, QLatin1Char('x')); // long lines make torn writes visible
    std::atomic<bool> fertig{false};
    std::thread schalter([&] {
        TLogSchalter s;
        while (!fertig.load()) {
            s.TNT = !s.TNT;
            log.SetzeSchalter(s);
            s.USB = true;
            (void)log.Schalter();
        }
    });
    std::vector<std::thread> schreiber;
    for (int t = 0; t < threads; ++t) {
        schreiber.emplace_back([&, t] {
            for (int i = 0; i < zeilen; ++i) {
                log.LogSystem(QStringLiteral("T%1 Z%2 %3").arg(t).arg(i).arg(fuell));
                log.LogUSB(QStringLiteral("U%1 Z%2").arg(t).arg(i));
            }
        });
    }
    for (auto& s : schreiber)
        s.join();
    fertig = true;
    schalter.join();
    log.SchreibeAusstehende();

    const QStringList z = Zeilen(tmp.filePath(QStringLiteral("LogSystem.txt")));
    ASSERT_EQ(z.size(), threads * zeilen);
    std::vector<int> naechste(threads, 0);
    static const QRegularExpression form(QStringLiteral("^T(\\d) Z(\\d+) (x+)$"));
    for (const QString& zeile : z) {
        const auto m = form.match(TextDerZeile(zeile));
        ASSERT_TRUE(m.hasMatch()) << zeile.left(80).toStdString();
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), naechste[t]++) << "thread " << t;
        EXPECT_EQ(m.captured(3).size(), fuell.size());
    }
    EXPECT_EQ(Zeilen(tmp.filePath(QStringLiteral("LogUSB.txt"))).size(), threads * zeilen);
}

namespace {

// The stamp of a line as a time, invalid when it has not the stamp's form.
QDateTime StempelDerZeile(const QString& zeile)
{
    static const QRegularExpression stempel(QStringLiteral(
        "^\\[(\\d\\d)\\.(\\d\\d)\\.(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d) (\\d{1,3})\\] "));
    const auto m = stempel.match(zeile);
    if (!m.hasMatch())
        return {};
    const auto n = [&](int i) { return m.captured(i).toInt(); };
    return QDateTime(QDate(n(3), n(2), n(1)), QTime(n(4), n(5), n(6), n(7)));
}

} // namespace

// A Control Unit or box reader thread logs while the disk is stuck (here: the writer cannot
// open the file until the test lets it): its calls return at once, and the lines arrive later,
// all of them and in order.
TEST(LogFileThreads, EinLeserThreadWartetNichtAufDieDatei)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TLogBremse bremse(tmp.filePath(QStringLiteral("LogCaRzCu.txt")));
    TLogFileHelper log;
    TBremsLoeser loeser{bremse};
    log.SetzeDatenPfad(tmp.path());
    TLogSchalter cu;
    cu.CaRzCU = true;
    log.SetzeSchalter(cu);

    constexpr int zeilen = 200;
    std::atomic<bool> fertig{false};
    std::atomic<int> angenommen{0};
    std::thread leser([&] {
        for (int i = 0; i < zeilen; ++i) {
            angenommen += log.LogCaRzCu(QStringLiteral("Poll %1").arg(i)) ? 1 : 0;
            angenommen += log.LogSystem(QStringLiteral("System %1").arg(i)) ? 1 : 0;
        }
        fertig = true;
    });
    // Nothing can have been written to the FIFO yet: it has no reading end.
    const bool zurueck = WarteBis([&] { return fertig.load(); });
    bremse.Loese();
    leser.join();
    ASSERT_TRUE(zurueck) << "the reader thread waited for the log file";
    EXPECT_EQ(angenommen.load(), 2 * zeilen);

    log.SchreibeAusstehende();
    const QStringList cuZeilen =
        QString::fromUtf8(bremse.Lies()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(cuZeilen.size(), zeilen);
    const QStringList systemZeilen = Zeilen(tmp.filePath(QStringLiteral("LogSystem.txt")));
    ASSERT_EQ(systemZeilen.size(), zeilen);
    for (int i = 0; i < zeilen; ++i) {
        EXPECT_EQ(TextDerZeile(cuZeilen[i]), QStringLiteral("Poll %1").arg(i));
        EXPECT_EQ(TextDerZeile(systemZeilen[i]), QStringLiteral("System %1").arg(i));
    }
}

// Generated runs: several threads log into several files while another thread flips the
// switches; the writer is held until every thread is done, and then the helper is ended (or
// told to write out) with all of it still queued. Every line whose call said "queued" is in its
// file exactly once, each thread's lines in the order of its calls, the stamps of a file never
// go back; a line whose call said otherwise is nowhere.
TEST(LogFileThreads, ZeilenVielerThreadsKommenAlleGeordnetAnAuchAmEnde)
{
    const std::uint64_t seed = ZufallsSeed("LW_LOG_SEED");
    const int laeufe = ZufallsFaelle("LW_LOG_LAEUFE", 6);

    using Log = bool (*)(TLogFileHelper&, const QString&);
    struct Ziel
    {
        const char* datei;
        Log log;
    };
    const Ziel ziele[] = {
        {"LogSystem.txt", [](TLogFileHelper& l, const QString& t) { return l.LogSystem(t); }},
        {"LogUSB.txt", [](TLogFileHelper& l, const QString& t) { return l.LogUSB(t); }},
        {"LogCaRzCu.txt", [](TLogFileHelper& l, const QString& t) { return l.LogCaRzCu(t); }},
        {"LogEvents.txt", [](TLogFileHelper& l, const QString& t) { return l.LogEvents(t); }},
        {"LogOnline.txt", [](TLogFileHelper& l, const QString& t) { return l.LogOnline(t); }},
        {"LogOnline.txt", [](TLogFileHelper& l, const QString& t) { return l.LogOnline(t, true); }},
    };
    constexpr int anzahlZiele = int(std::size(ziele));

    for (int lauf = 0; lauf < laeufe; ++lauf) {
        SCOPED_TRACE("LW_LOG_SEED=" + std::to_string(seed) + " run " + std::to_string(lauf));
        std::mt19937_64 zufall(seed * 1000 + lauf);
        const int threads = 2 + int(zufall() % 5);
        const int zeilen = 50 + int(zufall() % 300);
        const bool durchDenDestruktor = zufall() % 2 == 0;

        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        TLogBremse bremse(tmp.filePath(QStringLiteral("Bremse.txt")));
        auto log = std::make_unique<TLogFileHelper>();
        TBremsLoeser loeser{bremse};
        log->SetzeDatenPfad(tmp.path());
        // Every later line queues behind this one while the writer waits on the FIFO.
        ASSERT_TRUE(log->SchreibeZeile(QStringLiteral("Bremse.txt"), QStringLiteral("halt")));

        // Per thread: (target, line number) of every queued line, in call order.
        std::vector<std::vector<std::pair<int, int>>> angenommen(threads);
        std::atomic<int> laufend{threads};
        std::thread schalter([&, s = zufall()] {
            std::mt19937_64 z(s);
            while (laufend.load() > 0) {
                TLogSchalter w;
                w.USB = z() % 2;
                w.CaRzCU = z() % 2;
                w.Events = z() % 2;
                w.Online = z() % 2;
                log->SetzeSchalter(w);
                std::this_thread::yield();
            }
        });
        std::vector<std::thread> schreiber;
        for (int t = 0; t < threads; ++t) {
            schreiber.emplace_back([&, t, s = zufall()] {
                std::mt19937_64 z(s);
                for (int i = 0; i < zeilen; ++i) {
                    const int ziel = int(z() % anzahlZiele);
                    if (ziele[ziel].log(*log, QStringLiteral("T%1 N%2").arg(t).arg(i)))
                        angenommen[t].emplace_back(ziel, i);
                }
                --laufend;
            });
        }
        for (auto& s : schreiber)
            s.join();
        schalter.join();

        // End with everything still queued behind the brake.
        std::thread ende([&] {
            if (durchDenDestruktor)
                log.reset();
            else
                log->SchreibeAusstehende();
        });
        bremse.Loese();
        ende.join();
        EXPECT_EQ(bremse.Lies().count("halt"), 1);

        QMap<QString, std::vector<std::vector<int>>> soll; // file -> thread -> line numbers
        for (int t = 0; t < threads; ++t)
            for (const auto& [ziel, i] : angenommen[t]) {
                auto& proThread = soll[QString::fromUtf8(ziele[ziel].datei)];
                proThread.resize(threads);
                proThread[t].push_back(i);
            }
        static const QRegularExpression form(QStringLiteral("^T(\\d+) N(\\d+)$"));
        for (const Ziel& z : ziele) {
            const QString datei = QString::fromUtf8(z.datei);
            std::vector<std::vector<int>> ist(threads);
            QDateTime vorige;
            for (const QString& zeile : Zeilen(tmp.filePath(datei))) {
                const auto m = form.match(TextDerZeile(zeile));
                ASSERT_TRUE(m.hasMatch()) << z.datei << ": " << zeile.toStdString();
                ist[m.captured(1).toInt()].push_back(m.captured(2).toInt());
                const QDateTime stempel = StempelDerZeile(zeile);
                ASSERT_TRUE(stempel.isValid()) << zeile.toStdString();
                EXPECT_LE(vorige, stempel) << z.datei << ": " << zeile.toStdString();
                vorige = stempel;
            }
            auto erwartet = soll.value(datei);
            erwartet.resize(threads);
            for (int t = 0; t < threads; ++t)
                EXPECT_EQ(ist[t], erwartet[t]) << z.datei << ", thread " << t;
        }
    }
}

// A writer that has fallen far behind makes the helper drop lines instead of growing; each
// file that lost lines gets one line with their number once there is room again, where the
// lost lines would have been.
TEST(LogFileThreads, VolleWarteschlangeVerwirftUndZaehlt)
{
    struct Fall
    {
        const char* name;
        TLogFileHelper::TGrenzen grenzen;
        int textLaenge;
    };
    const Fall faelle[] = {
        {"Zeilen", {10, std::size_t(64) << 20}, 8},
        {"Bytes", {100000, 20 * 1024}, 500},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        TLogBremse bremse(tmp.filePath(QStringLiteral("Bremse.txt")));
        TLogFileHelper log(f.grenzen);
        TBremsLoeser loeser{bremse};
        log.SetzeDatenPfad(tmp.path());
        ASSERT_TRUE(log.SchreibeZeile(QStringLiteral("Bremse.txt"), QStringLiteral("halt")));

        // What each file must hold, built from the calls' answers: a queued line follows the
        // count of the lines its file lost before it; a count still open comes at the end.
        const QStringList dateien = {QStringLiteral("LogSystem.txt"), QStringLiteral("Anders.txt")};
        QMap<QString, QStringList> soll;
        QMap<QString, int> offen;
        const auto zaehlung = [](int n) {
            return QStringLiteral("%1 Zeilen dieses Logs verworfen: das Schreiben der Logdatei "
                                  "kam nicht nach")
                .arg(n);
        };
        const QString fuell(f.textLaenge, QLatin1Char('x'));
        int verworfen = 0;
        for (int i = 0; i < 80; ++i) {
            const QString& datei = dateien[i % 2];
            const QString text = QStringLiteral("Z%1 ").arg(i) + fuell;
            if (log.SchreibeZeile(datei, text)) {
                if (offen.value(datei) > 0)
                    soll[datei] << zaehlung(offen.take(datei));
                soll[datei] << text;
            } else {
                ++offen[datei];
                ++verworfen;
            }
        }
        EXPECT_GT(verworfen, 0);
        EXPECT_EQ(log.VerworfeneZeilen(), std::uint64_t(verworfen));

        bremse.Loese();
        log.SchreibeAusstehende();
        for (const QString& datei : dateien) {
            if (offen.value(datei) > 0)
                soll[datei] << zaehlung(offen.take(datei));
            EXPECT_TRUE(log.SchreibeZeile(datei, QStringLiteral("danach"))) << "room again";
            soll[datei] << QStringLiteral("danach");
        }
        log.SchreibeAusstehende();
        for (const QString& datei : dateien) {
            QStringList ist;
            for (const QString& zeile : Zeilen(tmp.filePath(datei)))
                ist << TextDerZeile(zeile);
            EXPECT_EQ(ist, soll[datei]) << datei.toStdString();
        }
    }
}
