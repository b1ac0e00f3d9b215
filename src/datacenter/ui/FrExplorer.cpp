/*
 * Loads the categories of one kind from the database into a flat list, builds a tree with check
 * boxes from it and turns the ticks back into a filter condition. Tree nodes hold only their index
 * into that list, so both are rebuilt together in LadeKategorien. Check changes arrive through the
 * tree's itemChanged signal, and m_Baut mutes that handler while the frame sets checks itself.
 * LadeKategorien has to run before the tree has anything to offer or ErzeugeFilter any ticks to
 * collect.
 */
#include "datacenter/ui/FrExplorer.h"

#include "core/UDatabase2.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "datacenter/UKategorieFilter.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int RolleSatz = Qt::UserRole; // index into the record list

} // namespace

TFrameExplorer::TFrameExplorer(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameExplorer"));
    tv = new QTreeWidget(this);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv);
    // Only the check box's own change counts; selecting a node changes nothing.
    connect(tv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* knoten, int spalte) {
        if (!m_Baut && spalte == 0)
            KnotenGeaendert(knoten);
    });
}

bool TFrameExplorer::LadeKategorien(int art, const QString& filter)
{
    m_Filter = filter;
    m_Art = art == 1 ? 1 : 0;
    // The root is no record and gets no node: its id, -1 or -2, is the LastID that top-level
    // categories carry.
    m_WurzelID = m_Art == 1 ? -2 : -1;
    m_WurzelName = m_Art == 1 ? QStringLiteral("Fahrzeuge") : QStringLiteral("Fahrer");
    // Setting text, data and check state of nodes in the tree emits itemChanged; unmuted, building
    // alone would mark the lists as changed.
    m_Baut = true;
    tv->clear();
    m_Saetze.clear();

    // Without a connection the result is false and nothing is logged; a failing prepare or exec is
    // logged.
    bool ok = DataModul2 && DataModul2->IstVerbunden();
    if (ok) {
        QSqlQuery q(DataModul2->ZConnection());
        ok = q.prepare(
            QStringLiteral("Select * From ExplorerItems where TypID=:TypID order by Name,LastID"));
        if (ok) {
            q.bindValue(QStringLiteral(":TypID"), m_Art);
            ok = q.exec();
        }
        if (!ok)
            LogSystem(QStringLiteral("Kategorien nicht lesbar: ") + q.lastError().text());
        while (ok && q.next())
            m_Saetze.append({q.value(QStringLiteral("Name")).toString(),
                             q.value(QStringLiteral("ID")).toInt(),
                             q.value(QStringLiteral("TypID")).toInt(),
                             q.value(QStringLiteral("LastID")).toInt()});
    }
    QList<bool> verwendet(m_Saetze.size(), false);
    BaueBaum(nullptr, m_WurzelID, verwendet);
    tv->expandAll();
    m_Baut = false;
    return ok;
}

// Places all records whose LastID is parentID, then calls itself for each one's children. With A
// (ID 5, LastID -1) and B (ID 7, LastID 5), the call for -1 places A and the call for 5 puts B
// below it. Siblings keep the query's name order, and a record whose chain never reaches the root
// gets no node.
void TFrameExplorer::BaueBaum(QTreeWidgetItem* eltern, qint32 parentID, QList<bool>& verwendet)
{
    for (int i = 0; i < m_Saetze.size(); ++i) {
        const TKategorieSatz& s = m_Saetze.at(i);
        // A record already placed (a parent chain that loops back) is placed once only.
        if (s.LastID != parentID || verwendet.at(i))
            continue;
        verwendet[i] = true;
        auto* knoten = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(tv);
        knoten->setText(0, s.Name);
        knoten->setData(0, RolleSatz, i);
        knoten->setFlags(knoten->flags() | Qt::ItemIsUserCheckable);
        knoten->setCheckState(0, IstImFilter(m_Filter, s.ID) ? Qt::Checked : Qt::Unchecked);
        BaueBaum(knoten, s.ID, verwendet);
    }
}

QString TFrameExplorer::ErzeugeFilter() const
{
    QList<qint32> ids;
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            ids << m_Saetze.at((*it)->data(0, RolleSatz).toInt()).ID;
    return ExplorerFilter(ids, m_WurzelID);
}

void TFrameExplorer::SchalteKnoten(QTreeWidgetItem* knoten)
{
    if (!knoten)
        return;
    // The check change itself runs KnotenGeaendert.
    knoten->setCheckState(0, knoten->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The children are set while muted, otherwise each one would come back here through itemChanged.
void TFrameExplorer::KnotenGeaendert(QTreeWidgetItem* knoten)
{
    m_Baut = true;
    SetzeUnterknoten(knoten, knoten->checkState(0));
    m_Baut = false;
    if (GlobalData) {
        if (m_Art == 1)
            GlobalData->FahrzeugListeGeaendert = true;
        else
            GlobalData->FahrerListeGeaendert = true;
    }
}

// Works downwards only: unticking a child leaves its parent ticked.
void TFrameExplorer::SetzeUnterknoten(QTreeWidgetItem* knoten, Qt::CheckState zustand)
{
    for (int i = 0; i < knoten->childCount(); ++i) {
        knoten->child(i)->setCheckState(0, zustand);
        SetzeUnterknoten(knoten->child(i), zustand);
    }
}
