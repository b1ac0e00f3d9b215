/*
 * Decides by order of arrival who may refuel at an input. Anmelden appends to one list shared by
 * all inputs, DarfTanken looks for the first entry of the driver's input, and Abmelden moves the
 * next one up by erasing.
 */
#include "devices/UTankenBelegt.h"

#include <algorithm>

TTankenBelegtHelper* TankenBelegtHelper = nullptr;

TTankenBelegtHelper::TTankenBelegtHelper()
{
    // A queue longer than this needs more than eight cars at one input; the kernel then never
    // allocates while it registers a car.
    m_Liste.reserve(32);
}

void TTankenBelegtHelper::Anmelden(qint32 eingang, qint32 fahrerID)
{
    for (const TFzObj& f : m_Liste)
        if (f.Eingang == eingang && f.FahrerID == fahrerID)
            return;
    m_Liste.push_back(TFzObj{eingang, fahrerID});
}

bool TTankenBelegtHelper::DarfTanken(qint32 fahrerID) const
{
    const auto eintrag = std::find_if(m_Liste.begin(), m_Liste.end(),
                                      [&](const TFzObj& f) { return f.FahrerID == fahrerID; });
    if (eintrag == m_Liste.end())
        return true;
    // With the entries (1,7), (1,9), (2,4), drivers 7 and 4 may refuel. Driver 9 finds 7 ahead at
    // input 1 and waits until Abmelden(7).
    const auto erster = std::find_if(m_Liste.begin(), m_Liste.end(), [&](const TFzObj& f) {
        return f.Eingang == eintrag->Eingang;
    });
    return erster == eintrag;
}

void TTankenBelegtHelper::Abmelden(qint32 fahrerID)
{
    const auto eintrag = std::find_if(m_Liste.begin(), m_Liste.end(),
                                      [&](const TFzObj& f) { return f.FahrerID == fahrerID; });
    if (eintrag != m_Liste.end())
        m_Liste.erase(eintrag);
}

void TTankenBelegtHelper::Leeren()
{
    m_Liste.clear();
}

void ErzeugeTankenBelegtHelper()
{
    // Frees an earlier instance first, so a repeated call leaks nothing and starts with an empty
    // queue.
    FreigebeTankenBelegtHelper();
    TankenBelegtHelper = new TTankenBelegtHelper;
}

void FreigebeTankenBelegtHelper()
{
    delete TankenBelegtHelper;
    TankenBelegtHelper = nullptr;
}
