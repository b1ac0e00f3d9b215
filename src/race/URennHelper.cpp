/*
 * Picks the race-screen design for a monitor and forwards the race window's dialog requests to
 * whatever implementation is installed. WaehleRennBildschirm fills one record in stages (name,
 * flags, work area, then conversion) and hands it back early when a later stage cannot apply. The
 * openers share one module-wide pointer, fetched through DialogeFuer, so they show something only
 * after SetzeRennHelperDialoge has been called. Race data comes from global records that may not
 * exist yet, hence the null tests before they are read.
 */
#include "race/URennHelper.h"

#include "core/UDateiUtils.h"
#include "core/ULogFileHelper.h"
#include "race/URennScreenWahl.h"
#include "screens/UMonitore.h"
#include "screens/URBSConverter.h"
#include "series/UQualifikation.h"
#include "series/URennList.h"
#include "series/USerie.h"

namespace {

// Not owned: nothing here deletes it, so whoever installed an object must install nullptr before
// freeing it.
IRennHelperDialoge* Dialoge = nullptr;

bool HatNamen(const tsessionScreenAuswahl& a, int monitor)
{
    return !a.ScreenName[monitor].trimmed().isEmpty();
}

// The dialogs, or nullptr with a line in the log saying which one is missing.
IRennHelperDialoge* DialogeFuer(const char* dialog)
{
    if (!Dialoge)
        LogSystem(
            QStringLiteral("Rennhelfer: Dialog \"%1\" nicht vorhanden").arg(QLatin1String(dialog)));
    return Dialoge;
}

TRennList* AktuelleRennList()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

} // namespace

void SetzeRennHelperDialoge(IRennHelperDialoge* dialoge)
{
    Dialoge = dialoge;
}

IRennHelperDialoge* RennHelperDialoge()
{
    return Dialoge;
}

tRennBildschirm WaehleRennBildschirm(int modus, int monitor, int abzug)
{
    tRennBildschirm r;
    // The number indexes the per-monitor arrays below without a further check, so anything outside
    // 0..8 leaves here with the default record.
    if (!GlobalData || monitor < 0 || monitor > 8)
        return r;
    const tSession& s = GlobalData->Session;
    const tsessionScreenAuswahl& auswahl = ScreenAuswahlFuer(s, modus);
    const tsessionScreenAuswahl& rennen = s.sessionScreenAuswahlR;
    // Name and FahrerFix come from the same entry, so a design reached through a fallback brings
    // the driver setting stored with it.
    const auto nimm = [&](const tsessionScreenAuswahl& a, int index) {
        r.Name = a.ScreenName[index].trimmed();
        r.FahrerFix = a.FahrerFix[index];
    };
    // The last fallback is taken untested, so the name can still be empty after this chain.
    if (HatNamen(auswahl, monitor))
        nimm(auswahl, monitor);
    else if (HatNamen(rennen, monitor))
        nimm(rennen, monitor);
    else
        nimm(rennen, 0);
    // Names stored on Windows use "\", some with a separator at either end; the name is always
    // below "RennBildschirm". A name that leads out of it counts as none.
    r.Name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A stored "\Sport\Blau\" is "/Sport/Blau/" by now and leaves the two loops as "Sport/Blau",
    // the form that is checked and appended to the base folder.
    while (r.Name.startsWith(QLatin1Char('/')))
        r.Name.remove(0, 1);
    while (r.Name.endsWith(QLatin1Char('/')))
        r.Name.chop(1);
    if (!r.Name.isEmpty() && !IstGueltigerDesignName(r.Name)) {
        LogSystem(QStringLiteral("Rennhelfer: Rennbildschirm \"%1\" abgewiesen").arg(r.Name));
        r.Name.clear();
    }

    r.FunktionsleisteAktiv = s.cbFunkLeisteAktiv;
    if (!r.FunktionsleisteAktiv || monitor != 0)
        abzug = 0;
    if (monitor == 0) {
        r.Anpassen = s.cbScreenAnpassen;
        r.OhneRand = s.cbOhneRand;
    } else {
        r.Anpassen = s.cbShowMonScreenAnpassen[monitor];
        r.OhneRand = s.cbShowMonOhneRand[monitor];
    }
    const QString basis = RennBildschirmBasis();
    r.StartampelDatei = basis + QLatin1Char('/') + r.Name + QStringLiteral("/Startampel.xml");

    const QList<TMonitorInfo> monitore = ProgrammMonitore();
    const bool vorhanden = monitor < monitore.size();
    if (!monitore.isEmpty()) {
        const QRect bereich = monitore[vorhanden ? monitor : 0].Arbeitsbereich;
        // Right and bottom are computed as left plus width and top plus height because
        // QRect::right() is one less: an area 1920 wide starting at 0 gives 1920, not 1919.
        r.Arbeitsbereich = {bereich.left(), bereich.top(), bereich.left() + bereich.width(),
                            bereich.top() + bereich.height()};
        r.Breite = bereich.width();
        r.Hoehe = bereich.height();
    }
    if (!vorhanden || r.Name.isEmpty())
        return r;

    // A design made for this size carries it at the end of its folder name.
    const QString groesse = QString::number(r.Breite) + QLatin1Char('x') + QString::number(r.Hoehe);
    // For a work area of 1920 by 1080, "Sport/1920x1080" is used as it stands. The work area
    // counts here, so a taskbar that reduces it makes the suffix differ from the screen's full
    // size.
    if (r.Name.endsWith(groesse))
        return r;
    if (r.Anpassen &&
        !FindeDateiOhneGrossKlein(basis, r.Name + QStringLiteral("/Vorschau.jpg")).isEmpty())
        TRBSConverter().KonvertiereFuerMonitor(monitor, abzug, r);
    return r;
}

int ZeigeTrainingWechsel()
{
    IRennHelperDialoge* d = DialogeFuer("Trainingswechsel");
    return d ? d->TrainingWechsel() : 0;
}

void BereiteTrainingWechselVor()
{
    if (IRennHelperDialoge* d = DialogeFuer("Trainingswechsel"))
        d->TrainingsPlan();
}

bool FrageNeuerDurchgang()
{
    TRennList* liste = AktuelleRennList();
    // Tested before the dialogs are looked up, because the race day handed to the dialog is read
    // from this list.
    if (!liste) {
        LogSystem(QStringLiteral("Rennhelfer: neuer Durchgang ohne aktuelle Rennliste"));
        return false;
    }
    IRennHelperDialoge* d = DialogeFuer("Neuer Durchgang");
    return d && d->NeuerDurchgang(liste->Renntag, liste);
}

void ZeigeNachRennen(std::function<void(quint8)> fertig)
{
    IRennHelperDialoge* d = DialogeFuer("Nach dem Rennen");
    if (!d) {
        // Without a dialog the callback runs right here, before this function returns, so a caller
        // must have finished its own preparations before calling.
        if (fertig)
            fertig(0);
        return;
    }
    d->NachRennen(std::move(fertig));
}

bool ZeigeEasyModus()
{
    IRennHelperDialoge* d = DialogeFuer("Single Modus");
    return d && d->EasyModus();
}

TQualiKnoepfe QualiKnoepfe(bool anbieten)
{
    TQualiKnoepfe k;
    if (!anbieten || !TimerData)
        return k;
    // The qualifying heat being driven; before one exists, the current race list.
    const TRennList* liste = QualiDaten().Durchgang ? QualiDaten().Durchgang : AktuelleRennList();
    // With only slot 3 active the count is 1 and the lane shuffle is possible; with slots 1 and 2
    // it is 2 and it is not. Without a list it stays 0, which rules out the lane shuffle while the
    // starter shuffle is still offered.
    int spuren = 0;
    if (liste)
        for (int slot = 1; slot <= 8; ++slot)
            spuren += liste->AktiveSlots[slot] != 0 ? 1 : 0;
    k.Spurwahl = TimerData->CourseTyp == 0 && spuren == 1;
    k.Starter = !liste || liste->AnzahlQualiLaeufeGefahren() == 0;
    return k;
}

int ZeigeQualifikation(bool anbieten)
{
    IRennHelperDialoge* d = DialogeFuer("Qualifikation");
    if (!d)
        return 1;
    const int ergebnis = d->Qualifikation(QualiKnoepfe(anbieten));
    // Results 2 and 3 both become 2; 1 and any unexpected number become 1, the same answer as for
    // a missing dialog.
    return ergebnis == 2 || ergebnis == 3 ? 2 : 1;
}

void StarteQualifikation()
{
    if (IRennHelperDialoge* d = DialogeFuer("Qualifikation"))
        d->QualiInitialStart();
}

void NeueQualiLaeufe()
{
    TSerie* serie = GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
    TRennList* durchgang = serie ? serie->GetDurchgang(QStringLiteral("Quali"), 1) : nullptr;
    // One log line covers three cases: no global data, no current series, and no such heat in it.
    if (!durchgang) {
        LogSystem(QStringLiteral("Rennhelfer: kein Durchgang 1 des Renntags \"Quali\""));
        return;
    }
    if (IRennHelperDialoge* d = DialogeFuer("Qualifikation"))
        d->QualiLaeufe(durchgang);
}
