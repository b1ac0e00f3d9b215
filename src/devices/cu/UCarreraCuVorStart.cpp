/*
 * Decides when the pre-start thread may hold the serial port and carries its results to the window
 * thread. PruefeVorStart starts or stops it by the track flag, and m_Thread doubles as the running
 * state, so repeated starts and stops do no harm. VorStartAktiv is cleared first and set only once
 * a thread exists.
 */
#include "devices/cu/UCarreraCuVorStart.h"

#include "core/LwNachrichten.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCarreraCu.h"

std::atomic<int> VorStartAktiv{0};
TCarreraCuVorStart* CarreraCuVorStart = nullptr;

namespace {

bool CheckerAus()
{
    return ExtendedKonfig && ExtendedKonfig->CUStartCenterCheckerOff.load();
}

} // namespace

TCarreraCuVorStart::~TCarreraCuVorStart()
{
    if (m_Thread)
        m_Thread->Stop(StopWarteMs);
}

void TCarreraCuVorStart::PruefeVorStart()
{
    if (GlobalData && GlobalData->RunTime.CUBahn)
        StartVorStart();
    else
        StopVorStart();
}

bool TCarreraCuVorStart::StartVorStart()
{
    // Tested before the flag is cleared, so a call during window creation leaves VorStartAktiv as
    // it was.
    if (HauptFensterErzeugen.load())
        return false;
    VorStartAktiv = 0;
    if (!GlobalData || !GlobalData->RunTime.CUBahn || CheckerAus() || !CarreraCu)
        return false;
    const QString port = CU_LeseCuComPort().trimmed();
    if (port.isEmpty() || CU_IstBtleWert(port))
        return false;
    // A running thread keeps the port and options it was made with; new ones apply after
    // StopVorStart.
    if (!m_Thread) {
        m_Thread = std::make_unique<TCarreraCuVorStartThread>(*CarreraCu, port, m_Optionen);
        m_Thread->Starte();
    }
    VorStartAktiv = 1;
    return true;
}

bool TCarreraCuVorStart::StopVorStart()
{
    VorStartAktiv = 0;
    // A running thread is stopped even with the switch on: it holds the port the race needs.
    if (!m_Thread)
        return true;
    const bool rechtzeitig = m_Thread->Stop(StopWarteMs);
    // The thread is joined either way, so nothing it uses goes under it.
    m_Thread.reset();
    if (!rechtzeitig) {
        // CheckerAus() then makes later StartVorStart calls return false.
        if (ExtendedKonfig)
            ExtendedKonfig->CUStartCenterCheckerOff = true;
        return false;
    }
    return true;
}

int TCarreraCuVorStart::NimmLetztenRegler()
{
    // One exchange reads and clears, so a press arriving in between is not lost.
    return m_Thread ? m_Thread->LetzterRegler.exchange(0) : 0;
}

void ErzeugeCarreraCuVorStart()
{
    FreigebeCarreraCuVorStart();
    CarreraCuVorStart = new TCarreraCuVorStart;
}

void FreigebeCarreraCuVorStart()
{
    delete CarreraCuVorStart;
    CarreraCuVorStart = nullptr;
}
