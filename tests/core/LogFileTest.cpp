#include "core/ULogFileHelper.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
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
    QStringList z = Zeilen(Datei("LogSystem.txt"));
    ASSERT_EQ(z.size(), 1);
    EXPECT_EQ(TextDerZeile(z[0]), QStringLiteral("Start äöü"));

    // A log from an earlier run is continued, never emptied.
    TLogFileHelper zweiter;
    zweiter.SetzeDatenPfad(m_Tmp.path() + QStringLiteral("/"));
    EXPECT_TRUE(zweiter.LogSystem(QStringLiteral("weiter")));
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
        EXPECT_FALSE(QFile::exists(Datei(f.datei))) << f.datei << ": switched off, no file";

        TLogSchalter an;
        an.*f.schalter = true;
        m_Log.SetzeSchalter(an);
        EXPECT_TRUE((m_Log.*f.log)(QStringLiteral("an"))) << f.datei;
        const QStringList z = Zeilen(Datei(f.datei));
        ASSERT_EQ(z.size(), 1) << f.datei;
        EXPECT_EQ(TextDerZeile(z[0]), QStringLiteral("an")) << f.datei;
    }

    m_Log.SetzeSchalter(TLogSchalter{});
    EXPECT_FALSE(m_Log.LogOnline(QStringLiteral("aus")));
    EXPECT_FALSE(QFile::exists(Datei("LogOnline.txt")));
    EXPECT_TRUE(m_Log.LogOnline(QStringLiteral("immer"), true));
    TLogSchalter online;
    online.Online = true;
    m_Log.SetzeSchalter(online);
    EXPECT_TRUE(m_Log.OnlineAn());
    EXPECT_TRUE(m_Log.LogOnline(QStringLiteral("an")));
    EXPECT_EQ(Zeilen(Datei("LogOnline.txt")).size(), 2);
}

TEST_F(LogFile, FehlerWerfenNichtUndDerHelferBleibtBrauchbar)
{
    TLogFileHelper ohnePfad;
    EXPECT_FALSE(ohnePfad.LogSystem(QStringLiteral("kein Datenordner")));

    m_Log.SetzeDatenPfad(m_Tmp.path() + QStringLiteral("/fehlt/noch"));
    EXPECT_FALSE(m_Log.LogSystem(QStringLiteral("verloren")));
    // A folder where the file should be cannot be opened for appending.
    QDir(m_Tmp.path()).mkdir(QStringLiteral("LogSystem.txt"));
    m_Log.SetzeDatenPfad(m_Tmp.path());
    EXPECT_FALSE(m_Log.LogSystem(QStringLiteral("verloren")));
    EXPECT_TRUE(m_Log.SchreibeZeile(QStringLiteral("Anders.txt"), QStringLiteral("geht")));
    EXPECT_EQ(Zeilen(Datei("Anders.txt")).size(), 1);

    ASSERT_EQ(LogFileHelper, nullptr);
    EXPECT_FALSE(LogSystem(QStringLiteral("ohne Helfer")));
    ErzeugeLogFileHelper();
    LogFileHelper->SetzeDatenPfad(m_Tmp.path());
    TLogSchalter usb;
    usb.USB = true;
    LogFileHelper->SetzeSchalter(usb);
    EXPECT_TRUE(LogUSB(QStringLiteral("global")));
    EXPECT_FALSE(LogTNT(QStringLiteral("aus")));
    FreigebeLogFileHelper();
    EXPECT_EQ(LogFileHelper, nullptr);
    EXPECT_EQ(Zeilen(Datei("LogUSB.txt")).size(), 1);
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
