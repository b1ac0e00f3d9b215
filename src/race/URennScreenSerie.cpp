#include "race/URennScreenSerie.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "race/URennHelper.h"

namespace {

// The user learns why the mode did not start; the log keeps the step.
void NichtVorhanden(const char* schritt)
{
    LogSystem(QStringLiteral("Rennbildschirm: %1 - Dialoge der Serienrennen nicht vorhanden, "
                             "Ablauf wird abgebrochen")
                  .arg(QLatin1String(schritt)));
    ZeigeInfo(QStringLiteral("%1: Serienrennen, Qualifikationslisten und Spurwechsel sind in "
                             "dieser Version noch nicht verfügbar. Die Aktion wird abgebrochen.")
                  .arg(QLatin1String(schritt)));
}

} // namespace

bool TRennScreenSerie::SerienRennen() const
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv != 0;
}

bool TRennScreenSerie::TeamModus() const
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
}

bool TRennScreenSerie::EasyModus() const
{
    return SerienRennen() && GlobalData->SerieDaten.EasyModusAktiv != 0;
}

bool TRennScreenSerie::TrainingMitWechsel() const
{
    return SerienRennen() || (GlobalData && GlobalData->Session.TrSlotwechsel);
}

bool TRennScreenSerie::RennenMitListe() const
{
    // The simple race with lane change is built by the race helper dialogs (not part of this
    // version), so only a series race has a list here.
    return SerienRennen();
}

int TRennScreenSerie::TrainingWechselDialog()
{
    return ZeigeTrainingWechsel() == 2 ? sdAbbruch : sdStart;
}

bool TRennScreenSerie::QualiMitListe() const
{
    if (SerienRennen())
        return true;
    return GlobalData &&
           (GlobalData->Session.QualiAufEinerSpur || GlobalData->Session.QualiAufAllenSpuren);
}

bool TRennScreenSerie::StarteQuali()
{
    if (EasyModus())
        return true;
    if (!QualiMitListe())
        return true;
    NichtVorhanden("Qualifikation");
    return false;
}

bool TRennScreenSerie::BereiteRennenVor()
{
    if (!SerienRennen() && !(GlobalData && GlobalData->Session.cbSpurwechselEinfachesRennen))
        return true;
    if (EasyModus())
        return true;
    // A series race needs its heat, a simple race with lane change its race day: both come
    // from the race helper dialogs. Without them the race would run without its list, and its
    // results would go nowhere.
    NichtVorhanden("Rennvorbereitung");
    return false;
}

bool TRennScreenSerie::AbbruchErgebnisseBehalten(quint8 /*rennStatus*/)
{
    return false;
}

void TRennScreenSerie::UebernehmeTrainingErgebnis()
{
    // Training results go into the heat's training sets; without a running heat (see
    // BereiteRennenVor) there is none to fill.
}

bool TRennScreenSerie::Wechsel()
{
    if (!TeamModus() && !EasyModus())
        return false;
    NichtVorhanden("Fahrerwechsel");
    return true;
}

int TRennScreenSerie::TrainingEnde()
{
    return ZeigeTrainingWechsel() == 1 ? sdStart : sdAbbruch;
}

int TRennScreenSerie::QualiLaufEnde()
{
    return sdNichts;
}

int TRennScreenSerie::RennEnde()
{
    NichtVorhanden("Rennende");
    return sdAbbruch;
}

void TRennScreenSerie::MiniSerieErgebnis(const QString& /*fahrer*/, qint32 /*runden*/,
                                         qint32 /*zeitMs*/)
{
    // The mini series belongs to the series model, which keeps none in this version.
}
