#include "statistics/UStatistikUrkunde.h"

#include "core/UDBCache.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <algorithm>
#include <mutex>

int SetzeUrkundenSlots(const QList<TUrkundenZeile>& zeilen)
{
    if (!TimerData || !RealTimeCriticalSection)
        return 0;
    const int n = std::min<int>(int(zeilen.size()), 8);
    // Master data first: the cache reads the database outside the kernel's lock.
    if (DBCache) {
        DBCache->LeereSlots();
        for (int i = 1; i <= n; ++i) {
            const TUrkundenZeile& z = zeilen.at(i - 1);
            DBCache->SetzeFahrer(QStringLiteral(" "), z.Fahrer, i, 1, false);
            DBCache->SetzeFahrzeug(z.Fahrzeug, i, false);
        }
    }
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    for (int i = 1; i <= 8; ++i) {
        tSlotData& s = TimerData->Slot[i];
        if (i > n) {
            s.Runde = 0;
            continue;
        }
        const TUrkundenZeile& z = zeilen.at(i - 1);
        QString beste = z.BesteRunde;
        beste.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        s.Runde = StrToIntSicher(z.Runden);
        s.GesamtZeit = MinSekTextZuMs(z.Gesamtzeit);
        s.SchnellsteRunde = StrToIntSicher(beste);
        s.Position = StrToIntSicher(z.Platz);
    }
    TimerData->CountOfSlots = quint8(n);
    for (int p = 1; p <= 8; ++p)
        TimerData->Reihenfolge[p] = qint16(p);
    for (int i = 1; i <= n; ++i) {
        const int platz = TimerData->Slot[i].Position;
        if (platz >= 1 && platz <= 8)
            TimerData->Reihenfolge[platz] = qint16(i);
    }
    TimerData->RennStatus = 2;
    return n;
}
