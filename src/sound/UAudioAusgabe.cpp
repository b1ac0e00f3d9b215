/*
 * Passes values of SingleAusgabe from the window thread to other threads through one copy guarded
 * by a mutex. Before the first takeover, other threads get the defaults of tAudioAusgabe.
 */
#include "sound/UAudioAusgabe.h"

#include "core/ULkData.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace {

struct TAusgabeKopie
{
    std::mutex Sperre;
    tAudioAusgabe Werte;
};

TAusgabeKopie& Kopie()
{
    static TAusgabeKopie kopie;
    return kopie;
}

bool AufFensterThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, no thread counts as the window thread.
    return app && app->thread() == QThread::currentThread();
}

} // namespace

void UebernehmeAusgabeWerte()
{
    if (!SingleAusgabe)
        return;
    // Gathered before locking, so the mutex is held only for one assignment and readers never see
    // a half-filled set.
    tAudioAusgabe w;
    w.RestRunden = SingleAusgabe->RestRunden;
    w.AbstandRunden = SingleAusgabe->AbstandRundeFuehrenden;
    w.ZielRunden = SingleAusgabe->ZielRundenAnzeige;
    w.ZeitLimitSek = SingleAusgabe->ZeitLimitSek;
    TAusgabeKopie& k = Kopie();
    std::lock_guard lock(k.Sperre);
    k.Werte = w;
}

tAudioAusgabe AudioAusgabeWerte()
{
    if (AufFensterThread())
        UebernehmeAusgabeWerte();
    TAusgabeKopie& k = Kopie();
    std::lock_guard lock(k.Sperre);
    return k.Werte;
}
