/*
 * Turns the text rows of a result list into the driver, car and timer records that the race
 * screens draw from. FuelleUrkundenDaten first copies the current records, then fills the slots,
 * looking up each driver and car in the master data, and finally derives running order and fastest
 * slot from the filled slots. The lookups still return a usable record when the database is not
 * connected or the name is unknown.
 */
#include "statistics/UStatistikUrkunde.h"

#include "core/UDatabase2.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "screens/ULwScreenDaten.h"
#include "statistics/UStatistikRennergebnisse.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// The folder is appended without a separator, so DatenPfad has to end with one; without GlobalData
// the path is relative.
QString UrkundenBilder()
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder/");
}

// A single blank counts as no name because FuelleUrkundenDaten passes it for slots without a row.
bool IstKeinUrkundenName(const QString& name)
{
    return name.isEmpty() || name == QLatin1String(" ");
}

// The driver as the master data has it; an unknown name keeps the name with the default
// picture.
tFahrerData UrkundenFahrer(const QString& name, int slot)
{
    tFahrerData f;
    f.FahrerID = 1;
    f.Team = QStringLiteral(" ");
    f.FahrerName = name;
    if (IstKeinUrkundenName(name)) {
        // An unnamed slot gets its own number as id, while named drivers keep 1.
        f.FahrerID = slot;
        return f;
    }
    // Set before the lookup so that each early return below already carries the name and the
    // default picture.
    f.InBenutzung = true;
    f.Bild = UrkundenBilder() + QStringLiteral("Designer.Person.png");
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return f;
    QSqlQuery& q =
        DataModul2->OpenStamm(QStringLiteral("Select * from DriverItems where Driver=:Driver"),
                              {{QStringLiteral("Driver"), name}});
    // q refers to a query held by the data module, so it is closed on every way out.
    const auto fertig = qScopeGuard([&q] { q.finish(); });
    if (!q.isValid())
        return f;
    f.FahrerName = q.value(QStringLiteral("Driver")).toString();
    f.FahrerNameKurz = q.value(QStringLiteral("Shortname")).toString();
    f.FullName = q.value(QStringLiteral("FullName")).toString();
    f.FahrerNameSprechen = q.value(QStringLiteral("NameSprachausgabe")).toString();
    const QString nation = q.value(QStringLiteral("Nation")).toString();
    if (!nation.isEmpty() && GlobalData)
        f.Flagge =
            GlobalData->DatenPfad + QStringLiteral("Flaggen/") + nation + QStringLiteral(".bmp");
    const QString bild = q.value(QStringLiteral("Picture")).toString();
    if (!bild.isEmpty())
        f.Bild = UrkundenBilder() + bild;
    return f;
}

// The car as the master data has it; an unknown car stays empty and not in use.
tFahrzeugData UrkundenFahrzeug(const QString& name)
{
    tFahrzeugData f;
    if (IstKeinUrkundenName(name) || !DataModul2 || !DataModul2->IstVerbunden())
        return f;
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select * from CarItems where Car=:Car"),
                                         {{QStringLiteral("Car"), name}});
    const auto fertig = qScopeGuard([&q] { q.finish(); });
    if (!q.isValid())
        return f;
    // The name is taken only from a row found, so an unknown car loses its listed name, whereas an
    // unknown driver keeps it.
    f.FahrzeugName = q.value(QStringLiteral("Car")).toString();
    f.FullName = q.value(QStringLiteral("FullName")).toString();
    const QString bild = q.value(QStringLiteral("Picture")).toString();
    if (!bild.isEmpty())
        f.Bild = UrkundenBilder() + bild;
    f.InBenutzung = true;
    return f;
}

} // namespace

int FuelleUrkundenDaten(TLwScreenDaten& daten, const QList<TUrkundenZeile>& zeilen)
{
    FuelleDruckDaten(daten);
    const int n = std::min<int>(int(zeilen.size()), 8);
    tTimerWerte& t = daten.Renn.Timer;
    for (int i = 1; i <= 8; ++i) {
        // Rows count from 0 and slots from 1: slot 1 takes zeilen.at(0). The empty row lets slots
        // above n bind to something valid.
        const TUrkundenZeile leer;
        const TUrkundenZeile& z = i <= n ? zeilen.at(i - 1) : leer;
        daten.Renn.Fahrer[i] = UrkundenFahrer(i <= n ? z.Fahrer : QStringLiteral(" "), i);
        daten.Renn.Fahrzeug[i] = UrkundenFahrzeug(i <= n ? z.Fahrzeug : QStringLiteral(" "));
        tSlotData& s = t.Slot[i];
        if (i > n) {
            s.Runde = 0;
            continue;
        }
        // "12,345" becomes "12345", which read as a whole number is 12345 ms.
        QString beste = z.BesteRunde;
        beste.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        s.Runde = StrToIntSicher(z.Runden);
        s.GesamtZeit = MinSekTextZuMs(z.Gesamtzeit);
        s.SchnellsteRunde = StrToIntSicher(beste);
        s.Position = StrToIntSicher(z.Platz);
    }
    t.CountOfSlots = quint8(n);
    t.RennStatus = 2;
    // Starts with place p held by slot p, then the listed places overwrite it: two rows with
    // places 2 and 1 give 2, 1, 3, 4 and so on. Places outside 1 to 8 are ignored, and of two
    // equal places the later slot stands.
    for (int p = 1; p <= 8; ++p)
        t.Reihenfolge[p] = qint16(p);
    for (int i = 1; i <= n; ++i) {
        const int platz = t.Slot[i].Position;
        if (platz >= 1 && platz <= 8)
            t.Reihenfolge[platz] = qint16(i);
    }
    // What the screens derive from the running order and the laps, for these slots.
    daten.Anzeigereihenfolge = t.Reihenfolge;
    // 0 stands for no fastest slot. Slots without laps or without a time are skipped, since a time
    // of 0 would beat every real one; on equal times the lower slot stays.
    daten.SchnellsteRundeSlot = 0;
    for (int s = 1; s <= n; ++s) {
        const tSlotData& d = t.Slot[s];
        if (d.Runde <= 0 || d.SchnellsteRunde <= 0)
            continue;
        if (daten.SchnellsteRundeSlot == 0 ||
            d.SchnellsteRunde < t.Slot[daten.SchnellsteRundeSlot].SchnellsteRunde)
            daten.SchnellsteRundeSlot = s;
    }
    return n;
}
