// CSerie.GetRennErgebnisseEinzel and CSerie.GetRennErgebnisseSumme: one start, or one summed
// result, of a heat of the running series as texts.
#include "scripting/UfsCSerie.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <exception>

namespace {

// The heat of the running series; SerieLock held by the caller.
TRennList* HoleDurchgang(const QString& renntag, int durchgang)
{
    // Both a missing GlobalData and the lack of a running series end as nullptr, so callers treat
    // them like an unknown race day or heat.
    const TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    return serie ? serie->GetDurchgang(renntag, durchgang) : nullptr;
}

bool TeamModus()
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
}

const QString Unerwartet = QStringLiteral("Unerwartete Exception aufgetreten");

} // namespace

bool TCSerie::GetRennErgebnisseEinzel(const QString& renntag, int durchgang, int index,
                                      TSerieEinzelErgebnis& e) const
{
    // Cleared first so that fields a branch below leaves out reach the script as empty texts, not
    // as values of an earlier call.
    e = TSerieEinzelErgebnis();
    try {
        TSerieSperre sperre(SerieLock());
        const TRennList* d = HoleDurchgang(renntag, durchgang);
        if (!d) {
            e.RennNummer = QStringLiteral("-1");
            e.Fahrer = QStringLiteral("Renntag/Durchgang konnte nicht geladen werden");
            return false;
        }
        QStringList reihe;
        d->SortiereRennSets(reihe);
        // index counts from 0 in the sorted order and is not a race number. With 12 starts 0 to 11
        // are valid and 12 gives "MaxIndex: 11"; a heat without starts gives "MaxIndex: -1".
        // RennNummer "0" tells this case from the "-1" of a heat that was not found.
        if (index < 0 || index >= reihe.size()) {
            e.RennNummer = QStringLiteral("0");
            e.Fahrer =
                QStringLiteral("Index zu hoch. MaxIndex: ") + QString::number(reihe.size() - 1);
            return false;
        }
        // A sorted entry without a start behind it leaves through the catch block, so the script
        // gets "-1" and the general text.
        const TRennSet* start = d->GetRennSet(reihe[index].toInt());
        if (!start)
            throw std::exception();
        e.RennNummer = QString::number(start->RennNummer);
        if (!d->OhneGruppen())
            e.Gruppe = QString::number(start->Gruppe);
        // Lanes mean nothing on a digital track.
        if (d->CourseTyp == 0)
            e.Spur = QString::number(start->Slot);
        const bool team = TeamModus();
        // Laps, times and points are filled only for a race that has been driven. Otherwise they
        // stay empty, which a script can tell from a driven result of 0.
        if (d->IstRennenGefahren(start->RennNummer)) {
            if (team) {
                e.Team = start->FahrerName;
                e.Fahrer = start->TeamFahrerMitSchnellsterRz;
            } else {
                e.Fahrer = start->FahrerName;
                e.Fahrzeug = start->FahrzeugName;
            }
            e.Runden = QString::number(start->Runden);
            if (d->RennDaten.rbRennenTeilStrecke)
                e.Teilstrecke = QString::number(start->TeilStrecke);
            else
                e.Fahrzeit = MsZuMinSekText(start->Restzeit, 3);
            e.SchnellsteRz = RundenzeitZuText(start->SchnellsteRunde);
            if (d->RennDaten.NachJedemEinzelrennenPunkte)
                e.Punkte = FloatZuText(double(start->Punkte));
        } else {
            e.Fahrer = start->FahrerName;
            if (team)
                e.Team = start->TeamFahrerMitSchnellsterRz;
        }
        return true;
    } catch (const std::exception&) {
        // Drops whatever was filled in before the exception, so no half-built result is returned.
        // SerieLock has been left by now, as its guard lived inside the try block.
        e = TSerieEinzelErgebnis();
        e.RennNummer = QStringLiteral("-1");
        e.Fahrer = Unerwartet;
        return false;
    }
}

bool TCSerie::GetRennErgebnisseSumme(const QString& renntag, int durchgang, int index,
                                     TSerieSummenErgebnis& e) const
{
    e = TSerieSummenErgebnis();
    try {
        TSerieSperre sperre(SerieLock());
        const TRennList* d = HoleDurchgang(renntag, durchgang);
        if (!d) {
            e.Platz = QStringLiteral("-1");
            // The text as scripts have always compared it, misspelling included.
            e.Fahrer = QStringLiteral("Ranntag/Durchgang konnte nicht geladen werden");
            return false;
        }
        TErgebnisListe liste;
        // GlobalData and AktuelleSerie need no check here: HoleDurchgang returned a heat only
        // because both exist, and SerieLock has been held since.
        if (!GlobalData->SerieDaten.AktuelleSerie->GetRennErgebnisseSumme(renntag, durchgang, liste)
                 .Ok())
            throw std::exception();
        // Here Platz is "-1" as for a missing heat, so only the text in Fahrer tells the two cases
        // apart.
        if (index < 0 || index >= liste.Count()) {
            e.Platz = QStringLiteral("-1");
            e.Fahrer =
                QStringLiteral("Index zu hoch. MaxIndex: ") + QString::number(liste.Count() - 1);
            return false;
        }
        const TErgebnisSet& r = *liste.At(index);
        // The place is simply the position in the list, so index 0 gives "1" and equal results
        // still get consecutive places.
        e.Platz = QString::number(index + 1);
        e.Fahrer = r.FahrerName;
        e.Runden = QString::number(r.Runden);
        const QString zeit = MsZuMinSekText(r.RestZeit, 3);
        if (d->RennDaten.rbRennenTeilStrecke) {
            const bool letzteRunde =
                d->RennDaten.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren;
            // With letzteRunde set, 8 of 8 races driven gives only Zeit, while 5 of 8 gives
            // Teilstrecke and the same time value as RestZeit. Without letzteRunde only
            // Teilstrecke is filled, however many races are driven.
            if (letzteRunde && d->AnzahlRennenGefahren() >= d->AnzahlRennen) {
                e.Zeit = zeit;
            } else {
                e.Teilstrecke = QString::number(r.TeilStrecke);
                if (letzteRunde)
                    e.RestZeit = zeit;
            }
        } else {
            e.Zeit = zeit;
        }
        e.Punkte = FloatZuText(double(r.PunkteGesamt));
        e.PunkteBestZeit = FloatZuText(double(r.PunkteSchnellsteRunde));
        e.PunktePole = FloatZuText(double(r.PunktePole));
        e.PunkteAddOn = FloatZuText(double(r.PunkteAddOn));
        return true;
    } catch (const std::exception&) {
        e = TSerieSummenErgebnis();
        e.Platz = QStringLiteral("-1");
        e.Fahrer = Unerwartet;
        return false;
    }
}
