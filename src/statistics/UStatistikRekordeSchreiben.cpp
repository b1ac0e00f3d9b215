// The record writer of TStatistikHelper: the lap, sector and top-speed records the kernel
// marked become rows of StRoundtime and StMoreRecords.
#include "statistics/UStatistikModul.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"

#include <QDate>

#include <array>
#include <cmath>
#include <mutex>

namespace {

// Rows kept while the database refuses them; beyond this the oldest go (with a log line), so a
// database that refuses for good cannot fill the memory during a long session.
constexpr std::size_t MaxOffeneRekorde = 2000;

// Only a single blank counts as blank here; a name of two blanks would be written.
bool KeinFahrer(const QString& fahrer)
{
    return fahrer.isEmpty() || fahrer == QLatin1String(" ") ||
           TStatistikHelper::IstPlatzhalterFahrer(fahrer);
}

// What the kernel marked, copied under its lock.
struct tMarken
{
    // A lap mark is copied with the names of its slot, whereas sector and top-speed records carry
    // their own driver and car.
    struct tRunde
    {
        qint32 Zeit = 0;
        qint32 Slot = 0; // the slot number written: FahrerID on an analogue track, else 0
        QString Fahrer, Fahrzeug;
    };
    std::array<tRunde, 8> Runden;
    int AnzahlRunden = 0;
    // Marks can leave gaps, so the sector number travels with the entry: marks on sectors 2 and 5
    // become entries 0 and 1 holding 2 and 5. Only the first AnzahlSektoren entries are filled.
    std::array<std::pair<int, tSektorRekord>, 8> Sektoren;
    int AnzahlSektoren = 0;
    std::array<std::pair<int, tTopSpeedRekord>, 4> TopSpeeds;
    int AnzahlTopSpeeds = 0;

    bool Leer() const { return AnzahlRunden + AnzahlSektoren + AnzahlTopSpeeds == 0; }
};

// Takes the marks and clears them. The caller holds RealTimeCriticalSection.
void NimmMarken(tMarken& m)
{
    tTimerData& td = *TimerData;
    // The limits here and below equal the sizes of the arrays in tMarken, so the counters used as
    // indexes cannot run past them.
    const int anzahlSlots = qBound(0, int(td.CountOfSlots), 8);
    for (int s = 1; s <= anzahlSlots; ++s) {
        tRundenrekord& r = td.Slot[s].Rekorde;
        if (r.Speichern != 1)
            continue;
        // Cleared under the same lock as the copy: a record marked after the lock is released sets
        // a new mark and is picked up by the next call. From here on the copy is the only trace of
        // this mark.
        r.Speichern = 0;
        tMarken::tRunde& z = m.Runden[std::size_t(m.AnzahlRunden++)];
        z.Zeit = r.SpeicherZeit;
        z.Slot = td.CourseTyp == 0 ? FahrerData[s].FahrerID : 0;
        // The names are those in the slot at this moment, so they belong to the same locked copy
        // as the time.
        z.Fahrer = FahrerData[s].FahrerName;
        z.Fahrzeug = FahrzeugData[s].FahrzeugName;
    }
    const int sektoren = qBound(0, int(td.MaxZwischenzeitStation), 8);
    for (int i = 1; i <= sektoren; ++i) {
        tSektorRekord& e = td.SektorBestzeiten[i];
        if (e.Speichern != 1)
            continue;
        e.Speichern = 0;
        m.Sektoren[std::size_t(m.AnzahlSektoren++)] = {i, e};
    }
    const int stationen = qBound(0, int(td.MaxTopSpeedStation), 4);
    for (int i = 1; i <= stationen; ++i) {
        tTopSpeedRekord& e = td.TopSpeedNeu[i];
        if (e.Speichern != 1)
            continue;
        e.Speichern = 0;
        m.TopSpeeds[std::size_t(m.AnzahlTopSpeeds++)] = {i, e};
    }
}

} // namespace

qint64 TStatistikHelper::TopSpeedWert(double geschw)
{
    const double x = geschw * 1000.0;
    // NaN and infinity become 0, because converting them to an integer is undefined.
    if (!std::isfinite(x))
        return 0;
    const double unten = std::floor(x);
    const double rest = x - unten;
    qint64 wert = qint64(unten);
    if (rest > 0.5 || (rest == 0.5 && (wert % 2) != 0))
        ++wert;
    return wert;
}

// Marks are copied under the lock, turned into rows at the end of m_OffeneRekorde and written from
// there in one transaction. New rows and rows refused earlier thus take the same path, oldest
// first, and leave the queue only after a commit.
void TStatistikHelper::SchreibeRekorde()
{
    if (!TimerData || !RealTimeCriticalSection)
        return;
    tMarken m;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        NimmMarken(m);
    }
    // The usual case on a tick: nothing marked and nothing waiting, so the database is not
    // touched.
    if (m.Leer() && m_OffeneRekorde.empty())
        return;

    // Track and date are stored in the row when it is queued. A row that is retried later keeps
    // them, even if another track is active or midnight has passed by then.
    const QString T = GlobalData ? GlobalData->Rennbahn.RennbahnName : QString();
    const QString heute = TDataModul2::DatumZuDBText(QDate::currentDate());
    for (int i = 0; i < m.AnzahlRunden; ++i) {
        const tMarken::tRunde& r = m.Runden[std::size_t(i)];
        if (!KeinFahrer(r.Fahrer))
            m_OffeneRekorde.push_back({T, r.Fahrzeug, r.Fahrer, heute, r.Zeit, r.Slot, 0, 0, 0});
    }
    for (int i = 0; i < m.AnzahlSektoren; ++i) {
        const auto& [sektor, e] = m.Sektoren[std::size_t(i)];
        // A row skipped here is gone for good, since its mark is already cleared.
        if (!KeinFahrer(e.Fahrer) && e.Zeit != 0)
            m_OffeneRekorde.push_back({T, e.Fahrzeug, e.Fahrer, heute, e.Zeit, 0, sektor, 0, 0});
    }
    for (int i = 0; i < m.AnzahlTopSpeeds; ++i) {
        const auto& [station, e] = m.TopSpeeds[std::size_t(i)];
        if (!KeinFahrer(e.Fahrer))
            m_OffeneRekorde.push_back({T, e.Fahrzeug, e.Fahrer, heute, e.Messzeit, 0, 0, station,
                                       TopSpeedWert(e.Geschw)});
    }
    // New rows are appended at the back, so the oldest are at the front: with 2003 waiting, the
    // first 3 are erased.
    if (m_OffeneRekorde.size() > MaxOffeneRekorde) {
        const std::size_t zuviel = m_OffeneRekorde.size() - MaxOffeneRekorde;
        LogSystem(
            QStringLiteral("Statistik: %1 zurückgehaltene Rekorde gehen verloren").arg(zuviel));
        m_OffeneRekorde.erase(m_OffeneRekorde.begin(),
                              m_OffeneRekorde.begin() + std::ptrdiff_t(zuviel));
    }
    // Can still be empty when every mark belonged to a placeholder driver or had a sector time of
    // 0.
    if (m_OffeneRekorde.empty())
        return;

    // Cleared only when there is something to write, so an idle tick keeps the text of an earlier
    // error.
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden()) {
        SchreibFehler(QStringLiteral("Rekorde"));
        return;
    }
    // Called on the race window's tick: a foreign lock leaves the records for the next one.
    const TKurzeSperrWartezeit kurz(DataModul2->ZConnectionStat(), RennfensterSperrWartezeitMs);
    TTransaktion t(DataModul2->ZConnectionStat());
    // If the transaction did not begin, the loop is skipped and the rows stay queued through the
    // failure path below.
    bool ok = t.Begonnen();
    for (std::size_t i = 0; ok && i < m_OffeneRekorde.size(); ++i)
        ok = FuegeRekordEin(m_OffeneRekorde[i]);
    // The queue goes in whole or not at all; one refused row keeps the others waiting too.
    // Clearing it before the commit would lose the rows if the commit failed.
    if (ok && t.Commit()) {
        m_OffeneRekorde.clear();
        SchreibErfolg();
        return;
    }
    // Takes back the rows inserted before the refusal; otherwise the next call, which starts again
    // at the front of the queue, would write them twice.
    t.Rollback();
    SchreibFehler(QStringLiteral("Rekorde"));
}

// Picks the table from the row itself: sector and station both 0 means a lap record. Uses
// DataModul2 without a test, so callers need it to exist, and opens no transaction.
bool TStatistikHelper::FuegeRekordEin(const tRekordZeile& z)
{
    if (z.Sektor == 0 && z.Station == 0)
        return DataModul2->ExecStat(
            QStringLiteral("Insert Into StRoundtime (Course,Car,Driver,Date,Roundtime,Slot,"
                           "XMLData) VALUES(:Course,:Car,:Driver,:Date,:Roundtime,:Slot,'')"),
            {{QStringLiteral("Course"), z.Rennbahn},
             {QStringLiteral("Car"), z.Fahrzeug},
             {QStringLiteral("Driver"), z.Fahrer},
             {QStringLiteral("Date"), z.Datum},
             {QStringLiteral("Roundtime"), z.Zeit},
             {QStringLiteral("Slot"), z.Slot}});
    // One of sector and station is 0 here, which is how the record lists separate the two: a row
    // with sector 2 and station 0 appears only in the sector list.
    return DataModul2->ExecStat(
        QStringLiteral("Insert into StMoreRecords (Date,Car,Driver,Course,RecordTime,Sector,"
                       "TopSpeedSector,TopSpeedValue) VALUES(:Date,:Car,:Driver,:Course,"
                       ":RecordTime,:Sector,:TopSpeedSector,:TopSpeedValue)"),
        {{QStringLiteral("Date"), z.Datum},
         {QStringLiteral("Car"), z.Fahrzeug},
         {QStringLiteral("Driver"), z.Fahrer},
         {QStringLiteral("Course"), z.Rennbahn},
         {QStringLiteral("RecordTime"), z.Zeit},
         {QStringLiteral("Sector"), z.Sektor},
         {QStringLiteral("TopSpeedSector"), z.Station},
         {QStringLiteral("TopSpeedValue"), z.TopSpeedWert}});
}

bool TStatistikHelper::SchreibeRundenrekord(const QString& rennbahn, const QString& fahrzeug,
                                            qint32 slot, qint32 zeit, const QString& fahrer)
{
    if (KeinFahrer(fahrer))
        return true;
    // The values are matched by position to the fields of tRekordZeile; reordering those fields
    // would silently swap values of the same type, such as car and driver.
    return FuegeRekordEin({rennbahn, fahrzeug, fahrer,
                           TDataModul2::DatumZuDBText(QDate::currentDate()), zeit, slot, 0, 0, 0});
}

bool TStatistikHelper::SchreibeSektorRekord(const QString& rennbahn, const QString& fahrzeug,
                                            int sektor, qint32 zeit, const QString& fahrer)
{
    // A sector below 1 has to stop here, because FuegeRekordEin would take sector 0 with station 0
    // for a lap record and write it to StRoundtime. Skipping counts as success, so a caller can
    // tell it from a refused write.
    if (KeinFahrer(fahrer) || zeit == 0 || sektor < 1)
        return true;
    return FuegeRekordEin({rennbahn, fahrzeug, fahrer,
                           TDataModul2::DatumZuDBText(QDate::currentDate()), zeit, 0, sektor, 0,
                           0});
}

bool TStatistikHelper::SchreibeTopSpeedRekord(const QString& rennbahn, const QString& fahrzeug,
                                              int station, qint32 messzeit, double geschw,
                                              const QString& fahrer)
{
    // Station 0 would likewise turn into a lap record. Unlike a sector time, a measured time of 0
    // is written.
    if (KeinFahrer(fahrer) || station < 1)
        return true;
    return FuegeRekordEin({rennbahn, fahrzeug, fahrer,
                           TDataModul2::DatumZuDBText(QDate::currentDate()), messzeit, 0, 0,
                           station, TopSpeedWert(geschw)});
}
