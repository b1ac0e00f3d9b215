// The Control Unit's folded failure log, read while the polling thread writes it: every failure
// reported so far is in the log (a line of its own or a count) or still counted as a repeat,
// also while a count line is being written; at the end every one is in the log.
#include "CuLogOrdner.h"
#include "devices/cu/UCuMeldung.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

namespace {

class CuMeldungThreads : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(m_Ordner.Richte(false)); }
    void TearDown() override { m_Ordner.Raeume(); }

    // The failures the log holds: a line of its own counts one, "dazu n-mal" n more, a
    // "Vorige Meldung n-mal" line n.
    int ImLog() const
    {
        const QString log = m_Ordner.CuLog();
        static const QRegularExpression vorige(QStringLiteral("Vorige Meldung (\\d+)-mal"));
        static const QRegularExpression dazu(QStringLiteral("dazu (\\d+)-mal"));
        int n = 0;
        for (const QString& zeile : log.split(QLatin1Char('\n'))) {
            if (!zeile.contains(QStringLiteral("Antwort")))
                continue;
            if (const auto v = vorige.match(zeile); v.hasMatch()) {
                n += v.captured(1).toInt();
                continue;
            }
            n += 1;
            if (const auto d = dazu.match(zeile); d.hasMatch())
                n += d.captured(1).toInt();
        }
        return n;
    }

    TCuLogOrdner m_Ordner;
};

} // namespace

TEST_F(CuMeldungThreads, EveryFailureIsInTheLogOrStillCountedWhileTheLogIsWritten)
{
    const unsigned seed = std::random_device{}();
    std::printf("[ seed     ] %u\n", seed);
    SCOPED_TRACE(seed);
    TCuMeldung meldung;
    std::atomic<int64_t> uhr{0};
    meldung.SetzeUhr([&uhr] { return uhr.load(); });

    // The polling thread: failures of two kinds and good answers, the clock moving on by up
    // to half a fold window each time.
    std::atomic<int> gemeldet{0};
    std::atomic<bool> fertig{false};
    std::thread poller([&] {
        std::mt19937 zufall(seed);
        for (int i = 0; i < 3000; ++i) {
            uhr += int64_t(zufall() % (TCuMeldung::FaltFensterMs / 2));
            switch (zufall() % 3) {
            case 0:
                meldung.Fehler(QStringLiteral("Antwort A verworfen: %1").arg(i),
                               QStringLiteral("Antwort A verworfen"));
                ++gemeldet;
                break;
            case 1:
                meldung.Fehler(QStringLiteral("Antwort B verworfen: %1").arg(i),
                               QStringLiteral("Antwort B verworfen"));
                ++gemeldet;
                break;
            default:
                meldung.FehlerEnde();
            }
        }
        fertig = true;
    });

    // The reader: the failures done so far first, then the open repeats, then the log. A count
    // that moves into the log meanwhile is seen twice, never not at all.
    int pruefungen = 0;
    while (!fertig) {
        const int bisher = gemeldet.load();
        const int offen = meldung.Wiederholungen();
        const int imLog = ImLog();
        ASSERT_GE(imLog + offen, bisher) << "failures lost between the count and the log: " << imLog
                                         << " in the log, " << offen << " counted";
        ++pruefungen;
    }
    poller.join();
    meldung.SchreibeOffene();
    EXPECT_EQ(meldung.Wiederholungen(), 0);
    EXPECT_EQ(ImLog(), gemeldet.load());
    std::printf("[ Messung ] %d Prüfungen neben dem schreibenden Thread\n", pruefungen);
}
