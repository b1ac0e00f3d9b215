/*
 * Runs jobs one at a time on a private thread by posting them to an object living there, then
 * posts each follow-up to its context object.
 */
#include "devices/UDiagnoseArbeiter.h"

#include <QThread>

TDiagnoseArbeiter::TDiagnoseArbeiter()
{
    m_Thread = new QThread;
    m_Thread->setObjectName(QStringLiteral("Diagnose"));
    m_Empfaenger = new QObject;
    m_Empfaenger->moveToThread(m_Thread);
    QObject::connect(m_Thread, &QThread::finished, m_Empfaenger, &QObject::deleteLater);
    m_Thread->start();
}

TDiagnoseArbeiter::~TDiagnoseArbeiter()
{
    // Set before quit, so a job that still gets its turn skips its work.
    m_Ende = true;
    m_Thread->quit();
    m_Thread->wait();
    delete m_Thread;
}

void TDiagnoseArbeiter::Starte(QObject* kontext, std::function<void()> arbeit,
                               std::function<void()> danach)
{
    ++m_Offen;
    QMetaObject::invokeMethod(
        m_Empfaenger,
        [this, kontext, arbeit = std::move(arbeit), danach = std::move(danach)] {
            if (!m_Ende.load() && arbeit)
                arbeit();
            // Delivered through the window's event loop; dropped when the context is gone.
            QMetaObject::invokeMethod(
                kontext,
                [this, danach] {
                    // Counted down first, so `danach` sees Offen without its own job.
                    --m_Offen;
                    if (danach)
                        danach();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TDiagnoseArbeiter::Warte()
{
    // The empty job queues behind the earlier ones; calling this from within a job would deadlock.
    QMetaObject::invokeMethod(
        m_Empfaenger, [] {}, Qt::BlockingQueuedConnection);
}
