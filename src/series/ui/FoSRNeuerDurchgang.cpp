/*
 * Lets the user set up one heat of a race day on three pages and keeps it only if it is saved. The
 * constructor takes over the given heat or has the series create one straight away, so generating,
 * importing and moving races act on a live object of the series, not on a draft. Saving adds what
 * the first two pages hold and then writes the series. Any other way of closing passes through
 * done(), which undoes the work by reading the series back from its store. Durchgangsnummer 0
 * marks a new heat throughout, and Gespeichert decides in done() whether the work is kept.
 */
#include "series/ui/FoSRNeuerDurchgang.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/URennfolge.h"
#include "series/URennlistenImport.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USerieSpeicher.h"
#include "series/ui/FrSRGruppenEinteilung.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrSRRennVorgaben.h"
#include "series/ui/SerienDialogModal.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

// Qt returns an empty string when the user cancels, and btnImportClick takes that as no import.
// Both spellings of the extension are listed because name filters can be case sensitive on some
// platforms.
std::function<QString(QWidget*)> TFormSRNeuerDurchgang::WaehleImportDatei = [](QWidget* owner) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Rennlisten Importieren"), QString(),
                                        QStringLiteral("CSV Dateien (*.csv *.CSV)"));
};

namespace {

// Null without global data as well as without a series in use, so callers have to check the
// result.
TSerie* NeuerDurchgangSerie()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
}

bool NeuerDurchgangTeams()
{
    return GlobalData && GlobalData->SerieDaten.TeamRennen;
}

// The series' lanes and track kind from the general page.
void UebernehmeSerienSpuren(TSerie& serie)
{
    // GlobalData is used unchecked: callers pass a series obtained from NeuerDurchgangSerie(),
    // which is non-null only when GlobalData exists.
    const tAllgemeinDaten& a = GlobalData->SerieDaten.AllgemeinDaten;
    serie.AktiveSlots = a.AktiveSlots;
    serie.CourseTyp = a.RennbahnTyp;
}

QCheckBox* DurchgangSchalter(const QString& text, const char* name, QWidget* owner)
{
    auto* c = new QCheckBox(text, owner);
    c->setObjectName(QLatin1String(name));
    return c;
}

} // namespace

// A given heat supplies its own number and race day, and the renntag argument is then not used.
// For a new heat Durchgangsnummer stays 0. Without a series in use Durchgang stays null, and the
// other methods check for that.
TFormSRNeuerDurchgang::TFormSRNeuerDurchgang(QWidget* owner, const QString& renntag,
                                             TRennList* durchgang)
    : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormSRNeuerDurchgang"));
    cbaktiviert->hide();
    TSerie* serie = NeuerDurchgangSerie();
    if (durchgang) {
        Durchgang = durchgang;
        Durchgangsnummer = durchgang->Durchgang;
        Renntag = durchgang->Renntag;
    } else {
        Renntag = renntag;
        if (serie) {
            // Creating the heat changes the series, so the lock is held until the new heat has its
            // race rules, which start as those of the series.
            const TSerieSperre sperre(SerieLock());
            UebernehmeSerienSpuren(*serie);
            Durchgang = serie->NeuerDurchgang(renntag);
            Durchgang->RennDaten = GlobalData->SerieDaten.RennDaten;
        }
    }
    // Suffix for the object names of the three frames: heat 3 gives
    // "FrameSRListViewNeuerDurchgang3", a new heat ends in 0.
    const QString nummer = QString::number(Durchgangsnummer);

    sPageControl = new QTabWidget(Inhalt);
    sPageControl->setObjectName(QStringLiteral("sPageControl"));

    // The pages are created without a parent; addTab() further down hands each of them to the tab
    // widget, which then owns it.
    tsFahrer = new QWidget;
    tsFahrer->setObjectName(QStringLiteral("Fahrer"));
    cbGruppenEinteilung =
        DurchgangSchalter(NeuerDurchgangTeams() ? QStringLiteral("Teams in Gruppen einteilen")
                                                : QStringLiteral("Fahrer in Gruppen einteilen"),
                          "cbGruppenEinteilung", tsFahrer);
    FrameGruppen = new TFrameSRGruppenEinteilung(tsFahrer, Durchgangsnummer);
    FrameGruppen->setObjectName(QStringLiteral("FrameSRGruppenEinteilungNeuerDurchgang") + nummer);
    auto* fahrer = new QVBoxLayout(tsFahrer);
    fahrer->addWidget(cbGruppenEinteilung);
    fahrer->addWidget(FrameGruppen, 1);

    tsRennVorgaben = new QWidget;
    tsRennVorgaben->setObjectName(QStringLiteral("RennVorgaben"));
    FrameRennVorgaben = new TFrameSRRennVorgaben(tsRennVorgaben);
    FrameRennVorgaben->setObjectName(QStringLiteral("FramSRRennVorgabenNeuerDurchgang") + nummer);
    (new QVBoxLayout(tsRennVorgaben))->addWidget(FrameRennVorgaben);
    if (Durchgang)
        FrameRennVorgaben->LadeWerte(Durchgang->RennDaten);

    tsRennliste = new QWidget;
    tsRennliste->setObjectName(QStringLiteral("Rennliste"));
    gbRennlistenEinstellungen =
        new QGroupBox(QStringLiteral("Rennlisten Einstellungen"), tsRennliste);
    gbRennlistenEinstellungen->setObjectName(QStringLiteral("gbRennlistenEinstellungen"));
    cbJederGegenJeden = DurchgangSchalter(QStringLiteral("Jeder gegen Jeden"), "cbJederGegenJeden",
                                          gbRennlistenEinstellungen);
    cbZufaelligeVerteilung = DurchgangSchalter(QStringLiteral("Zufällige Verteilung"),
                                               "cbZufaelligeVerteilung", gbRennlistenEinstellungen);
    cbGruppenAbwechselnd = DurchgangSchalter(QStringLiteral("Gruppen abwechselnd"),
                                             "cbGruppenAbwechselnd", gbRennlistenEinstellungen);
    cbRennlistenWieAnalog = DurchgangSchalter(QStringLiteral("Rennlisten wie bei Analog"),
                                              "cbRennlistenWieAnalog", gbRennlistenEinstellungen);
    seWiederholungen = new QSpinBox(gbRennlistenEinstellungen);
    seWiederholungen->setObjectName(QStringLiteral("seWiederholungen"));
    seWiederholungen->setRange(1, 100);
    btnRennlistenErzeugen =
        new QPushButton(QStringLiteral("Rennlisten erzeugen"), gbRennlistenEinstellungen);
    btnRennlistenErzeugen->setObjectName(QStringLiteral("btnRennlistenErzeugen"));
    btnImport =
        new QPushButton(QStringLiteral("Rennlisten Importieren"), gbRennlistenEinstellungen);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    auto* optionen = new QGridLayout(gbRennlistenEinstellungen);
    // These two switches share one grid cell on purpose: sPageControlChange shows only the one
    // that fits, depending on whether participants are divided into groups.
    optionen->addWidget(cbJederGegenJeden, 0, 0);
    optionen->addWidget(cbGruppenAbwechselnd, 0, 0);
    optionen->addWidget(cbZufaelligeVerteilung, 1, 0);
    optionen->addWidget(cbRennlistenWieAnalog, 2, 0);
    optionen->addWidget(
        new QLabel(QStringLiteral("Anzahl Wiederholungen"), gbRennlistenEinstellungen), 0, 1);
    optionen->addWidget(seWiederholungen, 0, 2);
    optionen->addWidget(btnRennlistenErzeugen, 1, 1, 1, 2);
    optionen->addWidget(btnImport, 2, 1, 1, 2);

    // The list frame works through this binding: it gets pointers to the dialog's own two
    // counters, which start at 0, and a callback that saves the whole series and returns the
    // result.
    TSRListBindung bindung;
    bindung.Serie = serie;
    bindung.NaechstesRennen = &m_Naechstes;
    bindung.LaufendeRennNummer = &m_Laufend;
    bindung.SerienName = GlobalData ? GlobalData->SerieDaten.SerieName : QString();
    bindung.Speichere = [] { return SpeichereSerieTSerie(); };
    FrameListView = new TFrameSRListView(tsRennliste, bindung);
    FrameListView->setObjectName(QStringLiteral("FrameSRListViewNeuerDurchgang") + nummer);
    btnUp = new QPushButton(QStringLiteral("Nach oben"), tsRennliste);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown = new QPushButton(QStringLiteral("Nach unten"), tsRennliste);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    auto* pfeile = new QVBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(btnUp);
    pfeile->addWidget(btnDown);
    pfeile->addStretch();
    auto* liste = new QHBoxLayout;
    liste->addWidget(FrameListView, 1);
    liste->addLayout(pfeile);
    auto* rennliste = new QVBoxLayout(tsRennliste);
    rennliste->addWidget(gbRennlistenEinstellungen);
    rennliste->addLayout(liste, 1);

    sPageControl->addTab(tsFahrer, NeuerDurchgangTeams() ? QStringLiteral("Teams")
                                                         : QStringLiteral("Fahrer"));
    sPageControl->addTab(tsRennVorgaben, QStringLiteral("Rennvorgaben"));
    sPageControl->addTab(tsRennliste, QStringLiteral("Rennliste"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sPageControl);
    resize(980, 680);

    // Set before the signals are connected, so this page change does not run sPageControlChange.
    sPageControl->setCurrentWidget(tsFahrer);
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
    seWiederholungen->setValue(1);
    cbJederGegenJeden->setVisible(true);
    // Hidden only for a heat whose CourseTyp is 0; it stays visible for other track kinds and when
    // there is no heat.
    cbRennlistenWieAnalog->setVisible(!(Durchgang && Durchgang->CourseTyp == 0));
    // Import is offered for a new heat only, which is the one case where Speichere looks at
    // Importiert.
    btnImport->setVisible(Durchgangsnummer == 0);

    // Removes whatever connections the base form made from these buttons to this object, so that a
    // click runs only the handlers connected below. Otherwise the base reaction could close the
    // dialog before the checks in btnSaveClick.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormSRNeuerDurchgang::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSRNeuerDurchgang::btnCancelClick);
    // clicked is sent for user clicks only, not for setChecked(), which is why Initialisiere calls
    // the handler itself.
    connect(cbGruppenEinteilung, &QCheckBox::clicked, this,
            &TFormSRNeuerDurchgang::cbGruppenEinteilungClick);
    connect(sPageControl, &QTabWidget::currentChanged, this,
            &TFormSRNeuerDurchgang::sPageControlChange);
    connect(btnRennlistenErzeugen, &QPushButton::clicked, this,
            &TFormSRNeuerDurchgang::btnRennlistenErzeugenClick);
    connect(btnImport, &QPushButton::clicked, this, &TFormSRNeuerDurchgang::btnImportClick);
    connect(btnUp, &QPushButton::clicked, this, &TFormSRNeuerDurchgang::btnUpClick);
    connect(btnDown, &QPushButton::clicked, this, &TFormSRNeuerDurchgang::btnDownClick);
    connect(FrameListView->lv, &QTreeView::clicked, this, &TFormSRNeuerDurchgang::RennlisteClick);

    // Has to come last: it needs all the widgets, and its page change for a heat with races is
    // meant to reach the connected handlers.
    Initialisiere();
}

TFormSRNeuerDurchgang::~TFormSRNeuerDurchgang() = default;

// The result comes from Gespeichert, not from the dialog code, so it is true only after
// btnSaveClick got past its checks.
bool TFormSRNeuerDurchgang::ZeigeDurchgang(QWidget* owner, const QString& renntag,
                                           TRennList* durchgang)
{
    TFormSRNeuerDurchgang dialog(owner, renntag, durchgang);
    // Runs after the constructor, so the window title is already built; from here on the caller's
    // race day is the one used to list the races and to find the heat again after a reload.
    dialog.Renntag = renntag;
    ZeigeSerienDialogModal(dialog);
    return dialog.Gespeichert;
}

// accept() and reject() both end here, so Gespeichert has to be set before either of them is
// called.
void TFormSRNeuerDurchgang::done(int r)
{
    // Every way out other than "Speichern" (title bar, Alt+F4, Escape, close()) is "Abbrechen":
    // the unsaved heat must not stay in the series for the next save to store.
    if (!Gespeichert)
        VerwirfDurchgang();
    TFrmBase::done(r);
    SendeNachricht(RennScreenHandle.load(), HauptMonitorOnTop);
}

// Tells three cases apart: a new heat offers the drivers of the series, a heat without races
// offers its participants in qualifying order, and a heat with races shows just its rules and its
// race list.
void TFormSRNeuerDurchgang::Initialisiere()
{
    if (!Durchgang)
        return;
    const QString tag = QStringLiteral("Renntag: ") + Renntag;
    if (Durchgangsnummer == 0) {
        setWindowTitle(tag + QStringLiteral(" - Neuer Durchgang anlegen"));
        FrameGruppen->lblHinweis->hide();
        Teilnehmer.clear();
        if (GlobalData) {
            const tSerieDaten& sd = GlobalData->SerieDaten;
            // Fahrer is read from index 1, and the count is limited to 0 to 250: a count of 300
            // reads entries 1 to 250, a negative one reads none.
            for (int i = 1; i <= qBound(0, sd.AnzahlFahrer, 250); ++i)
                Teilnehmer << sd.Fahrer[i];
        }
        FrameGruppen->SetzeFahrerliste(Teilnehmer);
        // Brings the group panel in line with the switch, since no click has happened yet; with
        // the switch off this just hides the panel.
        cbGruppenEinteilungClick();
        return;
    }
    const QString kopf = tag + QStringLiteral(" / Durchgang: ") + QString::number(Durchgangsnummer);
    if (Durchgang->AnzahlRennen <= 0) {
        setWindowTitle(kopf + QStringLiteral(" Rennlisten noch offen"));
        FrameGruppen->lblHinweis->show();
        Teilnehmer.clear();
        bool unvollstaendig = false;
        {
            // The lock covers only the reading of the results and is released before the widgets
            // are filled.
            const TSerieSperre sperre(SerieLock());
            QString fahrer, fahrzeug;
            qint32 zeit = 0, tank = 0, spur = 0;
            // The index counts up from 0 until the call returns false, so the names arrive in the
            // heat's sorted order and no count is needed beforehand.
            for (int i = 0;
                 Durchgang->GetQualiErgebnisSortiert(i, fahrer, fahrzeug, zeit, tank, spur); ++i) {
                Teilnehmer << fahrer;
                // A single participant without a positive time is enough: times of 6210, 0 and
                // 6400 give the hint "Quali unvollständig". The participant is still offered.
                unvollstaendig = unvollstaendig || zeit <= 0;
            }
        }
        FrameGruppen->lblHinweis->setText(unvollstaendig
                                              ? QStringLiteral("Quali unvollständig")
                                              : QStringLiteral("Schnellster vom Quali oben"));
        FrameGruppen->SetzeFahrerliste(Teilnehmer);
        cbGruppenEinteilungClick();
        return;
    }
    // Grouping and generating are closed once races exist, so the page with the drivers and the
    // list options disappear. Race rules can still be edited and races still be moved.
    setWindowTitle(kopf + QStringLiteral(" Rennlisten bereits angelegt"));
    sPageControl->setTabVisible(sPageControl->indexOf(tsFahrer), false);
    gbRennlistenEinstellungen->hide();
    sPageControl->setCurrentWidget(tsRennliste);
    ZeigeRennen();
}

// Each time the switch is turned on, the frame goes back to its standard values and sets the
// groups anew. Turning it off only hides the panel; the switch itself is what ErzeugeRennlisten
// passes on.
void TFormSRNeuerDurchgang::cbGruppenEinteilungClick()
{
    const bool an = cbGruppenEinteilung->isChecked();
    FrameGruppen->pnGruppen->setVisible(an);
    if (an) {
        FrameGruppen->StandardWerte();
        FrameGruppen->btnNeuSetzenClick();
    }
}

// Matters only on arrival at the race list page, where the options have to follow the grouping
// chosen earlier. The option being hidden is also unticked, because ErzeugeRennlisten reads both
// boxes whether they are visible or not.
void TFormSRNeuerDurchgang::sPageControlChange()
{
    if (sPageControl->currentWidget() != tsRennliste)
        return;
    const bool gruppen = cbGruppenEinteilung->isChecked();
    cbGruppenAbwechselnd->setVisible(gruppen);
    cbJederGegenJeden->setVisible(!gruppen);
    if (gruppen)
        cbJederGegenJeden->setChecked(false);
    else
        cbGruppenAbwechselnd->setChecked(false);
}

// Generated lists replace an import, so the flag is cleared and Speichere again takes the entries
// of a new heat from the group frame.
void TFormSRNeuerDurchgang::btnRennlistenErzeugenClick()
{
    ErzeugeRennlisten();
    Importiert = false;
}

// Copies the switches of the page into the series, lets it build the races into the heat and shows
// the outcome. It can be run repeatedly, each time with the current settings.
void TFormSRNeuerDurchgang::ErzeugeRennlisten()
{
    TSerie* serie = NeuerDurchgangSerie();
    if (!serie || !Durchgang)
        return;
    TSerieResultat r;
    {
        const TSerieSperre sperre(SerieLock());
        // Old groups go first, so a second click starts from empty groups and does not build on
        // those of the first.
        serie->LoescheGruppen();
        UebernehmeSerienSpuren(*serie);
        serie->JederGegenJeden = cbJederGegenJeden->isChecked();
        serie->RennlistenWieDigital = false;
        serie->ZufaelligeVerteilung = cbZufaelligeVerteilung->isChecked();
        serie->GruppenAbwechselnd = cbGruppenAbwechselnd->isChecked();
        serie->RennlistenWieAnalog = cbRennlistenWieAnalog->isChecked();
        serie->Wiederholungen = seWiederholungen->value();
        // Groups and options have to be in place before ErzeugeRennListen, because that call is
        // given only the heat and a number and finds the rest in the series.
        FrameGruppen->UebernehmeGruppen(cbGruppenEinteilung->isChecked());
        r = serie->ErzeugeRennListen(*Durchgang, 1);
    }
    ReihenfolgeGeaendert = false;
    // Shown even after a failure, so the page matches what the heat now holds. The lock is already
    // released here and is not held while the user reads an error message.
    ZeigeRennen();
    if (!r.Ok())
        ZeigeFehler(r.Fehler);
}

void TFormSRNeuerDurchgang::btnImportClick()
{
    // The chooser can be replaced from outside; calling an empty std::function would throw, so an
    // empty one counts as cancelled.
    const QString datei = WaehleImportDatei ? WaehleImportDatei(this) : QString();
    if (datei.isEmpty())
        return;
    ImportRennlisten(datei);
    ZeigeRennen();
}

// Reads into a local list first and touches the heat only after the whole file was accepted. The
// heat's lane count and the team setting are handed to the reader.
bool TFormSRNeuerDurchgang::ImportRennlisten(const QString& datei)
{
    if (!Durchgang)
        return false;
    TImportierteRennliste liste;
    const TSerieResultat r = LeseRennlistenCsv(
        datei, Durchgang->AnzahlSlots, SerienTeilnehmerNachschlag(), liste, NeuerDurchgangTeams());
    if (!r.Ok()) {
        ZeigeFehler(r.Fehler);
        return false;
    }
    // An empty list counts as success but leaves the heat and Importiert as they were, so earlier
    // races stay.
    if (liste.Leer)
        return true;
    UebernehmeRennliste(*Durchgang, liste);
    // Keeps Speichere from clearing the groups and writing the group frame's entries into the
    // imported heat.
    Importiert = true;
    ReihenfolgeGeaendert = false;
    return true;
}

void TFormSRNeuerDurchgang::ZeigeRennen()
{
    // Takes the number from the heat itself, since Durchgangsnummer stays 0 for a new one.
    // Refilling the list ends the selection, so both arrow buttons are disabled with it.
    FrameListView->ZeigeRennListen(Renntag, Durchgang ? Durchgang->Durchgang : 0, true, false);
    GewaehltesRennen = 0;
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
}

// Reads the race number from column 0 of the current row, whichever column was clicked; text that
// is not a number gives 0, meaning no selection. With 5 races, race 1 can only go down, race 5
// only up and race 3 both ways. A single race enables neither button.
void TFormSRNeuerDurchgang::RennlisteClick()
{
    const QModelIndex aktuell = FrameListView->lv->currentIndex();
    bool ok = false;
    const int r =
        aktuell.isValid() ? aktuell.sibling(aktuell.row(), 0).data().toString().toInt(&ok) : 0;
    GewaehltesRennen = ok ? r : 0;
    const int anzahl = Durchgang ? Durchgang->AnzahlRennen : 0;
    const bool gewaehlt = GewaehltesRennen >= 1 && GewaehltesRennen <= anzahl;
    btnUp->setEnabled(gewaehlt && GewaehltesRennen > 1);
    btnDown->setEnabled(gewaehlt && GewaehltesRennen < anzahl);
}

// Setting the current index does not send clicked, so RennlisteClick is called directly to update
// GewaehltesRennen and the buttons.
void TFormSRNeuerDurchgang::WaehleRennen(int rennen)
{
    const QAbstractItemModel* m = FrameListView->lv->model();
    for (int z = 0; z < m->rowCount(); ++z)
        if (m->index(z, 0).data().toString() == QString::number(rennen)) {
            FrameListView->lv->setCurrentIndex(m->index(z, 0));
            FrameListView->lv->setFocus();
            break;
        }
    RennlisteClick();
}

// Swaps the selected race with its neighbour: race 3 with richtung -1 trades places with race 2,
// and race 2 is then selected, so further clicks carry the same race along. If TauscheRennen
// refuses the pair, nothing changes.
void TFormSRNeuerDurchgang::Verschiebe(int richtung)
{
    const int von = GewaehltesRennen;
    const int nach = von + richtung;
    if (!Durchgang || !TauscheRennen(*Durchgang, von, nach))
        return;
    ReihenfolgeGeaendert = true;
    // Refills the list without going through ZeigeRennen, because the selection is restored right
    // afterwards.
    FrameListView->ZeigeRennListen(Renntag, Durchgang->Durchgang, true, false);
    WaehleRennen(nach);
}

void TFormSRNeuerDurchgang::btnUpClick()
{
    Verschiebe(-1);
}

void TFormSRNeuerDurchgang::btnDownClick()
{
    Verschiebe(1);
}

// A new heat may be saved without races as long as no groups are set. A heat that already has a
// number needs races, and groups without races are refused in either case. The question about the
// race rules comes only when races exist; answering no leaves the dialog open.
void TFormSRNeuerDurchgang::btnSaveClick()
{
    const bool rennen = Durchgang && Durchgang->AnzahlRennen > 0;
    if (cbGruppenEinteilung->isChecked() && !rennen) {
        ZeigeWarnung(QStringLiteral("Fahrer sind in Gruppen eingeteilt aber keine Rennlisten "
                                    "wurden angelegt !"));
        return;
    }
    if (Durchgangsnummer >= 1 && !rennen) {
        ZeigeWarnung(QStringLiteral("Es wurden keine Rennlisten angelegt !"));
        return;
    }
    if (rennen && !FrageJaNein(QStringLiteral("Haben Sie die RennVorgaben für diesen Durchgang "
                                              "gesetzt ?\nLetzte Chance !")))
        return;
    // Set before accept(), because done() would otherwise discard the heat.
    Gespeichert = true;
    Speichere();
    accept();
}

void TFormSRNeuerDurchgang::Speichere()
{
    TSerie* serie = NeuerDurchgangSerie();
    if (!serie || !Durchgang)
        return;
    {
        const TSerieSperre sperre(SerieLock());
        // Only a new heat without an import takes its entries from the group frame. An existing
        // heat already has them, and an import has filled the heat itself.
        if (Durchgangsnummer == 0 && !Importiert) {
            serie->LoescheGruppen();
            FrameGruppen->AlsQualiEintraege(*Durchgang);
        }
        // Written in every case, since the rules can be edited even when the races already exist.
        FrameRennVorgaben->SpeichereWerte(Durchgang->RennDaten);
    }
    // Moved races were exchanged in the heat itself as they were moved.
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
}

void TFormSRNeuerDurchgang::btnCancelClick()
{
    Gespeichert = false;
    reject();
}

// Runs at most once, guarded by m_Verworfen, even if done() is called again. A series with a name
// is read back from the store, which also drops a new heat; one without a name has no stored
// state, so a new heat is removed directly.
void TFormSRNeuerDurchgang::VerwirfDurchgang()
{
    if (m_Verworfen)
        return;
    m_Verworfen = true;
    const int nummer = Durchgangsnummer;
    const QString tag = Renntag;
    TSerie* serie = NeuerDurchgangSerie();
    if (serie && nummer == 0 && Durchgang && GlobalData->SerieDaten.SerieName.isEmpty()) {
        // Nothing stored to read back: the new heat is dropped here.
        const TSerieSperre sperre(SerieLock());
        serie->LoescheDurchgang(Durchgang);
    }
    // Cleared before the reload, after which the old pointer must no longer be used.
    Durchgang = nullptr;
    if (GlobalData && !GlobalData->SerieDaten.SerieName.isEmpty()) {
        const TSerieResultat r = LadeSerieTSerie(GlobalData->SerieDaten.SerieName);
        if (!r.Ok())
            ZeigeFehler(r.Fehler);
        // The global current heat is looked up again by race day and number, because the reload
        // has read the heats anew. For a new heat, number 0, it is left alone.
        if (nummer >= 1 && GlobalData->SerieDaten.AktuelleSerie)
            GlobalData->SerieDaten.AktuelleRennList =
                GlobalData->SerieDaten.AktuelleSerie->GetDurchgang(tag, nummer);
    }
}
