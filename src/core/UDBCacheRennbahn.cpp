// TDBCache: loading the active track.
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDBCacheNamen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/UXMLHelper.h"
#include "devices/UDevList.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "sound/UAudioEventItems.h"
#include "statistics/UStatistikModul.h"

#include <QSqlQuery>
#include <QVariant>

#include <memory>
#include <mutex>

namespace {

// What the devices of a track make of it (timing source, kind flags, Control Unit options,
// refuelling supply and station counts).
struct tGeraeteWerte
{
    bool CUBahn = false;
    bool TNTAufBahn = false;
    // The same value that a start/finish input on a box selects below, so a track with no deciding
    // device gets source 1 too.
    quint8 ZeitQuelle = 1;
    bool HatCU = false;
    tCu30352 Cu30352;
    quint8 TNTVorhanden = 0;
    qint32 TNTYPSlotSpannung = 0;
    qint32 TNTYPSlotAbschaltZeit = 0;
    qint32 TNTYPRampenzeit = 0;
    qint32 TNTSpgOhneAngabe = 0;
    qint32 MaxTopSpeedStation = 0;
    qint32 MaxZwischenzeitStation = 0;
};

tGeraeteWerte WerteGeraete(const TDevList& liste, const tCu30352& bisher)
{
    // Two passes: the first collects by device type, and a later device overwrites the ZeitQuelle
    // of an earlier one; the second lets a box sensor override that. A dtCRz30342 followed by a
    // dtCCU30352 gives 4, then 7; a dtSensorModul input with StartZiel 2 anywhere in the list
    // turns that into 1.
    tGeraeteWerte w;
    w.Cu30352 = bisher;
    for (int i = 0; i < liste.Count(); ++i) {
        const TDevice* d = liste.GetDevice(i);
        if (!d)
            continue;
        switch (d->DeviceType) {
        case dtCCU30352: {
            w.CUBahn = true;
            w.HatCU = true;
            w.ZeitQuelle = 7;
            tCu30352& c = w.Cu30352;
            c.CCU_BoxengassePit = d->CCU_BoxengassePit;
            c.CCU_BoxengasseSensoren = d->CCU_BoxengasseSensoren;
            c.CCU_Startampel = d->CCU_Startampel;
            c.CCU_Postower = d->CCU_Postower;
            c.CCU_PostowerRundenzahlRueck = d->CCU_PostowerRundenzahlRueck;
            c.CCU_TankInhalt = d->CCU_TankInhalt;
            c.CCU_LapwerkTankenPit = d->CCU_LapwerkTankenPit;
            c.CCU_ProfileAktiviert = d->CCU_ProfileAktiviert;
            c.CCU_LapwerkTankenSensoren = d->CCU_LapwerkTankenSensoren;
            c.CCU_GeschwBremswertNichtSetzen = d->CCU_GeschwBremswertNichtSetzen;
            c.CCU_GeschwBremswertSofortSetzen = d->CCU_GeschwBremswertSofortSetzen;
            break;
        }
        case dtCRz30342:
            w.ZeitQuelle = 4;
            break;
        case dtFunkAnalog:
            w.ZeitQuelle = 12;
            break;
        case dtTNT:
        case dtTNTPlus:
            w.TNTAufBahn = true;
            // Only the first dtTNT or dtTNTPlus device supplies the values; one of its values at
            // or below 0 stays 0 and is not filled in from a later device.
            if (!w.TNTVorhanden) {
                w.TNTVorhanden = 1;
                if (d->TNTYPSlotSpannung > 0)
                    w.TNTYPSlotSpannung = d->TNTYPSlotSpannung;
                if (d->TNTYPSlotAbschaltZeit > 0)
                    w.TNTYPSlotAbschaltZeit = d->TNTYPSlotAbschaltZeit;
                if (d->TNTYPRampenzeit > 0)
                    w.TNTYPRampenzeit = d->TNTYPRampenzeit;
                if (d->TNTSpgOhneAngabe > 0)
                    w.TNTSpgOhneAngabe = d->TNTSpgOhneAngabe;
            }
            break;
        default:
            break;
        }
        for (int e = 1; e <= MaxEingaenge; ++e) {
            w.MaxTopSpeedStation = qMax(w.MaxTopSpeedStation, d->Eingang[e].TopSpeedStart);
            w.MaxZwischenzeitStation = qMax(w.MaxZwischenzeitStation, d->Eingang[e].Zwischenzeit);
        }
    }
    // A start/finish sensor on a box takes precedence over every other timing source.
    for (int i = 0; i < liste.Count(); ++i) {
        const TDevice* d = liste.GetDevice(i);
        if (!d)
            continue;
        // StartZiel counts on these four types only; the same entry on a Control Unit leaves its
        // ZeitQuelle of 7 in place.
        const int t = d->DeviceType;
        if (t != dtSensorModul && t != dtRelaisModul12E4A && t != dtLeistungsModul &&
            t != dtSensorModul12E4A)
            continue;
        for (int e = 1; e <= MaxEingaenge; ++e)
            if (d->Eingang[e].StartZiel > 0)
                w.ZeitQuelle = 1;
    }
    // The record arrays hold 4 top-speed stations and 8 sectors.
    w.MaxTopSpeedStation = qBound(0, w.MaxTopSpeedStation, 4);
    // For example, 6 top-speed stations become 4 and 11 sectors become 8, which keeps the later
    // record request within the arrays.
    w.MaxZwischenzeitStation = qBound(0, w.MaxZwischenzeitStation, 8);
    return w;
}

// Header values of XMLData only (not the row fields).
void SchreibeOptionenKopf(tTimerWerte& td, const tRennbahnKopf& k)
{
    td.Len = k.Len;
    td.SecurityTime = k.SecurityTime;
    td.Relation = k.Relation;
    td.Nachlaufzeit = k.Nachlaufzeit;
    td.eWartezeitTanken = k.eWartezeitTanken;
    td.Fahrtrichtung = k.Fahrtrichtung;
    td.PROXCarreraCodierung = k.PROXCarreraCodierung;
    td.DigitaleRennbahn143 = k.DigitaleRennbahn143;
    td.TankReserve = k.TankReserve;
}

void SchreibeKopf(tTimerWerte& td, const tRennbahnKopf& k)
{
    td.RennbahnID = k.RennbahnID;
    td.Activ = k.Activ;
    td.CountOfSlots = k.CountOfSlots;
    td.CourseTyp = k.CourseTyp;
    SchreibeOptionenKopf(td, k);
}

} // namespace

bool TDBCache::LeseRennbahnKopf(const QString& xmlData, tRennbahnKopf& k, QString& fehler)
{
    // k is written only after the text has parsed, so a failure leaves it as it was. RennbahnID,
    // Activ, CountOfSlots and CourseTyp are not touched here; the caller takes them from the row.
    fehler.clear();
    TXMLHelper xml;
    // A track without stored values is valid: it is read as an empty document instead of being
    // rejected as broken XML.
    if (xmlData.trimmed().isEmpty())
        xml.NewXML(QStringLiteral("items"));
    else if (!xml.LoadXML(xmlData)) {
        fehler = xml.Fehlertext();
        return false;
    }
    auto zahl = [&xml](const char* name) {
        int w = 0;
        xml.GetValueInt(QString::fromLatin1(name), w);
        return qint32(w);
    };
    auto flag = [&xml](const char* name) {
        bool w = false;
        xml.GetValueBool(QString::fromLatin1(name), w);
        return quint8(w ? 1 : 0);
    };
    k.Len = zahl("Len");
    k.SecurityTime = zahl("SecurityTime");
    k.Relation = zahl("Relation");
    k.Nachlaufzeit = zahl("Nachlaufzeit");
    k.eWartezeitTanken = zahl("eWartezeitTanken");
    k.Fahrtrichtung = flag("Fahrtrichtung");
    k.PROXCarreraCodierung = flag("PROXCarreraCodierung");
    k.DigitaleRennbahn143 = flag("DigitaleRennbahn143");
    k.TankReserve = zahl("TankReserve");
    // A stored 0 and an absent entry cannot be told apart here, so both become 20; a stored 15
    // stays 15.
    if (k.TankReserve == 0)
        k.TankReserve = 20;
    return true;
}

bool TDBCache::LeseRennbahnOptionen(const QString& xmlData)
{
    tRennbahnKopf k;
    QString fehler;
    if (!LeseRennbahnKopf(xmlData, k, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    // Parsing is finished by now, so the lock covers just the copying, and a text that does not
    // parse never reaches TimerData.
    std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
    SchreibeOptionenKopf(*TimerData, k);
    return true;
}

bool TDBCache::LadeRennbahn(const QString& name)
{
    return LadeRennbahnEx(name, true, false);
}

// Steps 1 to 6 collect into locals and may fail; step 7 alone assigns the live track, session and
// timer data, so a false return comes before any of these assignments. With voll false the records
// are not fetched, and the values of TimerData that go with them stay as they are.
bool TDBCache::LadeRennbahnEx(const QString& name, bool voll, bool neu)
{
    if (neu) {
        ZeigeFehler(QStringLiteral("NEU kann nicht sein hier !"));
        return false;
    }
    if (!GlobalData || !TimerData || !RealTimeCriticalSection || !DataModul2)
        return false;
    const QString nichtGefunden = QStringLiteral("Aktivierte Rennbahn ") + name +
                                  QStringLiteral(" konnte nicht gefunden werden !");

    // 1. The row: the name is matched without regard to letter case by German rules.
    qint64 id = -1;
    {
        QSqlQuery& q =
            DataModul2->OpenStamm(QStringLiteral("Select ID,Course from CourseItems order by ID"));
        // Inactive means that the statement failed; an empty table gives an active query and ends
        // in the not-found message below.
        if (!q.isActive()) {
            ZeigeFehler(DataModul2->LetzterFehler());
            return false;
        }
        const TNamenVergleich vergleich;
        // OpenStamm already stands on the first row, so the loop tests isValid first and calls
        // next only afterwards. The rows come by ascending ID and the loop stops at the first
        // match: with "Ring" as ID 3 and "RING" as ID 7, either spelling loads 3.
        for (bool da = q.isValid(); da && id < 0; da = q.next())
            if (vergleich.Gleich(q.value(1).toString(), name))
                id = q.value(0).toLongLong();
    }
    if (id < 0) {
        ZeigeFehler(nichtGefunden);
        return false;
    }
    // Runs on the same shared query as the search, whose rows are gone from here on; only the
    // copied id survives. The needed columns must likewise be read out of q before anything else
    // uses that query.
    QSqlQuery& q = DataModul2->OpenStamm(QStringLiteral("Select * from CourseItems where ID=:ID"),
                                         {{QStringLiteral("ID"), id}});
    if (!q.isValid()) {
        ZeigeFehler(q.isActive() ? nichtGefunden : DataModul2->LetzterFehler());
        return false;
    }
    auto text = [&q](const char* spalte) {
        return q.value(QString::fromLatin1(spalte)).toString();
    };
    auto zahl = [&q](const char* spalte) { return q.value(QString::fromLatin1(spalte)).toInt(); };

    // 2. Header: the row and the values of its XMLData.
    tRennbahnKopf kopf;
    kopf.RennbahnID = zahl("ID");
    kopf.Activ = zahl("Activ");
    // Slots are numbered 1 to 8 in the data used below, so a stored 12 becomes 8 and a negative
    // number 0.
    kopf.CountOfSlots = quint8(qBound(0, zahl("CountOfSlots"), 8));
    kopf.CourseTyp = quint8(qBound(0, zahl("CourseTyp"), 255));
    QString fehler;
    if (!LeseRennbahnKopf(text("XMLData"), kopf, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }

    // 3. The track itself. Its stored name is kept, so that statistics rows written under it
    // stay with the track whatever letter case the caller used.
    tRennbahn rennbahn;
    rennbahn.RennbahnName = text("Course");
    rennbahn.FullName = text("FullName");
    rennbahn.Bild = text("Picture");
    rennbahn.BildPfad = GlobalData->DatenPfad + QStringLiteral("Bilder/") + rennbahn.Bild;
    rennbahn.sDirID = text("sDirID");
    const QString xmlOptionen = text("XMLOptionen");
    const QString xmlDeviceList = text("XMLDeviceList");

    // 4. The race options kept with the track, read into copies.
    tSession session = GlobalData->Session;
    std::unique_ptr<TAudioEventItems> audio;
    if (GlobalData->Session.AudioGlobal) {
        // The options are read into this separate object, so the assignments in use are not
        // replaced if a later step fails. It stays null when the session has none.
        audio = std::make_unique<TAudioEventItems>(GlobalData->Session.AudioGlobal->Ebene());
        audio->KopiereVon(*GlobalData->Session.AudioGlobal);
    }
    TfsAddOnEingabeVariablen addOnVariablen;
    {
        TObjGlobSession optionen;
        optionen.SetzeZiel({&session, audio.get(), &addOnVariablen});
        if (xmlOptionen.trimmed().isEmpty()) {
            optionen.LeseOptionen(nullptr, OptionenQuelleRennbahn);
        } else {
            TXMLHelper xml;
            if (!xml.LoadXML(xmlOptionen)) {
                ZeigeFehler(QStringLiteral("Die Optionen der Rennbahn %1 sind fehlerhaft: %2")
                                .arg(rennbahn.RennbahnName, xml.Fehlertext()));
                return false;
            }
            optionen.LeseOptionen(&xml, OptionenQuelleRennbahn);
        }
    }

    // 5. The device list and what it makes of the track.
    auto devList = std::make_unique<TDevList>();
    // The unique_ptr keeps the list until step 7, so the early return after a failed record query
    // frees it.
    devList->LeseXML(xmlDeviceList);
    const tGeraeteWerte geraete = WerteGeraete(*devList, GlobalData->Cu30352);
    // Must follow the reading of the options, which could otherwise set the flag again.
    if (geraete.CUBahn)
        session.OptionenRennen.cbFruehStartKeinAbbruch = false;

    // 6. The records of the track for the drivers and cars on the slots.
    tRekordDaten rekorde;
    if (voll) {
        tRekordAnfrage anfrage;
        anfrage.Rennbahn = rennbahn.RennbahnName;
        anfrage.CourseTyp = kopf.CourseTyp;
        anfrage.AnzahlSlots = kopf.CountOfSlots;
        anfrage.AnzahlSektoren = geraete.MaxZwischenzeitStation;
        anfrage.AnzahlTopSpeed = geraete.MaxTopSpeedStation;
        for (int s = 1; s <= 8; ++s) {
            anfrage.Fahrer[s] = FahrerData[s].FahrerName;
            anfrage.Fahrzeug[s] = FahrzeugData[s].FahrzeugName;
            anfrage.FahrerID[s] = FahrerData[s].FahrerID;
        }
        TStatistikHelper eigener;
        TStatistikHelper& statistik = StatistikHelper ? *StatistikHelper : eigener;
        if (!statistik.HoleRekorde(anfrage, rekorde)) {
            ZeigeFehler(QStringLiteral("Die Rekorde der Rennbahn %1 konnten nicht geladen "
                                       "werden: %2")
                            .arg(rennbahn.RennbahnName, statistik.LetzterFehler()));
            return false;
        }
    }

    // 7. Everything has loaded: take it over at once.
    TDevList* alteListe = nullptr;
    {
        // Whoever takes the same lock sees the data before or after the change, never a state
        // halfway through the assignments.
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        tTimerData& td = *TimerData;
        SchreibeKopf(td, kopf);
        // Clearing first removes the entries of a track with more slots: going from 6 to 4 leaves
        // 1 to 4 mapped to themselves and 5 and 6 at 0.
        td.Spuren.Fuelle(0);
        for (int n = 1; n <= kopf.CountOfSlots; ++n)
            td.Spuren[n] = n;
        // Without voll no records were fetched, so the station counts are left matching the
        // records already in place.
        if (voll) {
            td.TNTYPSlotSpannung = geraete.TNTYPSlotSpannung;
            td.TNTYPSlotAbschaltZeit = geraete.TNTYPSlotAbschaltZeit;
            td.TNTYPRampenzeit = geraete.TNTYPRampenzeit;
            td.TNTSpgOhneAngabe = geraete.TNTSpgOhneAngabe;
            td.TNTVorhanden = geraete.TNTVorhanden;
            td.MaxTopSpeedStation = geraete.MaxTopSpeedStation;
            td.MaxZwischenzeitStation = geraete.MaxZwischenzeitStation;
            TStatistikHelper::UebernehmeRekorde(rekorde);
        }

        // Remembered before the assignment below overwrites the pointer; the list itself is
        // deleted after the lock is released, so that the lock is not held for it.
        alteListe = GlobalData->Rennbahn.DevList;
        // Ownership passes to the global track with the move on the next line; no early return
        // lies between the two.
        rennbahn.DevList = devList.release();
        GlobalData->Rennbahn = std::move(rennbahn);
        GlobalData->Session = std::move(session);
        if (geraete.HatCU)
            GlobalData->Cu30352 = geraete.Cu30352;
        GlobalData->RunTime.CUBahn = geraete.CUBahn;
        GlobalData->RunTime.TNTAufBahn = geraete.TNTAufBahn;
        GlobalData->RunTime.ZeitQuelle = geraete.ZeitQuelle;
    }
    // The audio assignments and add-on values are main-thread objects the kernel never reads;
    // they change hands right after, before anything else runs on this thread.
    const tAllgemeineEinstellungen& a = GlobalData->Session.AllgemeineEinstellungen;
    // The new session decides: unless it names the track as the source, the values read are
    // dropped and those in use stay. After the swap the local holds the former assignments and
    // frees them on return.
    if (a.cbAudioManager == OptionenQuelleRennbahn && audio && GlobalData->Session.AudioGlobal)
        GlobalData->Session.AudioGlobal->Tausche(*audio);
    if (a.cbAddOn == OptionenQuelleRennbahn && fsAddOnEingabeVariablen)
        fsAddOnEingabeVariablen->Tausche(addOnVariablen);
    // The global track already points to the new list. When no list was loaded before, the pointer
    // is null, which delete accepts.
    delete alteListe;
    return true;
}
