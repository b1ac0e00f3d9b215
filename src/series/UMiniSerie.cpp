/*
 * Adds race results up per driver and hands them out by rank. Adding does not sort, so a reader
 * walks the standings from index 0 upwards, and that first call puts them in order.
 */
#include "series/UMiniSerie.h"

#include <algorithm>

void TMiniSerie::AddErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs)
{
    auto it = std::find_if(m_Ergebnisse.begin(), m_Ergebnisse.end(), [&](const auto& e) {
        return e.FahrerName.compare(fahrer, Qt::CaseInsensitive) == 0;
    });
    if (it == m_Ergebnisse.end()) {
        // A driver's first result creates his entry with zero sums; the spelling of that first
        // name is kept.
        m_Ergebnisse.push_back(TEinzelErgebnis{fahrer});
        it = m_Ergebnisse.end() - 1;
    }
    // Saturating sums: a long evening of races must not wrap into negative laps or times.
    it->Runden = qint32(qBound(qint64(0), qint64(it->Runden) + runden, qint64(0x7fffffff)));
    // Added in 64 bits and then limited to 0..2147483647, so a negative sum also ends at 0.
    it->Zeit = qint32(qBound(qint64(0), qint64(it->Zeit) + zeitMs, qint64(0x7fffffff)));
    ++it->AnzahlRennen;
}

bool TMiniSerie::GetErgebnis(int index, QString& fahrer, qint32& runden, qint32& zeitMs,
                             qint32& rennen)
{
    // Stable, so drivers equal in laps and time keep their previous order. Sorting happens even
    // when the list is empty and the call returns false.
    if (index == 0)
        std::stable_sort(m_Ergebnisse.begin(), m_Ergebnisse.end(),
                         [](const auto& a, const auto& b) {
                             return a.Runden != b.Runden ? a.Runden > b.Runden : a.Zeit < b.Zeit;
                         });
    if (index < 0 || index >= m_Ergebnisse.size())
        return false;
    const TEinzelErgebnis& e = m_Ergebnisse[index];
    fahrer = e.FahrerName;
    runden = e.Runden;
    zeitMs = e.Zeit;
    rennen = e.AnzahlRennen;
    return true;
}

TMiniSerie& MiniSerie()
{
    static TMiniSerie serie;
    return serie;
}
