// The settings read on other threads (device code opening its devices) while the window thread
// writes: every read gives a value that was written, never an older one after a newer, through
// the writing instance's own table and through another instance's, which sees the writes as
// changes of the file.
#include "core/URegHelper.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString RegThreadsKey = QStringLiteral("Software\\LapwerkV2\\Einstellungen");

} // namespace

TEST(RegEinstellungenThreads, LeserSehenDieWerteDesSchreibersInIhrerFolge)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString datei = tmp.filePath(QStringLiteral("registry.ini"));
    TRegHelper reg(datei);
    TRegHelper andere(datei);
    ASSERT_TRUE(reg.WriteString(RegThreadsKey, QStringLiteral("Fest"), QStringLiteral("fest")));
    ASSERT_TRUE(reg.WriteInteger(RegThreadsKey, QStringLiteral("Zaehler"), 0));

    constexpr int Schreibvorgaenge = 150;
    std::atomic<bool> ende{false};
    std::atomic<int> fehler{0};
    std::atomic<int> lesungen{0};
    std::vector<std::thread> leser;
    for (const TRegHelper* quelle : {&reg, &reg, &andere}) {
        leser.emplace_back([&, quelle] {
            int zuletzt = 0;
            while (!ende.load()) {
                int zaehler = -1;
                QString fest;
                const bool da =
                    quelle->ReadInteger(RegThreadsKey, QStringLiteral("Zaehler"), zaehler);
                quelle->ReadString(RegThreadsKey, QStringLiteral("Fest"), fest);
                if (!da || zaehler < zuletzt || fest != QLatin1String("fest"))
                    ++fehler;
                zuletzt = std::max(zuletzt, zaehler);
                ++lesungen;
            }
        });
    }
    bool geschrieben = true;
    for (int n = 1; n <= Schreibvorgaenge && geschrieben; ++n)
        geschrieben = reg.WriteInteger(RegThreadsKey, QStringLiteral("Zaehler"), n);
    ende = true;
    for (std::thread& t : leser)
        t.join();

    EXPECT_TRUE(geschrieben);
    EXPECT_EQ(fehler.load(), 0);
    EXPECT_GT(lesungen.load(), 0);
    for (const TRegHelper* quelle : {&reg, &andere}) {
        int zaehler = -1;
        EXPECT_TRUE(quelle->ReadInteger(RegThreadsKey, QStringLiteral("Zaehler"), zaehler));
        EXPECT_EQ(zaehler, Schreibvorgaenge);
    }
}
