// The main window's messages: frame events, the race window's close and minimise messages.
#include "core/ui/FMain.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "race/ui/FrStartCenter2.h"

#include <exception>

bool TFormMain::event(QEvent* e)
{
    if (IstNachricht(e, WM_FrameChange)) {
        FrameChangeNachricht();
        e->accept();
        return true;
    }
    if (IstNachricht(e, RennScreenClose)) {
        RennScreenCloseNachricht();
        e->accept();
        return true;
    }
    if (IstNachricht(e, MinimizeMain)) {
        MinimizeMainNachricht();
        e->accept();
        return true;
    }
    return QMainWindow::event(e);
}

void TFormMain::FrameChangeNachricht()
{
    const QString name = GlobalData ? GlobalData->RunTime.FrameChangeName : QString();
    if (name == QLatin1String("btnStartClick"))
        SpeichereFensterPosition();
    if (m_StartCenter)
        m_StartCenter->FrameChange(name);
}

void TFormMain::RennScreenCloseNachricht()
{
    // The race window is gone whatever fails here; the main window must come back.
    try {
        if (m_StartCenter)
            m_StartCenter->RennScreenGeschlossen();
        // The normal geometry first, the state after it: a window the window manager still
        // keeps maximised (minimised on top of it) ignores a new geometry, and the contents
        // would stay laid out at the stored normal size inside the maximised frame.
        setWindowState(Qt::WindowNoState);
        LadeFensterPosition();
        // The window comes back as it was before the race (maximised stays maximised).
        setWindowState(m_ZustandVorRennen);
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("RennScreenClose: ") + QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        LogSystem(QStringLiteral("RennScreenClose: unbekannter Fehler"));
    }
    RennScreenHandle = nullptr;
}

void TFormMain::MinimizeMainNachricht()
{
    try {
        m_ZustandVorRennen = windowState() & ~Qt::WindowMinimized;
        setWindowState(windowState() | Qt::WindowMinimized);
    } catch (...) {
        LogSystem(QStringLiteral("MinimizeMain: unbekannter Fehler"));
    }
}
