/*
 * Builds one set of settings pages and arranges it in one of two tab layouts, chosen once in the
 * constructor. LadeWerte and SpeichereWerte pass over the pages and move values between them and
 * the shared GlobalData, while a TObjRennSession reads or writes the stored series. Sperren
 * switches the start-centre layout between viewing and editing, with "Ändern ?", "Speichern" and
 * "Abbrechen" as the transitions. Parts that only the start centre has, such as the explorer, are
 * reached through pointers or callbacks that stay empty in the dialog, so their users test them
 * first.
 */
#include "series/ui/FrSerienRennen.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "race/ui/FrRennbildschirm.h"
#include "race/ui/FrTraining.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrQualifikation.h"
#include "series/ui/FrSRAllgemein.h"
#include "series/ui/FrSRExplorer.h"
#include "series/ui/FrSRPunkte.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/FrSRTeamMemberEdit.h"
#include "series/ui/FrSRTeilnFahrer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

bool SerieGeladen()
{
    return GlobalData && GlobalData->SerieDaten.SerieAktiv;
}

} // namespace

// Pages are created without a parent because the layout branch further down decides which tab
// widget adopts them. A page that goes into neither must be deleted by hand, as tsRenntage is in
// the dialog.
TFrameSerienRennen::TFrameSerienRennen(QWidget* owner, bool dialoglayout, bool neu)
    : QFrame(owner), Dialoglayout(dialoglayout), Neu(neu)
{
    // Only dialoglayout picks the suffix, which keeps the object names of both layouts apart:
    // SRTrainingSRTrue in the dialog, SRTrainingSRFalse in the start centre.
    const QString zusatz = dialoglayout ? QStringLiteral("True") : QStringLiteral("False");
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    tsRenntage = new QWidget;
    tsRenntage->setObjectName(QStringLiteral("tsRenntage"));
    lblSerie = new QLabel(tsRenntage);
    lblSerie->setTextFormat(Qt::PlainText);
    lblSerie->setObjectName(QStringLiteral("lblSerie"));
    if (!dialoglayout)
        BaueExplorer(zusatz);

    tsTraining = new QWidget;
    tsTraining->setObjectName(QStringLiteral("tsTraining"));
    SRTraining = new TFrameTraining(tsTraining);
    SRTraining->setObjectName(QStringLiteral("SRTrainingSR") + zusatz);
    (new QVBoxLayout(tsTraining))->addWidget(SRTraining);

    tsQualifikation = new QWidget;
    tsQualifikation->setObjectName(QStringLiteral("tsQualifikation"));
    SRQuali = new TFrameQualifikation(tsQualifikation);
    SRQuali->setObjectName(QStringLiteral("SRQualiSR") + zusatz);
    (new QVBoxLayout(tsQualifikation))->addWidget(SRQuali);

    tsRennbildschirm = new QWidget;
    tsRennbildschirm->setObjectName(QStringLiteral("tsRennbildschirm"));
    FrameRennbildschirm = new TFrameRennbildschirm(tsRennbildschirm, QStringLiteral("SR") + zusatz);
    FrameRennbildschirm->setObjectName(QStringLiteral("FrameRennbildschirmSR") + zusatz);
    (new QVBoxLayout(tsRennbildschirm))->addWidget(FrameRennbildschirm);

    SRAllgemein = new TFrameSRAllgemein(nullptr);
    SRAllgemein->setObjectName(QStringLiteral("SRAllgemeinSR") + zusatz);
    SRRennen = new TFrameSRRennVorgaben(nullptr);
    SRRennen->setObjectName(QStringLiteral("SRRennenSR") + zusatz);
    SRPunkte = new TFrameSRPunkte(nullptr);
    SRPunkte->setObjectName(QStringLiteral("SRPunkteSR") + zusatz);
    FrameSRTeilnFahrer = new TFrameSRTeilnFahrer(nullptr);
    FrameSRTeilnFahrer->setObjectName(QStringLiteral("FrameSRTeilnFahrerSR") + zusatz);
    tsTeilnehmer = BaueTeilnehmerSeite();

    tsWeitere = new QWidget;
    tsWeitere->setObjectName(QStringLiteral("tsWeitere"));
    pcWeitere = new QTabWidget(tsWeitere);
    pcWeitere->setObjectName(QStringLiteral("pcWeitere"));
    btnSerieAendern = new QPushButton(QStringLiteral("Ändern ?"), tsWeitere);
    btnSerieAendern->setObjectName(QStringLiteral("btnSerieAendern"));
    btnSerieAendern->setToolTip(QStringLiteral(
        "Änderungen an den Einstellungen der Serie vornehmen<br>z.B. Zusatzpunkte ändern"));
    btnSerieSpeichern = new QPushButton(QStringLiteral("Speichern"), tsWeitere);
    btnSerieSpeichern->setObjectName(QStringLiteral("btnSerieSpeichern"));
    btnSerieAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), tsWeitere);
    btnSerieAbbrechen->setObjectName(QStringLiteral("btnSerieAbbrechen"));
    pnEditKnoepfe = new QWidget(tsWeitere);
    auto* knoepfe = new QHBoxLayout(pnEditKnoepfe);
    knoepfe->setContentsMargins(0, 0, 0, 0);
    knoepfe->addWidget(btnSerieAendern);
    knoepfe->addWidget(btnSerieSpeichern);
    knoepfe->addWidget(btnSerieAbbrechen);
    knoepfe->addStretch();
    auto* weitere = new QVBoxLayout(tsWeitere);
    weitere->addWidget(pnEditKnoepfe);
    weitere->addWidget(pcWeitere, 1);

    if (dialoglayout) {
        pcWeitere->addTab(SRAllgemein, QStringLiteral("Allgemein"));
        pcWeitere->addTab(tsTraining, QStringLiteral("Training"));
        pcWeitere->addTab(tsQualifikation, QStringLiteral("Qualifikation"));
        pcWeitere->addTab(tsRennbildschirm, QStringLiteral("Rennbildschirm"));
        pcMain->addTab(tsTeilnehmer, QStringLiteral("Fahrer"));
        pcMain->addTab(SRRennen, QStringLiteral("Rennvorgaben"));
        pcMain->addTab(SRPunkte, QStringLiteral("Punkte"));
        pcMain->addTab(tsWeitere, QStringLiteral("Weitere Voreinstellung"));
        // Not added to a tab widget in this branch, so nothing else would free it. lblSerie is its
        // child and goes with it; both pointers are cleared because SeiteGewechselt and
        // ZeigeSerienName test them.
        delete tsRenntage;
        tsRenntage = nullptr;
        lblSerie = nullptr;
        pnEditKnoepfe->hide();
    } else {
        pcWeitere->addTab(SRAllgemein, QStringLiteral("Allgemein"));
        pcWeitere->addTab(SRRennen, QStringLiteral("Rennen"));
        pcWeitere->addTab(tsTeilnehmer, QStringLiteral("Fahrer"));
        pcWeitere->addTab(SRPunkte, QStringLiteral("Punkte"));
        pcMain->addTab(tsRenntage, QStringLiteral("Renntage"));
        pcMain->addTab(tsTraining, QStringLiteral("Training"));
        pcMain->addTab(tsQualifikation, QStringLiteral("Qualifikation"));
        pcMain->addTab(tsRennbildschirm, QStringLiteral("Rennbildschirm"));
        pcMain->addTab(tsWeitere, QStringLiteral("Weitere Voreinstellung"));
    }
    pcMain->setCurrentIndex(0);
    pcWeitere->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcMain);
    // Comes after the tabs are added, since Sperren walks the tabs pcWeitere has at that moment.
    if (!dialoglayout)
        Sperren(true);

    connect(btnSerieAendern, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieAendernClick);
    connect(btnSerieSpeichern, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieSpeichernClick);
    connect(btnSerieAbbrechen, &QPushButton::clicked, this,
            &TFrameSerienRennen::btnSerieAbbrechenClick);
    // Connected last: adding the first tab also changes the current page, and with a series loaded
    // SeiteGewechselt would then store the options of pages that have not been loaded yet.
    connect(pcMain, &QTabWidget::currentChanged, this, &TFrameSerienRennen::SeiteGewechselt);
}

// The order of the two addTab calls fixes index 0 for single drivers and 1 for teams, which
// ZeigeTeilnehmerSeite relies on.
QWidget* TFrameSerienRennen::BaueTeilnehmerSeite()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("tsFahrer"));
    pcTeilnehmer = new QTabWidget(seite);
    pcTeilnehmer->setObjectName(QStringLiteral("pcTeilnehmer"));
    pcTeilnehmer->addTab(FrameSRTeilnFahrer, QStringLiteral("Einzelfahrer"));
    FrameSRTeamMemberEdit = new TFrameSRTeamMemberEdit(nullptr);
    FrameSRTeamMemberEdit->setObjectName(
        QStringLiteral("FrameSRTeamMemberEdit") +
        (Dialoglayout ? QStringLiteral("True") : QStringLiteral("False")));
    pcTeilnehmer->addTab(FrameSRTeamMemberEdit, QStringLiteral("Teams"));
    auto* layout = new QVBoxLayout(seite);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcTeilnehmer);
    return seite;
}

void TFrameSerienRennen::BaueExplorer(const QString& zusatz)
{
    FrameSRExplorer = new TFrameSRExplorer(tsRenntage, zusatz);
    // StarteDurchgang looks up this frame's StartCallback at the time of the start, so the owner
    // may set it after construction.
    FrameSRExplorer->StartCallback = [this] { StarteDurchgang(); };
    auto* renntage = new QVBoxLayout(tsRenntage);
    renntage->addWidget(lblSerie);
    renntage->addWidget(FrameSRExplorer, 1);
    ExplorerLadeWerte = [this] { FrameSRExplorer->LadeWerte(); };
    ExplorerAktualisiere = [this] { FrameSRExplorer->Aktualisiere(); };
}

// pcMain holds the participant tab in the dialog, pcWeitere in the start centre. A new series can
// still become either kind, so Neu shows both inner tabs; otherwise TeamRennen picks one. Without
// GlobalData it counts as a driver series.
void TFrameSerienRennen::ZeigeTeilnehmerSeite()
{
    QTabWidget* reiter = Dialoglayout ? pcMain : pcWeitere;
    const int index = reiter->indexOf(tsTeilnehmer);
    if (Neu) {
        reiter->setTabText(index, QStringLiteral("Fahrer/Teams"));
        pcTeilnehmer->setTabVisible(0, true);
        pcTeilnehmer->setTabVisible(1, true);
        return;
    }
    const bool team = GlobalData && GlobalData->SerieDaten.TeamRennen;
    reiter->setTabText(index, team ? QStringLiteral("Teams") : QStringLiteral("Fahrer"));
    pcTeilnehmer->setTabVisible(0, !team);
    pcTeilnehmer->setTabVisible(1, team);
    pcTeilnehmer->setCurrentIndex(team ? 1 : 0);
}

// SRRennen works on the race rules handed to it, so it is skipped without GlobalData. The driver
// page clears only the series data; its lists follow with LadeWerte.
void TFrameSerienRennen::SetzeStandardwerte()
{
    SRAllgemein->SetzeStandardwerte();
    SRTraining->SetzeStandardwerte();
    SRPunkte->SetzeStandardwerte();
    if (GlobalData)
        SRRennen->SetzeStandardwerte(GlobalData->SerieDaten.RennDaten);
    FrameRennbildschirm->SetzeStandardwerte();
    FrameSRTeilnFahrer->SetzeStandardwerte();
    FrameSRTeamMemberEdit->SetzeStandardwerte();
}

// The steps after the pages depend on their order: the heats are loaded from the store before the
// explorer builds its tree, so the tree shows the heats just read.
void TFrameSerienRennen::LadeWerte()
{
    SRAllgemein->LadeWerte();
    SRTraining->LadeWerte();
    SRQuali->LadeWerte();
    SRPunkte->LadeWerte();
    if (GlobalData)
        SRRennen->LadeWerte(GlobalData->SerieDaten.RennDaten);
    FrameRennbildschirm->LadeWerte();
    FrameSRTeilnFahrer->LadeWerte();
    FrameSRTeamMemberEdit->LadeWerte(Neu);
    ZeigeTeilnehmerSeite();
    if (GlobalData && !GlobalData->SerieDaten.SerieName.isEmpty()) {
        // An unreadable store leaves the heats in memory as they were; the user is told why.
        // Damaged values are told once, here, where the series is opened.
        const TSerieResultat r = LadeSerieTSerie(GlobalData->SerieDaten.SerieName);
        if (!r.Ok())
            ZeigeFehler(r.Fehler);
        else if (!r.Hinweis.isEmpty())
            ZeigeWarnung(r.Hinweis);
    }
    ZeigeSerienName();
    if (ExplorerLadeWerte)
        ExplorerLadeWerte();
}

void TFrameSerienRennen::SpeichereWerte()
{
    SRAllgemein->SpeichereWerte();
    SRTraining->SpeichereWerte();
    SRQuali->SpeichereWerte();
    SRPunkte->SpeichereWerte();
    if (GlobalData)
        SRRennen->SpeichereWerte(GlobalData->SerieDaten.RennDaten);
    FrameRennbildschirm->SpeichereWerte();
    FrameSRTeilnFahrer->SpeichereWerte();
    FrameSRTeamMemberEdit->SpeichereWerte();
}

// Covers the pages that stay editable in the start centre while the stored settings are locked.
// They can change without "Ändern ?", so SeiteGewechselt takes their values over on the return to
// "Renntage".
void TFrameSerienRennen::SpeichereRennOptionen()
{
    SRTraining->SpeichereWerte();
    SRQuali->SpeichereWerte();
    FrameRennbildschirm->SpeichereWerte();
}

// The pages keep what they show; the name line and the explorer are what gets refreshed, so
// entries not yet saved stay visible in the pages.
void TFrameSerienRennen::AktualisiereExplorer()
{
    if (SerieGeladen()) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(GlobalData->SerieDaten.SerieName);
    }
    ZeigeSerienName();
    if (ExplorerAktualisiere)
        ExplorerAktualisiere();
}

void TFrameSerienRennen::btnSerieAendernClick()
{
    Sperren(false);
}

// SpeichereWerte comes first because SpeichereSession is given only the name and the folder, so
// the entered values must be in the shared data by then.
void TFrameSerienRennen::btnSerieSpeichernClick()
{
    SpeichereWerte();
    if (GlobalData) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        if (!serie.SpeichereSession(GlobalData->SerieDaten.SerieName,
                                    GlobalData->SerieDaten.SerieOrdner))
            ZeigeFehler(QStringLiteral("Die Einstellungen der Serie \"%1\" konnten nicht "
                                       "gespeichert werden.")
                            .arg(GlobalData->SerieDaten.SerieName));
    }
    Sperren(true);
}

// The stored settings are read first, then LadeWerte puts them on the pages and overwrites the
// unsaved entries. LadeWerte also reads the heats again and may show its messages.
void TFrameSerienRennen::btnSerieAbbrechenClick()
{
    if (SerieGeladen()) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(GlobalData->SerieDaten.SerieName);
        LadeWerte();
    }
    Sperren(true);
}

bool TFrameSerienRennen::StarteDurchgang()
{
    return StartCallback && StartCallback();
}

// Locked means "Ändern ?" is on, the other two buttons are hidden and the tabs of pcWeitere are
// disabled along with their pages. Training, Qualifikation and Rennbildschirm sit in pcMain and
// stay usable. The dialog has no lock, so the call does nothing there.
void TFrameSerienRennen::Sperren(bool gesperrt)
{
    if (Dialoglayout)
        return;
    btnSerieAendern->setEnabled(gesperrt);
    btnSerieSpeichern->setVisible(!gesperrt);
    btnSerieAbbrechen->setVisible(!gesperrt);
    for (int i = 0; i < pcWeitere->count(); ++i)
        pcWeitere->setTabEnabled(i, !gesperrt);
}

void TFrameSerienRennen::SeiteGewechselt(int index)
{
    // tsRenntage is tested first because it is null in the dialog, and widget() gives null for an
    // index without a page. Heats are started on that page, so the options are taken over on
    // arrival. Without a loaded series nothing is stored.
    if (tsRenntage && pcMain->widget(index) == tsRenntage && SerieGeladen()) {
        SpeichereRennOptionen();
        pcMain->setFocus();
    }
    // True in the dialog only, as the start centre keeps this page in pcWeitere. The offered
    // drivers are read again, while the chosen ones and the search stay.
    if (pcMain->widget(index) == tsTeilnehmer)
        FrameSRTeilnFahrer->Aktualisiere();
}

void TFrameSerienRennen::ZeigeSerienName()
{
    if (!lblSerie)
        return;
    const QString name = GlobalData ? GlobalData->SerieDaten.SerieName : QString();
    lblSerie->setText(name.isEmpty() ? QStringLiteral("Keine Serie geladen")
                                     : QStringLiteral("Serie: ") + name);
}
