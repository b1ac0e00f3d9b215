/*
 * Keeps at most one test window and ties its screen to MonitorScreens[0]. Opening closes the old
 * window first, then loads the design, and enters the screen only after the start succeeded. The
 * entry is cleared both by closing here and by the window's destruction.
 */
#include "scripting/ui/UScriptTestMonitor.h"

#include "core/ULkData.h"
#include "screens/ULwScreen.h"
#include "screens/ui/Fo2Monitor.h"

#include <QPointer>

namespace {

QPointer<TFormMonitor>& TestMonitorFenster()
{
    // Turns null by itself when the window is destroyed, also when the user closes it.
    static QPointer<TFormMonitor> fenster;
    return fenster;
}

} // namespace

TFormMonitor* ScriptTestMonitor()
{
    return TestMonitorFenster().data();
}

void SchliesseScriptTestMonitor()
{
    QPointer<TFormMonitor>& fenster = TestMonitorFenster();
    if (!fenster)
        return;
    if (MonitorScreens[0] == fenster->Screen())
        MonitorScreens[0] = nullptr;
    fenster->close();
    // Destroys the window at once, since WA_DeleteOnClose alone would leave that to the event
    // loop.
    delete fenster.data();
}

TFormMonitor* ZeigeScriptTestMonitor(const QString& relPfad, bool maximiert, const QString& titel)
{
    SchliesseScriptTestMonitor();
    for (int slot = 1; slot <= 8; ++slot) {
        FahrerData[slot].InBenutzung = true;
        FahrzeugData[slot].InBenutzung = true;
    }
    auto* fenster = new TFormMonitor;
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->SetzeScreenOrdner(QString(relPfad).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // A failed start is deleted directly; neither the window pointer nor MonitorScreens[0] has
    // been set yet.
    if (!fenster->Starte(1, false)) {
        delete fenster;
        return nullptr;
    }
    TestMonitorFenster() = fenster;
    if (!titel.isEmpty())
        fenster->setWindowTitle(titel);
    if (maximiert) {
        fenster->move(0, 0);
        fenster->showMaximized();
    } else
        fenster->show();
    TLwScreen* screen = fenster->Screen();
    MonitorScreens[0] = screen;
    // A window the user closes takes its screen out of the list.
    QObject::connect(fenster, &QObject::destroyed, [screen] {
        // The screen pointer is only compared, not followed, and a different screen entered since
        // then stays.
        if (MonitorScreens[0] == screen)
            MonitorScreens[0] = nullptr;
    });
    return fenster;
}
