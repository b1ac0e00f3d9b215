/*
 * Changes a lamp's phase by direct writes and by blinking; both go through Schalte, which stores
 * the phase before firing OnSwitch.
 */
#include "race/UStartampelLampe.h"

void TAmpelLampe::Schalte(quint8 phase)
{
    m_Phase = phase;
    if (OnSwitch)
        OnSwitch(*this);
}

void TAmpelLampe::SetzePhase(quint8 phase)
{
    if (phase > apAus)
        phase = apAus;
    m_GesetztePhase = phase;
    Schalte(phase);
}

void TAmpelLampe::SetzeBlinkInterval(qint32 ms)
{
    m_BlinkInterval = ms > 0 ? ms : 0;
    m_Vergangen = 0;
}

void TAmpelLampe::Zeitschritt(qint32 ms)
{
    if (m_BlinkInterval <= 0 || ms <= 0)
        return;
    m_Vergangen += ms;
    // The interval is tested again because OnSwitch may set it to 0, which would loop forever.
    // Example: 250 ms at interval 100 toggles twice and keeps 50.
    while (m_Vergangen >= m_BlinkInterval && m_BlinkInterval > 0) {
        m_Vergangen -= m_BlinkInterval;
        Schalte(m_Phase == apAus ? m_GesetztePhase : quint8(apAus));
    }
}
