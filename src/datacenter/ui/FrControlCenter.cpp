#include "datacenter/ui/FrControlCenter.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

QTreeWidgetItem* NeuerKnoten(QTreeWidgetItem* eltern, QTreeWidget* baum, const QString& text,
                             int symbol)
{
    auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(baum);
    item->setText(0, text);
    item->setData(0, Qt::UserRole + 10, symbol);
    return item;
}

void SetzeInfo(QTreeWidgetItem* item, int typ, int id, const QString& name)
{
    item->setData(0, RolleTyp, typ);
    item->setData(0, RolleID, id);
    item->setData(0, RolleName, name);
}

QString TabelleVonTyp(int typ)
{
    switch (typ) {
    case 0:
        return QStringLiteral("DriverItems");
    case 1:
        return QStringLiteral("CarItems");
    default:
        return QStringLiteral("CourseItems");
    }
}

void SammleUnterordner(const QString& ordner, QStringList& namen)
{
    namen = QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    connect(mnMiniAnsicht, &QAction::triggered, this, [this] { SetzeViewStyle(1); });
    connect(mnListe, &QAction::triggered, this, [this] { SetzeViewStyle(2); });
    connect(mnDetails, &QAction::triggered, this, [this] { SetzeViewStyle(3); });
    connect(miKleinSym, &QAction::triggered, this, [this] { SetzeSymbolGroesse(true); });
    connect(miGrossSym, &QAction::triggered, this, [this] { SetzeSymbolGroesse(false); });

    tv = new QTreeWidget;
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv = new QTreeWidget;
    lv->setObjectName(QStringLiteral("lv"));
    lv->setRootIsDecorated(false);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv->setHeaderLabels({QString()});

    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
    sSplitter1->addWidget(tv);
    sSplitter1->addWidget(lv);
    sSplitter1->setStretchFactor(1, 1);
    sSplitter1->setSizes({200, 600});
    connect(sSplitter1, &QSplitter::splitterMoved, this, &TFrameControlCenter::SplitterBewegt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sCoolBar1);
    layout->addWidget(sSplitter1, 1);

    BaueFesteKnoten();
}

void TFrameControlCenter::SetzeModus(int modus, const QString& titel, int infoSymbol,
                                     const QString& listenSchluessel)
{
    m_Modus = modus;
    sLabel1->setText(titel);
    btnInfo->setIcon(Symbol(infoSymbol, 32));
    m_ListenSchluessel = listenSchluessel;
}

QString TFrameControlCenter::WertName(const char* name) const
{
    return QLatin1String(name) + QString::number(m_Modus);
}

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
    m_BaumGebaut = false;
    BaueBaum();

    int breite = RegLeseInteger(RegKeyEinstellungen, WertName("ControlCenterSplitter"), 200);
    sSplitter1->setSizes({breite, std::max(1, width() - breite)});
    SetzeSymbolGroesse(RegLeseString(RegKeyEinstellungen, WertName("ControlCenterDarstellung")) ==
                       QLatin1String("1"));
    tv->setIndentation(std::max(tv->indentation(), 12));

    QString stil = RegLeseString(RegKeyEinstellungen, WertName("ControlCenterViewStyle"));
    if (stil.isEmpty())
        stil = QStringLiteral("1");
    m_ViewStyle = stil.toInt();
    mnMiniAnsicht->setChecked(m_ViewStyle == 1);
    mnListe->setChecked(m_ViewStyle == 2);
    mnDetails->setChecked(m_ViewStyle == 3);
}

void TFrameControlCenter::BaueBaum()
{
    if (m_BaumGebaut)
        return;
    BaueFesteKnoten();
    if (m_IstConfigCenter == 1)
        BaueConfigCenterBaum();
    else
        BaueDataCenterBaum();
    m_BaumGebaut = true;
    SetzeSymbolGroesse(m_KleineSymbole);
}

void TFrameControlCenter::BaueConfigCenterBaum()
{
    const struct
    {
        const char* Text;
        int Typ;
        int ID;
    } feste[] = {{"Konfiguration", 3, -4},     {"Diagnose", 6, -7},
                 {"Rennbildschirme", 7, -8},   {"Basis Einstellungen", 8, -9},
                 {"Einfaches Rennen", 9, -10}, {"Serien Rennen", 10, -11},
                 {"Massen Aktionen", 25, -15}, {"AddOn Verwaltung", 27, -16}};
    for (const auto& f : feste)
        if (QTreeWidgetItem* item = FindeNodeText(QLatin1String(f.Text)))
            SetzeInfo(item, f.Typ, f.ID, QLatin1String(f.Text));
    if (QTreeWidgetItem* item = FindeNodeText(QStringLiteral("Rennbildschirme")))
        BaueRBSBaum(item);
    if (QTreeWidgetItem* item = FindeNodeText(QStringLiteral("AddOn Verwaltung")))
        BaueAddOnBaum(item);
    for (const char* text : {"Fahrer", "Fahrzeuge", "Rennbahnen"})
        delete FindeNodeText(QLatin1String(text));
    if (QTreeWidgetItem* konfig = FindeNodeText(QStringLiteral("Konfiguration"))) {
        konfig->setExpanded(true);
        tv->setCurrentItem(konfig);
    }
}

void TFrameControlCenter::BaueRBSBaum(QTreeWidgetItem* wurzel)
{
    qDeleteAll(wurzel->takeChildren());
    QTreeWidgetItem* lw = NeuerKnoten(wurzel, tv, QStringLiteral("Lw Defaults"), 13);
    SetzeInfo(lw, 7, -9, QStringLiteral("Lw Defaults"));
    if (!GlobalData)
        return;
    const QString basis = GlobalData->DatenPfad + QStringLiteral("RennBildschirm");
    // Depth first: a folder with "Vorschau.jpg" is a design, any other folder a category.
    std::function<void(QTreeWidgetItem*, const QString&)> fuege = [&](QTreeWidgetItem* eltern,
                                                                      const QString& ordner) {
        QStringList namen;
        SammleUnterordner(ordner, namen);
        for (const QString& name : namen) {
            const QString upper = name.toUpper();
            if (upper == QLatin1String("CONVERTRBS") || upper == QLatin1String("LW DEFAULTS"))
                continue;
            const QString pfad = ordner + QLatin1Char('/') + name;
            if (QFileInfo::exists(pfad + QStringLiteral("/Vorschau.jpg"))) {
                QTreeWidgetItem* design = NeuerKnoten(eltern, tv, name, 13);
                SetzeInfo(design, 7, -9, QDir(basis).relativeFilePath(pfad));
            } else {
                fuege(NeuerKnoten(eltern, tv, name, 6), pfad);
            }
        }
    };
    fuege(wurzel, basis);
}

void TFrameControlCenter::BaueAddOnBaum(QTreeWidgetItem* wurzel)
{
    qDeleteAll(wurzel->takeChildren());
    if (!GlobalData)
        return;
    const QString basis = GlobalData->DatenPfad + QStringLiteral("AddOn");
    QStringList gruppen;
    SammleUnterordner(basis, gruppen);
    gruppen.erase(std::remove_if(gruppen.begin(), gruppen.end(),
                                 [](const QString& g) { return g.startsWith(QLatin1Char('_')); }),
                  gruppen.end());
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
        QTreeWidgetItem* knoten = NeuerKnoten(wurzel, tv, gruppe, 48);
        if (gruppe.toUpper() == QLatin1String("LIB")) {
            SetzeInfo(knoten, 26, i, gruppe);
            continue;
        }
        QStringList pakete;
        SammleUnterordner(basis + QLatin1Char('/') + gruppe, pakete);
        for (const QString& paket : pakete) {
            if (paket.startsWith(QLatin1Char('_')) || paket.startsWith(QLatin1Char('.')))
                continue;
            SetzeInfo(NeuerKnoten(knoten, tv, paket, 48), 26, i, paket);
        }
    }
}

void TFrameControlCenter::BaueDataCenterBaum()
{
    const struct
    {
        const char* Text;
        int Typ;
        int ID;
    } wurzeln[] = {{"Fahrer", 0, -1}, {"Fahrzeuge", 1, -2}, {"Rennbahnen", 2, -3}};
    for (const auto& w : wurzeln)
        if (QTreeWidgetItem* item = FindeNodeText(QLatin1String(w.Text)))
            SetzeInfo(item, w.Typ, w.ID, QLatin1String(w.Text));

    m_Kategorien.clear();
    if (DataModul2 && DataModul2->IstVerbunden()) {
        QSqlQuery& q =
            DataModul2->OpenStamm(QStringLiteral("Select * From ExplorerItems Order by TypID, "
                                                 "Name, LastID"));
        for (; q.isValid(); q.next()) {
            TKategorie k;
            k.ID = q.value(QStringLiteral("ID")).toInt();
            k.Typ = q.value(QStringLiteral("TypID")).toInt();
            k.ParentID = q.value(QStringLiteral("LastID")).toInt();
            k.Name = q.value(QStringLiteral("Name")).toString();
            bool ok = false;
            const int zahl = q.value(QStringLiteral("SortID")).toString().toInt(&ok);
            k.Anzahl = ok && q.value(QStringLiteral("ReserveA")).toString() == QLatin1String("OK")
                           ? zahl
                           : -1;
            m_Kategorien << k;
        }
    }
    for (TKategorie& k : m_Kategorien)
        if (k.Anzahl < 0)
            k.Anzahl = ZaehleKategorie(k.Typ, k.ID);

    for (int root : {-1, -2, -3})
        if (QTreeWidgetItem* item = FindeNodeID(root))
            HaengeKategorienEin(item, root);

    for (const char* text : {"Konfiguration", "Massen Aktionen", "Diagnose"})
        delete FindeNodeText(QLatin1String(text));
    tv->expandAll();
    tv->setCurrentItem(FindeNodeText(QStringLiteral("Fahrer")));
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TFrameControlCenter::HaengeKategorienEin(QTreeWidgetItem* eltern, int parentID)
{
    for (const TKategorie& k : m_Kategorien) {
        if (k.ParentID != parentID || k.ID == parentID)
            continue;
        QTreeWidgetItem* item = NeuerKnoten(
            eltern, tv,
            k.Name + QStringLiteral(" (") + QString::number(k.Anzahl) + QLatin1Char(')'), 6);
        SetzeInfo(item, k.Typ, k.ID, k.Name);
        // A category whose parent chain loops back is hung once only.
        bool schleife = false;
        for (QTreeWidgetItem* p = eltern; p; p = p->parent())
            if (p->data(0, RolleID).toInt() == k.ID && p->data(0, RolleTyp).isValid())
                schleife = true;
        if (!schleife)
            HaengeKategorienEin(item, k.ID);
    }
}

int TFrameControlCenter::ZaehleKategorie(int typ, int kategorieID) const
{
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return -1;
    QSet<int> ids{kategorieID};
    for (bool neu = true; neu;) {
        neu = false;
        for (const TKategorie& k : m_Kategorien)
            if (k.Typ == typ && ids.contains(k.ParentID) && !ids.contains(k.ID)) {
                ids.insert(k.ID);
                neu = true;
            }
    }
    QSqlQuery& q =
        DataModul2->OpenStamm2(QStringLiteral("Select sDirID from ") + TabelleVonTyp(typ));
    if (!q.isActive())
        return -1;
    int anzahl = 0;
    for (; q.isValid(); q.next()) {
        const QString dir = q.value(0).toString();
        for (int id : ids)
            if (dir.contains(QLatin1Char('|') + QString::number(id) + QLatin1Char('|'))) {
                ++anzahl;
                break;
            }
    }
    return anzahl;
}

void TFrameControlCenter::ZeigeKategorieZahlen()
{
    for (TKategorie& k : m_Kategorien) {
        k.Anzahl = ZaehleKategorie(k.Typ, k.ID);
        for (QTreeWidgetItemIterator it(tv); *it; ++it)
            if ((*it)->data(0, RolleID).toInt() == k.ID &&
                (*it)->data(0, RolleTyp).toInt() == k.Typ)
                (*it)->setText(0, k.Name + QStringLiteral(" (") + QString::number(k.Anzahl) +
                                      QLatin1Char(')'));
    }
}

void TFrameControlCenter::ZeigeDataCenter()
{
    BaueBaum();
    if (GlobalData && GlobalData->KategorieAnzahlGeaendert) {
        ZeigeKategorieZahlen();
        GlobalData->KategorieAnzahlGeaendert = false;
    }
    tv->setFocus();
    if (QTreeWidgetItem* item = tv->currentItem())
        tv->scrollToItem(item);
}

void TFrameControlCenter::ZeigeConfigCenter()
{
    BaueBaum();
    tv->setFocus();
    if (QTreeWidgetItem* item = tv->currentItem())
        tv->scrollToItem(item);
}

QTreeWidgetItem* TFrameControlCenter::FindeNodeID(int id) const
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->data(0, RolleID).isValid() && (*it)->data(0, RolleID).toInt() == id)
            return *it;
    return nullptr;
}

QTreeWidgetItem* TFrameControlCenter::FindeNodeText(const QString& text) const
{
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

int TFrameControlCenter::BaumBreite() const
{
    const QList<int> groessen = sSplitter1->sizes();
    return groessen.isEmpty() ? 0 : groessen.first();
}

void TFrameControlCenter::SetzeSymbolGroesse(bool klein)
{
    m_KleineSymbole = klein;
    miKleinSym->setChecked(klein);
    miGrossSym->setChecked(!klein);
    const int groesse = klein ? 16 : 24;
    tv->setIconSize(QSize(groesse, groesse));
    lv->setIconSize(QSize(groesse, groesse));
    for (QTreeWidgetItemIterator it(tv); *it; ++it) {
        const QVariant symbol = (*it)->data(0, Qt::UserRole + 10);
        if (symbol.isValid())
            (*it)->setIcon(0, Symbol(symbol.toInt(), groesse));
    }
}

void TFrameControlCenter::SetzeViewStyle(int stil)
{
    m_ViewStyle = stil;
    RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterViewStyle"),
                      QString::number(stil));
}

void TFrameControlCenter::SplitterBewegt()
{
    RegSchreibeString(RegKeyEinstellungen, WertName("ControlCenterSplitter"),
                      QString::number(BaumBreite()));
}
