/*
 * Plans and books a qualifying in a series of its own, so the race series' driver groups stay out
 * of it. QualiInitialStart builds the heat, filled from the active series heat or else from the
 * drivers in the slots, and plans its runs; later changes to entries go through
 * ErzeugeQualiLaeufe, which plans afresh. The shared state is QualiDaten(): while its Durchgang is
 * null, functions that need the heat return without effect. SerieLock is taken again by nested
 * calls, so it has to be re-enterable, and the kernel's lock is taken inside it, not the other way
 * round.
 */
#include "series/UQualifikation.h"

#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <mutex>

namespace {

// Key of the heat in the planning series; creating and deleting it must use the same text, or an
// old heat would stay behind at the next start.
const QString QualiRenntag = QStringLiteral("Quali");
// The time of a run on all lanes in which the driver counted no lap.
constexpr qint32 QualiOhneRunde = 20000;

// The active track's lanes as they were before a qualifying on all lanes replaced them.
struct TQualiBahnSpuren
{
    // True while Spuren and Anzahl hold lanes that still have to be put back on the track.
    bool Gemerkt = false;
    LkArray<qint32, 1, 8> Spuren;
    quint8 Anzahl = 0;
};

TQualiBahnSpuren& QualiGemerkteSpuren()
{
    static TQualiBahnSpuren spuren;
    return spuren;
}

// Without TimerData the answer is false, so callers then take the path for a track that is not
// analogue.
bool QualiAnalog()
{
    return TimerData && TimerData->CourseTyp == 0;
}

// Null when no series race is active; callers use that to tell a stand-alone qualifying from one
// that belongs to a series.
TRennList* QualiSerienDurchgang()
{
    return QualiMitSerie() ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

// The qualifying-run list of the heat rebuilt from its starts.
void QualiLaeufeAusStarts(TRennList& d)
{
    // Cleared first, so planning again replaces the runs instead of adding to them.
    d.LoescheQualiLaeufe();
    for (int i = 0; i < d.AnzahlRennSets(); ++i) {
        const TRennSet* s = d.GetRennSet(i);
        d.AddQualiLauf(s->RennNummer, s->FahrerName, s->Gefahren != 0, s->QualiZeit, s->Slot,
                       s->SteckPlatz);
    }
}

// The separate run list is derived from the starts just planned, so it has to come second. Only an
// analogue qualifying on all lanes gets one; in the other modes the list is left as it is.
void QualiPlaneLaeufe(TSerie& serie, TRennList& d)
{
    serie.ErzeugeRennListen(d, 0);
    if (QualiAnalog() && GlobalData->Session.QualiAufAllenSpuren)
        QualiLaeufeAusStarts(d);
}

// Puts just the drivers with time 0 into the planner's group 0: a driver who already has a time
// gets no further run. The search beforehand keeps a driver from being entered twice.
void QualiFahrerOhneZeitInGruppe(TSerie& serie, TRennList& d)
{
    TFahrerObj* e = nullptr;
    for (int i = 0; d.GetQualiPlatz(i, e); ++i) {
        qint32 gruppe = 0;
        int index = 0;
        if (e->QualiZeit == 0 && !serie.FindeFahrer(e->FahrerName, gruppe, index))
            serie.AddFahrer(e->FahrerName, 0);
    }
}

// Common path of each new plan. The old groups go first, because only drivers still without a time
// may be planned. With one lane, planner and heat must both get the lane, as the starts are made
// from the one for the other.
void QualiPlaneNeu(TSerie& serie, TRennList& d, qint32 spur, bool mischen)
{
    TSerieSperre sperre(SerieLock());
    serie.LoescheGruppen();
    if (GlobalData->Session.QualiAufEinerSpur) {
        serie.AktiveSlots[1] = spur;
        d.AktiveSlots[1] = spur;
    }
    serie.ZufaelligeVerteilung = mischen;
    QualiFahrerOhneZeitInGruppe(serie, d);
    QualiPlaneLaeufe(serie, d);
}

} // namespace

// The series is built before the data that points to it and, as a function-local static, destroyed
// after it, so the Serie pointer holds for the whole life of the data.
TQualiDaten& QualiDaten()
{
    static TSerie serie;
    static TQualiDaten daten{&serie};
    return daten;
}

bool QualiMitSerie()
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv != 0 &&
           GlobalData->SerieDaten.AktuelleRennList;
}

void QualiInitialStart()
{
    if (!GlobalData || !TimerData)
        return;
    // Has to run before the lanes are read below; otherwise the lanes of the earlier qualifying
    // would be taken for the track's own.
    QualiBeendet(); // lanes of an earlier qualifying that did not end properly
    TQualiDaten& q = QualiDaten();
    TSerie& serie = *q.Serie;
    const tSession& session = GlobalData->Session;
    const bool digital = TimerData->CourseTyp != 0;
    TSerieSperre sperre(SerieLock());
    q.Durchgang = nullptr;
    q.LetzterLauf = 0;
    serie.LoescheRenntag(QualiRenntag);
    // Lanes of an earlier, larger setup would otherwise remain behind the new ones.
    for (qint32& s : serie.AktiveSlots)
        s = 0;
    // Active lanes are packed without gaps: track lanes 3, 0, 5 become AktiveSlots[1] = 3 and
    // AktiveSlots[2] = 5. The one-lane option counts here only on an analogue track.
    if (digital || !session.QualiAufEinerSpur) {
        int p = 0;
        for (int i = 1; i <= AnzahlSlots(); ++i)
            if (TimerData->Spuren[i] > 0)
                serie.AktiveSlots[++p] = TimerData->Spuren[i];
    } else {
        serie.AktiveSlots[1] = session.QualiSpur;
    }
    serie.CourseTyp = TimerData->CourseTyp;
    q.Durchgang = serie.NeuerDurchgang(QualiRenntag);
    q.Durchgang->QualiEinstellungen = tQualiEinstellungen::AusSession(session);

    // The planning series outlives a qualifying, so groups and options left from the last one are
    // reset before planning.
    serie.LoescheGruppen();
    serie.ZufaelligeVerteilung = false;
    serie.GruppenAbwechselnd = false;
    serie.RennlistenWieAnalog = false;
    serie.Wiederholungen = 1;
    serie.JederGegenJeden = false;
    // True just for an analogue track with neither lane option set.
    serie.RennlistenWieDigital =
        !digital && !session.QualiAufEinerSpur && !session.QualiAufAllenSpuren;

    TRennList* serienDurchgang = QualiSerienDurchgang();
    // A series heat that already has qualifying runs brings its plan along. It is copied with its
    // driven marks, and planning is skipped so that these runs are not replaced.
    if (serienDurchgang && serienDurchgang->AnzahlQualiLaeufe() > 0) {
        QualiUebernehmeAusSerie();
        return;
    }
    if (serienDurchgang) {
        QualiUebernehmeAusSerie();
        QualiFahrerOhneZeitInGruppe(serie, *q.Durchgang);
    } else {
        for (int slot = 1; slot <= 8; ++slot) {
            const QString name = FahrerData[slot].FahrerName;
            if (IstLeererFahrer(name))
                continue;
            serie.AddFahrer(name, 0);
            // Time 0 marks the driver as still to be driven, the same test by which later planning
            // picks its starters.
            q.Durchgang->AddUpdateQuali(name, QString(), 0, 0, 0);
        }
    }
    QualiPlaneLaeufe(serie, *q.Durchgang);
}

// Entries are always replaced; plan, lanes and session options follow only if the series heat has
// a run list. Without one the function ends after the entries, and the starts of the qualifying
// heat stay as they were.
void QualiUebernehmeAusSerie()
{
    TQualiDaten& q = QualiDaten();
    TRennList* quelle = QualiSerienDurchgang();
    if (!quelle || !q.Durchgang)
        return;
    TSerieSperre sperre(SerieLock());
    TRennList& d = *q.Durchgang;
    d.LoescheQualiErgebnisse();
    TFahrerObj* e = nullptr;
    for (int i = 0; quelle->GetQualiEintrag(i, e); ++i)
        *d.QualiErgebnisse.Add(e->FahrerName) = *e;
    d.LoescheQualiLaeufe();
    if (quelle->AnzahlQualiLaeufe() == 0)
        return;

    d.LoescheStarts();
    d.AnzahlRennen = 0;
    TRennSet* lauf = nullptr;
    // The number of runs is the highest run number, not the number of list entries: entries with
    // runs 1, 1, 2, 2 give 2.
    for (int i = 0; quelle->GetQualiLauf(i, lauf); ++i)
        d.AnzahlRennen = qMax(d.AnzahlRennen, lauf->RennNummer);
    d.AktiveSlots = quelle->AktiveSlots;
    d.AnzahlSlots = quelle->AnzahlSlots;
    for (int i = 0; quelle->GetQualiLauf(i, lauf); ++i) {
        d.AddQualiLauf(lauf->RennNummer, lauf->FahrerName, lauf->Gefahren != 0, lauf->QualiZeit,
                       lauf->Slot, lauf->SteckPlatz);
        // A start that was accepted is the last in the list, which is how its driven mark is
        // carried over. A refused start is skipped, so the mark cannot land on the start before
        // it.
        if (d.AddStart(lauf->RennNummer, 0, lauf->SteckPlatz, QString(), lauf->FahrerName,
                       lauf->Slot)
                .Ok())
            d.GetRennSet(d.AnzahlRennSets() - 1)->Gefahren = lauf->Gefahren;
    }
    if (TimerData && RealTimeCriticalSection) {
        TQualiBahnSpuren& alt = QualiGemerkteSpuren();
        std::lock_guard lock(*RealTimeCriticalSection);
        // Only the first take-over remembers the lanes. This function can run again before the
        // next run, and then the track already holds the series heat's lanes; saving those would
        // lose the real ones for QualiBeendet.
        if (!alt.Gemerkt) {
            alt.Spuren = TimerData->Spuren;
            alt.Anzahl = TimerData->CountOfSlots;
            alt.Gemerkt = true;
        }
        TimerData->Spuren = quelle->AktiveSlots;
        TimerData->CountOfSlots = quint8(qBound(0, quelle->AnzahlSlots, 8));
    }
    tSession& session = GlobalData->Session;
    // The copied runs form a plan for all lanes, so the session is switched to that mode; later
    // planning and QualiUebernehmeLauf go by these flags. The heat's settings are recorded again
    // afterwards to match.
    session.QualiAufAllenSpuren = true;
    session.QualiAufEinerSpur = false;
    d.QualiEinstellungen = tQualiEinstellungen::AusSession(session);
}

void QualiZurueckInSerie()
{
    TQualiDaten& q = QualiDaten();
    TRennList* ziel = QualiSerienDurchgang();
    if (!ziel || !q.Durchgang)
        return;
    TSerieSperre sperre(SerieLock());
    const TRennList& d = *q.Durchgang;
    ziel->LoescheQualiErgebnisse();
    TFahrerObj* e = nullptr;
    for (int i = 0; d.GetQualiEintrag(i, e); ++i)
        *ziel->QualiErgebnisse.Add(e->FahrerName) = *e;
    // Runs are replaced only if the qualifying heat has some; otherwise the series heat keeps its
    // own list while its entries are still exchanged.
    if (d.AnzahlQualiLaeufe() > 0) {
        ziel->LoescheQualiLaeufe();
        TRennSet* lauf = nullptr;
        for (int i = 0; d.GetQualiLauf(i, lauf); ++i)
            *ziel->QualiLaeufe.Add(lauf->FahrerName) = *lauf;
    }
    ziel->QualiEinstellungen = d.QualiEinstellungen;
}

void ErzeugeQualiLaeufe(qint32 spur, bool mischen)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang || !GlobalData)
        return;
    QualiPlaneNeu(*q.Serie, *q.Durchgang, spur, mischen);
}

// For the qualifying's own heat this is the normal new plan. For another heat the planner borrows
// that heat's lanes, lane count and track type, and these three are put back at the end. Its
// groups need no restoring, since each new plan starts by clearing them.
void ErzeugeQualiLaeufeFuer(TRennList& d)
{
    TQualiDaten& q = QualiDaten();
    if (!GlobalData)
        return;
    if (&d == q.Durchgang) {
        ErzeugeQualiLaeufe(QualiErsteSpur(), false);
        return;
    }
    // The qualifying's series plans on the heat's lanes and gets its own back afterwards.
    TSerie& serie = *q.Serie;
    TSerieSperre sperre(SerieLock());
    const LkArray<qint32, 1, 8> spuren = serie.AktiveSlots;
    const qint32 anzahl = serie.AnzahlSlots;
    const quint8 kurs = serie.CourseTyp;
    serie.AktiveSlots = d.AktiveSlots;
    serie.AnzahlSlots = d.AnzahlSlots;
    serie.CourseTyp = d.CourseTyp;
    QualiPlaneNeu(serie, d, d.AktiveSlots[1], false);
    serie.AktiveSlots = spuren;
    serie.AnzahlSlots = anzahl;
    serie.CourseTyp = kurs;
}

qint32 QualiErsteSpur()
{
    const TQualiDaten& q = QualiDaten();
    return q.Durchgang ? q.Durchgang->AktiveSlots[1] : 0;
}

void QualiBestimmeLetztenLauf(bool teamModus)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang || !GlobalData || !QualiAnalog())
        return;
    const tSession& session = GlobalData->Session;
    TSerieSperre sperre(SerieLock());
    const TRennList& d = *q.Durchgang;
    // The loop does not stop at a match, so the last open run of the driver wins. If none is
    // found, LetzterLauf keeps its value.
    if (session.QualiAufEinerSpur) {
        const QString erster = FahrerData[1].FahrerName;
        for (int i = 0; i < d.AnzahlRennSets(); ++i) {
            const TRennSet* s = d.GetRennSet(i);
            if (s->SteckPlatz == 1 && s->FahrerName == erster &&
                !d.IstRennenGefahren(s->RennNummer))
                q.LetzterLauf = s->RennNummer;
        }
    }
    if (session.QualiAufEinerSpur || session.QualiAufAllenSpuren || teamModus)
        return;
    for (int l = 1; l <= q.Serie->AnzahlSlots; ++l) {
        const TRennSet* s = d.GetStartAufSteckplatz(q.LetzterLauf, l);
        // A slot without a planned start is compared with a single space, so it matches only when
        // the slot's driver name is exactly that. The first difference settles the result as -1.
        const QString geplant = s ? s->FahrerName : QStringLiteral(" ");
        if (geplant != FahrerData[l].FahrerName) {
            q.LetzterLauf = -1;
            return;
        }
    }
}

bool QualiZufallsSpur(const std::function<int(int, int)>& zufall)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang || !TimerData || !zufall)
        return false;
    QList<qint32> spuren;
    for (int i = 1; i <= AnzahlSlots(); ++i)
        if (TimerData->Spuren[i] > 0)
            spuren << TimerData->Spuren[i];
    if (spuren.isEmpty())
        return false;
    // The drawn index is bounded, so a source that returns a number outside its range still hits a
    // lane. With track lanes 0, 2, 5 the choice is {2, 5}, and a drawn 1 gives lane 5.
    const qint32 spur =
        spuren.at(qBound(0, zufall(0, int(spuren.size()) - 1), int(spuren.size()) - 1));
    TSerieSperre sperre(SerieLock());
    TRennList& d = *q.Durchgang;
    // The other lanes are zeroed so that the heat is left with the drawn lane alone; starts
    // already planned move to it below without a new plan.
    for (qint32& s : d.AktiveSlots)
        s = 0;
    d.AktiveSlots[1] = spur;
    q.Serie->AktiveSlots[1] = spur;
    for (int i = 0; i < d.AnzahlRennSets(); ++i)
        d.GetRennSet(i)->Slot = spur;
    return true;
}

void QualiLoescheFahrer(const QString& fahrer)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    TSerieSperre sperre(SerieLock());
    q.Durchgang->LoescheQualiFahrer(fahrer);
    ErzeugeQualiLaeufe(QualiErsteSpur(), false);
}

void QualiLoescheZeit(const QString& fahrer)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    TSerieSperre sperre(SerieLock());
    q.Durchgang->AddUpdateQuali(fahrer, QString(), 0, 0, 0);
    // With one lane the driver, now at time 0, needs a start again, so the runs are planned anew.
    // With more lanes the existing plan stays.
    if (q.Durchgang->AnzahlSlots == 1)
        ErzeugeQualiLaeufe(QualiErsteSpur(), false);
}

void QualiFuegeFahrerHinzu(const QStringList& namen)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    TSerieSperre sperre(SerieLock());
    QualiZurueckInSerie();
    TRennList* serienDurchgang = QualiSerienDurchgang();
    qint32 zeit = 0, tank = 0;
    for (const QString& name : namen) {
        if (q.Durchgang->QualiZeitVonFahrer(name, zeit, tank))
            continue;
        q.Durchgang->AddUpdateQuali(name, QString(), 0, 0, 0);
        if (serienDurchgang)
            serienDurchgang->AddUpdateQuali(name, QString(), 0, 0, 0);
    }
    ErzeugeQualiLaeufe(QualiErsteSpur(), false);
}

// Does nothing unless lanes were remembered, so it may be called repeatedly. Clearing the mark
// lets the next qualifying remember the lanes afresh.
void QualiBeendet()
{
    TQualiBahnSpuren& alt = QualiGemerkteSpuren();
    if (!alt.Gemerkt || !TimerData || !RealTimeCriticalSection)
        return;
    std::lock_guard lock(*RealTimeCriticalSection);
    TimerData->Spuren = alt.Spuren;
    TimerData->CountOfSlots = alt.Anzahl;
    alt.Gemerkt = false;
}

void QualiUebernehmeLauf(TRennList& liste)
{
    if (!GlobalData || !TimerData)
        return;
    // Copied before SerieLock is taken, so the kernel's lock is not requested while the series is
    // locked here.
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    const bool alleSpuren = kopie.Timer.CourseTyp == 0 && GlobalData->Session.QualiAufAllenSpuren;
    TSerieSperre sperre(SerieLock());
    for (int s = 1; s <= qMin<int>(kopie.Timer.CountOfSlots, 8); ++s) {
        const tFahrerData& f = kopie.Fahrer[s];
        if (IstLeererFahrer(f.FahrerName) || f.NichtDabei)
            continue;
        const tSlotData& sl = kopie.Timer.Slot[s];
        // A fastest lap of 6543 is entered as 6543. Without a counted lap KeineZeit is passed on,
        // except on all lanes of an analogue track, where 20000 gives the driver a time and so
        // ends his turn.
        qint32 zeit = sl.SchnellsteRunde > 0 ? sl.SchnellsteRunde : KeineZeit;
        if (zeit == KeineZeit && alleSpuren)
            zeit = QualiOhneRunde;
        liste.AddUpdateQuali(f.FahrerName, kopie.Fahrzeug[s].FahrzeugName, zeit, sl.TankStand1000,
                             qBound(0, f.FahrerID, 8));
    }
}

void QualiSetzeLaufGefahren()
{
    TQualiDaten& q = QualiDaten();
    // Leaves out both 0 (no run) and -1 (drivers differ from the plan), as neither stands for a
    // planned run.
    if (!q.Durchgang || q.LetzterLauf <= 0)
        return;
    TSerieSperre sperre(SerieLock());
    q.Durchgang->SetzeRennenGefahren(q.LetzterLauf, true);
}

void QualiLoescheDurchgang()
{
    TQualiDaten& q = QualiDaten();
    TSerieSperre sperre(SerieLock());
    q.Serie->LoescheRenntag(QualiRenntag);
    // The pointer is cleared together with the heat it named; the other functions take null as no
    // qualifying.
    q.Durchgang = nullptr;
    q.LetzterLauf = 0;
    q.NaechsterLauf = 0;
}

void QualiZeitenZuruecksetzen(TRennList& liste)
{
    TSerieSperre sperre(SerieLock());
    TFahrerObj* e = nullptr;
    // Only the time is cleared. The entry itself stays, so the driver counts as open at the next
    // plan.
    for (int i = 0; liste.GetQualiEintrag(i, e); ++i)
        e->QualiZeit = 0;
    liste.LoescheQualiLaeufe();
}
