/*
 * Puts a sort proxy between the race screen's model and the table, so a click on a caption
 * reorders only the view and the model keeps its own row order. Clearing goes straight to the
 * model, while the export gets the table.
 */
#include "statistics/ui/FrDataGrid.h"

#include "screens/UGrafDatagrid.h"
#include "statistics/ui/FoExport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

TFrameDataGrid::TFrameDataGrid(const QString& name, TGrafDatagridModell& modell, QWidget* parent)
    : QFrame(parent), m_Modell(modell)
{
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    GridName = new QLabel(name, this);
    GridName->setTextFormat(Qt::PlainText);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnLeeren = new QPushButton(QStringLiteral("Leeren"), this);
    m_Sortiert = new QSortFilterProxyModel(this);
    m_Sortiert->setSourceModel(&modell);
    lv = new QTableView(this);
    lv->setModel(m_Sortiert);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Enabling sorting sorts at once by the header's current indicator, so the reset to column -1
    // has to follow it.
    lv->setSortingEnabled(true);
    lv->sortByColumn(-1, Qt::AscendingOrder); // lap order until the user sorts
    lv->verticalHeader()->hide();
    // Needs the model to be set, as the header has no sections before that.
    for (int i = 0; i < modell.columnCount(); ++i)
        lv->setColumnWidth(i, modell.Breite(i));

    auto* oben = new QHBoxLayout;
    oben->addWidget(GridName, 1);
    oben->addWidget(btnExport);
    oben->addWidget(btnLeeren);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(oben);
    layout->addWidget(lv, 1);

    connect(btnExport, &QPushButton::clicked, this, &TFrameDataGrid::Exportiere);
    connect(btnLeeren, &QPushButton::clicked, this, [this] { m_Modell.Leeren(); });
    connect(m_Sortiert, &QAbstractItemModel::rowsInserted, lv, &QTableView::scrollToBottom);
}

void TFrameDataGrid::Exportiere()
{
    // Without an export window the click does nothing; otherwise exec returns only once that
    // window is closed.
    if (!FormExport)
        return;
    FormExport->Prepare(QStringLiteral("Statistik RennSchirm"), lv);
    FormExport->BringToTop();
    FormExport->exec();
}
