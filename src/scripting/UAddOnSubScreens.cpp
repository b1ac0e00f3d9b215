/*
 * Ties owner and handle to child screens it does not own. Each entry listens for its child's
 * destroyed signal and is dropped then, so lookups don't return a freed screen.
 */
#include "scripting/UAddOnSubScreens.h"

#include "screens/ULwScreen.h"

#include <algorithm>

TAddOnSubScreens::~TAddOnSubScreens()
{
    Leeren();
}

TLwScreen* TAddOnSubScreens::Finde(const QString& besitzer, qint32 handle) const
{
    for (const TEintrag& e : m_Eintraege)
        if (e.Handle == handle && e.Besitzer == besitzer)
            return e.Kind;
    return nullptr;
}

void TAddOnSubScreens::Hinzufuegen(const QString& besitzer, qint32 handle, TLwScreen* kind)
{
    // A pair already taken keeps its first child; the new one is not entered.
    if (!kind || Finde(besitzer, handle))
        return;
    TEintrag e;
    e.Handle = handle;
    e.Besitzer = besitzer;
    e.Kind = kind;
    // Fires from the QObject destructor, when the TLwScreen part is already gone, so Remove may
    // only compare the address.
    e.Ende = QObject::connect(kind, &QObject::destroyed, [this, kind] { Remove(kind); });
    m_Eintraege.push_back(std::move(e));
}

void TAddOnSubScreens::Remove(TLwScreen* kind)
{
    auto it = std::find_if(m_Eintraege.begin(), m_Eintraege.end(),
                           [kind](const TEintrag& e) { return e.Kind == kind; });
    if (it == m_Eintraege.end())
        return;
    QObject::disconnect(it->Ende);
    m_Eintraege.erase(it);
}

void TAddOnSubScreens::Leeren()
{
    // The connections capture this list; one left standing could call into it after its
    // destruction.
    for (TEintrag& e : m_Eintraege)
        QObject::disconnect(e.Ende);
    m_Eintraege.clear();
}

TAddOnSubScreens& AddOnSubScreens()
{
    static TAddOnSubScreens liste;
    return liste;
}

TLwScreen* SubScreenMonitor(TLwScreen* kind)
{
    if (!kind)
        return nullptr;
    for (int i = 0; i <= 8; ++i) {
        TLwScreen* s = MonitorScreens[i];
        if (!s)
            continue;
        for (const TGrafSubScreen& sub : s->SubScreens())
            if (sub.Screen == kind)
                return s;
    }
    return nullptr;
}
