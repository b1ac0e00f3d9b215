// The list every collection of the series model uses: an ordered list of (text key, owned
// object) pairs. Not sorted unless a caller sorts it, duplicate keys allowed, lookups compare
// the key without regard to letter case and return the first match. Clearing or destroying
// the list frees its objects.
//
// Threading: none of its own; the series model is guarded by SerieLock (USerieLock.h).
#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

template <class T> class TSerienListe
{
public:
    struct Eintrag
    {
        QString Schluessel;
        std::unique_ptr<T> Objekt;
    };

    T* Add(const QString& schluessel, std::unique_ptr<T> objekt)
    {
        T* p = objekt.get();
        m_Eintraege.push_back(Eintrag{schluessel, std::move(objekt)});
        return p;
    }
    T* Add(const QString& schluessel) { return Add(schluessel, std::make_unique<T>()); }

    // The first object whose key equals `schluessel` ignoring letter case; nullptr when none.
    T* Finde(const QString& schluessel) const
    {
        const int i = IndexVon(schluessel);
        return i < 0 ? nullptr : m_Eintraege[size_t(i)].Objekt.get();
    }
    int IndexVon(const QString& schluessel) const
    {
        for (size_t i = 0; i < m_Eintraege.size(); ++i)
            if (m_Eintraege[i].Schluessel.compare(schluessel, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    int Count() const { return int(m_Eintraege.size()); }
    bool IstLeer() const { return m_Eintraege.empty(); }
    // The object at the 0-based index; nullptr outside the list.
    T* At(int i) const
    {
        return i >= 0 && i < Count() ? m_Eintraege[size_t(i)].Objekt.get() : nullptr;
    }
    QString Schluessel(int i) const
    {
        return i >= 0 && i < Count() ? m_Eintraege[size_t(i)].Schluessel : QString();
    }

    void Clear() { m_Eintraege.clear(); }
    // Frees the entry at the index; an index outside does nothing.
    void Entferne(int i)
    {
        if (i >= 0 && i < Count())
            m_Eintraege.erase(m_Eintraege.begin() + i);
    }
    // Frees every entry the predicate chooses, keeping the order of the others.
    template <class Pred> void EntferneWenn(Pred pred)
    {
        std::erase_if(m_Eintraege, [&](const Eintrag& e) { return pred(*e.Objekt); });
    }
    // Sorts by the objects, equal ones keeping their order; `vor`(a, b) is true when a comes
    // before b.
    template <class Vor> void Sortiere(Vor vor)
    {
        std::stable_sort(
            m_Eintraege.begin(), m_Eintraege.end(),
            [&](const Eintrag& a, const Eintrag& b) { return vor(*a.Objekt, *b.Objekt); });
    }

    auto begin() const { return m_Eintraege.begin(); }
    auto end() const { return m_Eintraege.end(); }

private:
    std::vector<Eintrag> m_Eintraege;
};

// The object with the smallest SchnellsteRunde above 0 among those `waehle` picks, the first
// in list order on equal times; nullptr when none has a lap.
template <class T, class Waehle> T* SchnellsteRundeIn(const TSerienListe<T>& liste, Waehle waehle)
{
    T* best = nullptr;
    for (const auto& e : liste) {
        T& o = *e.Objekt;
        if (waehle(o) && o.SchnellsteRunde > 0 &&
            (!best || o.SchnellsteRunde < best->SchnellsteRunde))
            best = &o;
    }
    return best;
}
