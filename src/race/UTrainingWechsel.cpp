/*
 * Plans which driver takes which lane or car from one training run to the next, and carries
 * recorded training data along when drivers change places. ErzeugeTrainingsPlan fills the training
 * series from the race records or the running series and resets TrainingWechselSchritt;
 * NaechsterTrainingsSchritt then gives a race number, and TrainingsRennen reads its lanes from the
 * heat that TrainingsPlan returns. RotiereFahrer only shuffles names, so VerschiebeTrainingsDaten
 * has to follow once FahrerData holds the new drivers.
 */
#include "race/UTrainingWechsel.h"

#include "core/ULkData.h"
#include "devices/URealTimeKernel.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USpurplanTabellen.h"

#include <mutex>

int TrainingWechselSchritt = 0;
int TrainingWechselGewaehlt = 0;
bool FahrerGewechselt = false;

namespace {

constexpr int kGruppeTraining = 0;

// Turns a lane number into an array index. The arrays have nine entries so that lanes 1 to 8 index
// them directly; entry 0 stays unused.
std::size_t I(int n)
{
    return static_cast<std::size_t>(n);
}

} // namespace

TSerie* TrainingsSerie()
{
    return GlobalData ? GlobalData->Serie2 : nullptr;
}

bool ErzeugeTrainingsPlan(QString* fehler)
{
    TSerie* serie = TrainingsSerie();
    if (!serie || !TimerData)
        return false;
    const tSerieDaten& sd = GlobalData->SerieDaten;
    const bool serienRennen = sd.SerieAktiv != 0;
    const int spuren = qBound(0, int(TimerData->CountOfSlots), 8);

    // The drivers as the race records hold them, copied in one hold of the kernel's lock.
    std::array<QString, 9> fahrer{};
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= spuren; ++s)
            fahrer[I(s)] = FahrerData[s].FahrerName.trimmed();
    }

    // The block above has released the kernel's lock before the series lock is taken, so planning
    // does not hold up the kernel.
    TSerieSperre sperre(SerieLock());
    serie->LoescheRenntag(RenntagTraining);
    serie->AktiveSlots = LkArray<qint32, 1, 8>();
    if (serienRennen) {
        serie->AktiveSlots = sd.AllgemeinDaten.AktiveSlots;
    } else {
        // Packs the occupied lanes without gaps: with drivers on lanes 1 and 3 only,
        // AktiveSlots[1] becomes 1 and AktiveSlots[2] becomes 3.
        int p = 1;
        for (int s = 1; s <= spuren; ++s)
            if (!fahrer[I(s)].isEmpty())
                serie->AktiveSlots[p++] = s;
    }
    serie->CourseTyp = TimerData->CourseTyp;
    serie->JederGegenJeden = false;
    serie->ZufaelligeVerteilung = false;
    serie->GruppenAbwechselnd = false;
    // Every driver on every lane position: on a digital track the positions keep their cars,
    // so the drivers change cars.
    serie->RennlistenWieAnalog = true;
    serie->RennlistenWieDigital = false;
    serie->Wiederholungen = 1;
    TRennList* heat = serie->NeuerDurchgang(RenntagTraining);
    serie->LoescheGruppen();
    if (serienRennen && sd.AktuelleRennList) {
        QString name;
        for (int i = 0; i < sd.AktuelleRennList->AnzahlFahrer(); ++i)
            if (sd.AktuelleRennList->Fahrername(i, name))
                serie->AddFahrer(name, kGruppeTraining);
    } else if (!serienRennen) {
        for (int s = 1; s <= spuren; ++s)
            if (!fahrer[I(s)].isEmpty())
                serie->AddFahrer(fahrer[I(s)], kGruppeTraining);
    }
    const TSerieResultat ergebnis = serie->ErzeugeRennListen(*heat, 1);
    TrainingWechselSchritt = 0;
    if (fehler)
        *fehler = ergebnis.Fehler;
    // Success is judged by the races planned; ergebnis only supplies the text for the caller.
    return heat->AnzahlRennen > 0;
}

TRennList* TrainingsPlan()
{
    TSerie* serie = TrainingsSerie();
    return serie ? serie->GetDurchgangByIndex(0) : nullptr;
}

int NaechsterTrainingsSchritt(int schritt, int anzahlRennen)
{
    const int naechster = schritt + 1;
    return naechster > anzahlRennen || naechster < 1 ? 1 : naechster;
}

std::array<QString, 9> TrainingsRennen(const TRennList& plan, int rennen)
{
    std::array<QString, 9> fahrer{};
    for (int i = 0; i < plan.AnzahlRennSets(); ++i) {
        const TRennSet* start = plan.GetRennSet(i);
        if (start && start->RennNummer == rennen && start->Slot >= 1 && start->Slot <= 8)
            fahrer[I(start->Slot)] = start->FahrerName;
    }
    return fahrer;
}

// A pause of 3 seconds lets 30 ticks pass and returns true on the 31st. Later ticks return true as
// well, so the caller has to stop counting.
bool TPausenZaehler::Tick()
{
    if (m_Pause <= 0)
        return false;
    ++m_Ticks;
    return m_Ticks > m_Pause * 10;
}

int TPausenZaehler::RestSekunden() const
{
    return qMax(0, (m_Pause * 10 - m_Ticks) / 10);
}

std::array<QString, 9> RotiereFahrer(const std::array<QString, 9>& fahrer, int n)
{
    // The rotation order is the analogue lane planner's: odd lanes upwards, even ones down.
    n = qBound(0, n, 8);
    std::array<QString, 9> neu = fahrer;
    for (int i = 1; i <= n; ++i) {
        // Takes the place after lane i's own, wrapping to 1 after the last; the loop below finds
        // the lane at that place. In the order 1, 3, 4, 2 the driver of lane 2 wraps round to lane
        // 1.
        const int v = spurplan::Zickzack(n, i) + 1 > n ? 1 : spurplan::Zickzack(n, i) + 1;
        int p = 0;
        for (int k = 1; k <= n && p == 0; ++k)
            if (spurplan::Zickzack(n, k) == v)
                p = k;
        if (p == 0)
            break;
        neu[I(p)] = fahrer[I(i)];
    }
    return neu;
}

void VerschiebeTrainingsDaten(const std::array<QString, 9>& alteNamen,
                              const std::array<bool, 9>& reset)
{
    static LkArray<tSlotData, 1, 8> kopie; // large: kept off the stack, main thread only
    std::lock_guard lock(*RealTimeCriticalSection);
    // All records are copied before any lane is cleared; otherwise two drivers swapping lanes
    // would find one of their records already overwritten.
    for (int s = 1; s <= 8; ++s)
        kopie[s] = TimerData->Slot[s];
    for (int s = 1; s <= 8; ++s)
        InitSlotDaten(s);
    for (int i = 1; i <= 8; ++i) {
        // A blank name is the selection's "no driver".
        const QString neu = FahrerData[i].FahrerName.trimmed();
        if (neu.isEmpty())
            continue;
        for (int a = 1; a <= 8; ++a) {
            if (alteNamen[I(a)].trimmed() == neu) {
                TimerData->Slot[i] = kopie[a];
                // The lane's own code, which on an analogue track is the lane itself.
                TimerData->Slot[i].SlotID = FahrerData[i].FahrerID;
                break;
            }
        }
    }
    // The ticks name the new lanes and come last, so they also discard a record that was just
    // moved in.
    for (int s = 1; s <= 8; ++s)
        if (reset[I(s)])
            InitSlotDaten(s);
}
