#include "scripting/UfsUtils.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "screens/ULwScreen.h"
#include "scripting/UfsFensterThread.h"
#include "scripting/UfsKernelSperre.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using lwscript::CallContext;
using lwscript::Value;

TfsUtils::TfsUtils(lwscript::TfsScript* script, const TScriptKatalog& katalog) : TfsApiModul(script)
{
    RegistriereKatalog(katalog, 4, 7, [this](CallContext& c) { return CallMethod(c); });
}

const QHash<QString, TfsUtils::TFunktion>& TfsUtils::Funktionen()
{
    static const QHash<QString, TFunktion> funktionen = {
        {QStringLiteral("LWSLEEP"), &TfsUtils::lwSleep},
        {QStringLiteral("LWSHOWMESSAGE"), &TfsUtils::lwShowMessage},
    };
    return funktionen;
}

Value TfsUtils::CallMethod(CallContext& c)
{
    const TFunktion f = Funktionen().value(c.name());
    return f ? (this->*f)(c) : Value();
}

Value TfsUtils::lwSleep(CallContext& c)
{
    const qint64 dauer = c.argInt(0);
    if (dauer <= 0)
        return {};
    QElapsedTimer uhr;
    uhr.start();
    // Short steps on the engine's wait, which a terminate request ends at once; between the
    // steps the stop request of the runtime is looked at, and in the test run on the window
    // thread the window's events are handled.
    for (qint64 rest = dauer; rest > 0 && !Abbrechen.load(); rest = dauer - uhr.elapsed()) {
        if (TestModus)
            QCoreApplication::processEvents();
        if (!c.sleep(int(qMin<qint64>(rest, 10))))
            break;
    }
    return {};
}

Value TfsUtils::lwShowMessage(CallContext& c)
{
    const QString text = c.argString(0);
    FuehreAufFensterThreadAus(
        [&text] { MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK, text); });
    return {};
}

void ResetAddOnZustand()
{
    for (int i = 0; i <= 8; ++i)
        MonitorScreens[i] = nullptr;
    // Not yet present: dropping the scripts' registered sub-screens.
    if (!GlobalData)
        return;
    TfsKernelSperre sperre;
    for (int slot = 1; slot <= 8; ++slot) {
        GlobalData->TNTOffset[slot] = 0;
        GlobalData->TNTFestwert[slot] = 0;
    }
}
