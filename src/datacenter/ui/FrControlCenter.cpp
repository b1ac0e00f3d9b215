/*
 * Runs a tree beside a switchable list, as the data view of drivers, cars and tracks or as the
 * configuration view. LadeEinstellungen takes the kind of view, builds the tree and restores the
 * saved layout; ZeigeDataCenter and ZeigeConfigCenter then bring it up to date when it is shown.
 * Tree items carry type, ID, name and icon numbers in data roles, through which later steps find
 * and redraw them. The rows live in lv, and lvBilder presents the same model through m_BildModell.
 * SetzeModus belongs before LadeEinstellungen, because saved values are keyed by m_Modus.
 */
#include "datacenter/ui/FrControlCenter.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/ListenAnsicht.h"
#include "datacenter/UKategorieZahlen.h"
#include "datacenter/ui/ListenBildModell.h"
#include "scripting/UAddOnRBSManager.h"
#include "statistics/UStatistikModul.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// With a parent the item goes under it and baum is not used; a null parent makes a top-level item.
// Only the icon numbers are stored here. SetzeSymbolGroesse turns them into icons at the current
// size, so it has to run after nodes are added. The default of -1 leaves the second role unset,
// which means one icon for both states.
QTreeWidgetItem* NeuerKnoten(QTreeWidgetItem* eltern, QTreeWidget* baum, const QString& text,
                             int symbol, int symbolGewaehlt = -1)
{
    auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(baum);
    item->setText(0, text);
    item->setData(0, RolleSymbol, symbol);
    if (symbolGewaehlt >= 0)
        item->setData(0, RolleSymbolGewaehlt, symbolGewaehlt);
    return item;
}

// The name is kept apart from the caption, because the caption may gain a count such as "Fahrer
// (12)" and then no longer equals the name.
void SetzeInfo(QTreeWidgetItem* item, int typ, int id, const QString& name)
{
    item->setData(0, RolleTyp, typ);
    item->setData(0, RolleID, id);
    item->setData(0, RolleName, name);
}

// Gives bare folder names, not paths, sorted without regard to case. A folder that does not exist
// gives an empty list.
QStringList Unterordner(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// The detail list: its drags carry the frame's mark beside the rows (the picture views' model
// asks this list for the data of its drags, too).
class TListenBaum : public QTreeWidget
{
public:
    explicit TListenBaum(const TFrameControlCenter* frame) : m_Frame(frame) {}

protected:
    void resizeEvent(QResizeEvent* ereignis) override
    {
        QTreeWidget::resizeEvent(ereignis);
        // A wider list gives names that are cut the room.
        GibSpaltenFreienPlatz(this);
    }

    QMimeData* mimeData(const QList<QTreeWidgetItem*>& zeilen) const override
    {
        QMimeData* daten = QTreeWidget::mimeData(zeilen);
        // The base class returns null when there are no items to drag, and then there is nothing
        // to mark.
        if (daten)
            daten->setData(QLatin1String(TFrameControlCenter::ZeilenFormat),
                           m_Frame->ZeilenMarke());
        return daten;
    }

private:
    const TFrameControlCenter* m_Frame;
};

// Used both when the tree is built and when counts are refreshed, so the two captions cannot drift
// apart: "Junioren" with 3 gives "Junioren (3)".
QString MitAnzahl(const TControlInfo& k)
{
    return k.Name + QStringLiteral(" (") + QString::number(k.Anzahl) + QLatin1Char(')');
}

} // namespace

TFrameControlCenter::TFrameControlCenter(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameControlCenter"));

    sCoolBar1 = new QFrame(this);
    sCoolBar1->setObjectName(QStringLiteral("Titel"));
    btnInfo = new QToolButton(sCoolBar1);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    btnInfo->setIcon(Symbol(25, 32));
    btnInfo->setIconSize(QSize(32, 32));
    btnInfo->setAutoRaise(true);
    btnInfo->setPopupMode(QToolButton::InstantPopup);
    sLabel1 = new QLabel(QStringLiteral("DataCenter"), sCoolBar1);
    // SetzeModus puts a caller's text here; as plain text, angle brackets in it are shown as they
    // are.
    sLabel1->setTextFormat(Qt::PlainText);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    auto* titel = new QHBoxLayout(sCoolBar1);
    titel->setContentsMargins(4, 2, 4, 2);
    titel->addWidget(btnInfo);
    titel->addWidget(sLabel1);
    titel->addStretch();

    IconMenu = new QMenu(this);
    mnMiniAnsicht = IconMenu->addAction(QStringLiteral("Miniatur Ansicht"));
    mnDetails = IconMenu->addAction(QStringLiteral("Details"));
    mnListe = IconMenu->addAction(QStringLiteral("Liste"));
    IconMenu->addSeparator();
    miKleinSym = IconMenu->addAction(QStringLiteral("Kleine Symbole"));
    miGrossSym = IconMenu->addAction(QStringLiteral("Große Symbole"));
    // An action group is exclusive by default, so checking one entry unchecks its neighbours. View
    // style and icon size are independent choices and therefore need a group each.
    auto* stile = new QActionGroup(this);
    for (QAction* a : {mnMiniAnsicht, mnDetails, mnListe}) {
        a->setCheckable(true);
        stile->addAction(a);
    }
    auto* groessen = new QActionGroup(this);
    for (QAction* a : {miKleinSym, miGrossSym}) {
        a->setCheckable(true);
        groessen->addAction(a);
    }
    btnInfo->setMenu(IconMenu);
    // The numbers do not follow the menu's order: 1 is the tiles, 2 the list, 3 the details. They
    // are stored in the settings and compared in ZeigeViewStyle, so renumbering would change what
    // a saved value means.
    connect(mnMiniAnsicht, &QAction::triggered, this, [this] { SetzeViewStyle(1); });
    connect(mnListe, &QAction::triggered, this, [this] { SetzeViewStyle(2); });
    connect(mnDetails, &QAction::triggered, this, [this] { SetzeViewStyle(3); });
    // Saving is done here and not in SetzeSymbolGroesse, because that method also runs while
    // settings are loaded and after the tree is rebuilt, when there is no choice of the user to
    // store.
    connect(miKleinSym, &QAction::triggered, this, [this] {
        SetzeSymbolGroesse(true);
        RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterDarstellung"),
                          QStringLiteral("1"));
    });
    connect(miGrossSym, &QAction::triggered, this, [this] {
        SetzeSymbolGroesse(false);
        RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterDarstellung"),
                          QStringLiteral("2"));
    });

    tv = new QTreeWidget;
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter learns through this that the focus has entered the tree.
    tv->installEventFilter(this);
    connect(tv, &QTreeWidget::itemClicked, this, &TFrameControlCenter::tvClick);
    // While LadeEinstellungen rebuilds the tree m_BaumGebaut is false, so the current item
    // changing then loads no list. The focus test keeps out changes made by code while the user
    // works elsewhere.
    connect(tv, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* neu) {
        // Keyboard moves select as clicks do (a click arrives as itemClicked).
        if (neu && m_BaumGebaut && tv->hasFocus() &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
            tvClick();
    });
    connect(tv, &QTreeWidget::customContextMenuRequested, this,
            &TFrameControlCenter::ZeigeBaumMenue);

    lv = new TListenBaum(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHeaderLabels({QString()});
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->header()->setSectionsClickable(true);
    // The columns' room is measured on the rows in sight and a few hundred more, not on every
    // row of a club's thousands.
    lv->header()->setResizeContentsPrecision(200);
    lv->header()->setSortIndicatorShown(true);
    connect(lv->header(), &QHeaderView::sectionClicked, this,
            &TFrameControlCenter::SortiereNachSpalte);
    connect(lv, &QTreeWidget::customContextMenuRequested, this,
            &TFrameControlCenter::ZeigeListenMenue);

    m_BildModell = new TListenBildModell(this);
    // lv's own model is the source, so rows are filled in lv alone and the picture view needs no
    // second copy.
    m_BildModell->setSourceModel(lv->model());
    m_BildModell->SetzeKacheln(&m_Kacheln, AnzahlSymbole);
    lvBilder = new QListView;
    lvBilder->setObjectName(QStringLiteral("lvBilder"));
    lvBilder->setModel(m_BildModell);
    m_KachelDelegate = new TKachelDelegate(m_BildModell, lvBilder);
    lvBilder->setItemDelegate(m_KachelDelegate);
    lvBilder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvBilder->setResizeMode(QListView::Adjust);
    lvBilder->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvBilder, &QListView::customContextMenuRequested, this,
            &TFrameControlCenter::ZeigeListenMenue);

    Ansichten = new QStackedWidget;
    Ansichten->setObjectName(QStringLiteral("Ansichten"));
    Ansichten->addWidget(lv);
    Ansichten->addWidget(lvBilder);

    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
    sSplitter1->addWidget(tv);
    sSplitter1->addWidget(Ansichten);
    // Extra width goes to the list side when the window grows, while the tree keeps its width.
    sSplitter1->setStretchFactor(1, 1);
    sSplitter1->setSizes({200, 600});
    connect(sSplitter1, &QSplitter::splitterMoved, this, &TFrameControlCenter::SplitterBewegt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sCoolBar1);
    layout->addWidget(sSplitter1, 1);

    BaueMenues();
    VerbindeAktionen();
    // LadeEinstellungen later clears these nodes and builds them again for its kind of view.
    BaueFesteKnoten();
}

TFrameControlCenter::~TFrameControlCenter()
{
    // The child widgets are deleted after this body, by the base class, so lv still exists and its
    // column widths can be read.
    SpeichereSpaltenBreiten();
}

void TFrameControlCenter::BaueMenues()
{
    // A negative number means an entry without an icon.
    auto eintrag = [](QMenu* menue, const QString& text, int symbol) {
        QAction* a = menue->addAction(text);
        if (symbol >= 0)
            a->setIcon(Symbol(symbol, 16));
        return a;
    };
    pmListView = new QMenu(this);
    Bearbeiten1 = eintrag(pmListView, QStringLiteral("Bearbeiten"), -1);
    puNeu = eintrag(pmListView, QStringLiteral("Neu"), -1);
    mnuKopieren = eintrag(pmListView, QStringLiteral("Kopieren"), -1);
    pmListView->addSeparator();
    puLoeschen = eintrag(pmListView, QStringLiteral("Löschen  (Entf-Taste)"), -1);
    pmListView->addSeparator();
    Export2 = eintrag(pmListView, QStringLiteral("Export"), 21);
    mnuDrucken = eintrag(pmListView, QStringLiteral("Drucken"), -1);
    pmListView->addSeparator();
    mnuDeaktivieren = eintrag(pmListView, QStringLiteral("Deaktivieren"), -1);
    mnuAktiv = eintrag(pmListView, QStringLiteral("Aktivieren"), -1);
    connect(pmListView, &QMenu::aboutToShow, this, &TFrameControlCenter::ListenMenueOeffnet);

    pmTreeView = new QMenu(this);
    pmtvNeu = eintrag(pmTreeView, QStringLiteral("Neu"), -1);
    pmtvBearbeiten = eintrag(pmTreeView, QStringLiteral("Umbenennen"), -1);
    pmTreeView->addSeparator();
    pmtvLoeschen = eintrag(pmTreeView, QStringLiteral("Löschen"), -1);

    pmRefresh = new QMenu(this);
    miAktualisieren = eintrag(pmRefresh, QStringLiteral("Aktualisieren"), -1);
    connect(miAktualisieren, &QAction::triggered, this, &TFrameControlCenter::miAktualisierenClick);

    pmAktiv = new QMenu(this);
    miAktivieren = eintrag(pmAktiv, QStringLiteral("Aktivieren"), -1);
    RBSkonvertieren1 = eintrag(pmAktiv, QStringLiteral("RBS konvertieren"), -1);
}

void TFrameControlCenter::SetzeModus(int modus, const QString& titel, int infoSymbol,
                                     const QString& listenSchluessel)
{
    m_Modus = modus;
    sLabel1->setText(titel);
    btnInfo->setIcon(Symbol(infoSymbol, 32));
    m_ListenSchluessel = listenSchluessel;
}

// The mode number becomes part of the name, so each mode keeps its own settings: mode 2 gives
// "ControlCenterSplitter2". If m_Modus changed between loading and saving, the values would end up
// under another mode's name.
QString TFrameControlCenter::WertName(const char* name) const
{
    return QLatin1String(name) + QString::number(m_Modus);
}

// Builds the nodes of both kinds of view. BaueConfigCenterBaum and BaueDataCenterBaum then look
// them up by these captions and delete what their view does not show. A caption changed here has
// to be changed in their tables too, because one that is not found is passed over silently.
void TFrameControlCenter::BaueFesteKnoten()
{
    tv->clear();
    NeuerKnoten(nullptr, tv, QStringLiteral("Fahrer"), 0);
    NeuerKnoten(nullptr, tv, QStringLiteral("Fahrzeuge"), 1);
    NeuerKnoten(nullptr, tv, QStringLiteral("Rennbahnen"), 2);
    QTreeWidgetItem* konfig = NeuerKnoten(nullptr, tv, QStringLiteral("Konfiguration"), 88);
    NeuerKnoten(konfig, tv, QStringLiteral("AddOn Verwaltung"), 48);
    NeuerKnoten(konfig, tv, QStringLiteral("Basis Einstellungen"), 14);
    NeuerKnoten(konfig, tv, QStringLiteral("Rennbildschirme"), 45);
    QTreeWidgetItem* druck = NeuerKnoten(konfig, tv, QStringLiteral("Druck Vorlagen"), 15);
    NeuerKnoten(druck, tv, QStringLiteral("Einfaches Rennen"), 15);
    NeuerKnoten(druck, tv, QStringLiteral("Serien Rennen"), 15);
    NeuerKnoten(nullptr, tv, QStringLiteral("Massen Aktionen"), 44);
    NeuerKnoten(nullptr, tv, QStringLiteral("Diagnose"), 34);
}

void TFrameControlCenter::LadeEinstellungen(quint8 modus)
{
    m_IstConfigCenter = modus;
    // BaueBaum returns at once while this mark is set, so it is dropped to force a build for the
    // given kind of view.
    m_BaumGebaut = false;
    BaueBaum();

    int breite = RegLeseInteger(RegKeyEinstellungen, WertName("ControlCenterSplitter"), 200);
    // The frame may be narrower than the saved tree width, so the list side is held at 1 or more:
    // a width of 100 with 200 saved gives 200 and 1.
    sSplitter1->setSizes({breite, std::max(1, width() - breite)});
    // Any value but "1", a missing one included, means large icons. The call also applies the view
    // style in force so far; the ZeigeViewStyle below applies the restored one.
    SetzeSymbolGroesse(RegLeseString(RegKeyEinstellungen, WertName("ControlCenterDarstellung")) ==
                       QLatin1String("1"));
    tv->setIndentation(std::max(tv->indentation(), 12));

    QString stil = RegLeseString(RegKeyEinstellungen, WertName("ControlCenterViewStyle"));
    // Nothing stored yet means tiles, unlike an unusable value, which ends in the details.
    if (stil.isEmpty())
        stil = QStringLiteral("1");
    bool ok = false;
    m_ViewStyle = stil.toInt(&ok);
    // Any other value keeps the details of the design and checks no entry.
    if (!ok || m_ViewStyle < 1 || m_ViewStyle > 3)
        m_ViewStyle = 3;
    mnMiniAnsicht->setChecked(stil == QLatin1String("1"));
    mnListe->setChecked(stil == QLatin1String("2"));
    mnDetails->setChecked(stil == QLatin1String("3"));
    ZeigeViewStyle();
    // Makes the next showing load the current node's list even if no count has changed.
    m_ErsteAnzeige = true;
}

void TFrameControlCenter::BaueBaum()
{
    // The showing methods call this each time; a tree that already stands keeps its selection and
    // its open branches.
    if (m_BaumGebaut)
        return;
    BaueFesteKnoten();
    // Only 1 gives the configuration view; any other value gives the data view.
    if (m_IstConfigCenter == 1)
        BaueConfigCenterBaum();
    else
        BaueDataCenterBaum();
    m_BaumGebaut = true;
    // The new nodes hold only icon numbers so far; this pass gives them their icons.
    SetzeSymbolGroesse(m_KleineSymbole);
}

void TFrameControlCenter::BaueConfigCenterBaum()
{
    const struct
    {
        const char* Text;
        int Typ;
        int ID;
    } feste[] = {{"Konfiguration", ciKonfiguration, -4},
                 {"Diagnose", ciDiagnose, -7},
                 {"Rennbildschirme", ciRennbildschirm, -8},
                 {"Basis Einstellungen", ciBasisEinstellungen, -9},
                 {"Einfaches Rennen", ciDruckEinfachesRennen, -10},
                 {"Serien Rennen", ciDruckSerienRennen, -11},
                 {"Massen Aktionen", ciMassenAktionen, -15},
                 {"AddOn Verwaltung", ciAddOnVerwaltung, -16}};
    // Done before the folder subtrees are added, so a caption is found at its fixed node and not
    // at a design or add-on folder that happens to have the same name.
    for (const auto& f : feste)
        if (QTreeWidgetItem* item = FindeNodeText(QLatin1String(f.Text)))
            SetzeInfo(item, f.Typ, f.ID, QLatin1String(f.Text));
    BaueRBSBaum();
    BaueAddOnBaum();
    // Deleting an item also takes it out of the tree. If a caption is not found, null is deleted,
    // which does nothing.
    for (const char* text : {"Fahrer", "Fahrzeuge", "Rennbahnen"})
        delete FindeNodeText(QLatin1String(text));
    if (QTreeWidgetItem* konfig = FindeNodeText(QStringLiteral("Konfiguration"))) {
        konfig->setExpanded(true);
        tv->setCurrentItem(konfig);
    }
}

void TFrameControlCenter::BaueRBSBaum()
{
    QTreeWidgetItem* wurzel = FindeNodeText(QStringLiteral("Rennbildschirme"));
    if (!wurzel)
        return;
    // The old children are detached and deleted first, so the method can run again whenever the
    // folders have changed.
    qDeleteAll(wurzel->takeChildren());
    m_AktivNode = nullptr; // it may have been one of the nodes just deleted
    QTreeWidgetItem* lw = NeuerKnoten(wurzel, tv, QStringLiteral("Lw Defaults"), 13, 69);
    SetzeInfo(lw, ciRennbildschirm, IDRennbildschirmDesign, QStringLiteral("Lw Defaults"));
    if (!GlobalData)
        return;
    const QString basis = GlobalData->DatenPfad + QStringLiteral("RennBildschirm");
    // Depth first: a folder with "Vorschau.jpg" is a design, any other folder a category.
    std::function<void(QTreeWidgetItem*, const QString&)> fuege = [&](QTreeWidgetItem* eltern,
                                                                      const QString& ordner) {
        for (const QString& name : Unterordner(ordner)) {
            // "Lw Defaults" already has its node from above, so a folder of that name would appear
            // twice. Comparing in upper case catches any mix of letters.
            const QString upper = name.toUpper();
            if (upper == QLatin1String("CONVERTRBS") || upper == QLatin1String("LW DEFAULTS"))
                continue;
            const QString pfad = ordner + QLatin1Char('/') + name;
            // The preview file ends the descent: folders inside a design are not looked at. A
            // category gets no type or ID, only a caption and an icon.
            if (QFileInfo::exists(pfad + QStringLiteral("/Vorschau.jpg"))) {
                QTreeWidgetItem* design =
                    NeuerKnoten(eltern, tv, name, IstRBSDeAktiv(pfad) ? 113 : 13, 69);
                // All designs share one ID, so the name has to tell them apart. It holds the path
                // below the base folder, such as "Sport/Rot", because two categories may contain
                // folders of the same name; the caption shows just "Rot".
                SetzeInfo(design, ciRennbildschirm, IDRennbildschirmDesign,
                          QDir(basis).relativeFilePath(pfad));
            } else {
                fuege(NeuerKnoten(eltern, tv, name, 6), pfad);
            }
        }
    };
    fuege(wurzel, basis);
    // AktualisiereKonfiguration calls this method outside BaueBaum, so the new nodes must get
    // their icons here.
    SetzeSymbolGroesse(m_KleineSymbole);
}

void TFrameControlCenter::BaueAddOnBaum()
{
    QTreeWidgetItem* wurzel = FindeNodeText(QStringLiteral("AddOn Verwaltung"));
    if (!wurzel)
        return;
    qDeleteAll(wurzel->takeChildren());
    m_AktivNode = nullptr;
    // The nodes' IDs are positions in this list, so list and nodes are renewed together.
    m_AddOnGruppen.clear();
    if (!GlobalData)
        return;
    const QString basis = GlobalData->DatenPfad + QStringLiteral("AddOn");
    for (const QString& g : Unterordner(basis))
        if (!g.startsWith(QLatin1Char('_')))
            m_AddOnGruppen << g;
    const QStringList& gruppen = m_AddOnGruppen;
    // Sets the order of display: LIB, then LAPWERK, then the rest by name. It holds positions in
    // m_AddOnGruppen instead of a sorted copy, because these positions become the IDs and must go
    // on pointing at the right group. The groups "A", "Lapwerk", "Lib" give 2, 1, 0.
    QList<int> reihenfolge;
    for (int i = 0; i < gruppen.size(); ++i)
        if (gruppen[i].toUpper() == QLatin1String("LIB"))
            reihenfolge << i;
    for (int i = 0; i < gruppen.size(); ++i)
        if (gruppen[i].toUpper() == QLatin1String("LAPWERK"))
            reihenfolge << i;
    for (int i = 0; i < gruppen.size(); ++i)
        if (!reihenfolge.contains(i))
            reihenfolge << i;
    for (int i : reihenfolge) {
        const QString& gruppe = gruppen[i];
        // LIB is a single entry: its own node carries the type and ID and its subfolders are not
        // listed. For the other groups only the packages below carry them.
        if (gruppe.toUpper() == QLatin1String("LIB")) {
            SetzeInfo(NeuerKnoten(wurzel, tv, gruppe, 48, 69), ciAddOn, i, gruppe);
            continue;
        }
        QTreeWidgetItem* knoten = NeuerKnoten(wurzel, tv, gruppe, 48);
        for (const QString& paket : Unterordner(basis + QLatin1Char('/') + gruppe)) {
            if (paket.startsWith(QLatin1Char('_')) || paket.startsWith(QLatin1Char('.')))
                continue;
            // The key is group and package joined by a backslash, not by the slash used for the
            // paths here.
            const bool aus = IstAddOnDeAktiv(gruppe + QLatin1Char('\\') + paket);
            // The ID is the group's position, so packages of one group share it and the name tells
            // them apart.
            SetzeInfo(NeuerKnoten(knoten, tv, paket, aus ? 38 : 48, 69), ciAddOn, i, paket);
        }
    }
    SetzeSymbolGroesse(m_KleineSymbole);
}

void TFrameControlCenter::AktualisiereKonfiguration()
{
    BaueRBSBaum();
    BaueAddOnBaum();
    // The rebuild deletes the old nodes, perhaps the selected one among them. The list is loaded
    // again for whichever node is current now, and left alone if there is none.
    if (QTreeWidgetItem* knoten = tv->currentItem(); knoten && knoten->treeWidget() == tv)
        tvClick();
}

void TFrameControlCenter::BaueDataCenterBaum()
{
    const struct
    {
        const char* Text;
        int Typ;
        int ID;
    } wurzeln[] = {{"Fahrer", ciFahrer, IDFahrerWurzel},
                   {"Fahrzeuge", ciFahrzeug, IDFahrzeugWurzel},
                   {"Rennbahnen", ciRennbahn, IDRennbahnWurzel}};
    // From here on the roots can be found by ID. That matters because ZaehleWurzeln appends counts
    // to their captions, after which a search for "Fahrer" finds nothing; selecting the first root
    // by text therefore also comes before the counting.
    for (const auto& w : wurzeln)
        if (QTreeWidgetItem* item = FindeNodeText(QLatin1String(w.Text)))
            SetzeInfo(item, w.Typ, w.ID, QLatin1String(w.Text));
    tv->setCurrentItem(FindeNodeText(QStringLiteral("Fahrer")));

    QSet<qint32> zuZaehlen;
    LeseKategorien(m_Kategorien, zuZaehlen);
    ZaehleWurzeln();
    // Only the types that LeseKategorien put into the set are counted here.
    for (qint32 typ : {ciFahrer, ciFahrzeug, ciRennbahn})
        if (zuZaehlen.contains(typ))
            ZaehleKategorien(typ);

    // Comes after the counting, because the captions made while hanging the categories already
    // contain the numbers.
    for (int root : {IDFahrerWurzel, IDFahrzeugWurzel, IDRennbahnWurzel})
        if (QTreeWidgetItem* item = FindeNodeID(root))
            HaengeKategorienEin(item, root);
    // Categories whose parent does not exist are not shown and not kept.
    m_Kategorien.removeIf([](const TControlInfo& k) { return !k.ImBaum; });

    // Only top-level nodes are named; the children of "Konfiguration" are deleted along with it.
    for (const char* text : {"Konfiguration", "Massen Aktionen", "Diagnose"})
        delete FindeNodeText(QLatin1String(text));
    tv->expandAll();
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvBilder->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Searches the whole flat list for children of parentID and descends into each one found, so a
// child may stand before its parent in the list. ImBaum is set before the descent, which ends a
// looping chain, and the caller removes the entries where it is still unset. The list must not
// change in size during the walk, since k refers into it.
void TFrameControlCenter::HaengeKategorienEin(QTreeWidgetItem* eltern, int parentID)
{
    for (TControlInfo& k : m_Kategorien) {
        // A category already hung (a parent chain that loops back) is hung once only.
        if (k.ParentID != parentID || k.ImBaum)
            continue;
        k.ImBaum = true;
        // The category's type value serves directly as the number of the icon for the selected
        // state.
        QTreeWidgetItem* item = NeuerKnoten(eltern, tv, MitAnzahl(k), 6, k.Typ);
        SetzeInfo(item, k.Typ, k.ID, k.Name);
        item->setData(0, RolleParentID, k.ParentID);
        HaengeKategorienEin(item, k.ID);
    }
}

void TFrameControlCenter::ZaehleWurzeln()
{
    const struct
    {
        int ID;
        qint32 Typ;
        const char* Text;
    } wurzeln[] = {{IDFahrerWurzel, ciFahrer, "Fahrer"},
                   {IDFahrzeugWurzel, ciFahrzeug, "Fahrzeuge"},
                   {IDRennbahnWurzel, ciRennbahn, "Rennbahnen"}};
    for (const auto& w : wurzeln) {
        QTreeWidgetItem* item = FindeNodeID(w.ID);
        const qint32 anzahl = ZaehleDatensaetze(w.Typ);
        // A negative count is not shown and leaves the caption as it was. The text is rebuilt from
        // the table and not extended, so counting again cannot give "Fahrer (3) (4)".
        if (item && anzahl >= 0)
            item->setText(0, QLatin1String(w.Text) + QStringLiteral(" (") +
                                 QString::number(anzahl) + QLatin1Char(')'));
    }
}

// The leading :: reaches the free function; without it the name lookup would stop at this member
// and the call would not compile. Only the numbers in m_Kategorien change here, and
// ZeigeKategorieZahlen carries them into the tree.
void TFrameControlCenter::ZaehleKategorien(int typ)
{
    ::ZaehleKategorien(typ, m_Kategorien);
}

void TFrameControlCenter::ZeigeKategorieZahlen(int typ)
{
    for (const TControlInfo& k : std::as_const(m_Kategorien)) {
        if (k.Typ != typ)
            continue;
        // The type is compared along with the ID, so a node of another type with the same number
        // keeps its caption. Changing the text in place leaves selection and open branches alone.
        for (QTreeWidgetItemIterator it(tv); *it; ++it)
            if ((*it)->data(0, RolleID).toInt() == k.ID &&
                (*it)->data(0, RolleTyp).toInt() == k.Typ)
                (*it)->setText(0, MitAnzahl(k));
    }
}

// Nodes are picked by ID or by exact caption. The data roots need the ID, since their captions may
// carry a count. A node without an ID would read as 0, so validity is tested first.
void TFrameControlCenter::SetzeFett(const QList<int>& ids, const QStringList& texte)
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it) {
        const QVariant id = (*it)->data(0, RolleID);
        if ((id.isValid() && ids.contains(id.toInt())) || texte.contains((*it)->text(0))) {
            QFont schrift = (*it)->font(0);
            schrift.setBold(true);
            (*it)->setFont(0, schrift);
        }
    }
}

void TFrameControlCenter::ZeigeDataCenter()
{
    BaueBaum();
    const QStringList konfig{QStringLiteral("Konfiguration"), QStringLiteral("Massen Aktionen"),
                             QStringLiteral("Diagnose")};
    if (!m_FettDataCenter) {
        m_FettDataCenter = true;
        SetzeFett({IDFahrerWurzel, IDFahrzeugWurzel, IDRennbahnWurzel}, konfig);
    }
    const bool geaendert = GlobalData && GlobalData->KategorieAnzahlGeaendert;
    // Recounts all three types, categories included, and rewrites the captions without rebuilding
    // the tree.
    if (geaendert) {
        ZaehleWurzeln();
        for (int typ : {ciFahrer, ciFahrzeug, ciRennbahn}) {
            ZaehleKategorien(typ);
            ZeigeKategorieZahlen(typ);
        }
    }
    tv->setFocus();
    // A showing with nothing new leaves the list as it is. The global flag is lowered only after
    // both counts and list have been renewed.
    if (m_ErsteAnzeige || geaendert) {
        tvClick();
        m_ErsteAnzeige = false;
        if (GlobalData)
            GlobalData->KategorieAnzahlGeaendert = false;
    }
    if (QTreeWidgetItem* item = tv->currentItem())
        tv->scrollToItem(item);
}

void TFrameControlCenter::ZeigeConfigCenter()
{
    BaueBaum();
    if (!m_FettConfigCenter) {
        m_FettConfigCenter = true;
        SetzeFett({}, {QStringLiteral("Konfiguration"), QStringLiteral("Massen Aktionen"),
                       QStringLiteral("Diagnose")});
    }
    tv->setFocus();
    if (m_ErsteAnzeige || (GlobalData && GlobalData->KategorieAnzahlGeaendert)) {
        tvClick();
        m_ErsteAnzeige = false;
        if (GlobalData)
            GlobalData->KategorieAnzahlGeaendert = false;
    }
    // The folder subtrees are read again and the current node's list reloaded when the manager has
    // marked this view as outdated. Lowering the mark keeps the next showing from repeating the
    // work.
    if (AddOnRBSManager && AddOnRBSManager->ControlCenterVeraltet) {
        AktualisiereKonfiguration();
        AddOnRBSManager->ControlCenterVeraltet = false;
    }
    if (QTreeWidgetItem* item = tv->currentItem())
        tv->scrollToItem(item);
}

// The first match in tree order wins. Group and category folders in the configuration view have no
// ID and would read as 0, so they are ruled out by the validity test.
QTreeWidgetItem* TFrameControlCenter::FindeNodeID(int id) const
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->data(0, RolleID).isValid() && (*it)->data(0, RolleID).toInt() == id)
            return *it;
    return nullptr;
}

// The caption must match in full, so a root is no longer found by its plain name once a count has
// been added. Of several equal captions the topmost is returned.
QTreeWidgetItem* TFrameControlCenter::FindeNodeText(const QString& text) const
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// The address tells frames within one process apart, and the process ID is added because another
// process may use the same address. The result looks like "4242/1f3a0", with the second part in
// hexadecimal.
QByteArray TFrameControlCenter::ZeilenMarke() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '/' +
           QByteArray::number(quintptr(this), 16);
}

int TFrameControlCenter::BaumBreite() const
{
    const QList<int> groessen = sSplitter1->sizes();
    return groessen.isEmpty() ? 0 : groessen.first();
}

// Changes the icon size and is also the step that turns stored icon numbers into icons, which is
// why the tree builders end with it. It writes no setting, so it can be called at any time without
// touching the user's saved choice.
void TFrameControlCenter::SetzeSymbolGroesse(bool klein)
{
    m_KleineSymbole = klein;
    miKleinSym->setChecked(klein);
    miGrossSym->setChecked(!klein);
    const int groesse = klein ? 16 : 24;
    tv->setIconSize(QSize(groesse, groesse));
    lv->setIconSize(QSize(groesse, groesse));
    for (QTreeWidgetItemIterator it(tv); *it; ++it) {
        const QVariant symbol = (*it)->data(0, RolleSymbol);
        if (!symbol.isValid())
            continue;
        QIcon icon = Symbol(symbol.toInt(), groesse);
        const QVariant gewaehlt = (*it)->data(0, RolleSymbolGewaehlt);
        // Nodes with a second number get an icon of two pictures; Qt draws the one marked Selected
        // while the row is selected.
        if (gewaehlt.isValid() && !icon.isNull()) {
            icon = QIcon(icon.pixmap(groesse, groesse));
            icon.addPixmap(Symbol(gewaehlt.toInt(), groesse).pixmap(groesse, groesse),
                           QIcon::Selected);
        }
        (*it)->setIcon(0, icon);
    }
    // List rows keep their icon number in the same role, so a new size needs no reload of the
    // list.
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* zeile = lv->topLevelItem(i);
        zeile->setIcon(0, Symbol(zeile->data(0, RolleSymbol).toInt(), groesse));
    }
    // The list style's icon size and the measured cells depend on the size just set, so the
    // picture view is set up again.
    ZeigeViewStyle();
}

// Used for the user's own choice and therefore saves it. LadeEinstellungen sets m_ViewStyle itself
// and writes nothing back.
void TFrameControlCenter::SetzeViewStyle(int stil)
{
    m_ViewStyle = stil;
    RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterViewStyle"),
                      QString::number(stil));
    mnMiniAnsicht->setChecked(stil == 1);
    mnListe->setChecked(stil == 2);
    mnDetails->setChecked(stil == 3);
    ZeigeViewStyle();
}

void TFrameControlCenter::ZeigeViewStyle()
{
    if (m_ViewStyle == 3) {
        Ansichten->setCurrentWidget(lv);
    } else {
        Ansichten->setCurrentWidget(lvBilder);
        // Same-sized cells, each the largest a row needs (SetzeBilder): the view lays out a
        // list of thousands without measuring each row.
        lvBilder->setUniformItemSizes(true);
        // Flow and wrapping are set for both modes: once set, the view keeps them across a
        // mode change, and the tiles would stay in the list's single column.
        if (m_ViewStyle == 1) {
            lvBilder->setViewMode(QListView::IconMode);
            lvBilder->setFlow(QListView::LeftToRight);
            lvBilder->setWrapping(true);
            lvBilder->setIconSize(QSize(100, 100));
            lvBilder->setGridSize(QSize(KachelBreite, 130)); // SetzeBilder fits the height
            lvBilder->setWordWrap(true);
        } else {
            const int groesse = m_KleineSymbole ? 16 : 24;
            lvBilder->setViewMode(QListView::ListMode);
            lvBilder->setFlow(QListView::TopToBottom);
            // With the flow from top to bottom, wrapping starts a new column when the height is
            // used up.
            lvBilder->setWrapping(true);
            lvBilder->setIconSize(QSize(groesse, groesse));
            // An empty size switches off the grid that the tiles may have left behind, so the
            // cells follow the delegate's size hint.
            lvBilder->setGridSize(QSize());
            lvBilder->setWordWrap(false);
        }
        lvBilder->setResizeMode(QListView::Adjust);
        // The rows stay where they are, but they are still dragged onto the tree: a static
        // movement and every change of the mode switch the view's dragging off again.
        lvBilder->setMovement(QListView::Static);
        lvBilder->setDragEnabled(true);
        lvBilder->setDragDropMode(QAbstractItemView::DragOnly);
    }
    SetzeBilder();
}

// Runs after mode, icon size and word wrap have been set, because the largest cell is measured on
// lvBilder as it stands at that moment. The details need no measuring.
void TFrameControlCenter::SetzeBilder()
{
    m_BildModell->SetzeAnsicht(m_ViewStyle == 1, m_KleineSymbole ? 16 : 24);
    if (m_ViewStyle == 1)
        PasseKachelRasterAn();
    else if (m_ViewStyle == 2)
        m_KachelDelegate->SetzeGroessteZelle(*lvBilder);
}

// The grid goes back to a height of 130 before measuring, so a height left from earlier, longer
// captions is not carried over and the rows can become lower again.
void TFrameControlCenter::PasseKachelRasterAn()
{
    // One row of the grid is as tall as its tallest tile: the picture box and the caption
    // wrapped to the cell's width (the hints are measured at the grid's width).
    lvBilder->setGridSize(QSize(KachelBreite, 130));
    const QSize zelle = m_KachelDelegate->SetzeGroessteZelle(*lvBilder);
    // The 4 extra pixels and the view's spacing are added to the tallest tile, with 130 as the
    // floor. Without spacing, a tile of 150 gives 154, while one of 120 gives 124 and the grid
    // stays at 130.
    lvBilder->setGridSize(
        QSize(KachelBreite, std::max(130, zelle.height() + lvBilder->spacing() + 4)));
}

// The signal comes from moving the handle and not from setSizes, so restoring the saved width in
// LadeEinstellungen does not write it back.
void TFrameControlCenter::SplitterBewegt()
{
    RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterSplitter"),
                      QString::number(BaumBreite()));
}

bool TFrameControlCenter::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // The focus event is only noticed, not consumed, and still reaches the tree.
    if (objekt == tv && ereignis->type() == QEvent::FocusIn)
        BaumBetreten();
    // In a scroll area mouse and drag events arrive at the viewport, so these are told apart from
    // the tree's own events. A true result from BaumZiehen or ListenTaste ends the handling;
    // everything else goes on to the base class.
    if (objekt == tv->viewport() && BaumZiehen(ereignis))
        return true;
    if (ListenTaste(objekt, ereignis))
        return true;
    return QFrame::eventFilter(objekt, ereignis);
}

void TFrameControlCenter::BaumBetreten()
{
    if (!ServiceAmpelGeaendert)
        return;
    // Lowered before the node is looked at, so one change causes at most one reload, and it is
    // used up even when the current node is not of the car type.
    ServiceAmpelGeaendert = false;
    QTreeWidgetItem* knoten = tv->currentItem();
    if (knoten && knoten->data(0, RolleTyp).isValid() &&
        knoten->data(0, RolleTyp).toInt() == ciFahrzeug) {
        // ZeigeListe is given just the ID and the type, taken from the node's roles. This reloads
        // the rows without a click and leaves the tree's selection alone.
        TControlInfo info;
        info.ID = knoten->data(0, RolleID).toInt();
        info.Typ = ciFahrzeug;
        ZeigeListe(info);
    }
}
