/*
 * Loads track, slot, sector and top speed records into the timer data, and adds driven time,
 * distance and laps to the lifetime counters and to the cars' service values. Loading first
 * collects a request, then queries into a plain result and copies that under
 * RealTimeCriticalSection, so the lock is not held during the queries. Writing takes a slot's
 * counters out under the same lock and puts them on a waiting list. Entries that cannot be written
 * go back on a list and are tried again at the next write.
 */
#include "statistics/UStatistikModul.h"

#include "core/UDBCacheNamen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "devices/UAusgabeHelper.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>
#include <mutex>

TStatistikHelper* StatistikHelper = nullptr;
bool ServiceAmpelGeaendert = false;

// A second call replaces the helper. Values the old one still held back are logged by its
// destructor and do not pass to the new one.
void ErzeugeStatistikHelper()
{
    delete StatistikHelper;
    StatistikHelper = new TStatistikHelper();
}

void FreigebeStatistikHelper()
{
    delete StatistikHelper;
    StatistikHelper = nullptr;
}

namespace {

// One row of StRoundtime as the record loading uses it.
struct tRundenZeile
{
    bool Gefunden = false;
    // Stays MaxInt when no row is found, which keeps "no time driven yet" apart from the 0 that
    // placeholder names get.
    qint32 Zeit = MaxInt;
    QString Fahrer;
    QString Fahrzeug;
    QString Datum; // day.month.year
    qint32 Slot = 0;
};

QString Text(const QSqlQuery& q, const char* spalte)
{
    return q.value(QString::fromLatin1(spalte)).toString();
}

qint64 Zahl(const QSqlQuery& q, const char* spalte)
{
    return q.value(QString::fromLatin1(spalte)).toLongLong();
}

QString Bilder()
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Bilder/");
}

// The statement must bind :Name and select Picture. An unknown name gives an empty path, while a
// known one without a picture gives the standard file. No separator is added, so DatenPfad has to
// end with one: "D/" and "a.png" give "D/Bilder/a.png".
QString BildPfad(const QString& sql, const QString& name, const QString& standard)
{
    if (!DataModul2 || name.isEmpty())
        return {};
    QSqlQuery& q = DataModul2->OpenStamm2(sql, {{QStringLiteral("Name"), name}});
    if (!q.isValid())
        return {};
    const QString bild = Text(q, "Picture");
    return Bilder() + (bild.isEmpty() ? standard : bild);
}

// The values of a car's "ServiceIntervalle" element.
struct tServiceWerte
{
    bool Vorhanden = false;
    qint64 Strecke = 0;
    qint64 Fahrzeit = 0;
    qint64 Runden = 0;
    QString ServiceTermin;
    qint64 StreckeService = 0;
    qint64 FahrzeitService = 0;
    qint64 RundenService = 0;
    QString TerminService;
};

// Vorhanden stays false for an empty text, unreadable XML or a missing element. ServiceNachRennen
// relies on this to leave such a row alone. The attribute calls name no element, so they must come
// after the GetValue that finds it.
tServiceWerte LeseServiceWerte(const QString& text)
{
    tServiceWerte w;
    TXMLHelper xml;
    QString dummy;
    if (text.isEmpty() || !xml.LoadXML(text) ||
        !xml.GetValue(QStringLiteral("ServiceIntervalle"), dummy))
        return w;
    w.Vorhanden = true;
    auto zahl = [&xml](const char* name) {
        int wert = 0;
        xml.GetAttributeInt(QString::fromLatin1(name), wert);
        return qint64(wert);
    };
    w.Strecke = zahl("Strecke");
    w.Fahrzeit = zahl("Fahrzeit");
    w.Runden = zahl("Runden");
    xml.GetAttribute(QStringLiteral("ServiceTermin"), w.ServiceTermin);
    w.StreckeService = zahl("StreckeService");
    w.FahrzeitService = zahl("FahrzeitService");
    w.RundenService = zahl("RundenService");
    xml.GetAttribute(QStringLiteral("TerminService"), w.TerminService);
    return w;
}

// The update runs after every race: a value read from a damaged row that XML cannot carry is
// written without it (one German line per change in `geaendert`) rather than the race's
// distance lost. False with the reason when it still cannot be written.
bool SchreibeServiceWerte(const tServiceWerte& w, QString& text, QStringList& geaendert,
                          QString& fehler)
{
    // Builds the document anew from the struct, so only the values held there survive. The names
    // must match those in LeseServiceWerte, which reads this text after the next race.
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    xml.AddValue(QStringLiteral("ServiceIntervalle"), QString());
    auto zahl = [&xml](const char* name, qint64 wert) {
        xml.SetAttribute(QString::fromLatin1(name), QString::number(wert));
    };
    zahl("Strecke", w.Strecke);
    zahl("Fahrzeit", w.Fahrzeit);
    zahl("Runden", w.Runden);
    xml.SetAttribute(QStringLiteral("ServiceTermin"), w.ServiceTermin);
    zahl("StreckeService", w.StreckeService);
    zahl("FahrzeitService", w.FahrzeitService);
    zahl("RundenService", w.RundenService);
    xml.SetAttribute(QStringLiteral("TerminService"), w.TerminService);
    return xml.SchreibbarerText(text, geaendert, fehler);
}

} // namespace

TStatistikHelper::TStatistikHelper() = default;

// Saves nothing: what is still held back is only logged here, counters and service values with
// their names and amounts.
TStatistikHelper::~TStatistikHelper()
{
    if (m_OffenesSpeichern)
        LogSystem(QStringLiteral("Statistik: offene Resultate wurden nicht gespeichert"));
    if (!m_OffeneRekorde.empty())
        LogSystem(QStringLiteral("Statistik: %1 zurückgehaltene Rekorde gehen verloren")
                      .arg(m_OffeneRekorde.size()));
    if (!m_OffeneSiege.empty())
        LogSystem(QStringLiteral("Statistik: %1 zurückgehaltene Rennen und Siege gehen verloren")
                      .arg(m_OffeneSiege.size()));
    for (const tZaehlerZusatz& z : m_OffeneZaehler)
        LogSystem(QStringLiteral("Statistik: zurückgehaltene Zähler von \"%1\" / \"%2\" gehen "
                                 "verloren (%3 s, %4 m, %5 Runden)")
                      .arg(z.Fahrer, z.Fahrzeug)
                      .arg(z.Sekunden)
                      .arg(z.Meter)
                      .arg(z.Runden));
    for (const tServiceZusatz& z : m_OffenerService)
        LogSystem(QStringLiteral("Statistik: zurückgehaltene Servicewerte von \"%1\" gehen "
                                 "verloren (%2 m, %3 Runden)")
                      .arg(z.Fahrzeug)
                      .arg(z.Meter)
                      .arg(z.Runden));
}

// Returns false so that a caller can store the text, log it and fail in one return statement.
bool TStatistikHelper::Fehler(const QString& text)
{
    m_LetzterFehler = text;
    if (LogFileHelper)
        LogFileHelper->LogSystem(QStringLiteral("Statistik: ") + text);
    return false;
}

// Logs each failure but shows the status text only for the first one, until SchreibErfolg ends the
// outage. It takes the data module's last error, so call it before another statement runs there.
bool TStatistikHelper::SchreibFehler(const QString& was)
{
    m_LetzterFehler = DataModul2 ? DataModul2->LetzterFehler() : QString();
    if (m_LetzterFehler.isEmpty())
        m_LetzterFehler = QStringLiteral("Keine Verbindung zur Statistik-Datenbank.");
    LogSystem(QStringLiteral("Statistik: %1 nicht gespeichert (%2); wird beim nächsten "
                             "Schreiben nachgeholt")
                  .arg(was, m_LetzterFehler));
    if (!m_FehlerGemeldet && AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(
            QStringLiteral("Statistik kann nicht gespeichert werden - wird nachgeholt"), 10);
    m_FehlerGemeldet = true;
    return false;
}

// The outage ends only when nothing at all is waiting. If the counters are written but a car's
// service values still wait, m_FehlerGemeldet stays set and the next failure shows no second
// status text.
void TStatistikHelper::SchreibErfolg()
{
    if (m_OffenesSpeichern || !m_OffeneRekorde.empty() || !m_OffeneSiege.empty() ||
        !m_OffenerService.empty() || !m_OffeneZaehler.empty())
        return;
    if (m_FehlerGemeldet)
        LogSystem(QStringLiteral("Statistik: zurückgehaltene Werte nachträglich gespeichert"));
    m_FehlerGemeldet = false;
}

// Compares the first six letters without regard to case, so "Fahrer 3" and "FAHRER" match and an
// empty name does not.
bool TStatistikHelper::IstPlatzhalterFahrer(const QString& name)
{
    return name.left(6).toUpper() == QLatin1String("FAHRER");
}

bool TStatistikHelper::IstPlatzhalterFahrzeug(const QString& name)
{
    return name.left(8).toUpper() == QLatin1String("FAHRZEUG");
}

QString TStatistikHelper::FahrerBildPfad(const QString& fahrer)
{
    return BildPfad(QStringLiteral("Select Picture from DriverItems where Driver=:Name"), fahrer,
                    QStringLiteral("Designer.Person.png"));
}

QString TStatistikHelper::FahrzeugBildPfad(const QString& fahrzeug)
{
    return BildPfad(QStringLiteral("Select Picture from CarItems where Car=:Name"), fahrzeug,
                    QStringLiteral("Designer.Car.png"));
}

// Gives a default request without the global data. The lock is used without a test, so the caller
// checks RealTimeCriticalSection first, as LadeRekorde does. The counts are limited to 8 slots, 8
// sectors and 4 top speed stations because they later serve as array bounds.
tRekordAnfrage TStatistikHelper::AktuelleAnfrage()
{
    tRekordAnfrage a;
    if (!GlobalData || !TimerData)
        return a;
    a.Rennbahn = GlobalData->Rennbahn.RennbahnName;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        a.CourseTyp = TimerData->CourseTyp;
        a.AnzahlSlots = qBound(0, int(TimerData->CountOfSlots), 8);
        a.AnzahlSektoren = qBound(0, int(TimerData->MaxZwischenzeitStation), 8);
        a.AnzahlTopSpeed = qBound(0, int(TimerData->MaxTopSpeedStation), 4);
    }
    // Driver and car records are written on the main thread only, so they are read here as
    // they stand.
    for (int s = 1; s <= 8; ++s) {
        a.Fahrer[s] = FahrerData[s].FahrerName;
        a.Fahrzeug[s] = FahrzeugData[s].FahrzeugName;
        a.FahrerID[s] = FahrerData[s].FahrerID;
    }
    return a;
}

// Only the final copy runs under the lock here, so the time-critical side does not wait for the
// database queries. When a query fails, the timer data keeps the records it had.
bool TStatistikHelper::LadeRekorde()
{
    if (!TimerData || !RealTimeCriticalSection)
        return false;
    tRekordDaten daten;
    if (!HoleRekorde(AktuelleAnfrage(), daten))
        return false;
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    UebernehmeRekorde(daten);
    return true;
}

// Works from the request alone and writes only to d, not to the timer data. After false, d may be
// half filled and must not be passed to UebernehmeRekorde.
bool TStatistikHelper::HoleRekorde(const tRekordAnfrage& a, tRekordDaten& d)
{
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));

    d = tRekordDaten();
    d.AnzahlSlots = qBound(0, a.AnzahlSlots, 8);
    d.AnzahlSektoren = qBound(0, a.AnzahlSektoren, 8);
    d.AnzahlTopSpeed = qBound(0, a.AnzahlTopSpeed, 4);
    const QString T = a.Rennbahn;
    bool ok = true;

    // First row of a StRoundtime query; a failing statement ends the load.
    auto runde = [&](const QString& sql, const TSqlParameter& p) {
        tRundenZeile z;
        // After one failure the later calls return an empty row without sending a statement. The
        // slot block below can therefore run through without a test after each query, and the
        // first error text is kept.
        if (!ok)
            return z;
        QSqlQuery& q = DataModul2->OpenStat(sql, p);
        if (!q.isActive()) {
            ok = Fehler(DataModul2->LetzterFehler());
            return z;
        }
        if (!q.isValid())
            return z;
        z.Gefunden = true;
        z.Zeit = qint32(Zahl(q, "Roundtime"));
        z.Fahrer = Text(q, "Driver");
        z.Fahrzeug = Text(q, "Car");
        z.Datum = TDataModul2::DBDatumZuText(Text(q, "Date"));
        z.Slot = qint32(Zahl(q, "Slot"));
        return z;
    };

    // 1. Track record.
    {
        const TSqlParameter p{{QStringLiteral("Course"), T}};
        QSqlQuery& q = DataModul2->OpenStat(
            QStringLiteral("Select Min(Roundtime) from StRoundtime where Course=:Course"), p);
        if (!q.isActive())
            return Fehler(DataModul2->LetzterFehler());
        // Min() over no rows still returns one row, holding NULL. isValid alone would take a track
        // without laps for one with a record of 0.
        if (q.isValid() && !q.value(0).isNull()) {
            const qint32 m = qint32(q.value(0).toLongLong());
            // Min() gives only the time, so a second query fetches driver, car, date and slot. If
            // several rows share that time, the first one returned is used.
            const tRundenZeile z =
                runde(QStringLiteral("Select * from StRoundtime where Course=:Course AND "
                                     "Roundtime=:Roundtime"),
                      {{QStringLiteral("Course"), T}, {QStringLiteral("Roundtime"), m}});
            if (!ok)
                return false;
            d.Bahnrekord = m;
            d.BahnrekordDatum = z.Datum;
            d.BahnrekordFahrer = z.Fahrer;
            d.BahnrekordFahrzeug = z.Fahrzeug;
            d.BahnrekordSlot = z.Slot;
            d.BahnrekordFahrerBild = FahrerBildPfad(z.Fahrer);
            d.BahnrekordFahrzeugBild = FahrzeugBildPfad(z.Fahrzeug);
        }
    }

    // 2. Per slot.
    for (int s = 1; s <= d.AnzahlSlots && ok; ++s) {
        const QString D = a.Fahrer[s];
        const QString C = a.Fahrzeug[s];
        // Slot records are looked up under the slot's FahrerID, and only for CourseTyp 0. With
        // FahrerID 5 in slot 2 the queries ask for Slot=5; with another CourseTyp N is 0 and the
        // three slot times are set to 0 below.
        const qint32 N = a.CourseTyp == 0 ? a.FahrerID[s] : 0;
        const bool fahrerPlatzhalter = IstPlatzhalterFahrer(D);
        const bool fahrzeugPlatzhalter = IstPlatzhalterFahrzeug(C);
        tRundenrekord& r = d.Rekorde[s];
        r.Speichern = 0;

        // A placeholder is no person, so no query runs and the time is 0. A real driver without a
        // lap gets MaxInt from runde instead.
        if (fahrerPlatzhalter) {
            r.PersRundenrekord = 0;
        } else {
            const tRundenZeile z = runde(
                QStringLiteral("Select * from StRoundtime where Course=:Course And Driver=:Driver "
                               "order by RoundTime asc"),
                {{QStringLiteral("Course"), T}, {QStringLiteral("Driver"), D}});
            r.PersRundenrekord = z.Zeit;
            r.PersRundenrekordDatum = z.Datum;
        }
        if (fahrerPlatzhalter || fahrzeugPlatzhalter) {
            r.PersRundenrekordFz = 0;
        } else {
            const tRundenZeile z =
                runde(QStringLiteral("Select * from StRoundtime where Course=:Course And "
                                     "Driver=:Driver And Car=:Car order by RoundTime asc"),
                      {{QStringLiteral("Course"), T},
                       {QStringLiteral("Driver"), D},
                       {QStringLiteral("Car"), C}});
            r.PersRundenrekordFz = z.Zeit;
            r.PersRundenrekordFzDatum = z.Datum;
        }
        {
            // The car's record belongs to no particular driver, so a placeholder driver does not
            // matter here.
            const tRundenZeile z =
                runde(QStringLiteral("Select * from StRoundtime where Course=:Course And Car=:Car "
                                     "order by RoundTime asc"),
                      {{QStringLiteral("Course"), T}, {QStringLiteral("Car"), C}});
            r.FahrzeugRekordAbsolut = z.Zeit;
            r.FahrzeugRekordAbsolutFahrer = z.Fahrer;
        }
        if (N > 0) {
            const tRundenZeile z = runde(
                QStringLiteral("Select * from StRoundtime where Slot=:Slot And Course=:Course "
                               "order by RoundTime asc"),
                {{QStringLiteral("Slot"), N}, {QStringLiteral("Course"), T}});
            r.Slotrekord = z.Zeit;
            r.SlotrekordFahrer = z.Fahrer;
            r.SlotrekordFahrzeug = z.Fahrzeug;
            r.SlotrekordDatum = z.Datum;
            // Without a row there is no record holder, so the picture lookups in the master data
            // are skipped.
            if (z.Gefunden && ok) {
                r.SlotrekordFahrerBild = FahrerBildPfad(z.Fahrer);
                r.SlotrekordFahrzeugBild = FahrzeugBildPfad(z.Fahrzeug);
            }
            if (fahrerPlatzhalter) {
                r.PersSlotrekord = 0;
            } else {
                const tRundenZeile p = runde(
                    QStringLiteral("Select * from StRoundtime where Slot=:Slot And "
                                   "Course=:Course And Driver=:Driver order by RoundTime asc"),
                    {{QStringLiteral("Slot"), N},
                     {QStringLiteral("Course"), T},
                     {QStringLiteral("Driver"), D}});
                r.PersSlotrekord = p.Zeit;
                r.PersSlotrekordDatum = p.Datum;
            }
            if (fahrerPlatzhalter || fahrzeugPlatzhalter) {
                r.PersSlotrekordFz = 0;
            } else {
                const tRundenZeile p = runde(
                    QStringLiteral("Select * from StRoundtime where Slot=:Slot And Course=:Course "
                                   "And Driver=:Driver And Car=:Car order by RoundTime asc"),
                    {{QStringLiteral("Slot"), N},
                     {QStringLiteral("Course"), T},
                     {QStringLiteral("Driver"), D},
                     {QStringLiteral("Car"), C}});
                r.PersSlotrekordFz = p.Zeit;
                r.PersSlotrekordFzDatum = p.Datum;
            }
        } else {
            r.Slotrekord = 0;
            r.PersSlotrekord = 0;
            r.PersSlotrekordFz = 0;
        }
    }
    if (!ok)
        return false;

    // 3. Sector records of the track.
    for (int i = 1; i <= d.AnzahlSektoren; ++i) {
        QSqlQuery& q = DataModul2->OpenStat(
            QStringLiteral("Select RecordTime,Driver from StMoreRecords where Sector=:Sector And "
                           "Course=:sCourse order by RecordTime asc"),
            {{QStringLiteral("Sector"), i}, {QStringLiteral("sCourse"), T}});
        if (!q.isActive())
            return Fehler(DataModul2->LetzterFehler());
        tSektorRekord& sr = d.SektorRekorde[i];
        // The fastest time comes first by the ascending order; a sector without a row gets MaxInt,
        // so a measured time is smaller.
        sr.Zeit = q.isValid() ? qint32(q.value(0).toLongLong()) : MaxInt;
        sr.Fahrer = q.isValid() ? q.value(1).toString() : QString();
        sr.Speichern = 0;
    }

    // 5./6. Top speeds of the track and of each slot's driver (and car).
    auto topSpeed = [&](int station, const QString* fahrer, const QString* fahrzeug,
                        tTopSpeedRekord& ziel) {
        // A null pointer leaves that filter out. Each added clause comes with its own parameter,
        // so the bound names match the placeholders in the text.
        QString sql = QStringLiteral("Select RecordTime,TopSpeedValue,Driver,Car from "
                                     "StMoreRecords where TopSpeedSector=:Station And "
                                     "Course=:Course");
        TSqlParameter p{{QStringLiteral("Station"), station}, {QStringLiteral("Course"), T}};
        if (fahrer) {
            sql += QStringLiteral(" And Driver=:Driver");
            p.insert(QStringLiteral("Driver"), *fahrer);
        }
        if (fahrzeug) {
            sql += QStringLiteral(" And Car=:Car");
            p.insert(QStringLiteral("Car"), *fahrzeug);
        }
        // A top speed is better the higher it is, so the order is descending, unlike that of the
        // times.
        sql += QStringLiteral(" order by TopSpeedValue desc");
        QSqlQuery& q = DataModul2->OpenStat(sql, p);
        if (!q.isActive())
            return Fehler(DataModul2->LetzterFehler());
        ziel = tTopSpeedRekord();
        if (q.isValid()) {
            ziel.Messzeit = qint32(q.value(0).toLongLong());
            // The column holds thousandths: 35500 becomes 35.5.
            ziel.Geschw = double(q.value(1).toLongLong()) / 1000.0;
            ziel.Fahrer = q.value(2).toString();
            ziel.Fahrzeug = q.value(3).toString();
        }
        // The names are set even without a row, so an empty personal record still tells whose it
        // is.
        if (fahrer)
            ziel.Fahrer = *fahrer;
        if (fahrzeug)
            ziel.Fahrzeug = *fahrzeug;
        return true;
    };
    // Each station takes one query for the track and two per slot. With 4 stations and 8 slots
    // that is 4 * (1 + 2 * 8) = 68 statements.
    for (int i = 1; i <= d.AnzahlTopSpeed; ++i) {
        if (!topSpeed(i, nullptr, nullptr, d.TopSpeedRekorde[i]))
            return false;
        for (int s = 1; s <= d.AnzahlSlots; ++s) {
            if (!topSpeed(i, &a.Fahrer[s], nullptr, d.PersTopSpeed[s][i]) ||
                !topSpeed(i, &a.Fahrer[s], &a.Fahrzeug[s], d.PersTopSpeedFz[s][i]))
                return false;
        }
    }
    return true;
}

// The caller must hold RealTimeCriticalSection and have checked TimerData. Slots, sectors and
// stations beyond the counts in d keep their old values.
void TStatistikHelper::UebernehmeRekorde(const tRekordDaten& d)
{
    tTimerData& td = *TimerData;
    td.Bahnrekord = d.Bahnrekord;
    td.BahnrekordFahrerID = d.BahnrekordSlot;
    td.BahnrekordDatum = d.BahnrekordDatum;
    td.BahnrekordFahrer = d.BahnrekordFahrer;
    td.BahnrekordFahrzeug = d.BahnrekordFahrzeug;
    td.BahnrekordFahrerBild = d.BahnrekordFahrerBild;
    td.BahnrekordFahrzeugBild = d.BahnrekordFahrzeugBild;
    for (int s = 1; s <= d.AnzahlSlots; ++s) {
        tSlotData& sl = td.Slot[s];
        sl.Rekorde = d.Rekorde[s];
        // Laps counted but not yet fetched by SchreibeZaehlerSlot are lost here, so counters that
        // should count must be written before records are loaded.
        sl.ZaehlerZeit = 0;
        sl.ZaehlerRunden = 0;
        sl.DiffBahnrekord = MaxInt;
        for (int i = 1; i <= d.AnzahlTopSpeed; ++i) {
            sl.TopSpeedPersRekorde[i] = d.PersTopSpeed[s][i];
            sl.TopSpeedPersFzRekorde[i] = d.PersTopSpeedFz[s][i];
        }
    }
    for (int i = 1; i <= d.AnzahlSektoren; ++i) {
        // The car of a sector record is not stored with the time; it stays as it is.
        td.SektorRekorde[i].Zeit = d.SektorRekorde[i].Zeit;
        td.SektorRekorde[i].Fahrer = d.SektorRekorde[i].Fahrer;
        td.SektorRekorde[i].Speichern = 0;
        // A sector time is written as a new row when it beats the track's sector record.
        td.SektorBestzeiten[i] = td.SektorRekorde[i];
        td.SektorBestzeiten[i].Speichern = 0;
    }
    for (int i = 1; i <= d.AnzahlTopSpeed; ++i)
        td.TopSpeedRekorde[i] = d.TopSpeedRekorde[i];
}

namespace {

// Adds the driven values to the waiting entry `gleich` finds, or makes them a new one.
template <class T, class Gleich>
void SammleGefahrenes(std::vector<T>& liste, const T& z, Gleich gleich)
{
    // Since new entries are added through here, a key occurs at most once in a list. A waiting 60
    // s, 100 m and 20 laps plus another 30 s, 50 m and 10 laps become one entry of 90 s, 150 m and
    // 30 laps.
    for (T& offen : liste) {
        if (gleich(offen)) {
            offen.Sekunden += z.Sekunden;
            offen.Meter += z.Meter;
            offen.Runden += z.Runden;
            return;
        }
    }
    liste.push_back(z);
}

} // namespace

// For a placeholder driver this returns before the counters are touched, so they go on counting.
// For other drivers the waiting entries are tried again even when the slot has no new lap.
void TStatistikHelper::SchreibeZaehlerSlot(int slot)
{
    if (slot < 1 || slot > 8 || !TimerData || !GlobalData)
        return;
    const QString fahrer = FahrerData[slot].FahrerName;
    if (IstPlatzhalterFahrer(fahrer))
        return;
    const QString fahrzeug = FahrzeugData[slot].FahrzeugName;

    // Take the counters and clear them in one step, so that a lap the kernel counts meanwhile
    // is kept for the next write.
    qint64 zeit = 0;
    qint64 runden = 0;
    qint64 len = 0;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        tSlotData& sl = TimerData->Slot[slot];
        zeit = sl.ZaehlerZeit;
        runden = sl.ZaehlerRunden;
        len = TimerData->Len;
        sl.ZaehlerZeit = 0;
        sl.ZaehlerRunden = 0;
    }
    // Older service values go first. After the counters, a value that had just failed there would
    // be tried a second time at once.
    HoleServiceNach();
    // The time is divided down to seconds and the distance to metres. Multiplying before dividing
    // keeps the fraction of a lap: 25 laps with Len 1250 give 31250 / 100 = 312, whereas 25 *
    // (1250 / 100) would give 300.
    if (runden > 0 && !fahrer.isEmpty() && fahrer != QLatin1String(" "))
        MerkeZaehler({fahrer, fahrzeug, zeit / 1000, runden * len / 100, runden});
    SchreibeOffeneZaehler();
}

// Driver and car together are the key, so a driver who changes cars gets a second entry and each
// car receives its own laps.
void TStatistikHelper::MerkeZaehler(const tZaehlerZusatz& z)
{
    SammleGefahrenes(m_OffeneZaehler, z, [&z](const tZaehlerZusatz& o) {
        return o.Fahrer == z.Fahrer && o.Fahrzeug == z.Fahrzeug;
    });
}

void TStatistikHelper::SchreibeOffeneZaehler()
{
    if (m_OffeneZaehler.empty())
        return;
    // The list is emptied by the swap before the loop, because MerkeZaehler puts failed entries
    // back into m_OffeneZaehler, and growing the vector being walked would invalidate the
    // iteration.
    std::vector<tZaehlerZusatz> offen;
    offen.swap(m_OffeneZaehler);
    bool alle = true;
    for (const tZaehlerZusatz& z : offen) {
        const bool mitFahrzeug = !z.Fahrzeug.isEmpty() && z.Fahrzeug != QLatin1String(" ");
        bool ok = false;
        if (DataModul2) {
            // Driver and car together: a car row refused after the driver's was written would
            // lose the car's laps, and writing both again would count the driver twice.
            TTransaktion t(DataModul2->ZConnectionStat());
            // The chain stops at the first step that fails, so Commit runs only after the driver's
            // row (typID 0) and, where there is a car, the car's row (typID 1) went through.
            ok = t.Begonnen() && SchreibeZaehler(0, z.Fahrer, z.Sekunden, z.Runden, z.Meter) &&
                 (!mitFahrzeug || SchreibeZaehler(1, z.Fahrzeug, z.Sekunden, z.Runden, z.Meter)) &&
                 t.Commit();
        }
        // Kept under the names they were driven by, not in the slot: the slot may have a new
        // driver by the next write, and a new session clears the slots' counters.
        if (!ok) {
            MerkeZaehler(z);
            SchreibFehler(QStringLiteral("Zähler von \"%1\"").arg(z.Fahrer));
            alle = false;
            continue;
        }
        // The service values are written through the master data, outside the transaction above.
        // The counters are already committed here, so a failure queues only the service part;
        // queuing the whole entry would count the laps twice.
        if (!ServiceNachRennen(z.Fahrzeug, z.Sekunden, z.Meter, z.Runden)) {
            MerkeService({z.Fahrzeug, z.Sekunden, z.Meter, z.Runden});
            SchreibFehler(QStringLiteral("Servicewerte von \"%1\"").arg(z.Fahrzeug));
            alle = false;
        }
    }
    if (alle)
        SchreibErfolg();
}

// The car alone is the key, so what several drivers drove with it adds up in one entry.
void TStatistikHelper::MerkeService(const tServiceZusatz& z)
{
    SammleGefahrenes(m_OffenerService, z,
                     [&z](const tServiceZusatz& o) { return o.Fahrzeug == z.Fahrzeug; });
}

// Tries each waiting entry once and puts back what fails. The swap serves the same purpose as in
// SchreibeOffeneZaehler.
void TStatistikHelper::HoleServiceNach()
{
    if (m_OffenerService.empty())
        return;
    std::vector<tServiceZusatz> offen;
    offen.swap(m_OffenerService);
    for (const tServiceZusatz& z : offen)
        if (!ServiceNachRennen(z.Fahrzeug, z.Sekunden, z.Meter, z.Runden))
            MerkeService(z);
    if (m_OffenerService.empty())
        SchreibErfolg();
}

// Each slot's call also retries what earlier slots could not write, so during an outage one entry
// can be tried several times in a single pass.
void TStatistikHelper::SchreibeEwigeZaehler()
{
    if (!TimerData)
        return;
    const int n = qBound(0, int(TimerData->CountOfSlots), 8);
    for (int s = 1; s <= n; ++s)
        SchreibeZaehlerSlot(s);
}

// Looks for the row of this type and name, then adds to it or creates it. It opens no transaction
// itself; SchreibeOffeneZaehler provides one around the driver's and the car's row.
bool TStatistikHelper::SchreibeZaehler(int typid, const QString& name, qint64 sekunden,
                                       qint64 runden, qint64 meter)
{
    if (!DataModul2)
        return false;
    const QString heute = TDataModul2::DatumZuDBText(QDate::currentDate());
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select ID from StRennCounter where typID=:typID and Name=:Name"),
        {{QStringLiteral("typID"), typid}, {QStringLiteral("Name"), name}});
    if (!q.isActive())
        return Fehler(DataModul2->LetzterFehler());
    bool ok = false;
    const bool gefunden = q.isValid();
    // The ID is read before finish(), which gives up the result and with it the current row.
    const qint64 id = gefunden ? q.value(0).toLongLong() : -1;
    q.finish();
    if (gefunden) {
        // The addition happens inside the statement, so the totals need not be read first: a
        // totalround of 1000 with 25 new laps becomes 1025.
        ok = DataModul2->ExecStat(
            QStringLiteral("Update StRennCounter set totaltime=totaltime+:Zeit, "
                           "totaldistance=totaldistance+:Strecke, totalround=totalround+:Runden, "
                           "XMLData='', LastRunDate=:Datum where ID=:ID"),
            {{QStringLiteral("Zeit"), sekunden},
             {QStringLiteral("Strecke"), meter},
             {QStringLiteral("Runden"), runden},
             {QStringLiteral("Datum"), heute},
             {QStringLiteral("ID"), id}});
    } else {
        ok = DataModul2->ExecStat(
            QStringLiteral("Insert into StRennCounter (typID,Name,totaltime,totaldistance,"
                           "totalround,XMLData,LastRunDate) values (:typID,:Name,:Zeit,:Strecke,"
                           ":Runden,'',:Datum)"),
            {{QStringLiteral("typID"), typid},
             {QStringLiteral("Name"), name},
             {QStringLiteral("Zeit"), sekunden},
             {QStringLiteral("Strecke"), meter},
             {QStringLiteral("Runden"), runden},
             {QStringLiteral("Datum"), heute}});
    }
    return ok ? true : Fehler(DataModul2->LetzterFehler());
}

// Returns 0 when no limit is set, 1 when none is reached, 2 when some are and 3 when all are. With
// a distance limit of 5000 at 5200 and a lap limit of 1000 at 400, gesetzt is 2 and erreicht is 1,
// which gives 2. Mind the argument order: for the distance the limit comes first, for laps and
// driving time the driven value does. All are qint64, so the compiler notices no mix-up.
int TStatistikHelper::BerechneServiceAmpel(qint64 strecke, qint64 streckeService,
                                           const QString& serviceTermin, qint64 rundenService,
                                           qint64 runden, qint64 fahrzeitService, qint64 fahrzeit)
{
    int gesetzt = 0;
    int erreicht = 0;
    auto grenze = [&](bool istGesetzt, bool istErreicht) {
        if (!istGesetzt)
            return;
        ++gesetzt;
        if (istErreicht)
            ++erreicht;
    };
    grenze(strecke > 0, streckeService >= strecke);
    grenze(fahrzeit > 0, fahrzeitService >= fahrzeit);
    grenze(runden > 0, rundenService >= runden);
    // An empty or unreadable date is invalid and counts as no limit. A valid one is reached on the
    // day itself.
    const QDate termin = QDate::fromString(serviceTermin.trimmed(), QStringLiteral("d.M.yyyy"));
    grenze(termin.isValid(), QDate::currentDate() >= termin);
    if (gesetzt == 0)
        return 0;
    if (erreicht == 0)
        return 1;
    return erreicht == gesetzt ? 3 : 2;
}

// True means that nothing is left to retry, which also covers a car that is unknown, has no active
// service or has unreadable values. False makes the callers keep the values for the next write, so
// it must only be returned when nothing was stored.
bool TStatistikHelper::ServiceNachRennen(const QString& fahrzeug, qint64 sekunden, qint64 meter,
                                         qint64 runden)
{
    if (fahrzeug.isEmpty())
        return true;
    if (!DataModul2)
        return false;
    // The car is looked up without regard to letter case by German rules (the database's
    // UPPER() knows only ASCII).
    QSqlQuery& q = DataModul2->OpenStamm2(QStringLiteral(
        "Select ID,Car,ServiceAktiv,ServiceAmpel,ServiceWerte From CarItems order by ID"));
    if (!q.isActive())
        return Fehler(DataModul2->LetzterFehler());
    const TNamenVergleich vergleich;
    qint64 id = -1;
    qint64 aktiv = 0;
    qint64 ampel = 0;
    QString werteText;
    // The query already stands on its first row here, so the loop begins with isValid; starting
    // with next() would skip that car. By the order of the IDs, the lowest one wins when several
    // names compare equal.
    for (bool zeile = q.isValid(); zeile; zeile = q.next()) {
        if (vergleich.Gleich(Text(q, "Car"), fahrzeug)) {
            id = Zahl(q, "ID");
            aktiv = Zahl(q, "ServiceAktiv");
            ampel = Zahl(q, "ServiceAmpel");
            werteText = Text(q, "ServiceWerte");
            break;
        }
    }
    if (id < 0 || aktiv != 1)
        return true;
    tServiceWerte w = LeseServiceWerte(werteText);
    // Without readable service values there is nothing to add to; the stored text is left as
    // it is rather than replaced by a document of zeros.
    if (!w.Vorhanden)
        return true;
    w.StreckeService += meter;
    // The driving time is kept in whole minutes: 150 s add 2.
    w.FahrzeitService += sekunden / 60;
    w.RundenService += runden;
    const int neu = BerechneServiceAmpel(w.Strecke, w.StreckeService, w.ServiceTermin,
                                         w.RundenService, w.Runden, w.FahrzeitService, w.Fahrzeit);
    QString werte, fehler;
    QStringList geaendert;
    // The same values would fail again at each retry, so this is logged and reported as done
    // instead of being queued.
    if (!SchreibeServiceWerte(w, werte, geaendert, fehler)) {
        Fehler(fehler); // the stored row stays as it was
        return true;
    }
    if (!geaendert.isEmpty())
        LogSystem(QStringLiteral("Statistik: Servicewerte von \"%1\": %2")
                      .arg(fahrzeug, geaendert.join(QLatin1Char(' '))));
    if (!DataModul2->ExecStamm2(QStringLiteral("Update CarItems Set ServiceAmpel=:ServiceAmpel, "
                                               "ServiceWerte=:ServiceWerte where ID=:ID"),
                                {{QStringLiteral("ServiceAmpel"), neu},
                                 {QStringLiteral("ServiceWerte"), werte},
                                 {QStringLiteral("ID"), id}}))
        return Fehler(DataModul2->LetzterFehler());
    // Raised only after the new state is stored and only when it differs from the old one. Nothing
    // here lowers the flag again.
    if (neu != ampel)
        ServiceAmpelGeaendert = true;
    return true;
}

// Recalculates the state of each car with active service without adding anything driven. A service
// date can fall due without a race, and ServiceNachRennen would not notice that.
bool TStatistikHelper::AktualisiereServiceAmpeln()
{
    m_LetzterFehler.clear();
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return Fehler(QStringLiteral("Keine Verbindung zur Datenbank."));
    // The changes are collected first and written after the query is finished, so no result on
    // CarItems is still being read while the same table is updated.
    QList<QPair<qint64, int>> neu;
    {
        QSqlQuery& q = DataModul2->OpenStamm2(QStringLiteral(
            "Select ID,ServiceAmpel,ServiceWerte From CarItems where ServiceAktiv=1"));
        if (!q.isActive())
            return Fehler(DataModul2->LetzterFehler());
        for (bool zeile = q.isValid(); zeile; zeile = q.next()) {
            // An unreadable document counts as no limits.
            const tServiceWerte w = LeseServiceWerte(Text(q, "ServiceWerte"));
            const int ampel =
                BerechneServiceAmpel(w.Strecke, w.StreckeService, w.ServiceTermin, w.RundenService,
                                     w.Runden, w.FahrzeitService, w.Fahrzeit);
            if (ampel != Zahl(q, "ServiceAmpel"))
                neu.append({Zahl(q, "ID"), ampel});
        }
        q.finish();
    }
    if (neu.isEmpty())
        return true;
    // CarItems is reached through ZConnection, not the ZConnectionStat used for the counters. The
    // transaction must be on the connection that runs the updates.
    TTransaktion t(DataModul2->ZConnection());
    bool ok = t.Begonnen();
    // The loop ends at the first failed update, and the commit is then not attempted.
    for (qsizetype i = 0; ok && i < neu.size(); ++i)
        ok = DataModul2->ExecStamm2(
            QStringLiteral("Update CarItems set ServiceAmpel=:ServiceAmpel where ID=:Id"),
            {{QStringLiteral("ServiceAmpel"), neu[i].second},
             {QStringLiteral("Id"), neu[i].first}});
    if (!ok || !t.Commit())
        return Fehler(DataModul2->LetzterFehler());
    return true;
}
