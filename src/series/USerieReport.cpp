/*
 * Writes a series as lines of text in fixed-width columns: standings, fastest laps, then a section
 * per heat with points, qualifying and starts. DruckeSerie first prints the standings through
 * DruckeStand, which also makes the heats evaluate their results, and later sections read those
 * records. HoleSeriePlatz runs the same DruckeStand into a list that is thrown away and picks out
 * one line. Both steer this through shared members: m_Memo is the target list and m_GesuchterPlatz
 * the wanted line, so they must be set before DruckeStand runs. Both hold SerieLock throughout,
 * because the sections use pointers into the heats.
 */
#include "series/USerieReport.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "series/UPunkteList.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

QString F(const QString& text, int breite)
{
    return FuelleLeerzeichen(text, breite);
}

QString F(qint64 zahl, int breite)
{
    return FuelleLeerzeichen(QString::number(zahl), breite);
}

QString Pkt(TPunkte punkte)
{
    return FloatZuText(double(punkte));
}

// A lane column: the lane on an analogue heat, blanks of the same width on a digital one.
QString Spalte(quint8 courseTyp, const QString& text, int breite)
{
    return courseTyp == 0 ? F(text, breite) : QString(breite, u' ');
}

// A stint's fastest lap; a stint without one holds 0, -1 or (after a driver change) -2.
QString StintRunde(qint32 ms)
{
    return ms > 0 ? RundenzeitZuText(ms) : QStringLiteral("--");
}

} // namespace

TSerieReportUmgebung TSerieReportUmgebung::AusProgramm()
{
    TSerieReportUmgebung u;
    u.TeamModus = GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
    u.BahnAnalog = !TimerData || TimerData->CourseTyp == 0;
    return u;
}

TSerieReport::TSerieReport(TSerie& serie, TSerieReportUmgebung umgebung)
    : m_Serie(serie), m_Umgebung(umgebung),
      m_Punkte(umgebung.Punkte ? *umgebung.Punkte : AktuellePunkteList())
{
}

// A positive heat number gives that one heat, or an empty list if the day has fewer. Otherwise an
// empty race day means all heats and a name only the heats of that day, in list order. The
// pointers belong to the series and hold only until a heat is freed.
QList<TRennList*> TSerieReport::DurchgaengeImUmfang(const QString& renntag, int durchgang) const
{
    QList<TRennList*> liste;
    if (durchgang > 0) {
        if (TRennList* d = m_Serie.GetDurchgang(renntag, durchgang))
            liste << d;
        return liste;
    }
    for (const auto& e : m_Serie.Durchgaenge)
        if (renntag.isEmpty() || e.Objekt->Renntag == renntag)
            liste << e.Objekt.get();
    return liste;
}

TSerieResultat TSerieReport::DruckeSerie(QStringList& memo, const QString& renntag, int durchgang)
{
    TSerieSperre sperre(SerieLock());
    m_Memo = &memo;
    m_GesuchterPlatz = 0;
    Zeile({});
    Zeile({});
    if (renntag.isEmpty() && durchgang == 0) {
        Zeile(QStringLiteral("/BGesamtübersicht der Serie"));
        Zeile(QStringLiteral("/B========================="));
    } else if (durchgang == 0) {
        Zeile(QStringLiteral("/BGesamtübersicht Renntag: ") + renntag);
        Zeile(QStringLiteral("/B================================"));
    } else {
        Zeile(QStringLiteral("/BGesamtübersicht Renntag: %1 Durchgang: %2")
                  .arg(renntag)
                  .arg(durchgang));
        Zeile(QStringLiteral("/B================================================"));
    }
    TSerieResultat r = DruckeStand(renntag, durchgang);
    // An unknown heat ends the report here; the title lines are already in memo by then.
    if (!r.Ok())
        return r;
    // Covers the same heats that the standings above have just evaluated; DruckeQuali later takes
    // the pole points from those results.
    const QList<TRennList*> durchgaenge = DurchgaengeImUmfang(renntag, durchgang);
    DruckeSchnellsteRunden(durchgaenge);
    for (TRennList* d : durchgaenge) {
        // The heat's number within its day, by which the standings find it.
        int nummer = 0;
        // With heats of the days A, B, A in the list, the third one gets number 2. The count
        // follows the list order, as GetDurchgang does, and not the stored Durchgang field.
        for (const auto& e : m_Serie.Durchgaenge) {
            if (e.Objekt->Renntag == d->Renntag)
                ++nummer;
            if (e.Objekt.get() == d)
                break;
        }
        DruckeDurchgang(*d, nummer);
    }
    return r;
}

// Reuses the printing of the standings so that the place found is the one the printed table shows.
// The lines go to m_Verworfen and are dropped. A place below 1, an unknown heat, standings without
// points or too few lines all give an empty result.
TSerienPlatz TSerieReport::HoleSeriePlatz(const QString& renntag, int durchgang, int platz)
{
    TSerieSperre sperre(SerieLock());
    m_Verworfen.clear();
    m_Memo = &m_Verworfen;
    m_Gefunden = {};
    m_GesuchterPlatz = platz;
    // DruckeStand fills m_Gefunden as a side effect, so it has to run before Platz is tested and
    // before the laps are summed for the driver found.
    if (platz >= 1 && DruckeStand(renntag, durchgang).Ok() && m_Gefunden.Platz > 0)
        m_Gefunden.Runden = SummeRundenFahrer(renntag, durchgang, m_Gefunden.Fahrer);
    else
        m_Gefunden = {};
    m_GesuchterPlatz = 0;
    m_Verworfen.clear();
    return m_Gefunden;
}

// Counts only heats whose planned races are all driven, so the laps can be fewer than in the
// standings table, which also contains unfinished heats.
qint32 TSerieReport::SummeRundenFahrer(const QString& renntag, int durchgang,
                                       const QString& fahrer) const
{
    TSerieSperre sperre(SerieLock());
    qint64 summe = 0;
    for (const TRennList* d : DurchgaengeImUmfang(renntag, durchgang)) {
        qint32 runden = 0;
        if (d->AnzahlRennenGefahren() == d->AnzahlRennen && d->ErgebnisRunden(fahrer, runden))
            summe += runden;
    }
    // Summed in 64 bits and then held to 0..2147483647, so a large total stops at the limit
    // instead of wrapping round.
    return qint32(std::clamp<qint64>(summe, 0, std::numeric_limits<qint32>::max()));
}

QString TSerieReport::FahrerKopf() const
{
    return m_Umgebung.TeamModus ? QStringLiteral("Team") : QStringLiteral("Fahrer");
}

// Prints the standings in the order the series returns them. Without a single total above zero it
// prints a note instead of the table, still returns the successful result and leaves m_Gefunden
// untouched.
TSerieResultat TSerieReport::DruckeStand(const QString& renntag, int durchgang)
{
    TErgebnisListe stand;
    TSerieResultat r = m_Serie.GetRennErgebnisseSumme(renntag, durchgang, stand, m_Punkte);
    if (!r.Ok())
        return r;
    const bool mitPunkten = std::any_of(stand.begin(), stand.end(),
                                        [](const auto& e) { return e.Objekt->PunkteGesamt > 0; });
    if (!mitPunkten) {
        Zeile({});
        Zeile(QStringLiteral("/BEs wurden noch keine Punkte vergeben."));
        return r;
    }
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Platz"), 10) + F(QStringLiteral("Fahrer"), 30) +
          F(QStringLiteral("Punkte"), 10) + F(QStringLiteral("Runden"), 10) +
          F(QStringLiteral("Zeit"), 12));
    int nummer = 0;
    for (const auto& e : stand) {
        const TErgebnisSet& erg = *e.Objekt;
        ++nummer;
        Zeile(F(nummer, 10) + F(erg.FahrerName, 30) + F(Pkt(erg.PunkteGesamt), 10) +
              F(FloatZuText(erg.Runden), 10) + F(MsZuMinSekTausendstel(erg.RestZeit), 12));
        // The wanted place is a line number, not the shared Platz of the record: if two drivers
        // tie for first, asking for 2 gives the second of them. The laps stay 0 here and are
        // filled in by HoleSeriePlatz.
        if (nummer == m_GesuchterPlatz)
            m_Gefunden = {nummer, erg.FahrerName, Pkt(erg.PunkteGesamt), 0};
    }
    return r;
}

// Collects one entry per driven start with a lap time, so a driver can appear several times.
// Starts whose fastest lap is 0 or negative are left out.
void TSerieReport::DruckeSchnellsteRunden(const QList<TRennList*>& durchgaenge)
{
    std::vector<TSortSRunde> runden;
    for (const TRennList* d : durchgaenge)
        for (const auto& e : d->Starts)
            if (e.Objekt->Gefahren && e.Objekt->SchnellsteRunde > 0)
                runden.push_back({e.Objekt->SchnellsteRunde, e.Objekt.get(), d});
    // The heading names this number, so with four timed starts it speaks of 4 fastest laps. With
    // none the whole section is left out.
    const int n = std::min<int>(int(runden.size()), 10);
    if (n == 0)
        return;
    std::stable_sort(runden.begin(), runden.end(), [](const TSortSRunde& a, const TSortSRunde& b) {
        return a.Rundenzeit < b.Rundenzeit;
    });
    const bool team = m_Umgebung.TeamModus;
    // The heading goes by the series' track kind, the rows by that of their own heat. Spalte gives
    // both cases the same width, so the columns line up even if the two differ.
    const quint8 serieTyp = m_Serie.CourseTyp;
    Zeile({});
    Zeile(QStringLiteral("/BDie %1 Schnellsten Rundenzeiten").arg(n));
    Zeile(QStringLiteral("/B--------------------------------"));
    QString kopf = QStringLiteral("/B") + F(QStringLiteral("Platz"), 6);
    if (team)
        kopf += F(QStringLiteral("Team"), 15) + F(QStringLiteral("Fahrer"), 18) +
                F(QStringLiteral("Fahrzeug"), 18);
    else
        kopf += F(QStringLiteral("Fahrer"), 25) + F(QStringLiteral("Fahrzeug"), 25);
    Zeile(kopf + Spalte(serieTyp, QStringLiteral("Slot"), 6) + F(QStringLiteral("Zeit"), 15) +
          F(QStringLiteral("Renntag/Durchg./Rennen"), 22));
    // Outlives the loop pass because a tie reuses it: 5100, 5100 and 5200 ms give the places 1, 1
    // and 3.
    int platz = 0;
    for (int i = 0; i < n; ++i) {
        const TSortSRunde& r = runden[size_t(i)];
        // Places as in sports: an equal time shares the place of the one before.
        if (i == 0 || r.Rundenzeit != runden[size_t(i) - 1].Rundenzeit)
            platz = i + 1;
        const TRennSet& s = *r.Start;
        QString z = F(platz, 6);
        if (team)
            z += F(s.FahrerName, 15) + F(s.TeamFahrerMitSchnellsterRz, 18) + F(s.FahrzeugName, 18);
        else
            z += F(s.FahrerName, 25) + F(s.FahrzeugName, 25);
        z += Spalte(r.Durchgang->CourseTyp, QString::number(s.Slot), 6) +
             F(RundenzeitZuText(r.Rundenzeit), 15) +
             QStringLiteral("%1/%2/%3")
                 .arg(r.Durchgang->Renntag)
                 .arg(r.Durchgang->Durchgang)
                 .arg(s.RennNummer);
        Zeile(z);
    }
}

// Prints one heat from its title to its last table. nummer is the position found by counting and
// serves to look up the standings, while the title shows the stored Durchgang. A heat without
// planned races gets only its title, race counts and qualifying.
void TSerieReport::DruckeDurchgang(TRennList& d, int nummer)
{
    Zeile(QStringLiteral("/P"));
    Zeile(QStringLiteral("/B%1 %2. Durchgang").arg(d.Renntag).arg(d.Durchgang));
    Zeile(QStringLiteral("/B========================"));
    Zeile(QStringLiteral("Anzahl Rennen: %1 Anzahl Rennen gefahren: %2")
              .arg(d.AnzahlRennen)
              .arg(d.AnzahlRennenGefahren()));
    Zeile({});
    const bool mitRennen = d.AnzahlRennen > 0;
    if (mitRennen)
        DruckePunkte(d, nummer);
    // The table per lane needs both the heat's setting and an analogue track; the track of the
    // environment decides here, not the heat's CourseTyp.
    if (!d.QualiEinstellungen.QualiAufAllenSpuren || !m_Umgebung.BahnAnalog)
        DruckeQuali(d);
    else
        DruckeQualiAlleSpuren(d);
    if (!mitRennen)
        return;
    DruckeStarts(d);
    DruckeSchnellsteFahrer(d);
    if (!m_Umgebung.TeamModus) {
        DruckeBestzeiten(d);
        return;
    }
    DruckeTeamSummen(d);
    DruckeTeamLaeufe(d);
}

// Titles the table as points when all races are driven and as an interim standing otherwise.
// Unlike DruckeStand it prints the table even if nobody has points yet.
void TSerieReport::DruckePunkte(TRennList& d, int nummer)
{
    if (d.AnzahlRennenGefahren() == d.AnzahlRennen) {
        Zeile(QStringLiteral("/BPunkte"));
        Zeile(QStringLiteral("/B------"));
    } else {
        Zeile(QStringLiteral("/BZwischenstand"));
        Zeile(QStringLiteral("/B-------------"));
    }
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Platz"), 10) + F(FahrerKopf(), 30) +
          F(QStringLiteral("Punkte"), 10) + F(QStringLiteral("Runden"), 12) +
          F(QStringLiteral("TeilStrecke"), 12) + F(QStringLiteral("Zeit"), 12));
    TErgebnisListe stand;
    if (!m_Serie.GetRennErgebnisseSumme(d.Renntag, nummer, stand, m_Punkte).Ok())
        return;
    int i = 0;
    for (const auto& e : stand) {
        const TErgebnisSet& erg = *e.Objekt;
        Zeile(F(++i, 10) + F(erg.FahrerName, 30) + F(Pkt(erg.PunkteGesamt), 10) +
              F(erg.Runden, 12) + F(erg.TeilStrecke, 12) +
              F(MsZuMinSekTausendstel(erg.RestZeit), 12));
    }
}

void TSerieReport::DruckeQuali(TRennList& d)
{
    Zeile({});
    Zeile(QStringLiteral("/BQualifying"));
    Zeile(QStringLiteral("/B----------"));
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Fahrer"), 30) +
          F(QStringLiteral("Fahrzeug"), 30) + F(QStringLiteral("Qualizeit"), 12) +
          F(QStringLiteral("Tank"), 8) + F(QStringLiteral("Punkte"), 8));
    TFahrerObj* q = nullptr;
    for (int i = 0; d.GetQualiPlatz(i, q); ++i) {
        const TErgebnisSet* erg = d.Ergebnisse.Finde(q->FahrerName);
        // The result record decides who has the pole bonus, the points table how much is shown. A
        // driver without a record gets an empty column.
        const QString pole =
            erg && erg->PunktePole > 0 ? QString::number(m_Punkte.ZpPoleQuali) : QString();
        if (q->QualiZeit == 0)
            Zeile(F(q->FahrerName, 30) + F(QStringLiteral("---"), 30) +
                  F(QStringLiteral("---"), 12) + F(QStringLiteral("---"), 8) + F(pole, 8));
        else
            Zeile(F(q->FahrerName, 30) + F(q->FahrzeugName, 30) +
                  F(RundenzeitZuText(q->QualiZeit), 12) + F(RundenzeitZuText(q->TankStand), 8) +
                  F(pole, 8));
    }
}

// Works in two passes: first the drivers with a total over the lanes, then those who only appear
// in single runs. gelistet holds the names already printed, so the second pass adds nobody twice.
void TSerieReport::DruckeQualiAlleSpuren(TRennList& d)
{
    Zeile({});
    Zeile(QStringLiteral("/BQualifying auf allen Spuren"));
    Zeile(QStringLiteral("/B---------------------------"));
    QList<qint32> spuren;
    for (int p = 1; p <= qBound(0, d.AnzahlSlots, 8); ++p)
        if (d.AktiveSlots[p] > 0)
            spuren << d.AktiveSlots[p];
    QString kopf = QStringLiteral("/B") + F(FahrerKopf(), 30) + F(QStringLiteral("Qualizeit"), 12);
    for (qint32 spur : spuren)
        kopf += F(QStringLiteral("Spur %1").arg(spur), 10);
    Zeile(kopf + F(QStringLiteral("Tank"), 10));

    QStringList gelistet;
    TFahrerObj* summe = nullptr;
    for (int i = 0; d.GetQualiSummeAlleSpuren(i, summe); ++i) {
        if (summe->QualiZeit <= 0)
            continue;
        gelistet << summe->FahrerName;
        QString z = F(summe->FahrerName, 30) + F(RundenzeitZuText(summe->QualiZeit), 12);
        for (qint32 spur : spuren) {
            TRennSet* lauf = nullptr;
            // No run on that lane keeps the column empty, so the later columns stay in place.
            if (!d.FindeQualiLaufFahrer(summe->FahrerName, spur, lauf))
                z += F(QString(), 10);
            else
                z += F(lauf->QualiZeit == 0 ? QStringLiteral("---")
                                            : RundenzeitZuText(lauf->QualiZeit),
                       10);
        }
        qint32 zeit = 0, tank = 0;
        z += F(d.QualiZeitVonFahrer(summe->FahrerName, zeit, tank) ? RundenzeitZuText(tank)
                                                                   : QStringLiteral("--"),
               10);
        Zeile(z);
    }
    // Goes through run 1 on each lane, then run 2 and so on, so drivers without a total appear in
    // the order of their first run. Their columns hold dashes even for lanes they drove on.
    const qint32 hoechste = d.HoechsteQualiLaufNummer();
    for (qint32 lauf = 1; lauf <= hoechste; ++lauf)
        for (qint32 spur : spuren) {
            TRennSet* l = nullptr;
            if (!d.FindeQualiLauf(lauf, spur, l) || gelistet.contains(l->FahrerName))
                continue;
            gelistet << l->FahrerName;
            QString z = F(l->FahrerName, 30) + F(QStringLiteral("--"), 12);
            for (int i = 0; i < spuren.size(); ++i)
                z += F(QStringLiteral("--"), 10);
            Zeile(z + F(QStringLiteral("--"), 10));
        }
}

// Prints the driven starts race by race with a new heading whenever the race number changes, so
// the order from SortiereRennSets must keep the starts of one race together.
void TSerieReport::DruckeStarts(const TRennList& d)
{
    const bool team = m_Umgebung.TeamModus;
    const bool proRennen = d.RennDaten.NachJedemEinzelrennenPunkte;
    QStringList folge;
    d.SortiereRennSets(folge);
    qint32 rennen = -1;
    for (const QString& index : folge) {
        const TRennSet& s = *d.GetRennSet(index.toInt());
        // Skipped before the heading is written, so a race without driven starts leaves no trace.
        if (!s.Gefahren)
            continue;
        if (s.RennNummer != rennen) {
            rennen = s.RennNummer;
            Zeile({});
            Zeile(QStringLiteral("/BRennen: %1").arg(rennen));
            Zeile(QStringLiteral("/B---------"));
            QString kopf = QStringLiteral("/B");
            if (team)
                kopf += F(QStringLiteral("Team"), 20) +
                        F(QStringLiteral("Fahrer (Schnellste Runde)"), 30);
            else
                kopf += F(QStringLiteral("Fahrer"), 25) + F(QStringLiteral("Fahrzeug"), 25);
            kopf += Spalte(d.CourseTyp, QStringLiteral("Slot"), 5) +
                    F(QStringLiteral("Runden"), 7) + F(QStringLiteral("TeilStrecke"), 12);
            if (proRennen)
                kopf += F(QStringLiteral("Zeit"), 12) + F(QStringLiteral("Punkte"), 12);
            else
                kopf += F(QStringLiteral("(Rest)Zeit"), 12);
            Zeile(kopf);
        }
        QString z = team ? F(s.FahrerName, 20) + F(s.TeamFahrerMitSchnellsterRz, 30)
                         : F(s.FahrerName, 25) + F(s.FahrzeugName, 25);
        z += Spalte(d.CourseTyp, QString::number(s.Slot), 5) + F(s.Runden, 7) +
             F(s.TeilStrecke, 12) + F(RundenzeitZuText(s.Restzeit), 12);
        // The time column is filled in both cases and only its title differs; this column exists
        // only if each race is scored by itself. It adds the points of the start and those for the
        // fastest lap.
        if (proRennen)
            z += F(Pkt(s.Punkte + s.PunkteSchnellsteRunde), 12);
        Zeile(z);
    }
}

// Lists one row per participant with the start that holds their fastest lap, so the race, lane and
// vehicle shown belong to that lap. A participant for whom SchnellsteRundeIn finds no driven start
// is left out.
void TSerieReport::DruckeSchnellsteFahrer(const TRennList& d)
{
    const bool team = m_Umgebung.TeamModus;
    Zeile({});
    Zeile(QStringLiteral("/BSchnellste Rundenzeiten Fahrer"));
    Zeile(QStringLiteral("/B------------------------------"));
    if (team)
        Zeile(QStringLiteral("/B") + F(QStringLiteral("Team"), 25) +
              F(QStringLiteral("Fahrer"), 18) + F(QStringLiteral("Fahrzeug"), 17) +
              F(QStringLiteral("Rennen"), 12) + Spalte(d.CourseTyp, QStringLiteral("Slot"), 8) +
              F(QStringLiteral("Zeit"), 10));
    else
        Zeile(QStringLiteral("/B") + F(QStringLiteral("Fahrer"), 25) +
              F(QStringLiteral("Fahrzeug"), 25) + F(QStringLiteral("Rennen"), 12) +
              Spalte(d.CourseTyp, QStringLiteral("Slot"), 8) + F(QStringLiteral("Zeit"), 10));
    std::vector<const TRennSet*> beste;
    for (const auto& t : d.Teilnehmer) {
        const QString& name = t.Objekt->FahrerName;
        if (const TRennSet* s = SchnellsteRundeIn(d.Starts, [&name](const TRennSet& r) {
                return r.Gefahren && r.FahrerName == name;
            }))
            beste.push_back(s);
    }
    std::stable_sort(beste.begin(), beste.end(), [](const TRennSet* a, const TRennSet* b) {
        return a->SchnellsteRunde < b->SchnellsteRunde;
    });
    for (const TRennSet* s : beste) {
        QString z = team ? F(s->FahrerName, 25) + F(s->TeamFahrerMitSchnellsterRz, 18) +
                               F(s->FahrzeugName, 17)
                         : F(s->FahrerName, 25) + F(s->FahrzeugName, 25);
        Zeile(z + F(s->RennNummer, 12) + Spalte(d.CourseTyp, QString::number(s->Slot), 8) +
              F(RundenzeitZuText(s->SchnellsteRunde), 10));
    }
}

// Goes race by race and lists the driven starts of each from the fastest lap to the slowest, in
// one continuous table. A race not yet driven adds no rows.
void TSerieReport::DruckeBestzeiten(const TRennList& d)
{
    Zeile({});
    Zeile(QStringLiteral("/BBestzeiten Alle Rennen"));
    Zeile(QStringLiteral("/B----------------------"));
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Fahrer"), 25) +
          F(QStringLiteral("Fahrzeug"), 25) + F(QStringLiteral("Rennen"), 12) +
          Spalte(d.CourseTyp, QStringLiteral("Slot"), 8) + F(QStringLiteral("Zeit"), 10) +
          F(QStringLiteral("Punkte"), 8));
    for (qint32 rennen = 1; rennen <= d.AnzahlRennen; ++rennen) {
        std::vector<const TRennSet*> starts;
        for (const auto& e : d.Starts)
            if (e.Objekt->RennNummer == rennen && e.Objekt->Gefahren)
                starts.push_back(e.Objekt.get());
        // Starts without a fastest lap come last.
        auto schluessel = [](const TRennSet* s) {
            // Laps of 6200, 0 and 5900 ms come out as 5900, 6200 and 0, because the substitute key
            // is larger than any positive qint32. Without it a 0 would lead the race.
            return s->SchnellsteRunde > 0 ? quint32(s->SchnellsteRunde) : 0xFFFFFFFFu;
        };
        std::stable_sort(starts.begin(), starts.end(), [&](const TRennSet* a, const TRennSet* b) {
            return schluessel(a) < schluessel(b);
        });
        QString schnellster;
        // The heat names the driver who earns the bonus, so on equal laps the first row need not
        // be the one with points. If hat is false the column stays empty for all.
        const bool hat = d.SchnellsterFahrerImRennen(rennen, schnellster);
        for (const TRennSet* s : starts)
            Zeile(F(s->FahrerName, 25) + F(s->FahrzeugName, 25) + F(s->RennNummer, 12) +
                  Spalte(d.CourseTyp, QString::number(s->Slot), 8) +
                  F(RundenzeitZuText(s->SchnellsteRunde), 10) +
                  F(hat && s->FahrerName == schnellster
                        ? QString::number(m_Punkte.ZpSchnellsteRunde)
                        : QString(),
                    8));
    }
}

// Adds up the stints of the teams' drivers over the heat. Team and driver name together form the
// key, so a driver in two teams gets two rows.
void TSerieReport::DruckeTeamSummen(const TRennList& d)
{
    Zeile({});
    Zeile(QStringLiteral("/BFahrdaten aller Fahrer (aufsummiert)"));
    Zeile(QStringLiteral("/B------------------------------------"));
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Team"), 25) + F(QStringLiteral("Fahrer"), 25) +
          F(QStringLiteral("SchnellsteRz"), 15) + F(QStringLiteral("AnzahlRunden"), 14) +
          F(QStringLiteral("Gesamt-Fahrzeit"), 15));
    struct TSumme
    {
        QString Team, Fahrer;
        qint64 Runden = 0, Zeit = 0;
        qint32 Schnellste = 0;
    };
    std::vector<TSumme> summen;
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        auto it = std::find_if(summen.begin(), summen.end(), [&t](const TSumme& s) {
            return s.Team == t.TeamName && s.Fahrer == t.FahrerName;
        });
        // insert may move the vector's elements, so the iterator it returns has to replace the old
        // one.
        if (it == summen.end())
            it = summen.insert(summen.end(), TSumme{t.TeamName, t.FahrerName});
        it->Runden += t.AnzahlRunden;
        it->Zeit += t.GesamtZeit;
        // Values of 0 or below are no laps and must not win the comparison: stints of -1, 7000 and
        // 6500 ms give 6500.
        if (t.SchnellsteRunde > 0 && (it->Schnellste <= 0 || t.SchnellsteRunde < it->Schnellste))
            it->Schnellste = t.SchnellsteRunde;
    }
    std::stable_sort(summen.begin(), summen.end(),
                     [](const TSumme& a, const TSumme& b) { return a.Zeit > b.Zeit; });
    // The total time is held to 0..2147483647 ms before the cast to 32 bits for the formatter.
    for (const TSumme& s : summen)
        Zeile(F(s.Team, 25) + F(s.Fahrer, 25) + F(StintRunde(s.Schnellste), 15) + F(s.Runden, 14) +
              F(MsZuMinSekText(
                    qint32(std::clamp<qint64>(s.Zeit, 0, std::numeric_limits<qint32>::max())), 0),
                15));
}

// Lists the stints one by one, where DruckeTeamSummen adds them up. Sorting changes the heat's own
// list, which is why d is not const here.
void TSerieReport::DruckeTeamLaeufe(TRennList& d)
{
    Zeile({});
    Zeile(QStringLiteral("/BAlle Läufe der Fahrer"));
    Zeile(QStringLiteral("/B---------------------"));
    Zeile(QStringLiteral("/B") + F(QStringLiteral("Team"), 20) + F(QStringLiteral("Fahrer"), 20) +
          F(QStringLiteral("SchnellsteRz"), 15) + F(QStringLiteral("AnzahlRunden"), 15) +
          F(QStringLiteral("Fahrzeit"), 15) + Spalte(d.CourseTyp, QStringLiteral("Slot"), 8) +
          F(QStringLiteral("RennNr"), 8));
    // The records stay in race order in the heat.
    d.TeamFahrerSets.Sortiere([](const TTeamFahrerSet& a, const TTeamFahrerSet& b) {
        return a.RennNummer < b.RennNummer;
    });
    for (const auto& e : d.TeamFahrerSets) {
        const TTeamFahrerSet& t = *e.Objekt;
        Zeile(F(t.TeamName, 20) + F(t.FahrerName, 20) + F(StintRunde(t.SchnellsteRunde), 15) +
              F(t.AnzahlRunden, 15) + F(MsZuMinSekText(t.GesamtZeit, 0), 15) +
              Spalte(d.CourseTyp, QString::number(t.SlotID), 8) + F(t.RennNummer, 8));
    }
}

TSerieResultat DruckeSerie(QStringList& memo, TSerie& serie, const QString& renntag, int durchgang)
{
    return TSerieReport(serie).DruckeSerie(memo, renntag, durchgang);
}

TSerienPlatz HoleSeriePlatz(TSerie& serie, const QString& renntag, int durchgang, int platz)
{
    return TSerieReport(serie).HoleSeriePlatz(renntag, durchgang, platz);
}
