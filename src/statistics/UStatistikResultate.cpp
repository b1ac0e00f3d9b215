// The results writer of TStatistikHelper: pending result rows, saving them under a master row,
// races and wins.
#include "statistics/UStatistikModul.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <mutex>

namespace {

// This date is what marks a row as pending. The writer finds, replaces and deletes pending rows by
// it, and Speichere ends the state by putting the real date in its place.
QString Offen()
{
    return QString::fromLatin1(OffenesResultatDatum);
}

// The data module may not exist, so the pointer is tested before the connection.
bool DatenbankBereit()
{
    return DataModul2 && DataModul2->IstVerbunden();
}

QString AktiveRennbahn()
{
    return GlobalData ? GlobalData->Rennbahn.RennbahnName : QString();
}

// The values of one slot at one place, copied under the kernel's lock.
struct tPlatz
{
    int Platz = 0;
    // Kept beside the place so that a failed write can clear the mark of exactly this slot.
    int Slot = 0;
    qint32 Runde = KeineZeit;
    qint32 SchnellsteRunde = KeineZeit;
    qint32 GesamtZeit = 0;
    QString Fahrer;
    QString Fahrzeug;
};

// Only the first Anzahl entries are filled. Skipped slots close up, so the index says nothing
// about the place.
struct tPlaetze
{
    std::array<tPlatz, 8> Platz;
    int Anzahl = 0;
};

// The slots in running order, places 1..CountOfSlots (slots outside 1..8 left out). With
// `nurOffene` only the slots that take part and whose result is not written yet; their mark
// is set. The caller holds RealTimeCriticalSection.
tPlaetze LesePlaetze(bool nurOffene)
{
    tPlaetze e;
    tTimerData& td = *TimerData;
    // Bounded because the result array has eight entries; a larger count would write past its end.
    const int n = qBound(0, int(td.CountOfSlots), 8);
    for (int p = 1; p <= n; ++p) {
        const int s = td.Reihenfolge[p];
        if (s < 1 || s > 8)
            continue;
        tSlotData& sl = td.Slot[s];
        if (nurOffene) {
            // A negative lap count means the slot takes no part.
            if (sl.Runde < 0 || sl.ErgebnisGeschrieben)
                continue;
            // Set while the lock is still held, so a second call cannot pick up the same result
            // while the first is writing. SchreibeOffeneResultate clears it again if the database
            // refuses.
            sl.ErgebnisGeschrieben = 1;
        }
        tPlatz& z = e.Platz[std::size_t(e.Anzahl++)];
        // The place in the running order, not the position in the array: if the slot in second
        // place was written before, the entries hold places 1 and 3.
        z.Platz = p;
        z.Slot = s;
        z.Runde = sl.Runde;
        // -2 ("do not evaluate the next lap") is no lap time either.
        z.SchnellsteRunde = sl.SchnellsteRunde < 0 ? KeineZeit : sl.SchnellsteRunde;
        z.GesamtZeit = sl.GesamtZeit;
        // Names are looked up by slot, not by place, and copied so that the database work can go
        // on without the lock.
        z.Fahrer = FahrerData[s].FahrerName;
        z.Fahrzeug = FahrzeugData[s].FahrzeugName;
    }
    return e;
}

} // namespace

// Copies the status under the lock and maps it afterwards. Without timer data, and for any status
// but 1 and 2, the answer is training.
int TStatistikHelper::RennArt()
{
    if (!TimerData || !RealTimeCriticalSection)
        return srTraining;
    quint8 status = 0;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        status = TimerData->RennStatus;
    }
    switch (status) {
    case 1:
        return srQualifying;
    case 2:
        return srRennen;
    default:
        return srTraining;
    }
}

// Single entry for three jobs: saving the pending rows, deleting them, or adding the results of
// one kind to them. The last two first retry a save the database refused earlier.
bool TStatistikHelper::SchreibeRennResultate(int modus, const QString& rennbahn,
                                             const QDateTime& zeit)
{
    m_LetzterFehler.clear();
    // An empty track name means the active one.
    const QString bahn = rennbahn.isEmpty() ? AktiveRennbahn() : rennbahn;
    if (modus == srSpeichern) {
        // A refused earlier save is taken along: its rows are pending still.
        m_OffenesSpeichern.reset();
        return Speichere(bahn, zeit.isValid() ? zeit : QDateTime::currentDateTime());
    }
    // Relies on the order of the constants: srOffeneLoeschen is the lowest mode and srRennen the
    // highest of those left once srSpeichern has been handled.
    if (modus < srOffeneLoeschen || modus > srRennen)
        return Fehler(QStringLiteral("Unbekannte Art der Resultate: %1").arg(modus));
    if (!DatenbankBereit())
        return Fehler(QStringLiteral("Keine Verbindung zur Statistik-Datenbank."));
    // Rows written now belong to the next save, not to one the database refused before.
    const bool nachgeholt = HoleSpeichernNach();
    // Goes on even when the retry failed, so the new results are not lost. They then carry the
    // same pending date as the refused rows.
    if (modus != srOffeneLoeschen)
        return SchreibeOffeneResultate(modus, bahn);
    // Refused rows and new ones share the pending date, so a delete now would also take results
    // that still wait for their save.
    if (!nachgeholt) {
        LogSystem(QStringLiteral("Statistik: offene Resultate bleiben erhalten, bis sie "
                                 "gespeichert werden können"));
        return false;
    }
    // Removes the pending rows of all kinds and drivers. Each step runs only if the one before it
    // succeeded.
    TTransaktion t(DataModul2->ZConnectionStat());
    if (!t.Begonnen() ||
        !DataModul2->ExecStat(QStringLiteral("Delete from StRennResults where Datum=:Datum"),
                              {{QStringLiteral("Datum"), Offen()}}) ||
        !t.Commit())
        return SchreibFehler(QStringLiteral("Löschen der offenen Resultate"));
    return true;
}

// Works in three steps: copy and mark the slots under the lock, write without it so that a slow
// server does not hold up the kernel, and unmark under the lock if the write failed. DataModul2 is
// used untested here because SchreibeRennResultate has checked it.
bool TStatistikHelper::SchreibeOffeneResultate(int modus, const QString& rennbahn)
{
    if (!TimerData || !RealTimeCriticalSection)
        return false;
    tPlaetze plaetze;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        plaetze = LesePlaetze(true);
    }
    // No slot left to write counts as success, and no transaction is started.
    if (plaetze.Anzahl == 0)
        return true;

    TTransaktion t(DataModul2->ZConnectionStat());
    bool ok = t.Begonnen();
    // Stops at the first refused row; the transaction then drops the rows before it too, so a
    // retry cannot add training laps twice.
    for (int i = 0; ok && i < plaetze.Anzahl; ++i) {
        const tPlatz& z = plaetze.Platz[std::size_t(i)];
        ok = SchreibeResultatZeile(modus, rennbahn, z.Platz, z.SchnellsteRunde, z.GesamtZeit,
                                   z.Runde, z.Fahrer, z.Fahrzeug);
    }
    ok = ok && t.Commit();
    if (ok) {
        SchreibErfolg();
        return true;
    }
    t.Rollback();
    // Nothing was written: the next call writes these slots again.
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        for (int i = 0; i < plaetze.Anzahl; ++i)
            TimerData->Slot[plaetze.Platz[std::size_t(i)].Slot].ErgebnisGeschrieben = 0;
    }
    return SchreibFehler(QStringLiteral("Resultate"));
}

// Keeps one pending row per driver and kind. Training adds to the row already there, while the
// other kinds delete it and insert the new result, so a repeated run replaces the earlier one.
bool TStatistikHelper::SchreibeResultatZeile(int modus, const QString& rennbahn, int platz,
                                             qint32 besteRunde, qint32 gesamtZeit, qint32 runden,
                                             const QString& fahrer, const QString& fahrzeug)
{
    if (!DatenbankBereit())
        return false;
    if (modus == srTraining) {
        QSqlQuery& q = DataModul2->OpenStat(
            QStringLiteral("Select ID,Runden,Gesamtzeit,BesteRunde from StRennResults where "
                           "Datum=:Datum and RennArt=:RennArt and Fahrer=:Fahrer"),
            {{QStringLiteral("Datum"), Offen()},
             {QStringLiteral("RennArt"), srTraining},
             {QStringLiteral("Fahrer"), fahrer}});
        // An inactive query means the select failed. An active one without a current record means
        // the driver has no row yet, and the code goes on to the insert.
        if (!q.isActive())
            return false;
        if (q.isValid()) {
            const qint64 id = q.value(0).toLongLong();
            // Example: 10 laps in 100000 ms with a best of 9500, plus 5 laps in 52000 ms with a
            // best of 9800, give 15 laps, 152000 ms and 9500.
            const qint64 summeRunden = q.value(1).toLongLong() + runden;
            const qint64 summeZeit = q.value(2).toLongLong() + gesamtZeit;
            // NULL must become KeineZeit: read as 0 it would pass for a best lap nobody can beat.
            const qint32 gespeichert = q.isNull(3) ? KeineZeit : qint32(q.value(3).toLongLong());
            qint32 beste = besteRunde;
            // A stint without a lap time takes the stored value, even if that is none either;
            // otherwise the smaller time wins.
            if (beste < 0 || (gespeichert >= 0 && gespeichert < beste))
                beste = gespeichert;
            // The values had to be copied before this, as the record cannot be read after
            // finish().
            q.finish();
            // Car, track and place keep the values of the first insert.
            return DataModul2->ExecStat(
                QStringLiteral("Update StRennResults set Runden=:Runden, Gesamtzeit=:Gesamtzeit, "
                               "BesteRunde=:BesteRunde where ID=:ID"),
                {{QStringLiteral("Runden"), summeRunden},
                 {QStringLiteral("Gesamtzeit"), summeZeit},
                 {QStringLiteral("BesteRunde"), beste},
                 {QStringLiteral("ID"), id}});
        }
        q.finish();
    } else if (!DataModul2->ExecStat(QStringLiteral("Delete from StRennResults where "
                                                    "Datum=:Datum and RennArt=:RennArt and "
                                                    "Fahrer=:Fahrer"),
                                     {{QStringLiteral("Datum"), Offen()},
                                      {QStringLiteral("RennArt"), modus},
                                      {QStringLiteral("Fahrer"), fahrer}})) {
        return false;
    }
    // Time, year, month and master ID are not set here; Speichere fills them in.
    return DataModul2->ExecStat(
        QStringLiteral("Insert into StRennResults (Datum,RennArt,RennStrecke,Fahrer,Fahrzeug,"
                       "Runden,Gesamtzeit,BesteRunde,Platz) values (:Datum,:RennArt,"
                       ":RennStrecke,:Fahrer,:Fahrzeug,:Runden,:Gesamtzeit,:BesteRunde,:Platz)"),
        {{QStringLiteral("Datum"), Offen()},
         {QStringLiteral("RennArt"), modus},
         {QStringLiteral("RennStrecke"), rennbahn},
         {QStringLiteral("Fahrer"), fahrer},
         {QStringLiteral("Fahrzeug"), fahrzeug},
         {QStringLiteral("Runden"), runden},
         {QStringLiteral("Gesamtzeit"), gesamtZeit},
         {QStringLiteral("BesteRunde"), besteRunde},
         {QStringLiteral("Platz"), platz}});
}

// Inserts a master row of kind -1 that carries the pending date itself, then updates all rows with
// that date. If the new row gets ID 57, it and the results end up with MasterID 57. Both steps
// share one transaction, so no master row is left without its results.
bool TStatistikHelper::Speichere(const QString& rennbahn, const QDateTime& zeit)
{
    // Track and time are remembered, so the save keeps its own moment when HoleSpeichernNach
    // repeats it.
    if (!DatenbankBereit()) {
        m_OffenesSpeichern.emplace(rennbahn, zeit);
        return SchreibFehler(QStringLiteral("Speichern der Resultate"));
    }
    TTransaktion t(DataModul2->ZConnectionStat());
    bool ok = t.Begonnen() &&
              DataModul2->ExecStat(
                  QStringLiteral("Insert into StRennResults (Datum,RennArt,"
                                 "RennStrecke) values (:Datum,-1,:RennStrecke)"),
                  {{QStringLiteral("Datum"), Offen()}, {QStringLiteral("RennStrecke"), rennbahn}});
    // The id of this very row: on a shared server another computer may save at the same time.
    qint64 masterID = -1;
    // Must be read before the update runs another statement. toLongLong also sets ok, so an ID
    // that is no number stops the save.
    if (ok)
        masterID = DataModul2->ZQueryStat1.lastInsertId().toLongLong(&ok);
    // The where clause names neither kind nor track: whatever is pending goes into this save.
    ok = ok && masterID >= 0 &&
         DataModul2->ExecStat(
             QStringLiteral("Update StRennResults set Datum=:Neu, Uhrzeit=:Uhrzeit, Jahr=:Jahr, "
                            "Monat=:Monat, MasterID=:MasterID where Datum=:Datum"),
             {{QStringLiteral("Neu"), TDataModul2::DatumZuDBText(zeit.date())},
              {QStringLiteral("Uhrzeit"), TDataModul2::ZeitZuDBText(zeit.time())},
              {QStringLiteral("Jahr"), zeit.date().year()},
              {QStringLiteral("Monat"), zeit.date().month()},
              {QStringLiteral("MasterID"), masterID},
              {QStringLiteral("Datum"), Offen()}});
    ok = ok && t.Commit();
    if (ok) {
        m_OffenesSpeichern.reset();
        SchreibErfolg();
        return true;
    }
    t.Rollback();
    // The rows stay pending; the save is tried again, with its own time, at the next call.
    m_OffenesSpeichern.emplace(rennbahn, zeit);
    return SchreibFehler(QStringLiteral("Speichern der Resultate"));
}

// True when nothing was waiting or the retry worked, which means that the pending rows belong to
// no earlier save.
bool TStatistikHelper::HoleSpeichernNach()
{
    if (!m_OffenesSpeichern)
        return true;
    // A copy, not a reference: Speichere resets or refills m_OffenesSpeichern, and references into
    // it would not survive that.
    const auto [rennbahn, zeit] = *m_OffenesSpeichern;
    return Speichere(rennbahn, zeit);
}

// Goes through the common entry so that a refused save is retried first; if that fails, nothing is
// deleted and the result is false.
bool TStatistikHelper::LoescheOffeneResultate()
{
    return SchreibeRennResultate(srOffeneLoeschen);
}

// Race results are not written here; the call then reports success without touching the database.
bool TStatistikHelper::MerkeResultate()
{
    const int art = RennArt();
    if (art == srRennen)
        return true;
    return SchreibeRennResultate(art);
}

bool TStatistikHelper::SpeichereResultate()
{
    // The save runs even when the results were refused: rows pending from before are saved.
    const bool resultate = SchreibeRennResultate(RennArt());
    const bool gespeichert = SchreibeRennResultate(srSpeichern);
    // Combined only now, so that a failure of the first call does not skip the second.
    return resultate && gespeichert;
}

bool TStatistikHelper::SpeichereRennende()
{
    const bool gespeichert = SpeichereResultate();
    // SchreibeSiege stands on the left of && so that wins are counted even when the save failed.
    return SchreibeSiege() && gespeichert;
}

// The results are written before the question, so a "no" leaves them pending for a later save
// instead of losing them.
bool TStatistikHelper::FrageSpeichereResultate()
{
    const bool resultate = SchreibeRennResultate(RennArt());
    // Taken once, before the question: the save gets the time shown in the text, however long the
    // answer takes.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QString text =
        QStringLiteral("Sollen alle angefallenen Renn-Resultate gespeichert werden ?\n"
                       "- Speicherdatum und Uhrzeit: ") +
        jetzt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    // A set Frage callback answers in place of the message box.
    const bool ja = Frage ? Frage(text) : FrageJaNein(text);
    if (!ja)
        return resultate;
    return SchreibeRennResultate(srSpeichern, {}, jetzt) && resultate;
}

// Adds one race for each slot that took part and a win for place 1. The written marks are neither
// tested nor set, so a second call after a success counts the same race again: call it once per
// race.
bool TStatistikHelper::SchreibeSiege()
{
    m_LetzterFehler.clear();
    if (!TimerData || !RealTimeCriticalSection)
        return false;
    tPlaetze plaetze;
    {
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        plaetze = LesePlaetze(false);
    }
    // Those refused before first, then this race's; all counted or none, so that a later
    // attempt counts nobody twice.
    std::vector<tSieg> siege = m_OffeneSiege;
    // Appended to a copy, so m_OffeneSiege keeps its old content until the outcome is known.
    for (int i = 0; i < plaetze.Anzahl; ++i) {
        const tPlatz& z = plaetze.Platz[std::size_t(i)];
        if (z.Runde >= 0)
            siege.push_back({z.Fahrer, z.Platz == 1 ? 1 : 0});
    }
    if (siege.empty())
        return true;
    bool ok = DatenbankBereit();
    if (ok) {
        TTransaktion t(DataModul2->ZConnectionStat());
        ok = t.Begonnen();
        // A driver may occur twice, from a refused race and from this one. The entries run one
        // after the other in one transaction, so the second finds the row the first one inserted
        // and adds to it.
        for (std::size_t i = 0; ok && i < siege.size(); ++i)
            ok = SchreibeSieg(siege[i]);
        ok = ok && t.Commit();
    }
    if (!ok) {
        // The list holds old and new entries, so it replaces the old one. The next call tries them
        // all again.
        m_OffeneSiege = std::move(siege);
        return SchreibFehler(QStringLiteral("Rennen und Siege"));
    }
    m_OffeneSiege.clear();
    SchreibErfolg();
    return true;
}

// Looks the driver up by name among the rows with TypID 0, then either raises the counters or
// starts a row with one race.
bool TStatistikHelper::SchreibeSieg(const tSieg& s)
{
    QSqlQuery& q = DataModul2->OpenStat(
        QStringLiteral("Select ID from StWinnerItems where TypID=0 and Name=:Name"),
        {{QStringLiteral("Name"), s.Fahrer}});
    if (!q.isActive())
        return false;
    // Found or not has to be noted before finish(), which invalidates the record.
    const bool gefunden = q.isValid();
    const qint64 id = gefunden ? q.value(0).toLongLong() : -1;
    q.finish();
    // The server does the adding, so the counters need not be read first and a stale value cannot
    // overwrite them.
    if (gefunden)
        return DataModul2->ExecStat(
            QStringLiteral("Update StWinnerItems set "
                           "AnzahlRennen=AnzahlRennen+1, "
                           "AnzahlSiege=AnzahlSiege+:Siege where ID=:ID"),
            {{QStringLiteral("Siege"), s.Siege}, {QStringLiteral("ID"), id}});
    return DataModul2->ExecStat(
        QStringLiteral("Insert into StWinnerItems (TypID,Name,"
                       "AnzahlRennen,AnzahlSiege) values (0,:Name,1,"
                       ":Siege)"),
        {{QStringLiteral("Name"), s.Fahrer}, {QStringLiteral("Siege"), s.Siege}});
}
