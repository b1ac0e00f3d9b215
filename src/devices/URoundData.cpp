#include "devices/URoundData.h"

#include "core/UDatabase2.h"
#include "core/UExtendedKonfig.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"
#include "devices/UAusgabeHelper.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

#include <utility>

TRoundDataHelper* RoundDataHelper = nullptr;

namespace {

// Laps the kernel can queue between two refresh ticks without allocating; beyond that the
// queue grows (a window thread blocked for long), it never drops a lap.
constexpr std::size_t WarteReserve = 1024;

bool RundenNichtSchreiben()
{
    return ExtendedKonfig && ExtendedKonfig->bRoundDataNichtSchreiben.load();
}

bool DatenbankBereit()
{
    return DataModul2 && DataModul2->IstVerbunden();
}

QString ModusText(quint8 rennStatus)
{
    switch (rennStatus) {
    case rdTraining:
        return QStringLiteral("t");
    case rdQualifying:
        return QStringLiteral("q");
    default:
        return QStringLiteral("r");
    }
}

} // namespace

TRoundDataHelper::TRoundDataHelper()
{
    m_Wartend.reserve(WarteReserve);
    m_Uebernahme.reserve(WarteReserve);
}

TRoundDataHelper::~TRoundDataHelper()
{
    if (!m_NichtGeschrieben.empty())
        LogSystem(QStringLiteral("EinzelRunden: %1 zurückgehaltene Runden gehen verloren")
                      .arg(m_NichtGeschrieben.size()));
}

void TRoundDataHelper::NeueRunde(int slot)
{
    if (slot < 1 || slot > 8 || !TimerData || RundenNichtSchreiben())
        return;
    const tTimerData& td = *TimerData;
    const tSlotData& s = td.Slot[slot];

    std::lock_guard sperre(m_WarteSperre);
    TRoundData& r = m_Wartend.emplace_back();
    r.SessionID = m_KernSession;
    r.Slot = slot;
    r.SlotID = s.SlotID;
    r.Rundenzeit = s.Rundenzeit;
    r.Runde = s.Runde;
    r.RundeTankLeer = s.RundeTankLeer;
    r.Position = s.Position;
    r.GesamtZeit = s.GesamtZeit;
    r.StartRennzeit = s.StartRennzeit;
    r.DurchGeschw = s.DurchGeschw;
    r.TankStand1000 = s.TankStand1000;
    r.BoxenZeit = s.BoxenZeit;
    r.AktTankZeit = s.AktTankZeit;
    r.SchnellsteRunde = s.SchnellsteRunde;
    r.TankProzent = s.TankProzent;
    r.PersRundenrekord = s.Rekorde.PersRundenrekord;
    r.DiffLetzteRunde = s.DiffLetzteRunde;
    r.DiffSchnellsteRunde = s.DiffSchnellsteRunde;
    r.DurchschnittRundenzeit = s.DurchschnittRundenzeit;
    r.DiffDurchschnitt = s.DiffDurchschnitt;
    r.TopSpeed = s.TopSpeed;
    r.StationGefahren = s.StationGefahren;
    r.Zwischenzeit = s.Zwischenzeit;
    r.Sektorzeit = s.Sektorzeit;
    r.RennUhr = td.RennUhr;
    // Shared strings: a reference count, no copy of the text.
    if (FahrerData)
        r.Fahrer = FahrerData[slot].FahrerName;
    if (FahrzeugData)
        r.Fahrzeug = FahrzeugData[slot].FahrzeugName;
}

void TRoundDataHelper::SchreibeRunden()
{
    m_Uebernahme.clear();
    std::size_t ohneListe = 0;
    {
        std::lock_guard sperre(m_WarteSperre);
        std::swap(m_Wartend, m_Uebernahme);
        ohneListe = std::exchange(m_OhneListe, 0);
    }
    // A foreign lock on the database must not hold up the window: a refused row waits in
    // the kept rows for the next tick.
    std::optional<TKurzeSperrWartezeit> kurz;
    if (DatenbankBereit())
        kurz.emplace(DataModul2->ZConnectionStat(), RennfensterSperrWartezeitMs);
    std::vector<const TRoundData*> neu;
    neu.reserve(m_Uebernahme.size());
    for (std::size_t i = 0; i < m_Uebernahme.size(); ++i) {
        TRoundData& r = m_Uebernahme[i];
        // A lap of the run before the slots' reset: its row only (m_Uebernahme keeps it until
        // the rows are written).
        const TRoundData* zeile = &r;
        if (i >= ohneListe) {
            std::deque<TRoundData>& liste = m_Runden[r.Slot];
            liste.push_back(std::move(r)); // a deque: the rows taken before stay where they are
            zeile = &liste.back();
        }
        if (zeile->SessionID >= 0 && DatenbankBereit())
            neu.push_back(zeile);
    }
    if (!SchreibeTick(neu)) {
        for (const TRoundData* r : neu)
            m_NichtGeschrieben.push_back(*r);
        MeldeSchreibfehler();
    }
    // Keeps its capacity for the next swap; the snapshots' strings go now.
    m_Uebernahme.clear();
}

QString TRoundDataHelper::RundenXML(const TRoundData& r)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("xml"));
    xml.AddValue(QStringLiteral("data"), QString());
    xml.SetAttributeBool(QStringLiteral("RundeTankLeer"), r.RundeTankLeer != 0);
    xml.SetAttribute(QStringLiteral("Fahrzeug"), r.Fahrzeug);
    xml.SetAttributeInt(QStringLiteral("Slot"), r.SlotID);
    xml.SetAttributeInt(QStringLiteral("Position"), r.Position);
    xml.SetAttributeInt(QStringLiteral("GesamtZeit"), r.GesamtZeit);
    xml.SetAttribute(QStringLiteral("DurchGeschw"), FloatZuText(r.DurchGeschw));
    xml.SetAttributeInt(QStringLiteral("TankStand1000"), r.TankStand1000);
    xml.SetAttributeInt(QStringLiteral("AktTankZeit"), r.AktTankZeit);
    // A station without a measurement (speed -1, time -1) reads as 0 in the statistics.
    for (int n = 1; n <= 4; ++n)
        xml.SetAttribute(QStringLiteral("TopSpeed%1").arg(n),
                         FloatZuText(qMax(0.0, r.TopSpeed[n].Geschw)));
    for (int n = 1; n <= 8; ++n)
        xml.SetAttributeInt(QStringLiteral("Zwischenzeit%1").arg(n),
                            r.StationGefahren[n] ? qMax(0, r.Zwischenzeit[n]) : 0);
    for (int n = 1; n <= 8; ++n)
        xml.SetAttributeInt(QStringLiteral("Sektorzeit%1").arg(n),
                            r.StationGefahren[n] ? qMax(0, r.Sektorzeit[n]) : 0);
    QString text, fehler;
    QStringList geaendert;
    const bool ok = xml.SchreibbarerText(text, geaendert, fehler);
    if (!geaendert.isEmpty())
        LogSystem(QStringLiteral("EinzelRunden: ") + geaendert.join(QLatin1Char(' ')));
    if (!ok)
        LogSystem(QStringLiteral("EinzelRunden: ") + fehler);
    return text;
}

bool TRoundDataHelper::SchreibeRunde(int, const TRoundData& r)
{
    if (m_SessionID < 0 || !DatenbankBereit())
        return false;
    return FuegeEin(r, m_SessionID);
}

bool TRoundDataHelper::SchreibeTick(const std::vector<const TRoundData*>& neu)
{
    if (m_NichtGeschrieben.empty() && neu.empty())
        return true;
    if (!DatenbankBereit())
        return false;
    // One transaction per tick: one disk sync for all its rows instead of one per row (a
    // window thread that waits on the disk per lap falls behind the laps under load), and the
    // rows are stored all or none, so a refused tick is kept whole, in order, for the next.
    // Kept rows go first, so the rows of a session stay in lap order.
    TTransaktion t(DataModul2->ZConnectionStat());
    bool ok = t.Begonnen();
    for (auto it = m_NichtGeschrieben.cbegin(); ok && it != m_NichtGeschrieben.cend(); ++it)
        ok = FuegeEin(*it, it->SessionID);
    for (auto it = neu.cbegin(); ok && it != neu.cend(); ++it)
        ok = FuegeEin(**it, (*it)->SessionID);
    if (!ok || !t.Commit())
        return false; // the scope rolls back what this tick wrote
    const bool nachgeholt = !m_NichtGeschrieben.empty();
    m_NichtGeschrieben.clear();
    if (nachgeholt && m_FehlerGemeldet)
        LogSystem(QStringLiteral("EinzelRunden: zurückgehaltene Runden nachträglich gespeichert"));
    m_FehlerGemeldet = false;
    return true;
}

void TRoundDataHelper::MeldeSchreibfehler()
{
    if (m_FehlerGemeldet)
        return;
    m_FehlerGemeldet = true;
    const QString grund = DataModul2 ? DataModul2->LetzterFehler() : QString();
    LogSystem(QStringLiteral("EinzelRunden: Runden konnten nicht gespeichert werden (%1); sie "
                             "werden zurückgehalten und beim nächsten Schreiben nachgeholt")
                  .arg(grund));
    if (AusgabeHelper)
        AusgabeHelper->ZeigeStatusText(
            QStringLiteral("Rundenzeiten können nicht gespeichert werden - werden nachgeholt"), 10);
}

bool TRoundDataHelper::FuegeEin(const TRoundData& r, qint32 sessionID)
{
    TSqlParameter p;
    p.insert(QStringLiteral("Fahrer"), r.Fahrer);
    p.insert(QStringLiteral("Rundenzeit"), r.Rundenzeit);
    p.insert(QStringLiteral("Runden"), r.Runde);
    p.insert(QStringLiteral("DEF_ID"), sessionID);
    p.insert(QStringLiteral("XMLData"), RundenXML(r));
    // The data module logs a refused statement itself.
    return DataModul2->ExecStat(
        QStringLiteral("Insert Into EinzelRunden (Fahrer,Rundenzeit,Runden,DEF_ID,XMLData) "
                       "VALUES(:Fahrer,:Rundenzeit,:Runden,:DEF_ID,:XMLData)"),
        p);
}

int TRoundDataHelper::AnzahlRunden(int slot) const
{
    if (!m_Runden.Gueltig(slot))
        return 0;
    return static_cast<int>(m_Runden[slot].size());
}

const TRoundData* TRoundDataHelper::GetRunde(int slot, int index) const
{
    if (!m_Runden.Gueltig(slot) || index < 0 || index >= AnzahlRunden(slot))
        return nullptr;
    return &m_Runden[slot][static_cast<std::size_t>(index)];
}

void TRoundDataHelper::Leeren()
{
    // Laps the kernel queued after the last refresh belong to the session that ends.
    SchreibeRunden();
    for (std::deque<TRoundData>& liste : m_Runden)
        liste.clear();
}

void TRoundDataHelper::ListenAnSlotReset()
{
    // Leeren ran just before, outside the kernel's lock, and nothing listed a lap since: the
    // lists are empty and clearing them frees nothing here.
    for (std::deque<TRoundData>& liste : m_Runden)
        liste.clear();
    std::lock_guard sperre(m_WarteSperre);
    m_OhneListe = m_Wartend.size();
}

int TRoundDataHelper::AnzahlWartend() const
{
    std::lock_guard sperre(m_WarteSperre);
    return static_cast<int>(m_Wartend.size());
}

bool TRoundDataHelper::NeueSession(quint8 rennStatus, const QString& rennbahn, bool analog)
{
    const bool ok = OeffneSession(rennStatus, rennbahn, analog);
    SessionAnSlotReset(); // at once: no slot reset follows
    return ok;
}

void TRoundDataHelper::SessionAnSlotReset()
{
    // Under the kernel's lock no lap is queued between the slots' reset and the switch.
    if (std::exchange(m_SessionOffen, false))
        SetzeSession(m_NaechsteSession);
}

bool TRoundDataHelper::OeffneSession(quint8 rennStatus, const QString& rennbahn, bool analog)
{
    if (RundenNichtSchreiben())
        return true;
    // Until the switch, laps stay in the session before (they are its laps: the slots are reset
    // after the row is opened); without a new row they go nowhere.
    m_SessionOffen = true;
    m_NaechsteSession = -1;
    if (!DatenbankBereit())
        return false;
    const QDateTime jetzt = QDateTime::currentDateTime();
    TSqlParameter p;
    p.insert(QStringLiteral("Datum"), TDataModul2::DatumZuDBText(jetzt.date()));
    p.insert(QStringLiteral("Uhrzeit"), TDataModul2::ZeitZuDBText(jetzt.time()));
    p.insert(QStringLiteral("RennMode"), ModusText(rennStatus));
    p.insert(QStringLiteral("Course"), rennbahn);
    p.insert(QStringLiteral("AnalogBahn"), analog ? 1 : 0);
    if (!DataModul2->ExecStat(QStringLiteral("Insert Into EinzelRundenDef "
                                             "(Datum,Uhrzeit,RennMode,Course,AnalogBahn) "
                                             "VALUES(:Datum,:Uhrzeit,:RennMode,:Course,"
                                             ":AnalogBahn)"),
                              p))
        return false;
    // The id of this very row: on a shared server "Max(ID)" may already be another
    // computer's session.
    bool ok = false;
    const qint64 id = DataModul2->ZQueryStat1.lastInsertId().toLongLong(&ok);
    if (!ok || id < 0 || id > MaxInt) {
        LogSystem(QStringLiteral("EinzelRundenDef: ID der neuen Sitzung nicht ermittelbar"));
        return false;
    }
    m_NaechsteSession = static_cast<qint32>(id);
    return true;
}

void TRoundDataHelper::SetzeSession(qint32 id)
{
    m_SessionID = id;
    std::lock_guard sperre(m_WarteSperre);
    m_KernSession = id;
}

int TRoundDataHelper::LoescheAlteRenntage()
{
    const int anzahlTage =
        ExtendedKonfig ? ExtendedKonfig->StatistikAnzahlRenntageEinzelRunden.load() : 0;
    if (anzahlTage <= 0 || !DatenbankBereit())
        return 0;

    // The newest race days to keep; every other session row goes. The ids are collected first
    // and the query closed, so no statement deletes from a table another one is still reading.
    QSet<QString> behalten;
    QList<qint64> loeschen;
    {
        QSqlQuery& q = DataModul2->OpenStat(
            QStringLiteral("Select Datum from EinzelRundenDef group by Datum order by Datum desc"));
        if (!q.isActive())
            return -1;
        int tage = 0;
        for (bool da = q.isValid(); da; da = q.next())
            if (tage++ < anzahlTage)
                behalten.insert(q.value(0).toString());
        q.finish();
        if (tage <= anzahlTage)
            return 0;
    }
    {
        QSqlQuery& q =
            DataModul2->OpenStat(QStringLiteral("Select ID, Datum from EinzelRundenDef"));
        if (!q.isActive())
            return -1;
        for (bool da = q.isValid(); da; da = q.next())
            if (!behalten.contains(q.value(1).toString()))
                loeschen.append(q.value(0).toLongLong());
        q.finish();
    }
    if (loeschen.isEmpty())
        return 0;

    // A scope, not db.transaction(): a caller's open transaction is joined, never committed.
    TTransaktion t(DataModul2->ZConnectionStat());
    if (!t.Begonnen()) {
        LogSystem(QStringLiteral("EinzelRunden: Transaktion zum Löschen alter Renntage nicht "
                                 "möglich: %1")
                      .arg(t.Fehler()));
        return -1;
    }
    for (qint64 id : loeschen) {
        TSqlParameter p;
        p.insert(QStringLiteral("ID"), id);
        if (!DataModul2->ExecStat(QStringLiteral("Delete from EinzelRunden where DEF_ID=:ID"), p) ||
            !DataModul2->ExecStat(QStringLiteral("Delete from EinzelRundenDef where ID=:ID"), p))
            return -1; // the scope rolls back
    }
    if (!t.Commit()) {
        LogSystem(QStringLiteral("EinzelRunden: Löschen alter Renntage nicht übernommen: %1")
                      .arg(t.Fehler()));
        return -1;
    }
    return static_cast<int>(loeschen.size());
}

void ErzeugeRoundDataHelper()
{
    FreigebeRoundDataHelper();
    RoundDataHelper = new TRoundDataHelper;
}

void FreigebeRoundDataHelper()
{
    delete RoundDataHelper;
    RoundDataHelper = nullptr;
}
