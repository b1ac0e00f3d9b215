// The list half of TFrameControlCenter: setting the list up per kind, filling its rows with
// their picture tiles, sorting, column widths and the menus of tree and list.
#include "core/UBilder.h"
#include "core/UExtendedKonfig.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/ListenAnsicht.h"
#include "datacenter/UControlCenterListen.h"
#include "datacenter/UKategorieFilter.h"
#include "datacenter/ui/FrControlCenter.h"
#include "datacenter/ui/ListenBildModell.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Rows compare their texts without regard to case, as the list statement orders them.
class TListenEintrag : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // lv->sortItems in SortiereNachSpalte runs this for pairs of rows. An item that is in no tree
    // yet has no sort column and compares by column 0. Numbers are compared as text too, so "10"
    // comes before "9".
    bool operator<(const QTreeWidgetItem& andere) const override
    {
        const int spalte = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::compare(text(spalte), andere.text(spalte), Qt::CaseInsensitive) < 0;
    }
};

// Shows the wait cursor for as long as the object lives, so each early return in tvClick restores
// it as well. Qt stacks override cursors: a copy would restore once more than was set, hence no
// copying.
class TSanduhr
{
public:
    TSanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TSanduhr() { QApplication::restoreOverrideCursor(); }
    TSanduhr(const TSanduhr&) = delete;
    TSanduhr& operator=(const TSanduhr&) = delete;
};

QString DatenPfad()
{
    return GlobalData ? GlobalData->DatenPfad : QString();
}

} // namespace

// Reads the node data back from the roles of column 0. A role that was never set comes back as 0
// or an empty string, so a caller that must tell "no type" from type 0 has to check RolleTyp
// first, as tvClick does. The node must not be null.
TControlInfo TFrameControlCenter::InfoVon(const QTreeWidgetItem* knoten)
{
    TControlInfo info;
    info.ID = knoten->data(0, RolleID).toInt();
    info.Typ = knoten->data(0, RolleTyp).toInt();
    info.Name = knoten->data(0, RolleName).toString();
    info.ParentID = knoten->data(0, RolleParentID).toInt();
    info.Symbol = knoten->data(0, RolleSymbol).toInt();
    return info;
}

void TFrameControlCenter::tvClick()
{
    TSanduhr sanduhr;
    // Cleared before any branch runs: a node that picks no menu below then gets none from
    // ZeigeBaumMenue, instead of the menu of the node selected before.
    m_BaumMenue = nullptr;
    QTreeWidgetItem* knoten = tv->currentItem();
    if (!knoten) {
        lv->clear();
        return;
    }
    // This node only offers the refresh menu. The list keeps the rows of the previous selection,
    // unlike the two cases around it that clear it.
    if (knoten->text(0) == QLatin1String("Konfiguration")) {
        m_BaumMenue = pmRefresh;
        return;
    }
    // A node without a type has nothing to list. Without this check InfoVon would turn the absent
    // type into 0 and the node would be handled as if it had that kind.
    if (!knoten->data(0, RolleTyp).isValid()) {
        lv->clear();
        return;
    }
    const TControlInfo info = InfoVon(knoten);
    RBSkonvertieren1->setVisible(false);
    const int symbol = info.Symbol;
    if (info.Typ == ciAddOn) {
        m_BaumMenue = pmAktiv;
        // The node's symbol number carries its state: 38 for an add-on and 113 for a race screen
        // choose the text for activating again, any other number the text for deactivating.
        // Changing those symbols elsewhere changes this menu.
        miAktivieren->setText(symbol == 38 ? QStringLiteral("Wieder Aktivieren")
                                           : QStringLiteral("Nicht Aktiv setzen"));
        m_AktivNode = knoten;
    } else if (info.Typ == ciRennbildschirm && info.Name != QLatin1String("Lw Defaults") &&
               info.Name != QLatin1String("Rennbildschirme")) {
        m_BaumMenue = pmAktiv;
        miAktivieren->setText(symbol == 113 ? QStringLiteral("Wieder Aktivieren")
                                            : QStringLiteral("Nicht Aktiv setzen"));
        m_AktivNode = knoten;
        RBSkonvertieren1->setVisible(ExtendedKonfig && ExtendedKonfig->bRBSKonvertieren);
    } else if (IstDatensatzTyp(info.Typ)) {
        m_BaumMenue = pmTreeView;
        // Only ids above 0 can be edited or deleted; for a record node with id 0 or a negative id
        // both entries stay disabled.
        const bool kategorie = info.ID > 0;
        pmtvBearbeiten->setEnabled(kategorie);
        pmtvLoeschen->setEnabled(kategorie);
    }
    ZeigeListe(info);
    m_AktuelleKategorie = info.ID;
}

int TFrameControlCenter::GehalteneKacheln() const
{
    return m_BildModell->GehalteneKacheln();
}

// The order matters. Old tile orders go first because KachelFuer numbers new ones from the start
// of m_Kacheln. The columns must stand before FuelleZeilen, since NeueZeile drops texts beyond the
// column count, and m_Filter must be set because the record query reads it. Both views hold back
// repainting until the rows and pictures are in place.
void TFrameControlCenter::ZeigeListe(const TControlInfo& info)
{
    m_Kacheln.clear();
    m_BildModell->NeueKacheln();
    lv->setUpdatesEnabled(false);
    lvBilder->setUpdatesEnabled(false);
    RichteListeEin(info.Typ);
    m_Filter = KategorieFilter(info.ID, m_Kategorien);
    m_DruckItem.Pfad = DruckPfad(info.ID, m_Kategorien);
    m_DruckItem.Typ = info.Typ;
    FuelleZeilen(info);
    GibSpaltenFreienPlatz(lv);
    SetzeBilder();
    lv->setUpdatesEnabled(true);
    lvBilder->setUpdatesEnabled(true);
}

void TFrameControlCenter::RichteListeEin(int typ)
{
    // Must come before the columns are changed below, because it reads the widths from the header
    // as it stands now.
    SpeichereSpaltenBreiten();
    lv->clear();
    // No column counts as sorted until FuelleZeilen sorts. Kinds that keep their given order
    // therefore show no arrow, and the first click on any column sorts it ascending.
    m_SortSpalte = -1;
    lv->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const bool datensaetze = IstDatensatzTyp(typ);
    puNeu->setVisible(datensaetze);
    puLoeschen->setVisible(datensaetze);
    for (QAction* a : {mnuKopieren, mnuDrucken, mnuDeaktivieren, mnuAktiv})
        a->setVisible(datensaetze);
    pmListView->setEnabled(true);
    if (typ == ciFahrer) {
        puNeu->setText(QStringLiteral("Neuer Fahrer anlegen"));
        puNeu->setIcon(Symbol(62, 16));
    } else if (typ == ciFahrzeug) {
        puNeu->setText(QStringLiteral("Neues Fahrzeug anlegen"));
        puNeu->setIcon(Symbol(65, 16));
    } else if (typ == ciRennbahn) {
        puNeu->setText(QStringLiteral("Neue Rennbahn anlegen"));
        puNeu->setIcon(Symbol(63, 16));
    }

    bool unveraendert = false;
    const QStringList spalten = ListenSpalten(typ, &unveraendert);
    // When ListenSpalten reports the columns as unchanged, the header stays as it is. Otherwise
    // only columns that are new get a width from their title: going from 2 to 5 columns sizes 2, 3
    // and 4 and leaves 0 and 1 alone. LadeSpaltenBreiten then overrides these with any stored
    // width.
    if (!unveraendert) {
        const int vorher = lv->columnCount();
        lv->setColumnCount(int(spalten.size()));
        lv->setHeaderLabels(spalten);
        for (int i = vorher; i < spalten.size(); ++i)
            lv->header()->resizeSection(
                i, lv->header()->fontMetrics().horizontalAdvance(spalten.at(i)) + 24);
    }
    LadeSpaltenBreiten();
    ZeigeViewStyle();
}

// Compares each header section with m_GespeicherteBreiten, the copy of what the settings hold, and
// updates that copy after each write. The keys are "Spalte0", "Spalte1" and so on, by position and
// not by title.
void TFrameControlCenter::SpeichereSpaltenBreiten() const
{
    // Before the first set-up the list has only its design's column: nothing of the user's.
    if (!m_SpaltenGeladen)
        return;
    // Only the widths that changed: each value written is a write of the settings file.
    for (int i = 0; i < lv->columnCount(); ++i) {
        const int breite = lv->header()->sectionSize(i);
        if (i < m_GespeicherteBreiten.size() && m_GespeicherteBreiten.at(i) == breite)
            continue;
        RegSchreibeString(m_ListenSchluessel, QStringLiteral("Spalte%1").arg(i),
                          QString::number(breite));
        // Gaps are filled with -1, which no section width can equal, so a column not yet stored is
        // written the next time.
        if (i >= m_GespeicherteBreiten.size())
            m_GespeicherteBreiten.resize(i + 1, -1);
        m_GespeicherteBreiten[i] = breite;
    }
}

void TFrameControlCenter::LadeSpaltenBreiten()
{
    // The copy only grows. After a switch to a list with fewer columns, the entries of the higher
    // columns stay and are still right when those columns return.
    m_GespeicherteBreiten.resize(std::max<qsizetype>(m_GespeicherteBreiten.size(),
                                                     lv->columnCount()),
                                 -1);
    for (int i = 0; i < lv->columnCount(); ++i) {
        // The default 0 stands for "nothing stored": the section then keeps its present width, and
        // its entry in the copy is not touched.
        const int breite = RegLeseInteger(m_ListenSchluessel, QStringLiteral("Spalte%1").arg(i), 0);
        if (breite > 0) {
            lv->header()->resizeSection(i, breite);
            m_GespeicherteBreiten[i] = breite;
        }
    }
    // From here on the header shows restored widths, so the next SpeichereSpaltenBreiten may write
    // them.
    m_SpaltenGeladen = true;
}

// Collects the rows as plain TListenZeile values first, sorts them if the kind wants it, and only
// then creates the items. A kind without a case, or one whose condition fails, leaves the list
// empty.
void TFrameControlCenter::FuelleZeilen(const TControlInfo& info)
{
    QList<TListenZeile> zeilen;
    bool sortieren = true;
    switch (info.Typ) {
    case ciFahrer:
    case ciFahrzeug:
    case ciRennbahn: {
        static const char* const titel[] = {"Fahrer", "Fahrzeuge", "Rennbahnen"};
        // The type itself is the index, so the three record kinds must keep the values 0 to 2 in
        // the order of these titles.
        m_DruckItem.Titel = QLatin1String(titel[info.Typ]);
        m_DruckItem.SQL = ListenSQL(info.Typ, m_Filter);
        QString fehler;
        // A failed read is logged and does not stop the fill: whatever zeilen holds by then is
        // still shown.
        if (!LeseDatensaetze(info.Typ, m_Filter, zeilen, &fehler))
            LogSystem(QStringLiteral("DataCenter: ") + fehler);
        break;
    }
    case ciDiagnose:
    case ciBasisEinstellungen:
    case ciMassenAktionen:
        zeilen = FesteEintraege(info.Typ);
        // Fixed entries, like the print templates below, stay in the order their function returns
        // them.
        sortieren = false;
        break;
    case ciRennbildschirm:
        if (info.ID == IDRennbildschirmDesign)
            zeilen = RennbildschirmDateien(DatenPfad(), info.Name);
        break;
    case ciDruckEinfachesRennen:
    case ciDruckSerienRennen:
        zeilen = DruckVorlagen(DatenPfad(), info.Typ, info.ID);
        sortieren = false;
        break;
    case ciAddOn:
        // For add-ons the id is a position in m_AddOnGruppen; one outside the list gives no rows.
        if (info.ID >= 0 && info.ID < m_AddOnGruppen.size())
            zeilen = AddOnDateien(DatenPfad(), m_AddOnGruppen.at(info.ID), info.Name, info.ID);
        break;
    default:
        break;
    }
    if (sortieren && !zeilen.isEmpty()) {
        // Sorted before they become rows, by the rows' own comparison: a sort of the filled
        // list compares through the items' texts, and each row put into a shown list is a
        // change every view hears of.
        std::stable_sort(zeilen.begin(), zeilen.end(),
                         [](const TListenZeile& a, const TListenZeile& b) {
                             return QString::compare(a.Titel, b.Titel, Qt::CaseInsensitive) < 0;
                         });
        // Recorded as if the user had sorted by column 0, so a first click on that header turns
        // the order to descending.
        m_SortSpalte = 0;
        m_SortFolge = Qt::AscendingOrder;
        lv->header()->setSortIndicator(0, Qt::AscendingOrder);
    }
    // The items have no parent until addTopLevelItems hands them to lv, which owns them from then
    // on. One call for all means one insertion for the views instead of one per row.
    QList<QTreeWidgetItem*> items;
    items.reserve(zeilen.size());
    for (const TListenZeile& z : std::as_const(zeilen))
        items << NeueZeile(z);
    lv->addTopLevelItems(items);
}

// Returns one number with three meanings: -1 for no picture, a symbol number, or AnzahlSymbole
// plus a position in m_Kacheln. The first tile order gives AnzahlSymbole + 1 - 1, so position 0.
// Each call with a picture appends an order; earlier ones must not be removed singly, since rows
// hold their positions.
int TFrameControlCenter::KachelFuer(const TListenZeile& zeile)
{
    if (!zeile.BildDatei.isEmpty()) {
        // Only named here: the picture is read when its tile is first shown.
        tKachelAuftrag auftrag;
        auftrag.Datei = zeile.BildDatei;
        auftrag.Breite = auftrag.Hoehe = TListenBildModell::KachelGroesse;
        // Only cars carry the service light into the tile; other kinds pass 0.
        auftrag.Ampel = zeile.Info.Typ == ciFahrzeug ? zeile.Ampel : 0;
        auftrag.Markiert = zeile.Inaktiv;
        m_Kacheln << auftrag;
        return AnzahlSymbole + int(m_Kacheln.size()) - 1;
    }
    // A named picture whose file is missing: no tile, the car's icon for cars.
    if (zeile.BildFehlt && zeile.Info.Typ != ciFahrzeug)
        return -1;
    return zeile.Info.Symbol;
}

// Title goes to column 0 and Spalten.at(0) to column 1, so the texts sit one column to the right
// of their index. The roles set here are what AktualisiereEintrag later uses to find the record
// again.
QTreeWidgetItem* TFrameControlCenter::NeueZeile(const TListenZeile& zeile)
{
    auto* item = new TListenEintrag;
    item->setText(0, zeile.Titel);
    for (int i = 0; i < zeile.Spalten.size() && i + 1 < lv->columnCount(); ++i)
        item->setText(i + 1, zeile.Spalten.at(i));
    item->setData(0, RolleID, zeile.Info.ID);
    item->setData(0, RolleTyp, zeile.Info.Typ);
    item->setData(0, RolleName, zeile.Info.Name);
    item->setData(0, RolleSymbol, zeile.Info.Symbol);
    item->setData(0, RolleBild, KachelFuer(zeile));
    item->setIcon(0, Symbol(zeile.Info.Symbol, m_KleineSymbole ? 16 : 24));
    return item;
}

// Reads one record again and updates its row in place, so selection and scroll position survive.
// Rows that are not records are ignored.
void TFrameControlCenter::AktualisiereEintrag(QTreeWidgetItem* zeile)
{
    if (!zeile || !IstDatensatzTyp(zeile->data(0, RolleTyp).toInt()))
        return;
    const int typ = zeile->data(0, RolleTyp).toInt();
    TListenZeile neu;
    bool gefunden = false;
    QString fehler;
    // Two outcomes are kept apart: a failed read is logged and leaves the row untouched, while a
    // record that no longer exists comes back as success with gefunden false and leaves the old
    // texts standing.
    if (!LeseDatensatz(typ, zeile->data(0, RolleID).toInt(), neu, gefunden, &fehler)) {
        LogSystem(QStringLiteral("DataCenter: ") + fehler);
        return;
    }
    if (gefunden) {
        zeile->setData(0, RolleSymbol, neu.Info.Symbol);
        zeile->setIcon(0, Symbol(neu.Info.Symbol, m_KleineSymbole ? 16 : 24));
        // A picture named but missing keeps what a fresh list would show.
        zeile->setData(0, RolleBild, KachelFuer(neu));
        zeile->setText(0, neu.Titel);
        zeile->setData(0, RolleName, neu.Info.Name); // a track's name as the editor left it
        // Category, short name or type, full name and the active flag; not the service light.
        for (int i = 0; i < 4 && i < neu.Spalten.size(); ++i)
            zeile->setText(i + 1, neu.Spalten.at(i));
    }
    SetzeBilder();
}

// A second click on the same column flips the order, another column starts ascending. After a
// sorted fill, clicks on 0, 2, 2 give descending, ascending, descending.
void TFrameControlCenter::SortiereNachSpalte(int spalte)
{
    if (spalte == m_SortSpalte)
        m_SortFolge = m_SortFolge == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_SortFolge = Qt::AscendingOrder;
    m_SortSpalte = spalte;
    lv->sortItems(spalte, m_SortFolge);
}

QList<QTreeWidgetItem*> TFrameControlCenter::AusgewaehlteZeilen() const
{
    if (Ansichten->currentWidget() == lv)
        return lv->selectedItems();
    // The picture views show only the first column of the rows and select only that cell:
    // selectedRows() would ask for every column and find none.
    QModelIndexList indizes;
    for (const QModelIndex& index : lvBilder->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            indizes << index;
    // The selection model gives no fixed order, so the indexes are sorted to return the rows from
    // top to bottom as shown.
    std::sort(indizes.begin(), indizes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QTreeWidgetItem*> zeilen;
    // lvBilder's indexes belong to m_BildModell and must be mapped to the list's own model before
    // lv can find the item.
    for (const QModelIndex& index : std::as_const(indizes))
        if (QTreeWidgetItem* item = lv->itemFromIndex(m_BildModell->mapToSource(index)))
            zeilen << item;
    return zeilen;
}

// Deleting works on several rows, editing and copying need exactly one.
void TFrameControlCenter::ListenMenueOeffnet()
{
    const auto anzahl = AusgewaehlteZeilen().size();
    puLoeschen->setEnabled(anzahl > 0);
    Bearbeiten1->setEnabled(anzahl == 1);
    mnuKopieren->setEnabled(anzahl == 1);
}

// The position is relative to the viewport of the view that was clicked, so it must be mapped
// through the visible one of the two.
void TFrameControlCenter::ZeigeListenMenue(const QPoint& pos)
{
    QAbstractItemView* ansicht = Ansichten->currentWidget() == lv
                                     ? static_cast<QAbstractItemView*>(lv)
                                     : static_cast<QAbstractItemView*>(lvBilder);
    pmListView->popup(ansicht->viewport()->mapToGlobal(pos));
}

// Opens the menu tvClick chose for the current node; none was chosen means no popup.
void TFrameControlCenter::ZeigeBaumMenue(const QPoint& pos)
{
    if (m_BaumMenue)
        m_BaumMenue->popup(tv->viewport()->mapToGlobal(pos));
}
