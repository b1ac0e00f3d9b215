// TFrameSRSerienExplorerSimple: the completed heats of the series in use with their points lists,
// as the heat take-over offers them. A click on a heat chooses it (OnAuswahl 1), any other node
// clears the choice (OnAuswahl 0); a double click on a heat also runs OnDoppelklick.
//
// Window thread only.
#pragma once

#include <QFrame>

#include <functional>

class QStandardItemModel;
class QTreeView;
class TRennList;

class TFrameSRSerienExplorerSimple : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRSerienExplorerSimple(QWidget* owner);

    void LadeWerte();
    void tvClick();
    void tvDblClick();

    bool Gewaehlt = false;
    TRennList* Durchgang = nullptr;
    std::function<void(int gewaehlt)> OnAuswahl;
    std::function<void()> OnDoppelklick;

    QTreeView* tv = nullptr;
    QStandardItemModel* Modell = nullptr;
};
