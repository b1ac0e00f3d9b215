// A PulseAudio server with a null sink, so the real player and the flite engine have an output
// without a sound card. QtMultimedia connects to one server per process, so the suites of a
// test program share one: ProgrammSenke(), called in SetUpTestSuite before anything of
// QtMultimedia connects (it sets PULSE_SERVER). Bereit() is false where PulseAudio is missing.
#pragma once

#include "common/WarteBis.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class TPulseNullSink
{
public:
    void Starte()
    {
        m_Ordner = std::make_unique<QTemporaryDir>();
        const QString programm = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (programm.isEmpty() || !m_Ordner->isValid())
            return;
        const QString socket = m_Ordner->path() + QStringLiteral("/native");
        m_Server = std::make_unique<QProcess>();
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HOME"), m_Ordner->path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_Ordner->path());
        m_Server->setProcessEnvironment(umgebung);
        m_Server->start(
            programm,
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=lw_null"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
        if (!m_Server->waitForStarted(5000) ||
            !WarteBis([&] { return QFile::exists(socket); }, 5000))
            return;
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
        m_Bereit = true;
    }

    void Stoppe()
    {
        if (m_Server) {
            m_Server->kill();
            m_Server->waitForFinished(5000);
        }
        m_Server.reset();
        m_Ordner.reset();
        m_Bereit = false;
    }

    bool Bereit() const { return m_Bereit; }

private:
    std::unique_ptr<QTemporaryDir> m_Ordner;
    std::unique_ptr<QProcess> m_Server;
    bool m_Bereit = false;
};

// The test program's sink, started by the first suite that asks and stopped when the program's
// tests end.
inline TPulseNullSink& ProgrammSenke()
{
    class Ende final : public ::testing::Environment
    {
    public:
        explicit Ende(TPulseNullSink* senke) : m_Senke(senke) {}
        void TearDown() override { m_Senke->Stoppe(); }

    private:
        TPulseNullSink* m_Senke;
    };
    static TPulseNullSink* const senke = [] {
        auto* s = new TPulseNullSink;
        s->Starte();
        ::testing::AddGlobalTestEnvironment(new Ende(s));
        return s;
    }();
    return *senke;
}
