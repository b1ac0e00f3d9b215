// Test fixture of the online link: fresh race records, the program-wide HTTP helper pointed at
// a loopback server, the online manager, the logs in a temporary folder and message boxes
// recorded. Use it on the test's main thread.
#pragma once

#include "common/LogUmleitung.h"
#include "common/LoopbackServer.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "online/UHttpHelper.h"
#include "online/UOnlineVariablen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Writes a test file, making its folder first.
inline void SchreibeTestDatei(const QString& datei, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(datei).path());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
    f.write(inhalt);
}

class OnlineUmgebung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugeLkData();
        GlobalData->DatenPfad = Ordner.path() + QLatin1Char('/');
        ErzeugeHttpHelper();
        HttpHelper->SetzeAnfrageUrl(Server.Url());
        ErzeugeOnlineManager();
        OnlineManager->Tageszeit = [] { return QStringLiteral("T"); };
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        FreigebeOnlineManager();
        FreigebeHttpHelper();
        LoescheAufgezeichneteMeldungen();
        FreigebeLkData();
    }

    // Serves the loopback server until `bedingung` holds or `ms` ran out. Generous: a loaded
    // machine running the sanitizer trees may take seconds for a few requests.
    template <class F> static bool Bis(F bedingung, int ms = 30000)
    {
        QDeadlineTimer frist(ms);
        while (!bedingung()) {
            if (frist.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    QStringList Meldungen() const
    {
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        return texte;
    }

    QByteArray OnlineLog() const
    {
        return LiesLogDatei(Ordner.filePath(QStringLiteral("LogOnline.txt")));
    }

    QTemporaryDir Ordner;
    TLogUmleitung Log{Ordner.path()};
    TLoopbackServer Server;
};
