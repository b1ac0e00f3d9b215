/*
 * Runs the pause between two qualifying runs: it shows the times and the run list, lets the next
 * run be prepared or the last one corrected, and ends with a number telling the caller how to go
 * on. The constructor builds the pages, and FormShow fills them from the shared QualiDaten(); it
 * has to run before the dialog is used and again after each change to drivers or runs.
 * NaechsterLauf in that shared data is the chosen run, while AngezeigterLauf remembers which one
 * the selection page holds. The endings go through Schliesse, which sets Ergebnis before the
 * dialog closes.
 */
#include "series/ui/FoQualifikation.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/URegHelper.h"
#include "devices/UAusgabeHelper.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "series/UQualifikation.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FoSRAddFahrer.h"
#include "series/ui/FrEditQualiErg.h"
#include "series/ui/FrQualifikation.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/SerienDialogModal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Setting names under which the first pane's size of each splitter is written by the destructor
// and read by the constructor.
const QString QualiSplitterOben = QStringLiteral("FormQualifikationSplitter1");
const QString QualiSplitterSeiten = QStringLiteral("FormQualifikationSplitter2");

// Without global data this counts as a single-driver qualifying.
bool QualiTeamModus()
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
}

// True only with CourseTyp 0 and the session option set. In this mode the form holds back
// deletions until the runs are complete and offers no adding of drivers once runs exist.
bool QualiAufAllenAnalog()
{
    return GlobalData && TimerData && TimerData->CourseTyp == 0 &&
           GlobalData->Session.QualiAufAllenSpuren;
}

QPushButton* QualiKnopf(const QString& text, QLayout* layout, QWidget* owner)
{
    auto* k = new QPushButton(text, owner);
    layout->addWidget(k);
    return k;
}

} // namespace

TFormQualifikation::TFormQualifikation(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormQualifikation"));
    setWindowTitle(QStringLiteral("Qualifikation"));
    TQualiDaten& q = QualiDaten();
    TSRListBindung bindung;
    bindung.Serie = q.Serie;
    // The address, not a copy: list and dialog work on the same run number, and SeiteGewechselt
    // compares it with AngezeigterLauf.
    bindung.NaechstesRennen = &q.NaechsterLauf;
    bindung.SerienName = QStringLiteral("Quali");

    auto* layout = new QVBoxLayout(Inhalt);
    InfoPanel = new QLabel(this);
    layout->addWidget(InfoPanel);
    Seiten = new QTabWidget(this);
    tsNaechsterLauf = new QWidget;
    tsAuswahl = new QWidget;
    Seiten->addTab(tsNaechsterLauf, QStringLiteral("Nächster Lauf"));
    Seiten->addTab(tsAuswahl, QStringLiteral("Auswahl"));
    FrameAuswahlFahrer = new TFrameAuswahlFahrer(tsNaechsterLauf);
    FrameAuswahlFahrer->setObjectName(QStringLiteral("FrameAuswahlfahrerQuali"));
    FrameAuswahlFahrer->Serie = true;
    (new QVBoxLayout(tsNaechsterLauf))->addWidget(FrameAuswahlFahrer);
    FrameRennListQuali = new TFrameSRListView(tsAuswahl, bindung);
    FrameRennListQuali->setObjectName(QStringLiteral("FrameSRListViewRennListQuali"));
    FrameRennListQuali->ZeigeGefahren = true;
    // Changing the page emits currentChanged, so SeiteGewechselt loads the chosen run; nothing has
    // to be loaded here.
    FrameRennListQuali->OnRennenGewaehlt = [this] { Seiten->setCurrentWidget(tsNaechsterLauf); };
    (new QVBoxLayout(tsAuswahl))->addWidget(FrameRennListQuali);
    auto* vorgaben = new QWidget;
    FrameQualifikation = new TFrameQualifikation(vorgaben);
    FrameQualifikation->setObjectName(QStringLiteral("FrameQualifikationQuali"));
    (new QVBoxLayout(vorgaben))->addWidget(FrameQualifikation);
    FrameQualifikation->LadeWerte();
    // A disabled page disables the widgets in it, so the values can be read but not edited.
    vorgaben->setEnabled(false);
    Seiten->addTab(vorgaben, QStringLiteral("Vorgaben"));

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter2 = new QSplitter(Qt::Horizontal, Splitter1);
    Splitter2->addWidget(Seiten);
    FrameGesamtQuali = new TFrameSRListView(this, bindung);
    FrameGesamtQuali->setObjectName(QStringLiteral("FrameSRListViewGesamtQuali"));
    FrameGesamtQuali->OnFahrerLoeschen = [this](const QString& f) { FahrerLoeschen(f); };
    FrameGesamtQuali->OnQualizeitLoeschen = [this](const QString& f) { QualizeitLoeschen(f); };
    auto* zeiten = new QGroupBox(QStringLiteral("Qualifikationszeiten"), this);
    (new QVBoxLayout(zeiten))->addWidget(FrameGesamtQuali);
    Splitter2->addWidget(zeiten);
    Splitter1->addWidget(Splitter2);

    gbLetzterLauf = new QGroupBox(QStringLiteral("Ergebnis letzter Lauf (Änderungen möglich)"));
    auto* letzter = new QVBoxLayout(gbLetzterLauf);
    FrameEditQualiErg = new TFrameEditQualiErg(gbLetzterLauf, q.Durchgang);
    FrameEditQualiErg->setObjectName(QStringLiteral("FrameSREditRennErgQuali"));
    letzter->addWidget(FrameEditQualiErg);
    btnGesamtAktuell = new QPushButton(QStringLiteral("&Qualiergebnis aktualisieren"));
    letzter->addWidget(btnGesamtAktuell, 0, Qt::AlignRight);
    Splitter1->addWidget(gbLetzterLauf);
    // With LetzterLauf 0 no run has been driven yet, so there are no times to correct and the
    // group stays hidden.
    if (q.LetzterLauf != 0)
        FrameEditQualiErg->Fuelle();
    else
        gbLetzterLauf->hide();
    layout->addWidget(Splitter1, 1);

    // The base's button bar carries every button; its two take the run decision and the end.
    cbaktiviert->hide();
    auto* knoepfe = new QHBoxLayout(Panel1);
    knoepfe->setContentsMargins(16, 7, 16, 7);
    btnZufallStarter = QualiKnopf(QStringLiteral("&Zufallsgenerator Starter"), knoepfe, Panel1);
    btnZufallSpurwahl = QualiKnopf(QStringLiteral("Z&ufallsgenerator Spurwahl"), knoepfe, Panel1);
    knoepfe->addStretch();
    btnFahrerHinzu = QualiKnopf(QStringLiteral("&Fahrer Hinzufügen"), knoepfe, Panel1);
    btnWiederholen = QualiKnopf(QStringLiteral("&Letzten Lauf Wiederholen"), knoepfe, Panel1);
    btnSpeichernBeenden =
        QualiKnopf(QStringLiteral("&Speichern && Quali beenden"), knoepfe, Panel1);
    btnOhneSpeichernEnde = btnCancel;
    btnOhneSpeichernEnde->setText(QStringLiteral("Ohne Speichern beenden"));
    knoepfe->addWidget(btnOhneSpeichernEnde);
    btnNaechsterLauf = btnSave;
    btnNaechsterLauf->setText(QStringLiteral("&Nächster Lauf"));
    knoepfe->addWidget(btnNaechsterLauf);
    // Drops the connections the base made from these two buttons to this dialog; otherwise a click
    // would run those as well as the handlers connected below, which set Ergebnis.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    // Adding drivers needs a series behind the qualifying and is not offered for teams. Without a
    // series there is also nothing to save, so only a plain end button remains.
    btnFahrerHinzu->setVisible(QualiMitSerie() && !QualiTeamModus());
    if (!QualiMitSerie()) {
        btnSpeichernBeenden->hide();
        btnOhneSpeichernEnde->setText(QStringLiteral("Quali &beenden"));
    }
    btnZufallSpurwahl->hide();
    btnZufallStarter->hide();

    connect(btnNaechsterLauf, &QPushButton::clicked, this,
            &TFormQualifikation::btnNaechsterLaufClick);
    connect(btnWiederholen, &QPushButton::clicked, this, &TFormQualifikation::btnWiederholenClick);
    connect(btnSpeichernBeenden, &QPushButton::clicked, this,
            &TFormQualifikation::btnSpeichernBeendenClick);
    connect(btnOhneSpeichernEnde, &QPushButton::clicked, this,
            &TFormQualifikation::btnOhneSpeichernEndeClick);
    connect(btnZufallSpurwahl, &QPushButton::clicked, this,
            &TFormQualifikation::btnZufallSpurwahlClick);
    connect(btnZufallStarter, &QPushButton::clicked, this,
            &TFormQualifikation::btnZufallStarterClick);
    connect(btnFahrerHinzu, &QPushButton::clicked, this, &TFormQualifikation::btnFahrerHinzuClick);
    connect(btnGesamtAktuell, &QPushButton::clicked, this,
            &TFormQualifikation::btnGesamtAktuellClick);
    connect(Seiten, &QTabWidget::currentChanged, this, &TFormQualifikation::SeiteGewechselt);
    Seiten->setCurrentWidget(tsNaechsterLauf);

    const int oberesPanel = RegLeseInteger(RegKeyEinstellungen, QualiSplitterOben, 345);
    const int seitenBreite = RegLeseInteger(RegKeyEinstellungen, QualiSplitterSeiten, 569);
    Splitter1->setSizes({oberesPanel, 200});
    // The pages keep the stored width when the window takes its stored size; the times take
    // the rest.
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({seitenBreite, 350});
    // The defaults give 919 x 625. A stored page width of 400 would give 750, so the minimum of
    // 900 applies.
    resize(qMax(seitenBreite + 350, 900), oberesPanel + 280);
}

TFormQualifikation::~TFormQualifikation()
{
    // Only the first pane is stored; value(0) gives 0 if a splitter has no panes.
    RegSchreibeString(RegKeyEinstellungen, QualiSplitterOben,
                      QString::number(Splitter1->sizes().value(0)));
    RegSchreibeString(RegKeyEinstellungen, QualiSplitterSeiten,
                      QString::number(Splitter2->sizes().value(0)));
}

void TFormQualifikation::done(int r)
{
    // The base closes first, then the race screen is notified. Overriding done() covers the
    // endings by Schliesse as well as accept() and reject(), which Qt routes through it.
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}

// Reads everything anew from QualiDaten(), so the handlers that change drivers, times or runs
// simply call it again. Without a Durchgang nothing is touched.
void TFormQualifikation::FormShow()
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    FrameGesamtQuali->ZeigeQuali(q.Durchgang->Renntag, 1, !QualiTeamModus());
    FrameRennListQuali->ZeigeRennListen(q.Durchgang->Renntag, 1, true, false);
    ZeigeLauf(*q.Durchgang, q.NaechsterLauf, true);
    // Set before SeiteGewechselt(), which would otherwise take the run for a new choice and load
    // it a second time.
    AngezeigterLauf = q.NaechsterLauf;
    // Called directly, because a page that is already current emits no signal and the info line
    // would keep its old text.
    SeiteGewechselt();
    if (AusgabeHelper && SingleAusgabe) {
        QString titel;
        AusgabeHelper->QualiModusText(titel);
        if (!titel.isEmpty())
            setWindowTitle(titel);
    }
    // LetzterLauf 0 means that no run has been driven: there is nothing to repeat and the main
    // button starts the first run.
    const bool erster = q.LetzterLauf == 0;
    btnWiederholen->setVisible(!erster);
    if (erster)
        btnOhneSpeichernEnde->setText(QStringLiteral("Beenden"));
    btnNaechsterLauf->setText(erster ? QStringLiteral("&Lauf starten")
                                     : QStringLiteral("&Nächster Lauf"));
    // Run 0 means that none is left. The main button then saves and completes, as
    // btnNaechsterLaufClick ends with 2 in that case, and the separate save button would only
    // double it.
    if (AngezeigterLauf != 0) {
        btnSpeichernBeenden->setVisible(QualiMitSerie());
    } else {
        btnNaechsterLauf->setText(QStringLiteral("&Speichern && Quali abschließen"));
        btnSpeichernBeenden->hide();
    }
    if (QualiAufAllenAnalog() && q.Durchgang->AnzahlRennen > 0)
        btnFahrerHinzu->hide();
}

// `neuInit` is true when FormShow rebuilds the form and false when only another run was picked.
void TFormQualifikation::ZeigeLauf(TRennList& durchgang, qint32 lauf, bool neuInit)
{
    if (QualiTeamModus())
        FrameAuswahlFahrer->ZeigeQualiLaufTeam(durchgang, lauf, neuInit);
    else
        FrameAuswahlFahrer->ZeigeQualiLauf(durchgang, lauf, neuInit);
}

void TFormQualifikation::SeiteGewechselt()
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    if (Seiten->currentWidget() == tsAuswahl) {
        FrameRennListQuali->setFocus();
        return;
    }
    if (Seiten->currentWidget() != tsNaechsterLauf)
        return;
    bool gefahren = false;
    {
        // The lock covers just the query. Held any longer, it would block other users of the
        // series while the warning waits for an answer.
        TSerieSperre sperre(SerieLock());
        gefahren = q.NaechsterLauf != 0 && q.Durchgang->IstRennenGefahren(q.NaechsterLauf);
    }
    if (gefahren) {
        ZeigeWarnung(QStringLiteral("Lauf: %1 wurde bereits gefahren").arg(q.NaechsterLauf));
        // This switch calls the method again through the signal; that inner call only sets the
        // focus on the list.
        Seiten->setCurrentWidget(tsAuswahl);
        return;
    }
    // Loads only on a real change: going from run 3 to 5 loads 5, while coming back to run 3 keeps
    // what was already selected on the page.
    if (q.NaechsterLauf != AngezeigterLauf) {
        ZeigeLauf(*q.Durchgang, q.NaechsterLauf, false);
        AngezeigterLauf = q.NaechsterLauf;
    }
    InfoPanel->setText(q.NaechsterLauf == 0
                           ? QStringLiteral("Alle Läufe zur Quali wurden gefahren")
                           : QStringLiteral("Lauf: %1 kommt als nächstes").arg(q.NaechsterLauf));
}

// Ergebnis is set first, so it is valid as soon as the modal call returns. The same number becomes
// the dialog's result: 0, next run, equals QDialog::Rejected and 1, repeat, equals
// QDialog::Accepted, so that result must not be read as yes or no.
void TFormQualifikation::Schliesse(quint8 ergebnis)
{
    Ergebnis = ergebnis;
    done(ergebnis);
}

void TFormQualifikation::SpeichereInSerie()
{
    if (!QualiMitSerie())
        return;
    // The qualifying data has to be back in the series before saving, or the file would hold the
    // state before it. A qualifying without a series writes nothing.
    QualiZurueckInSerie();
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
}

void TFormQualifikation::btnNaechsterLaufClick()
{
    // The visible selection is what gets taken over, so starting from another page is refused.
    if (Seiten->currentWidget() != tsNaechsterLauf) {
        ZeigeWarnung(
            QStringLiteral("Eingabemaske \"Nächster Lauf\" muss zum Start aktiviert sein !"));
        return;
    }
    // Stands before the saving and the change of LetzterLauf, so two equal car codes leave
    // everything as it was.
    if (!FrameAuswahlFahrer->PruefeDoppelteKodes())
        return;
    SpeichereInSerie();
    TQualiDaten& q = QualiDaten();
    // Becomes 0 when no run is left, which resets the data for a later qualifying in the same
    // step.
    q.LetzterLauf = q.NaechsterLauf;
    if (AngezeigterLauf == 0) {
        Schliesse(2);
        return;
    }
    FrameAuswahlFahrer->UebernehmeAuswahl();
    Schliesse(0);
    // Runs after the dialog has closed and after LetzterLauf was moved on; done() hides the window
    // but does not end this method.
    QualiBestimmeLetztenLauf(QualiTeamModus());
}

void TFormQualifikation::btnWiederholenClick()
{
    TQualiDaten& q = QualiDaten();
    // Taking back the driven mark makes the run available again. With no last run nothing is
    // changed, but the dialog still ends with 1.
    if (q.Durchgang && q.LetzterLauf > 0) {
        TSerieSperre sperre(SerieLock());
        q.Durchgang->SetzeRennenGefahren(q.LetzterLauf, false);
    }
    Schliesse(1);
}

void TFormQualifikation::btnSpeichernBeendenClick()
{
    SpeichereInSerie();
    Schliesse(2);
    // Back to 0, so the next time this form opens it counts as before the first run.
    QualiDaten().LetzterLauf = 0;
}

void TFormQualifikation::btnOhneSpeichernEndeClick()
{
    // The question mentions saving only if a series exists that could be saved; a no leaves the
    // dialog open.
    if (!FrageJaNein(QualiMitSerie() ? QStringLiteral("Ohne Speichern beenden ?")
                                     : QStringLiteral("Qualifikation beenden ?")))
        return;
    Schliesse(3);
    QualiDaten().LetzterLauf = 0;
}

void TFormQualifikation::btnZufallSpurwahlClick()
{
    // A set Zufall replaces the generator, which makes the draw predictable. bounded() excludes
    // its upper limit, hence the + 1: for 1 to 4 it is called with 1 and 5 and can return 4.
    const auto zufall = Zufall ? Zufall : [](int von, int bis) {
        return int(QRandomGenerator::global()->bounded(von, bis + 1));
    };
    QualiZufallsSpur(zufall);
    SpeicherePosition();
    FormShow();
}

void TFormQualifikation::btnZufallStarterClick()
{
    ErzeugeQualiLaeufe(QualiErsteSpur(), true);
    SpeicherePosition();
    // The runs were created anew, so lists and selection have to be read again.
    FormShow();
}

void TFormQualifikation::FahrerLoeschen(const QString& fahrer)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    if (QualiAufAllenAnalog()) {
        const int gefahren = q.Durchgang->AnzahlQualiLaeufeGefahren();
        // Refused only in the middle of the qualifying: with 6 runs, 1 to 5 driven ones block the
        // deletion, while 0 or 6 allow it.
        if (gefahren > 0 && gefahren < q.Durchgang->AnzahlRennen) {
            ZeigeWarnung(QStringLiteral(
                "In diesem Modus kann der Fahrer erst nach Abschluß der Quali gelöscht werden !"));
            return;
        }
    }
    QualiLoescheFahrer(fahrer);
    FormShow();
}

void TFormQualifikation::QualizeitLoeschen(const QString& fahrer)
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang)
        return;
    if (QualiAufAllenAnalog()) {
        // Stricter than deleting a driver: with 6 runs, 0 driven ones are refused too, since a
        // time may go only after the last run.
        if (q.Durchgang->AnzahlQualiLaeufeGefahren() < q.Durchgang->AnzahlRennen) {
            ZeigeWarnung(QStringLiteral("In diesem Modus kann die Qualizeit erst nach Abschluß "
                                        "der Quali gelöscht werden !"));
            return;
        }
        if (!FrageJaNein(QStringLiteral("Qualizeit löschen  ?")))
            return;
    } else if (!FrageJaNein(QStringLiteral("Qualizeit von Fahrer: ") + fahrer +
                            QStringLiteral(" löschen ?"))) {
        return;
    }
    QualiLoescheZeit(fahrer);
    FormShow();
    // FormShow does not refill the last run's table, so the driver is removed there separately;
    // otherwise btnGesamtAktuellClick could take his old row over again.
    FrameEditQualiErg->LoescheFahrer(fahrer);
}

void TFormQualifikation::btnGesamtAktuellClick()
{
    // The corrections have to be in the data before the times are read again for display.
    FrameEditQualiErg->Uebernehmen();
    TQualiDaten& q = QualiDaten();
    if (q.Durchgang)
        FrameGesamtQuali->ZeigeQuali(q.Durchgang->Renntag, 1, !QualiTeamModus());
}

void TFormQualifikation::btnFahrerHinzuClick()
{
    TQualiDaten& q = QualiDaten();
    if (!q.Durchgang || !FrageJaNein(QStringLiteral(
                            "Letzter Lauf wird gespeichert und alle Qualizeiten übernommen")))
        return;
    QStringList namen;
    {
        // The names are copied under the lock until GetQualiEintrag() returns false. It is
        // released before the modal dialog opens, which may stay open for any length of time.
        TSerieSperre sperre(SerieLock());
        TFahrerObj* e = nullptr;
        for (int i = 0; q.Durchgang->GetQualiEintrag(i, e); ++i)
            namen << e->FahrerName;
    }
    TFormSRAddFahrer dialog(this, namen);
    dialog.setWindowTitle(QStringLiteral("Fahrer Hinzufügen"));
    ZeigeSerienDialogModal(dialog);
    // Gespeichert decides, not the modal result; closing the dialog in any other way leaves it
    // false.
    if (!dialog.Gespeichert)
        return;
    QualiFuegeFahrerHinzu(dialog.Ergebnis);
    // Saves without asking QualiMitSerie(), as the button is shown only with a series.
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
    FormShow();
}
