// Crash reports: a guarded handler that throws leaves one "LogSystem.txt" entry with the
// exception and a stack trace, and the program runs on.
#include "common/LogUmleitung.h"
#include "core/UCrashHandler.h"
#include "core/ULogFileHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

[[gnu::noinline]] void WirftInDerTiefe()
{
    throw std::runtime_error("Zeitnahme kaputt");
}

QString LogText(const QTemporaryDir& ordner)
{
    return QString::fromUtf8(LiesLogDatei(ordner.filePath(QStringLiteral("LogSystem.txt"))));
}

} // namespace

TEST(CrashHandler, AGuardedHandlerThatThrowsIsLoggedOnceWithItsStackAndTheProgramRunsOn)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    ErzeugeLogFileHelper();
    LogFileHelper->SetzeDatenPfad(ordner.path());

    EXPECT_FALSE(Geschuetzt("Testhandler", [] { WirftInDerTiefe(); }));
    const QString log = LogText(ordner);
    EXPECT_EQ(log.count(QStringLiteral("Exception in")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Exception in Testhandler: Zeitnahme kaputt")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Stack trace:"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("#0 "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("#1 "))) << log.toStdString();

    // The program runs on: the next handler works and logs nothing.
    int gelaufen = 0;
    EXPECT_TRUE(Geschuetzt("Testhandler", [&] { ++gelaufen; }));
    EXPECT_EQ(gelaufen, 1);
    EXPECT_EQ(LogText(ordner).count(QStringLiteral("Exception in")), 1);

    // Anything thrown is caught, not only standard exceptions.
    EXPECT_FALSE(Geschuetzt("Testhandler", [] { throw 42; }));
    EXPECT_TRUE(
        LogText(ordner).contains(QStringLiteral("Exception in Testhandler: unbekannte Ausnahme")));

    FreigebeLogFileHelper();
}

// An exception nobody catches ends the program through the terminate handler: its report and
// every line logged before are in "LogSystem.txt" although the log is written by its own
// thread.
TEST(CrashHandlerDeathTest, TerminateWritesTheQueuedLogBeforeTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from its start; the folder reaches it through the
    // environment.
    std::optional<QTemporaryDir> eigener;
    QString pfad = qEnvironmentVariable("LW_TEST_ABSTURZ_ORDNER");
    if (pfad.isEmpty()) {
        eigener.emplace();
        ASSERT_TRUE(eigener->isValid());
        pfad = eigener->path();
        qputenv("LW_TEST_ABSTURZ_ORDNER", QFile::encodeName(pfad));
    }
    constexpr int zeilen = 2000;
    EXPECT_DEATH(
        {
            ErzeugeLogFileHelper();
            LogFileHelper->SetzeDatenPfad(pfad);
            InstalliereCrashHandler();
            for (int i = 0; i < zeilen; ++i)
                LogSystem(QStringLiteral("vorher %1").arg(i));
            std::terminate();
        },
        "");
    qunsetenv("LW_TEST_ABSTURZ_ORDNER");
    ASSERT_TRUE(eigener.has_value());

    const QString log =
        QString::fromUtf8(LiesLogDatei(eigener->filePath(QStringLiteral("LogSystem.txt"))));
    EXPECT_EQ(log.count(QStringLiteral("] vorher ")), zeilen);
    const qsizetype bericht = log.indexOf(QStringLiteral("Exception in std::terminate"));
    ASSERT_NE(bericht, -1) << log.right(2000).toStdString();
    EXPECT_GT(bericht, log.indexOf(QStringLiteral("] vorher %1").arg(zeilen - 1)))
        << log.right(2000).toStdString();
}
