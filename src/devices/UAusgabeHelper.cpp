/*
 * Turns the shared race state into the texts and numbers of the output record: status line,
 * penalty texts, remaining laps, clock, mode captions and gaps. Aktualisieren is one tick and
 * counts time in steps of 200 ms, so it relies on being called at that pace. Status texts and
 * notices are only deposited by their callers; StatusSchritt puts them on the line during a tick.
 * RennModusTexte sets the time limit from which Aktualisieren derives the displayed clock.
 * RealTimeCriticalSection guards the race data and m_Sperre the waiting texts; these methods take
 * them one after the other, not nested.
 */
#include "devices/UAusgabeHelper.h"

#include "core/UExtendedKonfig.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeStrafen.h"
#include "devices/URoundData.h"

#include <exception>

// Maps a display place to the slot standing there; BerechneAbstaende takes entry 1 as the leader
// and entry p - 1 as the slot in front of place p.
LkArray<qint16, 1, 8> Anzeigereihenfolge = {{1, 2, 3, 4, 5, 6, 7, 8}};
TAusgabeHelper* AusgabeHelper = nullptr;

namespace {

constexpr qint32 TickMs = 200;
constexpr qint32 HinweisMindestMs = 1000;
constexpr std::size_t MaxWartendeHinweise = 8;
constexpr qint32 StrafTextTicks = 25;  // 5 s of 200 ms ticks
constexpr qint32 MeldungSekunden = 5;  // false-start and security-time messages
// With 200 ms ticks this makes one update every 2.2 s.
constexpr qint32 StrafPunkteTakt = 11; // ticks between two penalty-point updates

// The extended settings, or their defaults while none are loaded.
const TExtendedKonfig& Konfig()
{
    if (ExtendedKonfig)
        return *ExtendedKonfig;
    static const TExtendedKonfig standard;
    return standard;
}

QString FahrerName(int slot)
{
    return FahrerData ? FahrerData[slot].FahrerName : QString();
}

bool IstSlot(int s)
{
    return s >= 1 && s <= 8;
}

} // namespace

TAusgabeRennListe::~TAusgabeRennListe() = default;

TAusgabeHelper::TAusgabeHelper() = default;
TAusgabeHelper::~TAusgabeHelper() = default;

QString TAusgabeHelper::TextMitFahrer(const QString& vorlage, const QString& fahrer)
{
    // Above version 1 the template carries the placeholder itself, in any letter case, and one
    // without it comes out without a name. Up to version 1 the name is simply put in front, so "X"
    // and " wartet" give "X wartet".
    if (Konfig().version.load() > 1) {
        QString text = vorlage;
        return text.replace(QStringLiteral("%Fahrer%"), fahrer, Qt::CaseInsensitive);
    }
    return fahrer + vorlage;
}

void TAusgabeHelper::ZeigeStatusText(const QString& text, qint32 sekunden)
{
    // There is room for one waiting text, so a later call replaces an earlier one not yet shown.
    // Setting the remaining time to 0 marks the current text as expired; a new text with a
    // duration of 0 therefore just clears the line, and a negative duration keeps it up until
    // something replaces it.
    std::lock_guard sperre(m_Sperre);
    m_WartenderText = text;
    m_WartendeDauer = sekunden;
    m_TextWartet = true;
    m_Restzeit = 0;
}

void TAusgabeHelper::ZeigeHinweis(const QString& text, qint32 sekunden)
{
    std::lock_guard sperre(m_Sperre);
    // A flood keeps the newest.
    if (m_Hinweise.size() >= MaxWartendeHinweise)
        m_Hinweise.pop_front();
    m_Hinweise.emplace_back(text, sekunden);
}

qint32 TAusgabeHelper::StatusRestzeit() const
{
    // The result is in milliseconds: -1 for a text without a time limit, 0 when none is running.
    std::lock_guard sperre(m_Sperre);
    return m_Restzeit;
}

void TAusgabeHelper::StatusSchritt()
{
    std::lock_guard sperre(m_Sperre);
    // Notices first; those that came together each readable for a while: a text that came
    // meanwhile waits (the latest one wins) and follows them.
    if (m_Schonzeit > 0) {
        // The guard starts at 800 ms and uses up four ticks, so with the tick that showed the
        // notice it stays for five, or 1000 ms, before the next one takes over.
        m_Schonzeit = qMax(0, m_Schonzeit - TickMs);
        if (m_Restzeit > 0)
            m_Restzeit = qMax(TickMs, m_Restzeit - TickMs);
        return;
    }
    if (!m_Hinweise.empty()) {
        const auto [text, sekunden] = m_Hinweise.front();
        m_Hinweise.pop_front();
        SingleAusgabe->StatusText = text;
        // Multiplied in 64 bits because from 2147484 seconds on the milliseconds no longer fit
        // into 32. The value -1 means no limit: the countdown below touches only positive values,
        // and only 0 clears the line.
        m_Restzeit = sekunden < 0 ? -1 : BegrenzeInt32(qint64(sekunden) * 1000);
        // The next text replaces it at the next tick, as any text does, unless it came with it.
        m_Schonzeit = m_Hinweise.empty() ? 0 : HinweisMindestMs - TickMs;
        return;
    }
    // A waiting text with duration 0 is used up without being shown and falls through to the
    // clearing below.
    if (m_TextWartet) {
        m_TextWartet = false;
        if (m_WartendeDauer != 0) {
            SingleAusgabe->StatusText = m_WartenderText;
            m_Restzeit = m_WartendeDauer < 0 ? -1 : BegrenzeInt32(qint64(m_WartendeDauer) * 1000);
            return;
        }
    }
    // The countdown begins on the tick after the text appeared, so a 5 s text is cleared 25 ticks
    // later.
    if (m_Restzeit > 0)
        m_Restzeit = qMax(0, m_Restzeit - TickMs);
    if (m_Restzeit == 0)
        SingleAusgabe->StatusText.clear();
}

void TAusgabeHelper::Aktualisieren()
{
    if (!TimerData || !SingleAusgabe || !GlobalData || !RealTimeCriticalSection)
        return;
    tSingleAusgabe& a = *SingleAusgabe;
    const TExtendedKonfig& k = Konfig();
    const int n = AnzahlSlots();

    // 1. The false starter, one per tick.
    QString meldung;
    // Without any penalty configured for a false start the slots' flags are neither reported nor
    // reset.
    const tBestrafung& frueh = GlobalData->Session.OptionenRennen.FruehStarter;
    if (frueh.bRundenStrafe || frueh.bZeitStrafe || frueh.bBxgStrafe) {
        // The flag is read and reset under one lock, so a report set by another thread is not lost
        // in between. Stopping at the first hit leaves the other slots' flags for the following
        // ticks.
        std::lock_guard sperre(*RealTimeCriticalSection);
        for (int s = 1; s <= n; ++s) {
            tSlotData& sl = TimerData->Slot[s];
            if (sl.FruehstartGemeldet) {
                sl.FruehstartGemeldet = 0;
                meldung = TextMitFahrer(k.FruehStarter, FahrerName(s));
                break;
            }
        }
    }
    // A null string stands for nobody found. The text is handed over only after the race data are
    // unlocked, since ZeigeStatusText takes its own lock.
    if (!meldung.isNull())
        ZeigeStatusText(meldung, MeldungSekunden);

    // 2. The status line.
    StatusSchritt();

    // 3. A pass within the security time, one per tick (shown from the next tick).
    meldung = QString();
    {
        // Coming after the status step, this message does not overwrite a false-start text of the
        // same tick, unless a notice is still holding that one back.
        std::lock_guard sperre(*RealTimeCriticalSection);
        for (int s = 1; s <= n; ++s) {
            tSlotData& sl = TimerData->Slot[s];
            if (sl.SicherheitsZeitVerletzt) {
                sl.SicherheitsZeitVerletzt = 0;
                meldung = TextMitFahrer(k.SecurityMessage, FahrerName(s));
                break;
            }
        }
    }
    if (!meldung.isNull())
        ZeigeStatusText(meldung, MeldungSekunden);

    // 4. Penalty texts and the pit-lane penalty output.
    StrafTexte();

    // 5. Live positions of a series heat or a lane-change race.
    const bool rennen = TimerData->RennStatus == rnRennen;
    if (rennen && m_RennListe &&
        (GlobalData->SerieDaten.SerieAktiv || GlobalData->Session.cbSpurwechselEinfachesRennen))
        m_RennListe->UpdatePositionFahrer();

    // 6. and 7. Remaining laps and the displayed race times.
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        const tTimerData& td = *TimerData;
        for (int s = 1; s <= 8; ++s) {
            // With a target of 20 laps, a slot on lap 5 has 15 left. All eight entries are
            // written, so unused slots, and every slot outside a race or without a lap target,
            // read -1.
            const qint32 runde = td.Slot[s].Runde;
            a.RestRunden[s] =
                s <= n && rennen && td.ZielRunden > 0 && runde >= 0 ? td.ZielRunden - runde : -1;
        }
        const qint32 uhr = td.RennUhr;
        // With a limit of 300 s and the clock at 120000 ms, 180000 remain. During a race the main
        // time counts down and the inverse one up; otherwise they swap roles. Without a limit both
        // show the clock.
        if (a.ZeitLimitSek > 0) {
            const qint32 rest = BegrenzeInt32(qMax<qint64>(0, qint64(a.ZeitLimitSek) * 1000 - uhr));
            a.Rennzeit = rennen ? rest : uhr;
            a.RennzeitInvers = rennen ? uhr : rest;
        } else {
            a.Rennzeit = uhr;
            a.RennzeitInvers = uhr;
        }
    }

    // 8. Penalty points, every 11th tick.
    if (++m_Tick >= StrafPunkteTakt) {
        m_Tick = 0;
        StrafPunkteSchritt();
    }
}

void TAusgabeHelper::StrafTexte()
{
    const TExtendedKonfig& k = Konfig();
    tSingleAusgabe& a = *SingleAusgabe;
    const int n = AnzahlSlots();
    // Held to the end of the method, because the countdowns and flags changed below are part of
    // the shared race data.
    std::lock_guard sperre(*RealTimeCriticalSection);
    tTimerData& td = *TimerData;

    // Lap and time penalties: their text while they run.
    for (int s = 1; s <= n; ++s) {
        if (td.Slot[s].SlotID == 0)
            continue;
        const bool runden = td.RundenStrafe[s].Aktiv != 0;
        const bool zeit = td.ZeitStrafe[s].Aktiv != 0;
        if (!runden && !zeit)
            continue;
        // When both kinds run at once, the time penalty's text is the one shown.
        a.StrafText[s] = TextMitFahrer(zeit ? k.BxText2 : k.BxText1, FahrerName(s));
        // Set again on every tick while the penalty runs, so the 25 ticks only start to pass once
        // it has ended.
        td.BoxenStrafe[s].AnzeigeCountdown = StrafTextTicks;
    }

    // Pit-lane penalties: output 27 follows them; their text tells what the driver must do.
    for (int s = 1; s <= n; ++s) {
        tBoxenStrafe& b = td.BoxenStrafe[s];
        // Called before the skip below, so that the output is also switched off for slots whose
        // penalty has ended.
        SchalteAusgangsFunktion(afBoxengasseStrafe, s, b.Aktiv != 0);
        if (!b.Aktiv || td.Slot[s].SlotID == 0)
            continue;
        const QString fahrer = FahrerName(s);
        // The value -1 keeps the slot out of the countdown at the end of this method; the branches
        // that want a timed text overwrite it.
        b.AnzeigeCountdown = -1;
        QString text;
        if (b.RundenStrafeVerhaengt) {
            b.RundenStrafeVerhaengt = 0;
            text = TextMitFahrer(k.BxText3, fahrer);
            b.AnzeigeCountdown = StrafTextTicks;
        } else if (b.Disqualifiziert) {
            text = TextMitFahrer(k.BxText4, fahrer);
        } else {
            // Due after 3 laps with 1 driven leaves 2, which shows the text with the number; with
            // 2 driven only 1 is left and the text without a number takes over.
            const int rest = int(b.BxgMussNachRunden) - int(b.RundenSeitStrafe);
            if (rest < 2) {
                text = TextMitFahrer(k.BxText5, fahrer);
            } else {
                // This template has two placeholders and is filled in here directly, whatever the
                // settings' version, unlike the others that go through TextMitFahrer.
                text = k.BxText9;
                text.replace(QStringLiteral("%Fahrer%"), fahrer, Qt::CaseInsensitive);
                text.replace(QStringLiteral("%Runde%"), QString::number(rest), Qt::CaseInsensitive);
            }
        }
        // The status outranks the reasons checked above and replaces whatever text they chose.
        if (b.Status == 1) {
            text = TextMitFahrer(k.BxText7, fahrer);
        } else if (b.Status == 2) {
            // Served: the text stays for 5 s, the penalty ends here.
            text = TextMitFahrer(k.BxText8, fahrer);
            b.AnzeigeCountdown = StrafTextTicks;
            // The output was already switched for this tick at the top of the loop, so it goes off
            // at the next one.
            b.Aktiv = 0;
            b.Status = 0;
            b.RundenSeitStrafe = 0;
        }
        a.StrafText[s] = text;
    }

    // Texts stay 5 s after their penalty ended.
    for (int s = 1; s <= n; ++s) {
        tBoxenStrafe& b = td.BoxenStrafe[s];
        // All three kinds of penalty share the one countdown in BoxenStrafe, so it stands still
        // while any of them is running for the slot.
        if (td.RundenStrafe[s].Aktiv || td.ZeitStrafe[s].Aktiv || b.Aktiv ||
            b.AnzeigeCountdown == -1)
            continue;
        if (b.AnzeigeCountdown <= 0) {
            a.StrafText[s].clear();
            b.AnzeigeCountdown = -1;
        } else {
            --b.AnzeigeCountdown;
        }
    }
}

void TAusgabeHelper::StrafPunkteSchritt()
{
    tSingleAusgabe& a = *SingleAusgabe;
    for (int s = 1; s <= 8; ++s) {
        qint32 punkte = 0;
        // The lookup runs without the race data lock and goes by driver name. If it throws a
        // standard exception, only this slot falls back to 0 and the remaining ones are still
        // updated.
        if (StrafPunkteVonFahrer) {
            try {
                punkte = StrafPunkteVonFahrer(FahrerName(s));
            } catch (const std::exception&) {
                punkte = 0;
            }
        }
        a.StrafPunkte[s] = punkte;
    }
}

bool TAusgabeHelper::SerienRennDaten(tRennDaten& daten) const
{
    // On false the caller's record is left as it was, so its contents count only when the result
    // is true.
    if (!m_RennListe || !GlobalData || !GlobalData->SerieDaten.SerieAktiv)
        return false;
    daten = m_RennListe->RennDaten();
    return true;
}

void TAusgabeHelper::QualiModusText(QString& text)
{
    tSingleAusgabe& a = *SingleAusgabe;
    quint8 modus;
    qint32 zeit, runden;
    {
        // The values are copied together under the lock, so mode, time and laps belong to the same
        // moment while the texts are built without it.
        std::lock_guard sperre(*RealTimeCriticalSection);
        modus = TimerData->QualiModus;
        zeit = TimerData->QualiZeit;
        runden = TimerData->QualiRunden;
    }
    switch (modus) {
    case 0:
        text = QStringLiteral("Qualifikation 1-1");
        a.ZielRundenAnzeige = 2;
        break;
    case 1:
        // The setting decides the unit of the same number: 10 is a limit of 10 seconds, or of 600
        // when it counts minutes.
        if (GlobalData->Session.QualiZeitSek) {
            text = QStringLiteral("Quali nach Zeit: %1 Sek.").arg(zeit);
            a.ZeitLimitSek = zeit;
        } else {
            text = QStringLiteral("Quali nach Zeit: %1 Min.").arg(zeit);
            a.ZeitLimitSek = BegrenzeInt32(qint64(zeit) * 60);
        }
        break;
    case 2:
        text = QStringLiteral("Quali nach Runden: %1 Rd.").arg(runden);
        a.ZielRundenAnzeige = runden;
        break;
    default:
        text.clear();
        break;
    }
}

void TAusgabeHelper::RennModusTexte()
{
    if (!TimerData || !SingleAusgabe || !GlobalData || !RealTimeCriticalSection)
        return;
    tSingleAusgabe& a = *SingleAusgabe;
    // Both start at 0 so that a mode that sets neither, such as free training, does not keep the
    // limits of the mode before it. Aktualisieren reads a time limit of 0 as none.
    a.ZielRundenAnzeige = 0;
    a.ZeitLimitSek = 0;

    quint8 rennStatus, trModus;
    qint32 trZeitRunden, zielRunden, zielZeit;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        const tTimerData& td = *TimerData;
        rennStatus = td.RennStatus;
        trModus = td.TrModus;
        trZeitRunden = td.TrZeitRunden;
        zielRunden = td.ZielRunden;
        zielZeit = td.ZielZeit;
        if (rennStatus != rnRennen)
            LoescheStrafen(true);
    }

    if (rennStatus == rnTraining) {
        switch (trModus) {
        case 1:
            a.RennModusText = QStringLiteral("Zeit-Training: %1 Min.").arg(trZeitRunden);
            a.ZeitLimitSek = BegrenzeInt32(qint64(trZeitRunden) * 60);
            break;
        case 2:
            a.RennModusText = QStringLiteral("Runden-Training: %1 Rd.").arg(trZeitRunden);
            a.ZielRundenAnzeige = trZeitRunden;
            break;
        default:
            a.RennModusText = QStringLiteral("Freies Training");
            break;
        }
        a.RennArtText = QStringLiteral("Training");
        return;
    }
    // Any status that is neither training nor qualifying goes on to the race texts below.
    if (rennStatus == rnQualifying) {
        QString text;
        QualiModusText(text);
        a.RennModusText = text;
        a.RennArtText = QStringLiteral("Qualifikation");
        return;
    }

    // A series race list may give its time in seconds.
    bool sekunden = false;
    tRennDaten serie;
    if (SerienRennDaten(serie))
        sekunden = serie.rbRennenTeilStrecke ? serie.TeilStreckeAuswertung.rbZeitSek
                                             : serie.ZeitAuswertung.rbZeitSek;
    // The target time itself is in seconds: 300 reads "5 Min.", or "300 Sek." when the series asks
    // for seconds.
    const QString zeitText = sekunden ? QStringLiteral("%1 Sek.").arg(zielZeit)
                                      : QStringLiteral("%1 Min.").arg(zielZeit / 60);
    // For 20 laps and 300 seconds this gives "Rennen: 20 Runden / 5 Min."; a target of 0 is left
    // out of the text.
    if (zielRunden > 0 && zielZeit > 0)
        a.RennModusText = QStringLiteral("Rennen: %1 Runden / ").arg(zielRunden) + zeitText;
    else if (zielRunden > 0)
        a.RennModusText = QStringLiteral("Rennen: %1 Runden").arg(zielRunden);
    else if (zielZeit > 0)
        a.RennModusText = QStringLiteral("Rennen: ") + zeitText;
    else
        a.RennModusText = QStringLiteral("Rennrunden und Rennzeit = 0");
    a.ZielRundenAnzeige = zielRunden;
    a.ZeitLimitSek = zielZeit;
    a.RennArtText = QStringLiteral("Rennen");
}

void TAusgabeHelper::VergissGeseheneRunden()
{
    // With -1 in each entry, every slot whose lap is not -1 counts as new again in
    // BerechneAbstaende.
    m_GeseheneRunde.Fuelle(-1);
}

namespace {

// A slot's values copied under the lock, so that the gaps can be worked out afterwards without
// holding it.
struct tAbstandsDaten
{
    qint32 Runde = -1;
    qint32 GesamtZeit = 0;
    qint32 StartRennzeit = 0;
    qint16 LetzteStation = 0;
    LkArray<qint32, 1, 8> Zwischenzeit;
};

// The slot's time at the station in its current lap (station 0: the start/finish line).
qint64 ZeitAnStation(const tAbstandsDaten& d, int station)
{
    // The total reaches up to the last crossing of the line and the split adds the part since
    // then: 60000 and a split of 4000 at station 2 give 64000.
    qint64 zeit = d.GesamtZeit;
    if (station >= 1 && station <= 8)
        zeit += d.Zwischenzeit[station];
    return zeit;
}

// The slot's time at the station of lap `runde`, from its lap snapshots; 0 without one.
qint64 ZeitAusRunden(int slot, qint32 runde, int station)
{
    if (!RoundDataHelper)
        return 0;
    for (int i = 0, n = RoundDataHelper->AnzahlRunden(slot); i < n; ++i) {
        const TRoundData* r = RoundDataHelper->GetRunde(slot, i);
        if (r->Runde != runde)
            continue;
        // The split counts from the start of its lap, so the time before it is added: the start
        // time in lap 1, otherwise the total of the preceding entry. A split of 4000 after a total
        // of 48000 gives 52000. This relies on the snapshots lying in lap order.
        qint64 zeit = station >= 1 && station <= 8 ? r->Zwischenzeit[station] : 0;
        if (runde == 1)
            zeit += r->StartRennzeit;
        else if (i > 0)
            zeit += RoundDataHelper->GetRunde(slot, i - 1)->GesamtZeit;
        return zeit;
    }
    return 0;
}

} // namespace

void TAusgabeHelper::BerechneAbstaende()
{
    if (!TimerData || !SingleAusgabe || !RealTimeCriticalSection)
        return;
    tSingleAusgabe& a = *SingleAusgabe;
    const int n = AnzahlSlots();

    LkArray<tAbstandsDaten, 1, 8> d;
    bool rennen;
    {
        std::lock_guard sperre(*RealTimeCriticalSection);
        const tTimerData& td = *TimerData;
        rennen = td.RennStatus == rnRennen;
        for (int s = 1; s <= 8; ++s) {
            const tSlotData& sl = td.Slot[s];
            d[s].Runde = sl.Runde;
            d[s].GesamtZeit = sl.GesamtZeit;
            d[s].StartRennzeit = sl.StartRennzeit;
            d[s].LetzteStation = sl.LetzteStation;
            d[s].Zwischenzeit = sl.Zwischenzeit;
        }
    }
    // Outside a race all gaps are zeroed, but the laps already seen are kept;
    // VergissGeseheneRunden is what resets them.
    if (!rennen) {
        for (int s = 1; s <= 8; ++s) {
            a.AbstandZeitFuehrenden[s] = 0;
            a.AbstandRundeFuehrenden[s] = 0;
            a.AbstandZeitVordermann[s] = 0;
            a.AbstandRundeVordermann[s] = 0;
        }
        return;
    }

    // 1. The first slot with a new lap since the last call.
    int slot = 0;
    // Only one slot is handled and marked as seen per call; when two finish a lap together, the
    // second has its turn at the next call.
    for (int s = 1; s <= n; ++s) {
        if (d[s].Runde != m_GeseheneRunde[s]) {
            m_GeseheneRunde[s] = d[s].Runde;
            slot = s;
            break;
        }
    }
    if (slot == 0 || n < 1)
        return;

    // 2. Lap gaps along the display order.
    const int fuehrender = Anzeigereihenfolge[1];
    // The display order can be changed from outside, and its entries serve as array indices from
    // here on, so a value outside 1 to 8 ends the calculation.
    if (!IstSlot(fuehrender))
        return;
    const qint32 fuehrendeRunde = d[fuehrender].Runde;
    int platz = 0;
    for (int p = 1; p <= n; ++p) {
        const int s = Anzeigereihenfolge[p];
        if (!IstSlot(s))
            return;
        // The place stays 0 when the slot is not among the first n places; it then gets zero gaps
        // like the leader, and place - 1 is not used as an index.
        if (s == slot)
            platz = p;
        if (p == 1)
            continue;
        const int vorne = Anzeigereihenfolge[p - 1];
        // With the leader on lap 5, the slot in front on 4 and this one on 3, the gaps are -2 and
        // -1. A slot with a negative lap is shown behind by the leader's whole lap count.
        if (d[s].Runde < 0) {
            a.AbstandRundeFuehrenden[s] = -fuehrendeRunde;
            a.AbstandRundeVordermann[s] = 0;
        } else {
            a.AbstandRundeFuehrenden[s] = d[s].Runde - fuehrendeRunde;
            a.AbstandRundeVordermann[s] = d[s].Runde - d[vorne].Runde;
        }
    }

    // 3. The leader has no gaps.
    if (slot == fuehrender || platz == 0) {
        a.AbstandZeitFuehrenden[slot] = 0;
        a.AbstandRundeFuehrenden[slot] = 0;
        a.AbstandZeitVordermann[slot] = 0;
        a.AbstandRundeVordermann[slot] = 0;
        return;
    }

    // 4. and 5. Time gaps at the point of the track the slot has just reached.
    const int station = d[slot].LetzteStation;
    const qint64 eigen = ZeitAnStation(d[slot], station);
    // On equal laps the other slot's current values are comparable directly. Otherwise its
    // snapshots are searched: Runde counts finished laps, so a slot showing 4 is driving lap 5,
    // and the other's time is taken from its lap 5.
    const auto zeitDort = [&](int anderer) -> qint64 {
        if (d[anderer].Runde == d[slot].Runde)
            return ZeitAnStation(d[anderer], station);
        return ZeitAusRunden(anderer, d[slot].Runde + 1, station);
    };
    a.AbstandZeitFuehrenden[slot] = BegrenzeInt32(eigen - zeitDort(fuehrender));
    a.AbstandZeitVordermann[slot] = BegrenzeInt32(eigen - zeitDort(Anzeigereihenfolge[platz - 1]));

    // 6. Equal laps show the time gap in the lap fields.
    for (int p = 2; p <= n; ++p) {
        // A zero lap gap gives way to the time gap, so one field holds either -2 for two laps
        // behind or, say, 1500 as a time. For slots other than the one just handled, the time
        // comes from an earlier call.
        const int s = Anzeigereihenfolge[p];
        if (a.AbstandRundeFuehrenden[s] == 0)
            a.AbstandRundeFuehrenden[s] = a.AbstandZeitFuehrenden[s];
        if (a.AbstandRundeVordermann[s] == 0)
            a.AbstandRundeVordermann[s] = a.AbstandZeitVordermann[s];
    }
}
