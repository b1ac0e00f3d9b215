// The main window's messages: frame events, the race window's close and minimise messages.
#include "core/ui/FMain.h"

#include "core/LwNachrichten.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/ui/UFensterOrt.h"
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
        // The window comes back as it was before the race, as from the task bar: a maximised
        // window stayed maximised underneath and is only shown again (a window manager
        // answers state and geometry requests asynchronously, and a normal geometry set on the
        // way from minimised to maximised lands after the maximised one, leaving the contents
        // laid out at the normal size inside the maximised frame). Its normal place is kept by
        // the window manager (the same place as stored at the race start) for the moment the
        // user restores it. A normal window comes back where it was minimised, the place
        // stored at the race start; it is not placed again while the window manager brings it
        // back (the frame read then is the one of its animation, and the window landed off
        // the screen). A start that ended before the race window opened (no device ready, a
        // refused track) never minimised the window: it stays as it is.
        if (m_FuerRennenMinimiert)
            HoleFensterZurueck(this);
    } catch (const std::exception& ex) {
        LogSystem(QStringLiteral("RennScreenClose: ") + QString::fromLocal8Bit(ex.what()));
    } catch (...) {
        LogSystem(QStringLiteral("RennScreenClose: unbekannter Fehler"));
    }
    m_FuerRennenMinimiert = false;
    RennScreenHandle = nullptr;
}

void TFormMain::MinimizeMainNachricht()
{
    try {
        m_ZustandVorRennen = windowState() & ~Qt::WindowMinimized;
        m_FuerRennenMinimiert = true;
        MinimiereFenster(this);
    } catch (...) {
        LogSystem(QStringLiteral("MinimizeMain: unbekannter Fehler"));
    }
}
