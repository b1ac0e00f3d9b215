// TFrameTeamRennenUebersicht: the team overview of the heat in use (SerieDaten.AktuelleRennList).
// The tree holds "Teams" with the heat's teams and the drivers who drove for them, and the
// entries "Alle Fahrer (Aufsummiert)" and "Alle Fahrer (Einzelläufe)"; a click shows that view
// in the frame's list, whose menu offers "Export". The series explorer shows its team nodes in
// its own list through Zeige.
//
// Window thread only.
#pragma once

#include <QFrame>

class QLabel;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TFrameSRListView;

class TFrameTeamRennenUebersicht : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameTeamRennenUebersicht(QWidget* owner);

    void LadeWerte();
    // Fills `liste` with the view of a team node (of this tree or the explorer's); other nodes
    // leave it alone. False when the node stands for no view or there is no heat.
    bool Zeige(const QStandardItem& knoten, TFrameSRListView& liste);
    void tvClick(const QModelIndex& index);
    void miExportClick();

    QTreeView* tv = nullptr;
    QStandardItemModel* Modell = nullptr;
    QLabel* lblInfo = nullptr;
    TFrameSRListView* lv = nullptr;
};
