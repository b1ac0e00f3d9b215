// A PulseAudio server with a null sink, so the real player and the flite engine have an output
// without a sound card. QtMultimedia connects to one server per process, so the suites of a
// test program share one: ProgrammSenke(), called in SetUpTestSuite before anything of
// QtMultimedia connects (it sets PULSE_SERVER). Bereit() is false where PulseAudio or pactl is
// missing.
#pragma once

#include "common/WarteBis.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

class TPulseNullSink
{
public:
    void Starte()
    {
        m_Ordner = std::make_unique<QTemporaryDir>();
        const QString programm = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        m_Pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (programm.isEmpty() || m_Pactl.isEmpty() || !m_Ordner->isValid())
            return;
        const QString socket = m_Ordner->path() + QStringLiteral("/native");
        m_Adresse = QStringLiteral("unix:") + socket;
        m_Server = std::make_unique<QProcess>();
        m_Server->setProcessEnvironment(Umgebung());
        m_Server->start(programm,
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                         QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 "
                                        "socket=") +
                             socket});
        if (!m_Server->waitForStarted(30000))
            return;
        // The socket file exists from bind() on, before the server listens on it: a client
        // of that moment is refused. Ready is a client that got the server's answer; the sink
        // is loaded through such a client and counts once the server lists it.
        const auto antwortet = [&] {
            if (Pactl({QStringLiteral("info")}))
                return true;
            QThread::msleep(50); // a refused client comes back at once: no busy loop
            return false;
        };
        if (!WarteBis(antwortet, 60000))
            return;
        if (!Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=lw_null")}))
            return;
        QByteArray senken;
        if (!WarteBis(
                [&] {
                    return Pactl({QStringLiteral("list"), QStringLiteral("short"),
                                  QStringLiteral("sinks")},
                                 &senken) &&
                           senken.contains("lw_null");
                },
                60000) ||
            !Pactl({QStringLiteral("set-default-sink"), QStringLiteral("lw_null")}))
            return;
        qputenv("PULSE_SERVER", m_Adresse.toLocal8Bit());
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
    QProcessEnvironment Umgebung() const
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HOME"), m_Ordner->path());
        umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_Ordner->path());
        umgebung.insert(QStringLiteral("PULSE_SERVER"), m_Adresse);
        return umgebung;
    }

    // Runs pactl against this server; true when it ended with exit code 0. A server still
    // starting up on a loaded machine may keep a client waiting: the wait is generous.
    bool Pactl(const QStringList& argumente, QByteArray* ausgabe = nullptr) const
    {
        if (m_Server->state() != QProcess::Running)
            return false;
        QProcess pactl;
        pactl.setProcessEnvironment(Umgebung());
        pactl.start(m_Pactl, argumente);
        if (!pactl.waitForFinished(30000)) {
            pactl.kill();
            pactl.waitForFinished(5000);
            return false;
        }
        if (ausgabe)
            *ausgabe = pactl.readAllStandardOutput();
        return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
    }

    QString m_Pactl;
    QString m_Adresse;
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
