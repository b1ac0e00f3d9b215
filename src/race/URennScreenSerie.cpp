#include "race/URennScreenSerie.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "devices/URealTimeStatus.h"
#include "race/URennHelper.h"
#include "race/USlotwechselRennen.h"
#include "screens/UOverlayScreens.h"
#include "series/UMiniSerie.h"
#include "series/UQualifikation.h"
#include "series/URennList.h"
#include "series/USRErgebnisUebernahme.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/UTeamStint.h"

#include <mutex>
#include <utility>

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

TRennList* LaufenderDurchgang()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
}

// Stores the series; a refused write is shown (the results stay in memory).
void SpeichereSerieMitMeldung()
{
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
}

// The race just driven into the heat, evaluated and stored.
void UebernehmeSerienRennen(TRennList& liste, qint32 rennen, qint32 laufendeNummer)
{
    const TSerieResultat r = UebernehmeRennErgebnis(liste, rennen, laufendeNummer);
    if (!r.Ok()) {
        LogSystem(QStringLiteral("Rennbildschirm: Rennergebnis nicht übernommen - ") + r.Fehler);
        ZeigeFehler(r.Fehler);
    }
    SpeichereSerieMitMeldung();
}

bool BaueSlotwechselRennen()
{
    QString fehler;
    if (StarteSlotwechselRennen(&fehler))
        return true;
    LogSystem(QStringLiteral("Rennbildschirm: Rennen mit Spurwechsel nicht angelegt - ") + fehler);
    ZeigeFehler(fehler);
    return false;
}

bool AlleRennenGefahren()
{
    TRennList* d = LaufenderDurchgang();
    if (!d)
        return false;
    TSerieSperre sperre(SerieLock());
    return d->NaechstesRennen() == 0;
}

int SRAnzahlGefahren(const TRennList& d)
{
    TSerieSperre sperre(SerieLock());
    return d.AnzahlRennenGefahren();
}

// A race of the lane-change heat ended: its result goes into the heat (never stored), the
// after-race dialog decides; once every race is driven the standings overlay ends the race.
void SlotwechselRennenEnde(TRennList& liste, std::function<void(int)> weiter)
{
    const tSerieDaten& sd = GlobalData->SerieDaten;
    UebernehmeSerienRennen(liste, sd.LetztesRennen, sd.LaufendeRennNummer);
    ZeigeNachRennen([weiter = std::move(weiter)](quint8 ergebnis) {
        if (AlleRennenGefahren()) {
            AddOverlayScreen(nullptr, oaSpurwechsel, WaehleRennBildschirm(rnRennen, 0, 0).Name);
            weiter(sdAbbruch);
            return;
        }
        weiter(ergebnis <= 1 ? sdStart : sdAbbruch);
    });
}

const QString QualiNochmalsFrage =
    QStringLiteral("Qualifikation wurde bereits gefahren !\nQualifikation nochmals fahren ?");

bool QualiListeKomplett(const TRennList& liste)
{
    TSerieSperre sperre(SerieLock());
    return liste.AnzahlQualiErgebnisse() > 0 && liste.IstQualiKomplett();
}

// Single mode: a run's times go straight into the series heat, stored.
void QualiLaufInDenDurchgang()
{
    if (TRennList* liste = LaufenderDurchgang()) {
        QualiUebernehmeLauf(*liste);
        SpeichereSerieMitMeldung();
    }
}

bool QualiListeMitZeiten(const TRennList& liste)
{
    TSerieSperre sperre(SerieLock());
    return liste.HatQualiZeiten();
}

// A qualifying heat planned for other lane options than the session's now is planned anew.
bool QualiPasstZurSession(const TRennList& liste)
{
    const tSession& s = GlobalData->Session;
    const tQualiEinstellungen& q = liste.QualiEinstellungen;
    return bool(q.QualiAufEinerSpur) == bool(s.QualiAufEinerSpur) &&
           bool(q.QualiAufAllenSpuren) == bool(s.QualiAufAllenSpuren) &&
           (!s.QualiAufEinerSpur || q.QualiSpur == s.QualiSpur);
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
    return SerienRennen() || SlotwechselRennenAktiv();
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
    m_QualiBeendetMelden = false;
    if (EasyModus() || !QualiMitListe())
        return true;
    if (SerienRennen()) {
        TRennList* liste = LaufenderDurchgang();
        if (!liste) {
            ZeigeInfo(QStringLiteral("Es ist kein Durchgang zum Fahren gewählt."));
            return false;
        }
        // The series heat's entries (and runs on all lanes) are taken over at every start.
        if (QualiListeKomplett(*liste)) {
            if (!FrageJaNein(QualiNochmalsFrage))
                return false;
            QualiZeitenZuruecksetzen(*liste);
        }
        StarteQualifikation();
    } else {
        // Without a series an unfinished qualifying goes on where it stopped.
        TRennList* liste = QualiDaten().Durchgang;
        if (!liste || !QualiPasstZurSession(*liste) || !QualiListeMitZeiten(*liste)) {
            StarteQualifikation();
        } else if (QualiListeKomplett(*liste)) {
            if (!FrageJaNein(QualiNochmalsFrage))
                return false;
            QualiZeitenZuruecksetzen(*liste);
            StarteQualifikation();
        }
    }
    if (!QualiDaten().Durchgang) {
        LogSystem(QStringLiteral("Rennbildschirm: Qualifikation ohne Qualifikationsdurchgang "
                                 "abgebrochen"));
        return false;
    }
    return QualiDialog() == sdStart;
}

int TRennScreenSerie::QualiDialog()
{
    if (ZeigeQualifikation(true) != 2)
        return sdStart;
    TRennList* liste = SerienRennen() ? LaufenderDurchgang() : QualiDaten().Durchgang;
    m_QualiBeendetMelden = liste && QualiListeKomplett(*liste);
    // In a series the entries live on in the series heat; the scratch heat goes.
    if (SerienRennen())
        QualiLoescheDurchgang();
    return sdAbbruch;
}

bool TRennScreenSerie::QualiBeendetMelden()
{
    return std::exchange(m_QualiBeendetMelden, false);
}

bool TRennScreenSerie::BereiteRennenVor()
{
    if (!SerienRennen()) {
        BeendeSlotwechselRennen();
        if (!SlotwechselRennenGewaehlt())
            return true;
        // Without the start dialog the heat's first race starts at once.
        return BaueSlotwechselRennen();
    }
    if (EasyModus())
        return true;
    // A series race needs its heat and the start dialog: the blocking form has neither.
    NichtVorhanden("Rennvorbereitung");
    return false;
}

bool TRennScreenSerie::AbbruchErgebnisseBehalten(quint8 rennStatus)
{
    if (rennStatus == rnQualifying)
        return FrageJaNein(
            QStringLiteral("Sollen die bisher gefahrenen Qualizeiten gespeichert werden ?"));
    if (rennStatus == rnRennen)
        return FrageJaNein(QStringLiteral(
            "Sollen die bisher gefahrenen Rennergebnisse von diesem Rennen gespeichert werden ?"));
    return false;
}

void TRennScreenSerie::QualiAbgebrochen(bool zeitenBehalten)
{
    if (zeitenBehalten && EasyModus()) {
        QualiLaufInDenDurchgang();
    } else if (SerienRennen() && !EasyModus()) {
        // The run's times join the list as at the end of a run; the qualifying itself ends,
        // as when the dialog ends it: the entries live on in the series heat.
        TRennList* quali = QualiDaten().Durchgang;
        if (zeitenBehalten && quali) {
            QualiUebernehmeLauf(*quali);
            QualiSetzeLaufGefahren();
            QualiZurueckInSerie();
            SpeichereSerieMitMeldung();
            TRennList* liste = LaufenderDurchgang();
            m_QualiBeendetMelden = liste && QualiListeKomplett(*liste);
        }
        if (quali)
            QualiLoescheDurchgang();
    }
    QualiBeendet();
}

void TRennScreenSerie::UebernehmeTrainingErgebnis()
{
    TRennList* liste = SerienRennen() ? LaufenderDurchgang() : nullptr;
    if (!liste || !TimerData)
        return;
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        if (TimerData->RennStatus != rnTraining)
            return;
    }
    ::UebernehmeTrainingErgebnis(*liste);
    SpeichereSerieMitMeldung();
}

void TRennScreenSerie::FensterGezeigt()
{
    // Once for each opening of the race window: the single mode window beside it.
    if (EasyModus() && !TeamModus() && !std::exchange(m_EasyFensterGezeigt, true))
        ZeigeEasyModus();
}

bool TRennScreenSerie::Wechsel()
{
    if (EasyModus() && !TeamModus() && ZeigeEasyModus())
        return true;
    if (!TeamModus() && !EasyModus())
        return false;
    if (TeamModus() && TeamFahrerWechselDialog) {
        TeamFahrerWechselDialog(RennScreenHandle.load());
        return true;
    }
    NichtVorhanden("Fahrerwechsel");
    return true;
}

int TRennScreenSerie::TrainingEnde()
{
    return ZeigeTrainingWechsel() == 1 ? sdStart : sdAbbruch;
}

int TRennScreenSerie::QualiLaufEnde()
{
    if (EasyModus()) {
        // The single mode window decides the next run.
        QualiLaufInDenDurchgang();
        return sdNichts;
    }
    if (!QualiMitListe())
        return sdNichts;
    TRennList* quali = QualiDaten().Durchgang;
    if (!quali) {
        LogSystem(
            QStringLiteral("Rennbildschirm: Qualifikationslauf ohne Qualifikationsdurchgang"));
        return sdAbbruch;
    }
    QualiUebernehmeLauf(*quali);
    QualiSetzeLaufGefahren();
    return QualiDialog();
}

bool TRennScreenSerie::MerkeGesetztesRennen()
{
    m_GesetztesRennen = 0;
    TRennList* d = LaufenderDurchgang();
    if (!d)
        return false;
    tSerieDaten& sd = GlobalData->SerieDaten;
    QString grund;
    const qint32 rennen = GesetztesRennen(*d, sd.LetztesRennen, &grund);
    if (rennen == 0) {
        LogSystem(QStringLiteral("Rennbildschirm: Serienrennen nicht gestartet - ") + grund);
        ZeigeFehler(QStringLiteral("Das Rennen kann nicht gestartet werden.\n") + grund +
                    (EasyModus() ? QStringLiteral("\nBitte im Single Modus die Fahrer des "
                                                  "nächsten Rennens übernehmen.")
                                 : QString()));
        return false;
    }
    m_GesetztesRennen = rennen;
    m_LaufendeNummer = SRAnzahlGefahren(*d) + 1;
    // The after-race dialog and the single mode window show the race just driven.
    sd.LetztesRennen = rennen;
    sd.LaufendeRennNummer = m_LaufendeNummer;
    return true;
}

bool TRennScreenSerie::UebernehmeGesetztesRennen(TRennList& liste)
{
    const qint32 rennen = std::exchange(m_GesetztesRennen, 0);
    if (rennen == 0) {
        const QString text = QStringLiteral("Das Rennen war keinem Rennen des Durchgangs "
                                            "zugeordnet. Sein Ergebnis wird nicht übernommen.");
        LogSystem(QStringLiteral("Rennbildschirm: ") + text);
        ZeigeFehler(text);
        return false;
    }
    UebernehmeSerienRennen(liste, rennen, m_LaufendeNummer);
    return true;
}

int TRennScreenSerie::RennEnde()
{
    // Without a dialog: the results are kept and the race mode ends.
    if (TRennList* liste = RennenMitListe() ? LaufenderDurchgang() : nullptr) {
        if (SerienRennen()) {
            UebernehmeGesetztesRennen(*liste);
        } else {
            const tSerieDaten& sd = GlobalData->SerieDaten;
            UebernehmeSerienRennen(*liste, sd.LetztesRennen, sd.LaufendeRennNummer);
        }
        return sdAbbruch;
    }
    NichtVorhanden("Rennende");
    return sdAbbruch;
}

void TRennScreenSerie::MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32 zeitMs)
{
    if (!fahrer.isEmpty() && runden > 0)
        MiniSerie().AddErgebnis(fahrer, runden, zeitMs);
}

void TRennScreenSerie::BereiteRennenVorDann(std::function<void(bool)> weiter)
{
    if (!SerienRennen() && SlotwechselRennenGewaehlt()) {
        if (!BaueSlotwechselRennen()) {
            weiter(false);
            return;
        }
        ZeigeNachRennen([weiter = std::move(weiter)](quint8 ergebnis) {
            if (ergebnis > 1)
                BeendeSlotwechselRennen();
            weiter(ergebnis <= 1);
        });
        return;
    }
    if (!SerienRennen()) {
        weiter(BereiteRennenVor());
        return;
    }
    if (EasyModus()) {
        // The single mode window seated the race (or the start centre its next one).
        const bool start = MerkeGesetztesRennen();
        if (!start)
            ZeigeEasyModus();
        weiter(start);
        return;
    }
    TRennList* liste = LaufenderDurchgang();
    if (!liste) {
        ZeigeInfo(QStringLiteral("Es ist kein Durchgang zum Fahren gewählt."));
        weiter(false);
        return;
    }
    int rennSets = 0;
    {
        TSerieSperre sperre(SerieLock());
        rennSets = liste->AnzahlRennSets();
    }
    if (rennSets == 0 && !FrageNeuerDurchgang()) {
        weiter(false);
        return;
    }
    // The start dialog: the after-race dialog before the heat's first race of this run.
    GlobalData->SerieDaten.LetztesRennen = 0;
    ZeigeNachRennen([this, weiter = std::move(weiter)](quint8 ergebnis) {
        weiter(ergebnis <= 1 && MerkeGesetztesRennen());
    });
}

void TRennScreenSerie::RennEndeDann(std::function<void(int)> weiter)
{
    TRennList* liste = RennenMitListe() ? LaufenderDurchgang() : nullptr;
    if (!liste) {
        weiter(RennEnde());
        return;
    }
    if (!SerienRennen()) {
        SlotwechselRennenEnde(*liste, std::move(weiter));
        return;
    }
    if (!UebernehmeGesetztesRennen(*liste)) {
        weiter(sdAbbruch);
        return;
    }
    if (EasyModus()) {
        // The single mode window takes the next drivers; the race mode ends meanwhile.
        ZeigeEasyModus();
        weiter(sdAbbruch);
        return;
    }
    ZeigeNachRennen([this, weiter = std::move(weiter)](quint8 ergebnis) {
        if (AlleRennenGefahren())
            weiter(sdSchliessen);
        else if (ergebnis <= 1 && MerkeGesetztesRennen())
            weiter(sdStart);
        else
            weiter(sdAbbruch);
    });
}
