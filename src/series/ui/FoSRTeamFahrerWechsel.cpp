/*
 * Runs the driver change of a team race. The constructor notes the drivers of the lanes and adds
 * provisional stints for the overview; taking over applies the new selection, then closes the
 * stints by comparison with the noted drivers. Provisional stints are removed on every way out
 * through done().
 */
#include "series/ui/FoSRTeamFahrerWechsel.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "series/UTeamStint.h"
#include "series/ui/FrTeamRennenUebersicht.h"
#include "statistics/UStatistikModul.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormSRTeamFahrerWechsel::TFormSRTeamFahrerWechsel(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormSRTeamFahrerWechsel"));
    setWindowTitle(QStringLiteral("Fahrerwechsel im TeamModus"));
    // Registers the open dialog so that messages such as ChaosChanged can reach it.
    WechselDialogHandle.store(this);
    m_Durchgang = GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;

    pcWechsel = new QTabWidget(Inhalt);
    pcWechsel->setObjectName(QStringLiteral("pcWechsel"));
    auto* tsAuswahl = new QWidget;
    FrameTeamModusAuswahlFahrerWechsel = new TFrameAuswahlFahrer(tsAuswahl);
    FrameTeamModusAuswahlFahrerWechsel->setObjectName(
        QStringLiteral("FrameTeamModusAuswahlFahrerWechsel"));
    (new QVBoxLayout(tsAuswahl))->addWidget(FrameTeamModusAuswahlFahrerWechsel);
    pcWechsel->addTab(tsAuswahl, QStringLiteral("Neue Fahrer/Fahrzeuge auswählen"));
    auto* tsUebersicht = new QWidget;
    FrameTeamRennenUebersicht1 = new TFrameTeamRennenUebersicht(tsUebersicht);
    FrameTeamRennenUebersicht1->setObjectName(QStringLiteral("FrameTeamRennenUebersicht1"));
    (new QVBoxLayout(tsUebersicht))->addWidget(FrameTeamRennenUebersicht1);
    pcWechsel->addTab(tsUebersicht, QStringLiteral("Übersicht TeamRennen"));
    (new QVBoxLayout(Inhalt))->addWidget(pcWechsel);

    TFrameAuswahlFahrer& auswahl = *FrameTeamModusAuswahlFahrerWechsel;
    for (int n = 1; n <= 8; ++n)
        auswahl.SpurEintrag[size_t(n)] = TimerData ? TimerData->Spuren[n] : 0;
    auswahl.InitZeilen();
    auswahl.AnordneZeilen();
    auswahl.LadeFahrzeugListe(false);
    if (m_Durchgang)
        auswahl.ZeigeRennenTeam(*m_Durchgang, GlobalData->SerieDaten.LetztesRennen, false);
    auswahl.LadeAusSession();

    // Noted before anything can be changed; once the selection is applied, the previous drivers
    // could no longer be told from the new ones.
    m_AlteFahrer = AktuelleSlotFahrer();
    if (m_Durchgang)
        NimmVorlaeufigeStintsAuf(*m_Durchgang, m_AlteFahrer, m_Durchgang->AnzahlSlots);
    // Comes after the provisional stints are added, otherwise the overview would not show them.
    FrameTeamRennenUebersicht1->LadeWerte();

    btnSave->setText(QStringLiteral("Übernahme"));
    cbaktiviert->hide();
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormSRTeamFahrerWechsel::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSRTeamFahrerWechsel::btnCancelClick);
}

TFormSRTeamFahrerWechsel::~TFormSRTeamFahrerWechsel()
{
    // Clears the handle only if it still points to this dialog, so the registration of another one
    // survives.
    QObject* ich = this;
    WechselDialogHandle.compare_exchange_strong(ich, nullptr);
}

void TFormSRTeamFahrerWechsel::btnSaveClick()
{
    // Checked before anything is applied: with duplicate codes the dialog stays open and the race
    // is unchanged.
    if (!FrameTeamModusAuswahlFahrerWechsel->PruefeDoppelteKodes()) {
        ZeigeFehler(AuswahlTextGleicheKodierung);
        return;
    }
    FrameTeamModusAuswahlFahrerWechsel->UebernehmeAuswahl();
    if (m_Durchgang) {
        {
            const TSerieSperre sperre(SerieLock());
            // The provisional stints have to go before the final ones are recorded, or the same
            // stint would be in the heat twice.
            m_Durchgang->LoescheVorlaeufigeTeamFahrerSets();
        }
        SchliesseStintsAb(*m_Durchgang, m_AlteFahrer);
    }
    // The kernel compares the new drivers' laps with their own records, not their
    // predecessors'.
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
    done(1);
}

void TFormSRTeamFahrerWechsel::btnCancelClick()
{
    done(0);
}

// Also runs after a takeover, when the provisional stints are already gone.
void TFormSRTeamFahrerWechsel::done(int r)
{
    if (m_Durchgang) {
        const TSerieSperre sperre(SerieLock());
        m_Durchgang->LoescheVorlaeufigeTeamFahrerSets();
    }
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}

bool TFormSRTeamFahrerWechsel::event(QEvent* e)
{
    if (IstNachricht(e, ChaosChanged)) {
        // WParam 1 disables the takeover, any other value enables it again; cancelling stays
        // possible throughout.
        btnSave->setEnabled(static_cast<TLwNachricht*>(e)->WParam != 1);
        e->accept();
        return true;
    }
    return TFrmBase::event(e);
}

void TFormSRTeamFahrerWechsel::Verbinde()
{
    // An owner that is not a widget becomes null, and the dialog then opens without a parent. Only
    // the code 1 set by btnSaveClick reports a change.
    TeamFahrerWechselDialog = [](QObject* owner) {
        TFormSRTeamFahrerWechsel dialog(qobject_cast<QWidget*>(owner));
        return dialog.exec() == 1;
    };
}
