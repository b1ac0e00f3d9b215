/*
 * Links the tree of the loaded series with the result list beside it and with the actions for the
 * selected node. tvClick is the centre: it reads kind and heat index from the node, fills the
 * list, decides which buttons and menu entries are offered, and sets the state that the actions
 * use later. That state is AktuelleRennList in the global data, m_Durchgang for starting and
 * adding heats, and the pair DruckRenntag and DruckDurchgang for printing. LadeWerte rebuilds the
 * tree and clears m_Durchgang, so a heat has to be selected again after creating or deleting.
 */
#include "series/ui/FrSRExplorer.h"

#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "screens/ULwScreenDaten.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"
#include "series/USerieReport.h"
#include "series/USerieSpeicher.h"
#include "series/USerieUrkunde.h"
#include "series/USerieWertQuellen.h"
#include "series/USerienExplorer.h"
#include "series/ui/FoSRNeuerDurchgang.h"
#include "series/ui/FoSRNeuerRenntag.h"
#include "series/ui/FrSRListView.h"
#include "series/ui/FrTeamRennenUebersicht.h"
#include "series/ui/SRBaumSymbole.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/ui/FoDruckVorlage.h"
#include "statistics/ui/FoReport.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString RegEasyMode = QStringLiteral("EasyModeAktivierten");

// Null without global data or without a loaded series; the callers check for it.
TSerie* ExplorerSerie()
{
    return GlobalData ? GlobalData->SerieDaten.AktuelleSerie : nullptr;
}

} // namespace

// "Drucken" prints straight onto the default printer, without a preview.
std::function<void(TFormReport&, QWidget*)> TFrameSRExplorer::ZeigeReport =
    [](TFormReport& report, QWidget*) { report.Drucke(); };
// exec returns only once the window is closed. miSiegerurkundeClick relies on this, because it
// withdraws the certificate's values right after the call.
std::function<void(TFormDruckVorlage&)> TFrameSRExplorer::ZeigeDruckVorlage =
    [](TFormDruckVorlage& druck) { druck.exec(); };

TFrameSRExplorer::TFrameSRExplorer(QWidget* owner, const QString& zusatz) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameSRExplorer") + zusatz);
    // Created without a parent: the splitter and the layouts below take the widgets over.
    tv = new QTreeView;
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    Modell = new QStandardItemModel(this);
    tv->setModel(Modell);

    FrameSRListView = new TFrameSRListView(nullptr, TSRListBindung::AktuelleSerie());
    FrameSRListView->setObjectName(QStringLiteral("FrameSRListView") + zusatz);
    FrameSRListView->OnRennenWiederOffen = [this] { LadeWerte(); };

    btnNeuRenntag = new QPushButton(QStringLiteral("Neuer Renntag anlegen"));
    btnNeuRenntag->setObjectName(QStringLiteral("btnNeuRenntag"));
    btnNeuDurchgang = new QPushButton(QStringLiteral("Neuen Durchgang anlegen"));
    btnNeuDurchgang->setObjectName(QStringLiteral("btnNeuDurchgang"));
    btnNeuDurchgang->setEnabled(false);
    btnStart = new QPushButton(QStringLiteral("Start"));
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setEnabled(false);
    cbEinzelModus = new QCheckBox(QStringLiteral("Single Modus aktivieren"));
    cbEinzelModus->setObjectName(QStringLiteral("cbEinzelModus"));
    cbEinzelModus->hide();
    bool easy = false;
    if (RegHelper && RegHelper->ReadBool(RegKeyEinstellungen, RegEasyMode, easy))
        cbEinzelModus->setChecked(easy);

    PopupMenu = new QMenu(this);
    miDelDurchgang = PopupMenu->addAction(QStringLiteral("Durchgang löschen"));
    miDelRenntag = PopupMenu->addAction(QStringLiteral("Renntag löschen"));
    miDrucken = PopupMenu->addAction(QStringLiteral("Drucken"));
    miSiegerurkunde = PopupMenu->addAction(QStringLiteral("Siegerurkunde"));
    // Nothing is offered before a selection; tvClick shows the entries that fit the node.
    for (QAction* a : PopupMenu->actions())
        a->setVisible(false);

    // Lives without a parent, hidden: only its Zeige is used with this frame's list.
    FrameTeamRennenUebersicht2 = new TFrameTeamRennenUebersicht(nullptr);
    FrameTeamRennenUebersicht2->setObjectName(QStringLiteral("FrameTeamRennenUebersicht2"));
    FrameTeamRennenUebersicht2->hide();

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnNeuRenntag);
    knoepfe->addWidget(btnNeuDurchgang);
    knoepfe->addStretch();
    knoepfe->addWidget(cbEinzelModus);
    knoepfe->addWidget(btnStart);
    auto* teiler = new QSplitter;
    teiler->setObjectName(QStringLiteral("Splitter"));
    teiler->addWidget(tv);
    teiler->addWidget(FrameSRListView);
    teiler->setStretchFactor(1, 1);
    // Stays 0 when nothing is stored, and the splitter then keeps its own division. Otherwise the
    // list gets the rest of the frame, but at least 100: a stored 300 in a frame 350 wide asks for
    // 300 and 100.
    int breite = 0;
    if (RegHelper &&
        RegHelper->ReadInteger(RegKeyEinstellungen, FrameSRListView->objectName(), breite) &&
        breite > 0)
        teiler->setSizes({breite, qMax(100, width() - breite)});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(teiler, 1);
    layout->addLayout(knoepfe);

    connect(tv, &QTreeView::clicked, this, [this] { tvClick(); });
    connect(tv, &QWidget::customContextMenuRequested, this, &TFrameSRExplorer::tvMouseDown);
    connect(btnNeuRenntag, &QPushButton::clicked, this, &TFrameSRExplorer::btnNeuRenntagClick);
    connect(btnNeuDurchgang, &QPushButton::clicked, this, &TFrameSRExplorer::btnNeuDurchgangClick);
    connect(btnStart, &QPushButton::clicked, this, &TFrameSRExplorer::btnStartClick);
    connect(miDelDurchgang, &QAction::triggered, this, &TFrameSRExplorer::miDelDurchgangClick);
    connect(miDelRenntag, &QAction::triggered, this, &TFrameSRExplorer::miDelRenntagClick);
    connect(miDrucken, &QAction::triggered, this, &TFrameSRExplorer::miDruckenClick);
    connect(miSiegerurkunde, &QAction::triggered, this, &TFrameSRExplorer::miSiegerurkundeClick);
}

TFrameSRExplorer::~TFrameSRExplorer()
{
    // A width of 0 is not stored. The tree can still be asked here, as child widgets are deleted
    // only after this body has run.
    if (RegHelper && tv->width() > 0)
        RegHelper->WriteInteger(RegKeyEinstellungen, FrameSRListView->objectName(), tv->width());
    // Has no parent that would delete it.
    delete FrameTeamRennenUebersicht2;
}

void TFrameSRExplorer::LadeWerte()
{
    // Rebuilding discards the old nodes, and the heat may just have been deleted. The click
    // handlers that use m_Durchgang check it for null.
    m_Durchgang = nullptr;
    if (TSerie* serie = ExplorerSerie())
        BaueExplorerBaum(*Modell, *serie, GlobalData->SerieDaten.SerieName,
                         GlobalData->SerieDaten.TeamRennen != 0);
    else
        Modell->clear();
    SetzeBaumSymbole(*Modell);
    KlappeRenntageAuf(*tv, *Modell);
}

void TFrameSRExplorer::Aktualisiere()
{
    // The settings have to be read before the tree is built, since LadeWerte passes on the series
    // name and the team mode from them.
    if (GlobalData && GlobalData->SerieDaten.SerieAktiv) {
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.LadeSession(GlobalData->SerieDaten.SerieName);
    }
    LadeWerte();
    FrameSRListView->ZeigeSerienErgebnis();
}

QStandardItem* TFrameSRExplorer::GewaehlterKnoten() const
{
    // Null when no node is selected, because the current index is then invalid.
    return Modell->itemFromIndex(tv->currentIndex());
}

TRennList* TFrameSRExplorer::DurchgangZuIndex(int index) const
{
    const TSerie* serie = ExplorerSerie();
    return serie ? serie->GetDurchgangByIndex(index) : nullptr;
}

void TFrameSRExplorer::tvClick()
{
    // Both buttons start disabled, before the first return, and are enabled again only by the case
    // of a node that permits them.
    btnStart->setEnabled(false);
    btnNeuDurchgang->setEnabled(false);
    const QStandardItem* k = GewaehlterKnoten();
    if (!k || !GlobalData)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    // Cleared for each selection, so the root leaves no current heat behind. m_Durchgang keeps the
    // previous heat on the root and on team nodes, where the buttons that use it stay disabled.
    sd.AktuelleRennList = nullptr;
    for (QAction* a : PopupMenu->actions())
        a->setVisible(false);
    const int art = k->data(RolleArt).toInt();
    // A race day is also reached through a heat: its node leads to one whose Renntag names the
    // day.
    TRennList* d = DurchgangZuIndex(k->data(RolleIndex).toInt());
    if (art == eaTeams || art == eaTeam || art == eaTeamFahrer) {
        sd.AktuelleRennList = d;
        FrameTeamRennenUebersicht2->Zeige(*k, *FrameSRListView);
        miDrucken->setVisible(true);
        return;
    }
    // Handled before the check for a heat, because the root stands for the whole series and needs
    // none. The empty day and the 0 make reports and certificates cover the whole series.
    if (art == eaWurzel) {
        FrameSRListView->ZeigeSerienErgebnis();
        miSiegerurkunde->setVisible(true);
        miDrucken->setVisible(true);
        DruckRenntag.clear();
        DruckDurchgang = 0;
        return;
    }
    if (!d)
        return;
    // From here on the node has a heat. Both pointers are set before the cases run.
    sd.AktuelleRennList = d;
    m_Durchgang = d;
    switch (art) {
    case eaDurchgang:
        FrameSRListView->ZeigeGefahren = true;
        // Clicking a driven race offers "Rennen wieder auf offen setzen".
        FrameSRListView->ZeigeRennListen(d->Renntag, d->Durchgang, true, false);
        // The only place that can enable "Start", so a node other than a heat never offers it.
        ZeigeStartZustand(*d);
        for (QAction* a : {miDelDurchgang, miDrucken, miSiegerurkunde})
            a->setVisible(true);
        DruckRenntag = d->Renntag;
        DruckDurchgang = d->Durchgang;
        break;
    case eaPunkteliste:
        FrameSRListView->ZeigeDurchgangErgebnis(d->Renntag, d->Durchgang);
        break;
    case eaRenntag:
        FrameSRListView->ZeigeRenntagErgebnis(d->Renntag);
        btnNeuDurchgang->setEnabled(true);
        for (QAction* a : {miDelRenntag, miDrucken, miSiegerurkunde})
            a->setVisible(true);
        DruckRenntag = d->Renntag;
        DruckDurchgang = 0;
        break;
    case eaRennErgebnisse:
        FrameSRListView->ZeigeEinzelErgebnisse(d->Renntag, d->Durchgang);
        break;
    case eaTrainingErgebnisse:
        FrameSRListView->ZeigeSchnellsteRunden(d->Renntag, d->Durchgang);
        break;
    case eaQualiErgebnisse:
        FrameSRListView->ZeigeQuali(d->Renntag, d->Durchgang, false);
        break;
    default:
        break;
    }
}

// Starts from "not startable" and enables the button only if StartZustand allows it. The caller
// must have checked GlobalData, which is used here without a test.
void TFrameSRExplorer::ZeigeStartZustand(const TRennList& d)
{
    cbEinzelModus->hide();
    btnStart->setEnabled(false);
    const TStartZustand z = StartZustand(d);
    if (!z.Start)
        return;
    btnStart->setEnabled(true);
    cbEinzelModus->setVisible(z.EinzelModus);
    // A startable heat also empties the race day and heat number kept for the certificate, so no
    // earlier selection remains there.
    tSerieSiegerurkunde& u = GlobalData->SerieDaten.SerieSiegerurkunde;
    u.Renntag.clear();
    u.Durchgang = 0;
}

void TFrameSRExplorer::tvMouseDown(const QPoint& pos)
{
    const QModelIndex index = tv->indexAt(pos);
    if (!index.isValid())
        return;
    // tvClick works on the current index, so the node must be made current first. The click in
    // turn decides which entries are visible before the menu opens.
    tv->setCurrentIndex(index);
    tvClick();
    PopupMenu->popup(tv->viewport()->mapToGlobal(pos));
}

void TFrameSRExplorer::FrameExit()
{
    // m_Durchgang is kept, but "Start" needs a new click in the tree.
    btnStart->setEnabled(false);
}

void TFrameSRExplorer::btnNeuRenntagClick()
{
    btnStart->setEnabled(false);
    QString renntag;
    // Works without a selected heat, as the day comes from the dialog; when that returns false,
    // nothing more happens.
    if (TFormSRNeuerRenntag::FrageRenntag(this, renntag))
        NeuerDurchgangFuer(renntag);
}

void TFrameSRExplorer::btnNeuDurchgangClick()
{
    if (m_Durchgang)
        NeuerDurchgangFuer(m_Durchgang->Renntag);
}

// Common end of both ways to a new heat. Only a dialog that returns true rebuilds the tree; in
// either case the buttons stay disabled until the next selection.
void TFrameSRExplorer::NeuerDurchgangFuer(const QString& renntag)
{
    btnNeuDurchgang->setEnabled(false);
    btnStart->setEnabled(false);
    if (TFormSRNeuerDurchgang::ZeigeDurchgang(this, renntag, nullptr))
        LadeWerte();
}

void TFrameSRExplorer::btnStartClick()
{
    if (!GlobalData || !m_Durchgang)
        return;
    tSerieDaten& sd = GlobalData->SerieDaten;
    sd.AktuelleRennList = m_Durchgang;
    // isHidden tells whether the box was hidden explicitly, whereas isVisible would also depend on
    // the parent windows. A box that is not offered counts as "off", and the stored setting is
    // left as it was.
    if (!cbEinzelModus->isHidden()) {
        sd.EasyModusAktiv = cbEinzelModus->isChecked() ? 1 : 0;
        if (RegHelper)
            RegHelper->WriteBool(RegKeyEinstellungen, RegEasyMode, cbEinzelModus->isChecked());
    } else {
        sd.EasyModusAktiv = 0;
    }
    // Disabled before the callback, so a second click cannot start the heat again while it runs.
    btnStart->setEnabled(false);
    if (StartCallback)
        StartCallback();
}

// The tree is rebuilt before saving, so it no longer shows the deleted entries while a message
// about the save may be open.
void TFrameSRExplorer::NachLoeschen()
{
    LadeWerte();
    ZeigeSpeicherResultat(SpeichereSerieTSerie());
    btnStart->setEnabled(false);
    btnNeuDurchgang->setEnabled(false);
}

void TFrameSRExplorer::miDelDurchgangClick()
{
    TSerie* serie = ExplorerSerie();
    TRennList* d = GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
    if (!serie || !d || !FrageJaNein(QStringLiteral("Durchgang löschen ?")))
        return;
    // Dropped before deleting, so no handler can reach the deleted heat through it. If the
    // deletion fails, nothing is saved and m_Durchgang stays null until the next click.
    m_Durchgang = nullptr;
    if (!LoescheDurchgangNummeriert(*serie, d))
        return;
    NachLoeschen();
}

void TFrameSRExplorer::miDelRenntagClick()
{
    TSerie* serie = ExplorerSerie();
    TRennList* d = GlobalData ? GlobalData->SerieDaten.AktuelleRennList : nullptr;
    if (!serie || !d || !FrageJaNein(QStringLiteral("Renntag löschen ?")))
        return;
    m_Durchgang = nullptr;
    // The day is passed as a copy, because d is itself one of the heats of this day and its own
    // text would vanish during the deletion.
    LoescheRenntagDurchgaenge(*serie, QString(d->Renntag));
    NachLoeschen();
}

void TFrameSRExplorer::miDruckenClick()
{
    TSerie* serie = ExplorerSerie();
    // A further request while a report is being made or shown is ignored.
    if (m_DruckLaeuft || !serie || !GlobalData)
        return;
    m_DruckLaeuft = true;
    // The destructor releases the flag on every way out, including the return after an error.
    struct TFreigabe
    {
        bool& Flag;
        ~TFreigabe() { Flag = false; }
    } freigabe{m_DruckLaeuft};
    const QString name = GlobalData->SerieDaten.SerieName;
    TFormReport report;
    report.Report.Titel = QStringLiteral("Serie: ") + name;
    report.Report.FussLinks = QStringLiteral("SerienRennen");
    report.Caption = QStringLiteral("Report SerienRennen: ") + name;
    const TSerieResultat r =
        DruckeSerie(report.Report.Zeilen, *serie, DruckRenntag, DruckDurchgang);
    if (!r.Ok()) {
        ZeigeFehler(r.Fehler);
        return;
    }
    ZeigeReport(report, this);
}

void TFrameSRExplorer::miSiegerurkundeClick()
{
    // An unset DruckerVorhanden counts as "no printer"; testing it first avoids calling an empty
    // function.
    if (!TFormDruckVorlage::DruckerVorhanden || !TFormDruckVorlage::DruckerVorhanden()) {
        ZeigeFehler(QStringLiteral("Kein Printer gefunden !"));
        return;
    }
    if (!BereiteSerienUrkundeVor(DruckRenntag, DruckDurchgang)) {
        // The guard object below does not exist yet, so this way out has to end the certificate
        // itself.
        BeendeSerienUrkunde();
        ZeigeInfo(
            QStringLiteral("Für die ausgewählte RennSerie wurden noch keine Punkte vergeben !"));
        return;
    }
    // Outside a race no window has put the series values into the screens' snapshot.
    const TLwWertQuellen* vorher = ScreenDaten().Quellen;
    // Sources that are already set stay in use; the series' own step in only when there are none.
    if (!vorher)
        ScreenDaten().Quellen = &SerienWertQuellen();
    // Puts back the former sources, which may be null. Being declared before druck, the object is
    // destroyed after it, so the window never outlives the values it shows.
    struct TEnde
    {
        const TLwWertQuellen* Quellen;
        ~TEnde()
        {
            BeendeSerienUrkunde();
            ScreenDaten().Quellen = Quellen;
        }
    } ende{vorher};
    TFormDruckVorlage druck(this);
    druck.LadeVorlagen(QStringLiteral("Serie Siegerurkunde drucken"), dvSerie);
    druck.setWindowTitle(QStringLiteral("Serie Siegerurkunde drucken"));
    ZeigeDruckVorlage(druck);
}
