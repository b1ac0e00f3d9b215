/*
 * Builds the start centre and moves values, events and starts between the session in GlobalData
 * and the pages. LadeWerte and SpeichereWerte are the two directions, and SerieDaten.SerieAktiv
 * decides in both whether the series page or the single-race page takes part. A start comes back
 * from a page through its StartCallback, stores the values, loads the track and ends in
 * StarteRennScreen. While m_LadenAusstehend is set, storing, refreshing and the codes return at
 * once, and the next showEvent makes up for it.
 */
#include "race/ui/FrStartCenter2.h"

#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/UObjectSession.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "devices/ui/FrControlCenterCU.h"
#include "race/UAuswahlFahrer.h"
#include "race/UBarListObjects.h"
#include "race/ui/FoRennScreen.h"
#include "race/ui/FrBarListObjects.h"
#include "race/ui/FrInfoEinstellungen.h"
#include "race/ui/FrOptionenRennen.h"
#include "race/ui/FrRennen2.h"
#include "series/URennList.h"
#include "series/ui/FoSerienRennenEdit.h"
#include "series/ui/FrSerienRennen.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionToolBox>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>
#include <utility>

namespace {
const QString SplitterWert = QStringLiteral("StartCenterSplitter");
const QString TitelEinfach = QStringLiteral("Einfaches Rennen");
// The frame bar's items.
constexpr int FrameBarEinfach = 0;
// The positions match the order of the addItem calls in the constructor; the items are filled and
// exchanged by them.
constexpr int FrameBarSerie = 1;
constexpr int FrameBarInfos = 2;
// The Control Unit frame edits the global values of the session.
constexpr int ControlCenterStartCenter = 2;
} // namespace

TFrameStartCenter2::TFrameStartCenter2(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameStartCenter2"));

    auto* titel = new QFrame(this);
    titel->setObjectName(QStringLiteral("Titel"));
    btnStartCenter = new QToolButton(titel);
    btnStartCenter->setObjectName(QStringLiteral("btnStartCenter"));
    btnStartCenter->setIcon(Symbol(27, 32));
    btnStartCenter->setIconSize(QSize(32, 32));
    btnStartCenter->setAutoRaise(true);
    sLabel1 = new QLabel(QStringLiteral("StartCenter"), titel);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    auto* titelLayout = new QHBoxLayout(titel);
    titelLayout->setContentsMargins(4, 2, 4, 2);
    titelLayout->addWidget(btnStartCenter);
    titelLayout->addWidget(sLabel1);
    titelLayout->addStretch();

    sPanel1 = new QWidget;
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sFrameBar1 = new QToolBox(sPanel1);
    sFrameBar1->setObjectName(QStringLiteral("sFrameBar1"));
    // The items' contents (race list bars and info page) are created by their own frames.
    sFrameBar1->addItem(new QWidget, Symbol(27, 16), QStringLiteral("Einfaches Rennen"));
    sFrameBar1->addItem(new QWidget, Symbol(44, 16), QStringLiteral("Serien Rennen"));
    sFrameBar1->addItem(new QWidget, Symbol(26, 16), QStringLiteral("Infos"));
    auto* panelLayout = new QVBoxLayout(sPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(sFrameBar1);

    pcRennen = new QTabWidget;
    pcRennen->setObjectName(QStringLiteral("pcRennen"));
    pcRennen->setDocumentMode(true);
    tsRennen = new QWidget;
    tsRennen->setObjectName(QStringLiteral("tsRennen"));
    FrameRennen2 = new TFrameRennen2(tsRennen);
    SerienRennenFalse = new TFrameSerienRennen(tsRennen, false, false);
    SerienRennenFalse->setObjectName(QStringLiteral("SerienRennenFalse"));
    SerienRennenFalse->hide();
    SerienRennenFalse->StartCallback = [this] { return StarteSerienRennen(); };
    auto* rennenLayout = new QVBoxLayout(tsRennen);
    rennenLayout->setContentsMargins(0, 0, 0, 0);
    rennenLayout->addWidget(FrameRennen2);
    rennenLayout->addWidget(SerienRennenFalse);
    FrameRennen2->StartCallback = [this] { return StarteEinfachesRennen(); };
    tsControlCenterCU = new QWidget;
    tsControlCenterCU->setObjectName(QStringLiteral("tsControlCenterCU"));
    FrameControlCenterCU = new TFrameControlCenterCU(tsControlCenterCU, ControlCenterStartCenter);
    FrameControlCenterCU->setObjectName(QStringLiteral("FrameControlCenterCU"));
    auto* cuLayout = new QVBoxLayout(tsControlCenterCU);
    cuLayout->setContentsMargins(0, 0, 0, 0);
    cuLayout->addWidget(FrameControlCenterCU);
    tsOptionen = new QWidget;
    tsOptionen->setObjectName(QStringLiteral("tsOptionen"));
    FrameOptionenRennen = new TFrameOptionenRennen(tsOptionen);
    FrameOptionenRennen->setObjectName(QStringLiteral("FrameOptionenRennenStartCenter"));
    auto* optionenLayout = new QVBoxLayout(tsOptionen);
    optionenLayout->setContentsMargins(0, 0, 0, 0);
    optionenLayout->addWidget(FrameOptionenRennen);
    pcRennen->addTab(tsRennen, TitelEinfach);
    pcRennen->addTab(tsControlCenterCU, QStringLiteral("CU-ControlCenter"));
    pcRennen->addTab(tsOptionen, QStringLiteral("  Optionen  "));

    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
    sSplitter1->addWidget(sPanel1);
    sSplitter1->addWidget(pcRennen);
    sSplitter1->setStretchFactor(1, 1);
    // The pages scroll nothing: their large minimum must not squeeze the left panel below its
    // stored width.
    pcRennen->setMinimumSize(1, 1);
    int breite = RegLeseInteger(RegKeyEinstellungen, SplitterWert, 0);
    if (breite <= 0)
        breite = 200;
    sSplitter1->setSizes({breite, 800});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titel);
    layout->addWidget(sSplitter1, 1);

    // Connected after the tabs are in place: the first addTab on an empty QTabWidget makes that
    // page current and emits currentChanged, and SeiteGewechselt would then store the values of
    // the still unloaded pages over the session.
    connect(pcRennen, &QTabWidget::currentChanged, this, &TFrameStartCenter2::SeiteGewechselt);
    // A fresh page is in no edit mode, so the series page has none to leave here.
    {
        const QSignalBlocker sperre(sFrameBar1);
        EinfachStartCenter = NeueRennListe(FrameBarEinfach, blEinzelrennen);
        SerieStartCenter = NeueRennListe(FrameBarSerie, blSerienrennen);
        // QToolBox::removeItem takes a page out without deleting it, so the placeholder is
        // remembered here and deleted by hand. Icon and caption must be read before the removal,
        // because they go with the item. Two items are left at that moment, so inserting at 2 puts
        // the info page back at the end.
        QWidget* platzhalter = sFrameBar1->widget(FrameBarInfos);
        FrameInfoEinstellungen = new TFrameInfoEinstellungen(sFrameBar1);
        FrameInfoEinstellungen->setObjectName(QStringLiteral("FrameInfoEinstellungen"));
        const QIcon symbol = sFrameBar1->itemIcon(FrameBarInfos);
        const QString titel = sFrameBar1->itemText(FrameBarInfos);
        sFrameBar1->removeItem(FrameBarInfos);
        sFrameBar1->insertItem(FrameBarInfos, FrameInfoEinstellungen, symbol, titel);
        delete platzhalter;
        sFrameBar1->setCurrentIndex(FrameBarEinfach);
    }
}

TFrameBarListObjects* TFrameStartCenter2::NeueRennListe(int item, int listArt)
{
    TFrameBarListObjects* bar = TFrameBarListObjects::FuelleFrameBarItem(sFrameBar1, item, listArt);
    bar->setObjectName(listArt == blEinzelrennen ? QStringLiteral("EinfachStartCenter")
                                                 : QStringLiteral("SerieStartCenter"));
    TBarListAblauf& ablauf = bar->Ablauf();
    ablauf.Aktualisiere = [this] { Aktualisiere(); };
    ablauf.SpeichereWerte = [this] { SpeichereWerte(); };
    ablauf.LadeWerte = [this] { LadeWerte(); };
    // The two kinds differ in this one callback. A listArt other than blEinzelrennen is wired as a
    // series bar.
    if (listArt == blEinzelrennen)
        ablauf.SetzeKodierungen = [this] { SetzeKodierungen(); };
    else
        ablauf.SerieBearbeiten = [this](const tSerienEditAuftrag& a) {
            return BearbeiteSerie(a, this);
        };
    return bar;
}

TFrameStartCenter2::~TFrameStartCenter2()
{
    // The splitter still exists here, since child widgets are deleted by the QWidget base
    // destructor after this body. A width of 0 is not written, so the last usable width stays
    // stored.
    const QList<int> groessen = sSplitter1->sizes();
    if (!groessen.isEmpty() && groessen.first() > 0)
        RegSchreibeString(RegKeyEinstellungen, SplitterWert, QString::number(groessen.first()));
}

QString TFrameStartCenter2::RennSeitenTitel()
{
    if (!GlobalData)
        return TitelEinfach;
    if (GlobalData->SerieDaten.SerieAktiv)
        return QStringLiteral("Serien Rennen");
    const QString favo = GlobalData->Session.FavoNameRennen;
    return favo.isEmpty() ? TitelEinfach : favo;
}

void TFrameStartCenter2::LadeWerte()
{
    if (GlobalData)
        FrameControlCenterCU->SetDaten(GlobalData->Session.ControlCenterCU);
    FrameOptionenRennen->LadeWerte(OptionenQuelleSession);
    pcRennen->setTabText(pcRennen->indexOf(tsRennen), RennSeitenTitel());
    const bool serie = GlobalData && GlobalData->SerieDaten.SerieAktiv;
    FrameRennen2->setVisible(!serie);
    SerienRennenFalse->setVisible(serie);
    if (serie)
        SerienRennenFalse->LadeWerte();
    else
        FrameRennen2->LadeWerte();
    ZeigeCUSeite(GlobalData && GlobalData->RunTime.CUBahn);
    // While a series is active the single-race bar offers the way back ("Wieder Aktivieren").
    EinfachStartCenter->ZeigeKnopf();
}

void TFrameStartCenter2::LadeBeimErstenZeigen()
{
    m_LadenAusstehend = true;
}

void TFrameStartCenter2::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    HalteLinkenBereichLesbar();
    // The flag is cleared by the same step that tests it, before the three calls: Aktualisiere and
    // SetzeKodierungen return at once while it is set and would do nothing. Later showings find it
    // false and only check the panel width.
    if (!std::exchange(m_LadenAusstehend, false))
        return;
    LadeWerte();
    Aktualisiere();
    SetzeKodierungen();
}

void TFrameStartCenter2::HalteLinkenBereichLesbar()
{
    // The left pane never narrower than its captions ("Einfaches Rennen", ...) in the font and
    // skin in use: neither from a small stored width nor by dragging the splitter.
    // The style takes part of a caption button for the tab's shape, draws the open item's
    // caption bold and elides a caption to what is left: the button must be that much wider
    // than its size hint.
    int mindest = 0;
    // QToolBox keeps its caption buttons as direct children, while the item contents sit deeper in
    // scroll areas; the restriction keeps buttons inside the pages out of the measurement.
    for (const QAbstractButton* knopf :
         sFrameBar1->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        QStyleOptionToolBox option;
        option.initFrom(knopf);
        option.rect = QRect(0, 0, 1000, knopf->height());
        // The style is asked how much of a 1000 pixel wide caption it leaves for the contents; the
        // rest is the cost of the tab shape. If it answers 970, form is 30.
        const int form =
            1000 -
            knopf->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &option, knopf).width();
        QFont fett = knopf->font();
        fett.setBold(true);
        const int fettMehr = QFontMetrics(fett).horizontalAdvance(knopf->text()) -
                             knopf->fontMetrics().horizontalAdvance(knopf->text());
        // With a size hint of 120, a form of 30 and 8 more pixels in bold, a caption needs 158;
        // the widest caption decides. Negative differences count as 0.
        mindest = std::max(mindest,
                           knopf->sizeHint().width() + std::max(0, form) + std::max(0, fettMehr));
    }
    sPanel1->setMinimumWidth(mindest);
    // A minimum width alone is not enough: QSplitter lets a pane be dragged shut to 0 as long as
    // it is collapsible.
    sSplitter1->setCollapsible(0, false);
    QList<int> groessen = sSplitter1->sizes();
    if (groessen.size() == 2 && groessen[0] < mindest) {
        // The missing pixels come from the right pane, so the sum stays the same: with a minimum
        // of 158, {120, 880} becomes {158, 842}. The right pane keeps at least 1 pixel.
        groessen[1] = std::max(1, groessen[1] - (mindest - groessen[0]));
        groessen[0] = mindest;
        sSplitter1->setSizes(groessen);
    }
}

// The counterpart of LadeWerte. With a series active, the race options of the series page are
// stored and the hidden single-race page is left out. The info page is refreshed last, after the
// values are stored.
void TFrameStartCenter2::SpeichereWerte()
{
    if (m_LadenAusstehend)
        return;
    if (GlobalData)
        FrameControlCenterCU->GetDaten(GlobalData->Session.ControlCenterCU);
    FrameOptionenRennen->SpeichereWerte(OptionenQuelleSession);
    if (GlobalData && GlobalData->SerieDaten.SerieAktiv)
        SerienRennenFalse->SpeichereRennOptionen();
    else
        FrameRennen2->SpeichereWerte();
    if (FrameInfoEinstellungen)
        FrameInfoEinstellungen->FrameChange(QStringLiteral("InfoRefresh"));
}

void TFrameStartCenter2::Aktualisiere()
{
    if (m_LadenAusstehend)
        return; // the markers stay set for the first showing
    FrameRennen2->Aktualisiere();
    FrameOptionenRennen->AktualisiereAddOns();
}

void TFrameStartCenter2::StartCenterClick()
{
    FrameRennen2->InfoAktualisieren();
    if (FrameInfoEinstellungen)
        FrameInfoEinstellungen->FrameChange(QStringLiteral("StartCenterClick"));
}

void TFrameStartCenter2::SetzeKodierungen()
{
    if (m_LadenAusstehend)
        return;
    FrameRennen2->SetzeKodierungen();
}

// The centre handles a name first and then passes it on. Names without a branch, such as
// "btnStartClick", go straight through to the single-race page, whose StarteRennen comes back here
// by StartCallback.
void TFrameStartCenter2::FrameChange(const QString& name)
{
    if (name == QLatin1String("SaveData")) {
        SpeichereWerte();
    } else if (name == QLatin1String("FavoChange")) {
        const QString favo = GlobalData ? GlobalData->Session.FavoNameRennen : QString();
        pcRennen->setTabText(pcRennen->indexOf(tsRennen), favo.isEmpty() ? TitelEinfach : favo);
    } else if (name == QLatin1String("RennbahnChange")) {
        // TFrameStartRennen loads the track before it announces this name, so CUBahn is only read
        // here. Selecting the race page first matters: hiding the CU tab while it is current would
        // make QTabWidget choose another page by itself.
        pcRennen->setCurrentWidget(tsRennen);
        ZeigeCUSeite(GlobalData && GlobalData->RunTime.CUBahn);
        FrameControlCenterCU->InitAnzeige();
        FrameOptionenRennen->AktualisiereFuerRennbahn();
    }
    FrameRennen2->FrameChange(name);
    if (FrameInfoEinstellungen)
        FrameInfoEinstellungen->FrameChange(name);
}

void TFrameStartCenter2::RennScreenGeschlossen()
{
    SerienRennenFalse->AktualisiereExplorer();
    FrameRennen2->RennScreenGeschlossen();
}

bool TFrameStartCenter2::StarteEinfachesRennen()
{
    // Storing comes first because the track name is read from the session below.
    SpeichereWerte();
    const QString bahn = GlobalData ? GlobalData->Session.RennbahnName : QString();
    if (bahn.trimmed().isEmpty()) {
        ZeigeFehler(QStringLiteral("Keine Rennbahn ausgewählt. Ein Start ist nicht möglich"));
        return false;
    }
    // The cache reports why a track cannot be loaded; the previous track's devices must not
    // be used for this race.
    if (!DBCache || !DBCache->LadeRennbahnEx(bahn, true, false))
        return false;
    // The result is kept while UebernehmeBindung runs, which happens after a failed opening too;
    // returning directly from StarteRennScreen would skip it.
    const bool geoeffnet = StarteRennScreen();
    FrameRennen2->UebernehmeBindung();
    return geoeffnet;
}

bool TFrameStartCenter2::StarteSerienRennen()
{
    if (!GlobalData || !DBCache)
        return false;
    SpeichereWerte();
    {
        // The inner block limits the life of the session object: the series is written under its
        // name and folder, and the object is gone before the track is loaded.
        TObjRennSession serie;
        serie.Typ = otSerie;
        serie.SpeichereSession(GlobalData->SerieDaten.SerieName,
                               GlobalData->SerieDaten.SerieOrdner);
    }
    // The track comes from the series' own data, not from Session.RennbahnName, which the single
    // race uses.
    if (!DBCache->LadeRennbahnEx(GlobalData->SerieDaten.AllgemeinDaten.RennbahnName, true, false))
        return false;
    if (const TRennList* liste = GlobalData->SerieDaten.AktuelleRennList) {
        SetzeSerienFahrerVorStart(*liste);
        // The lock covers the whole copy, so code that takes RealTimeCriticalSection sees either
        // the old or the new set of lanes, never a mixture. Lanes count from 1 to 8; entry 0 is
        // not touched.
        std::lock_guard lock(*RealTimeCriticalSection);
        for (int s = 1; s <= 8; ++s)
            TimerData->Spuren[s] = liste->AktiveSlots[s];
    } else {
        DBCache->LeereSlots();
    }
    return StarteRennScreen();
}

TFormRennScreen* TFrameStartCenter2::RennScreen() const
{
    // The race window deletes itself on closing; the QPointer turns null then, so a caller gets no
    // stale pointer.
    return m_RennScreen.data();
}

bool TFrameStartCenter2::StarteRennScreen()
{
    auto* fenster = new TFormRennScreen(nullptr, RennScreenDienste);
    // The window is initialised before it is shown and before m_RennScreen takes it, so a failed
    // start leaves neither a visible window nor a pointer to it. The message then leads to
    // RennScreenGeschlossen, the same way back as a normal close.
    if (!fenster->InitRennScreen(GlobalData && GlobalData->TastenSimulationAktiv)) {
        // The window has reported why and restarted the pre-start link; it is never shown.
        delete fenster;
        SendeNachricht(HauptFensterHandle.load(), RennScreenClose, 0, 0);
        return false;
    }
    m_RennScreen = fenster;
    // The extra-monitor windows are opened by the race window once its devices run.
    SendeNachricht(HauptFensterHandle.load(), MinimizeMain, 0, 0);
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
    return true;
}

void TFrameStartCenter2::ZeigeCUSeite(bool sichtbar)
{
    m_CUSeiteSichtbar = sichtbar;
    // setTabVisible hides the tab without removing it, so the page indices stay as they are and
    // indexOf still finds the page for the next showing.
    pcRennen->setTabVisible(pcRennen->indexOf(tsControlCenterCU), sichtbar);
}

void TFrameStartCenter2::SeiteGewechselt(int index)
{
    // Coming back to the race page stores first, so that changes made on the other two pages are
    // handed to the session before the page refreshes. Pages are compared by widget rather than by
    // number, which keeps this independent of the tab order.
    if (pcRennen->widget(index) == tsRennen) {
        SpeichereWerte();
        FrameRennen2->Aktualisiere();
    } else if (pcRennen->widget(index) == tsOptionen) {
        FrameOptionenRennen->AktualisiereAddOns();
    }
}
