/*
 * Fills two check trees, categories in tv and records in tvItems, and hands out the ticked
 * records. LadeAuswahl reads the categories and nests them through HaengeKategorien. A later tick
 * in tv reaches KategorieGeaendert, which passes the state down, turns the ticked IDs into a
 * condition and refills tvItems through LadeEintraege. m_Baut is set while the code itself changes
 * tv, because Qt reports those changes through the same signal as the user's.
 */
#include "datacenter/ui/FrAuswahlMassenAktionen.h"

#include "core/Meldungen.h"
#include "datacenter/UMassenAuswahl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each record node carries its whole record in these roles, so Info can rebuild it without the
// database. Category nodes fill only the ID role.
constexpr int kAuswahlRolleID = Qt::UserRole;
constexpr int kAuswahlRolleTyp = Qt::UserRole + 1;
constexpr int kAuswahlRolleName = Qt::UserRole + 2;

QTreeWidget* NeuerBaum(QWidget* eltern, const QString& name)
{
    auto* baum = new QTreeWidget(eltern);
    baum->setObjectName(name);
    baum->setHeaderHidden(true);
    baum->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return baum;
}

// Sets everything below knoten, at any depth, but not knoten itself. Each setCheckState that
// changes a state emits itemChanged, so the caller must have set m_Baut.
void GibUnterknotenZustand(QTreeWidgetItem* knoten, Qt::CheckState zustand)
{
    for (int i = 0; i < knoten->childCount(); ++i) {
        knoten->child(i)->setCheckState(0, zustand);
        GibUnterknotenZustand(knoten->child(i), zustand);
    }
}

} // namespace

TFrameAuswahlMassenAktionen::TFrameAuswahlMassenAktionen(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameAuswahlMassenAktionen"));
    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->setObjectName(QStringLiteral("sSplitter1"));
    tv = NeuerBaum(sSplitter1, QStringLiteral("tv"));

    auto* panelTvItems = new QWidget(sSplitter1);
    panelTvItems->setObjectName(QStringLiteral("panelTvItems"));
    auto* sPanel2 = new QWidget(panelTvItems);
    sPanel2->setObjectName(QStringLiteral("sPanel2"));
    btnAlle = new QPushButton(QStringLiteral("Alle"), sPanel2);
    btnAlle->setObjectName(QStringLiteral("btnAlle"));
    btnKeinen = new QPushButton(QStringLiteral("Keinen"), sPanel2);
    btnKeinen->setObjectName(QStringLiteral("btnKeinen"));
    auto* knoepfe = new QHBoxLayout(sPanel2);
    knoepfe->setContentsMargins(0, 0, 0, 0);
    knoepfe->addWidget(btnAlle);
    knoepfe->addWidget(btnKeinen);
    knoepfe->addStretch();
    tvItems = NeuerBaum(panelTvItems, QStringLiteral("tvItems"));
    // White as the list always was, so its text is dark whatever the skin gives the rest
    // (a dark skin's light text would vanish on it).
    tvItems->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: white; color: black; selection-background-color: #2f6db5; "
        "selection-color: white; }"));
    tvItems->setRootIsDecorated(false);
    auto* rechts = new QVBoxLayout(panelTvItems);
    rechts->setContentsMargins(0, 0, 0, 0);
    rechts->addWidget(sPanel2);
    rechts->addWidget(tvItems, 1);
    sSplitter1->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sSplitter1);

    PopupMenu1 = new QMenu(this);
    QAction* vorlage = PopupMenu1->addAction(QStringLiteral("Vorlage Fahrzeug"));
    vorlage->setObjectName(QStringLiteral("VorlageFahrzeug1"));
    connect(vorlage, &QAction::triggered, this, [this] { VorlageFahrzeug1Click(m_MenuePunkt); });
    tvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvItems, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The action's triggered signal carries no position and popup returns before a choice is
        // made, so the point is kept here for VorlageFahrzeug1Click.
        m_MenuePunkt = pos;
        PopupMenu1->popup(tvItems->viewport()->mapToGlobal(pos));
    });

    connect(btnAlle, &QPushButton::clicked, this, &TFrameAuswahlMassenAktionen::btnAlleClick);
    connect(btnKeinen, &QPushButton::clicked, this, &TFrameAuswahlMassenAktionen::btnKeinenClick);
    // Only a change of the check box counts; a click on the caption changes nothing.
    connect(tv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* knoten, int spalte) {
        if (!m_Baut && spalte == 0)
            KategorieGeaendert(knoten);
    });
}

void TFrameAuswahlMassenAktionen::LadeAuswahl(qint32 art, const QString& vorauswahl)
{
    Vorauswahl = vorauswahl;
    Art = art;
    Wurzel = MassenWurzel(art);
    // Set before the nodes are built: setText, setData and setCheckState on a node already in tv
    // emit itemChanged, and each would otherwise reload the record list.
    m_Baut = true;
    tv->clear();
    QString fehler;
    if (!LeseMassenKategorien(art, m_Kategorien, &fehler))
        ZeigeFehler(fehler);
    // One flag per category, at the same index as in m_Kategorien, shared by the whole recursion.
    QList<bool> verwendet(m_Kategorien.size(), false);
    HaengeKategorien(nullptr, Wurzel, verwendet);
    tv->expandAll();
    m_Baut = false;
}

// Places every category whose ParentID is parentID, then calls itself with that category's ID.
// With Wurzel -1 and the categories 5 (parent -1) and 7 (parent 5), the first call puts 5 at the
// top level and the nested call puts 7 below it. Siblings keep the order of m_Kategorien, and a
// category whose parents do not lead up to Wurzel gets no node.
void TFrameAuswahlMassenAktionen::HaengeKategorien(QTreeWidgetItem* eltern, qint32 parentID,
                                                   QList<bool>& verwendet)
{
    for (int i = 0; i < m_Kategorien.size(); ++i) {
        const TControlInfo& k = m_Kategorien.at(i);
        // A parent chain that loops back places each category once.
        if (k.ParentID != parentID || verwendet.at(i))
            continue;
        verwendet[i] = true;
        auto* knoten = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(tv);
        knoten->setText(0, k.Name);
        knoten->setData(0, kAuswahlRolleID, k.ID);
        knoten->setFlags(knoten->flags() | Qt::ItemIsUserCheckable);
        // The preselection is tested for each category by itself; a ticked parent does not tick
        // its children here, unlike a click by the user.
        knoten->setCheckState(0,
                              IstMassenVorauswahl(Vorauswahl, k.ID) ? Qt::Checked : Qt::Unchecked);
        HaengeKategorien(knoten, k.ID, verwendet);
    }
}

// Parents are left as they are. If 5 has the child 7, ticking 5 gives the IDs 5 and 7; unticking 7
// afterwards leaves 5 ticked and lists by 5 alone.
void TFrameAuswahlMassenAktionen::KategorieGeaendert(QTreeWidgetItem* knoten)
{
    m_Baut = true;
    GibUnterknotenZustand(knoten, knoten->checkState(0));
    m_Baut = false;
    QList<qint32> ids;
    // The iterator visits nested nodes too, so this must run after the state has been passed down.
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            ids << (*it)->data(0, kAuswahlRolleID).toInt();
    // LadeEintraege only appends, so the old list goes first. Records the user had unticked come
    // back ticked if they still match, and nodes added from outside are lost.
    tvItems->clear();
    LadeEintraege(Art, MassenAuswahlBedingung(ids));
}

void TFrameAuswahlMassenAktionen::LadeEintraege(qint32 art, const QString& bedingung)
{
    QList<TControlInfo> eintraege;
    QString fehler;
    if (!LeseMassenEintraege(art, bedingung, eintraege, &fehler))
        ZeigeFehler(fehler);
    for (const TControlInfo& e : std::as_const(eintraege))
        NeuerEintrag(e, true);
}

// The tree owns the node, so the returned pointer is valid only until tvItems is cleared, which
// the next category tick does.
QTreeWidgetItem* TFrameAuswahlMassenAktionen::NeuerEintrag(const TControlInfo& info, bool gewaehlt)
{
    auto* knoten = new QTreeWidgetItem(tvItems);
    knoten->setText(0, info.Name);
    knoten->setData(0, kAuswahlRolleID, info.ID);
    knoten->setData(0, kAuswahlRolleTyp, info.Typ);
    knoten->setData(0, kAuswahlRolleName, info.Name);
    knoten->setFlags(knoten->flags() | Qt::ItemIsUserCheckable);
    knoten->setCheckState(0, gewaehlt ? Qt::Checked : Qt::Unchecked);
    return knoten;
}

// A null node gives a default TControlInfo. A role that was never set reads as 0 or an empty name.
TControlInfo TFrameAuswahlMassenAktionen::Info(const QTreeWidgetItem* knoten)
{
    TControlInfo info;
    if (!knoten)
        return info;
    info.ID = knoten->data(0, kAuswahlRolleID).toInt();
    info.Typ = knoten->data(0, kAuswahlRolleTyp).toInt();
    info.Name = knoten->data(0, kAuswahlRolleName).toString();
    return info;
}

// Looks at top-level nodes only; a node nested below another would not be returned.
QList<TControlInfo> TFrameAuswahlMassenAktionen::Eintraege() const
{
    QList<TControlInfo> liste;
    for (int i = 0; i < tvItems->topLevelItemCount(); ++i)
        if (tvItems->topLevelItem(i)->checkState(0) == Qt::Checked)
            liste << Info(tvItems->topLevelItem(i));
    return liste;
}

bool TFrameAuswahlMassenAktionen::HatAuswahl() const
{
    for (int i = 0; i < tvItems->topLevelItemCount(); ++i)
        if (tvItems->topLevelItem(i)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

// Changes the record list only; the ticks in tv stay, and nothing is reloaded.
void TFrameAuswahlMassenAktionen::SetzeAlle(bool gewaehlt)
{
    for (int i = 0; i < tvItems->topLevelItemCount(); ++i)
        tvItems->topLevelItem(i)->setCheckState(0, gewaehlt ? Qt::Checked : Qt::Unchecked);
}

void TFrameAuswahlMassenAktionen::btnAlleClick()
{
    SetzeAlle(true);
}

void TFrameAuswahlMassenAktionen::btnKeinenClick()
{
    SetzeAlle(false);
}

void TFrameAuswahlMassenAktionen::VorlageFahrzeug1Click(const QPoint& pos)
{
    // Takes the caption, not the ID. itemAt returns null where there is no row, and
    // VorlageFahrzeug then keeps its former value, which the message shows.
    if (const QTreeWidgetItem* knoten = tvItems->itemAt(pos))
        VorlageFahrzeug = knoten->text(0);
    MeldungsDialog(QCoreApplication::applicationName(), maOhneSymbol, mkOK,
                   QStringLiteral("Fahrzeug: ") + VorlageFahrzeug +
                       QStringLiteral(" als Vorlage gewählt"));
}
