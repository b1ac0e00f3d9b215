#include "series/URennfolge.h"

#include "series/URennList.h"
#include "series/USerieLock.h"

#include <QList>

#include <algorithm>

namespace {

struct TRennfolgeStart
{
    qint32 Rennen;
    qint32 Gruppe;
    qint32 SteckPlatz;
    QString Fahrzeug;
    QString Fahrer;
    qint32 Slot;
};

} // namespace

bool TauscheRennen(TRennList& d, int a, int b)
{
    if (a == b || a < 1 || b < 1 || a > d.AnzahlRennen || b > d.AnzahlRennen)
        return false;
    const TSerieSperre sperre(SerieLock());
    // The starts are rebuilt in race order, as the race operation takes the first open start
    // in list order for the next race.
    QList<TRennfolgeStart> starts;
    for (int i = 0; i < d.AnzahlRennSets(); ++i) {
        const TRennSet& s = *d.GetRennSet(i);
        const qint32 rennen = s.RennNummer == a ? b : s.RennNummer == b ? a : s.RennNummer;
        starts.append({rennen, s.Gruppe, s.SteckPlatz, s.FahrzeugName, s.FahrerName, s.Slot});
    }
    std::stable_sort(
        starts.begin(), starts.end(),
        [](const TRennfolgeStart& x, const TRennfolgeStart& y) { return x.Rennen < y.Rennen; });
    d.LoescheStarts();
    for (const TRennfolgeStart& s : starts)
        d.AddStart(s.Rennen, s.Gruppe, s.SteckPlatz, s.Fahrzeug, s.Fahrer, s.Slot);
    return true;
}
