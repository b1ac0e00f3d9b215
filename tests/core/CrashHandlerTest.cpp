// Crash reports: a guarded handler that throws leaves one "LogSystem.txt" entry with the
// exception and a stack trace, and the program runs on.
#include "core/UCrashHandler.h"
#include "core/ULogFileHelper.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

[[gnu::noinline]] void WirftInDerTiefe()
{
    throw std::runtime_error("Zeitnahme kaputt");
}

QString LogText(const QTemporaryDir& ordner)
{
    QFile datei(ordner.filePath(QStringLiteral("LogSystem.txt")));
    return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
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
