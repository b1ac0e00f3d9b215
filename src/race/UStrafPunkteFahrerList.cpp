/*
 * Keeps penalty points by driver name in a plain list searched from the front, and reads the
 * penalty threshold from the general settings. Public operations on the list take the lock and
 * then look the name up through Index, which relies on the caller holding it. The lock guards the
 * entries, not the global pointer, so the list must be created and freed while no other thread
 * uses it.
 */
#include "race/UStrafPunkteFahrerList.h"

#include "core/ULkData.h"
#include "core/UXMLHelper.h"

namespace {

constexpr qint32 PunkteOhneEinstellung = 5;
constexpr qint32 PunkteOhneWert = 8;

} // namespace

TStrafPunkteFahrerList* StrafPunkteFahrerList = nullptr;

qint32 TStrafPunkteFahrerList::MaxPunkteAusText(const QString& text)
{
    if (text.isEmpty())
        return PunkteOhneEinstellung;
    TXMLHelper xml;
    // The checks run left to right and stop at the first that fails, so the value is read only
    // from a loaded document. "MaxPunkte" 12 gives 12, while 0 or -3 gives 8.
    int wert = 0;
    // A threshold below 1 would pronounce a penalty for every offence: it counts as missing.
    if (!xml.LoadXML(text) || !xml.GetValueInt(QStringLiteral("MaxPunkte"), wert) || wert <= 0)
        return PunkteOhneWert;
    return wert;
}

qint32 TStrafPunkteFahrerList::GetMaxPunkte()
{
    // Without GlobalData the empty text stands in, which gives 5.
    return MaxPunkteAusText(GlobalData ? GlobalData->Session.AllgemeineEinstellungen.sPunkteStrafe
                                       : QString());
}

// Must not lock by itself: std::mutex is not recursive, and the callers already hold it.
int TStrafPunkteFahrerList::Index(const QString& name) const
{
    for (int i = 0; i < m_Eintraege.size(); ++i)
        if (m_Eintraege[i].Name == name)
            return i;
    return -1;
}

void TStrafPunkteFahrerList::SetzePunkte(const QString& name, qint32 punkte)
{
    std::lock_guard sperre(m_Sperre);
    const int i = Index(name);
    if (i < 0)
        m_Eintraege.append({name, punkte});
    else
        m_Eintraege[i].Punkte = punkte;
}

void TStrafPunkteFahrerList::AddPunkte(const QString& name, qint32 punkte)
{
    // Search and addition share one lock, so two threads adding for the same driver lose no
    // points. Negative points are subtracted, with no lower limit.
    std::lock_guard sperre(m_Sperre);
    const int i = Index(name);
    if (i < 0)
        m_Eintraege.append({name, punkte});
    else
        m_Eintraege[i].Punkte += punkte;
}

std::optional<TStrafPunkteFahrer> TStrafPunkteFahrerList::FindeFahrer(const QString& name) const
{
    std::lock_guard sperre(m_Sperre);
    const int i = Index(name);
    if (i < 0)
        return std::nullopt;
    return m_Eintraege[i];
}

qint32 TStrafPunkteFahrerList::GetPunkte(const QString& name) const
{
    std::lock_guard sperre(m_Sperre);
    const int i = Index(name);
    return i < 0 ? 0 : m_Eintraege[i].Punkte;
}

int TStrafPunkteFahrerList::Anzahl() const
{
    std::lock_guard sperre(m_Sperre);
    return int(m_Eintraege.size());
}

std::optional<TStrafPunkteFahrer> TStrafPunkteFahrerList::Eintrag(int index) const
{
    std::lock_guard sperre(m_Sperre);
    // The range is checked under the same lock as the access, because the list may have shrunk
    // since the caller asked for Anzahl.
    if (index < 0 || index >= m_Eintraege.size())
        return std::nullopt;
    return m_Eintraege[index];
}

void TStrafPunkteFahrerList::Loeschen()
{
    std::lock_guard sperre(m_Sperre);
    m_Eintraege.clear();
}

void ErzeugeStrafPunkteFahrerList()
{
    // Freeing first keeps a repeated call from leaking the old list; the new one starts empty.
    FreigebeStrafPunkteFahrerList();
    StrafPunkteFahrerList = new TStrafPunkteFahrerList;
}

void FreigebeStrafPunkteFahrerList()
{
    delete StrafPunkteFahrerList;
    // The reset pointer makes StrafPunkteVon answer 0 and a second call harmless.
    StrafPunkteFahrerList = nullptr;
}

qint32 StrafPunkteVon(const QString& name)
{
    return StrafPunkteFahrerList ? StrafPunkteFahrerList->GetPunkte(name) : 0;
}
