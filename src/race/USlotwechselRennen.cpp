/*
 * Plans one heat in a throwaway TSerie and hands it to the series in use as its race day for lane
 * change. Starting first ends an earlier heat, copies track and driver data under the real-time
 * lock, plans without a lock, and takes the series lock just to swap the race day. The series owns
 * the heat; the current race list merely points at it, so it has to be set after the swap and is
 * void once the race day is deleted.
 */
#include "race/USlotwechselRennen.h"

#include "core/ULkData.h"
#include "devices/URealTimeKernel.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <memory>
#include <mutex>

namespace {

constexpr qint32 kSlotwechselGruppe = 1;

} // namespace

TRennList* ErzeugeSlotwechselRennen(TSerie& serie, int spuren, quint8 kursTyp,
                                    const QStringList& fahrer, QString* fehler)
{
    spuren = qBound(0, spuren, 8);
    // The plan comes from a scratch series: the series in use keeps its own groups and rules.
    TSerie plan;
    for (int p = 1; p <= spuren; ++p)
        plan.AktiveSlots[p] = p;
    plan.AnzahlSlots = spuren;
    plan.CourseTyp = kursTyp;
    plan.Wiederholungen = 1;
    for (const QString& name : fahrer)
        if (!name.trimmed().isEmpty())
            plan.AddFahrer(name.trimmed(), kSlotwechselGruppe);

    auto heat = std::make_unique<TRennList>();
    heat->AnzahlRennen = 0;
    heat->AktiveSlots = plan.AktiveSlots;
    heat->AnzahlSlots = plan.AnzahlSlots;
    heat->CourseTyp = kursTyp;
    TSerieResultat r = plan.ErzeugeRennListen(*heat, 1);

    TSerieSperre sperre(SerieLock());
    serie.LoescheRenntag(RenntagMitSlotwechsel);
    // The old race day is already gone here, so a failed plan leaves none behind. An error of the
    // planner wins over the text about missing drivers.
    if (heat->AnzahlRennen <= 0) {
        if (fehler)
            *fehler = r.Ok() ? QStringLiteral("Für das Rennen mit Spurwechsel sind keine Fahrer "
                                              "eingeteilt.")
                             : r.Fehler;
        return nullptr;
    }
    if (fehler)
        fehler->clear();
    // Taken before the move, which leaves the unique_ptr null.
    TRennList* p = heat.get();
    serie.AddDurchgang(RenntagMitSlotwechsel, std::move(heat));
    return p;
}

bool SlotwechselRennenGewaehlt()
{
    return GlobalData && TimerData && GlobalData->Session.cbSpurwechselEinfachesRennen &&
           TimerData->CourseTyp == 0 && GlobalData->SerieDaten.SerieAktiv == 0;
}

bool SlotwechselRennenAktiv()
{
    return GlobalData && GlobalData->RennenMitSpurwechsel != 0 &&
           GlobalData->SerieDaten.AktuelleRennList != nullptr;
}

bool StarteSlotwechselRennen(QString* fehler)
{
    // Clears the flag before the first check, so each failing return below leaves it at 0.
    BeendeSlotwechselRennen();
    TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    if (!serie || !TimerData) {
        if (fehler)
            *fehler = QStringLiteral("Das Rennen mit Spurwechsel kann nicht angelegt werden.");
        return false;
    }
    QStringList fahrer;
    int spuren = 0;
    quint8 kursTyp = 0;
    {
        // Names, lane count and track kind are copied in one go under the lock and planned after
        // its release.
        std::lock_guard lock(*RealTimeCriticalSection);
        spuren = qBound(0, int(TimerData->CountOfSlots), 8);
        kursTyp = TimerData->CourseTyp;
        for (int s = 1; s <= spuren; ++s)
            fahrer << FahrerData[s].FahrerName;
    }
    TRennList* heat = ErzeugeSlotwechselRennen(*serie, spuren, kursTyp, fahrer, fehler);
    if (!heat)
        return false;
    tSerieDaten& sd = GlobalData->SerieDaten;
    sd.AktuelleRennList = heat;
    sd.LetztesRennen = 0;
    GlobalData->RennenMitSpurwechsel = 1;
    return true;
}

void BeendeSlotwechselRennen()
{
    if (!GlobalData)
        return;
    GlobalData->RennenMitSpurwechsel = 0;
    if (TSerie* serie = GlobalData->SerieDaten.AktuelleSerie) {
        TSerieSperre sperre(SerieLock());
        // Frees the heat and forgets it as the current race list.
        serie->LoescheRenntag(RenntagMitSlotwechsel);
    }
}
