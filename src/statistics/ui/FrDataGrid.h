// The frame of a race screen's data grid: its name, the buttons "Export" and "Leeren" and the
// grid's rows in a list (whole rows selected, several at once, sorted by a click on a column
// caption, again for the other direction). "Export" hands the list to the export window under
// "Statistik RennSchirm"; "Leeren" empties the grid. The newest row comes into view.
//
// Window thread only. The grid's model belongs to the race screen and must outlive the frame.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TGrafDatagridModell;

class TFrameDataGrid : public QFrame
{
    Q_OBJECT
public:
    TFrameDataGrid(const QString& name, TGrafDatagridModell& modell, QWidget* parent = nullptr);

    QLabel* GridName = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnLeeren = nullptr;
    QTableView* lv = nullptr;

private:
    void Exportiere();

    TGrafDatagridModell& m_Modell;
    QSortFilterProxyModel* m_Sortiert = nullptr;
};
