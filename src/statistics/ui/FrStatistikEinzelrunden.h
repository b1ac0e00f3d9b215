// The single-lap page of the statistics centre (page kinds 31 training, 32 qualifying, 33
// race): the race days and their sessions with laps on the left, the laps of the clicked
// session on the right. The tree's "Löschen" deletes a whole race day of the page's mode and
// track or the laps of one session; the list's "Säulengrafik" opens the lap chart. Column widths
// are kept under "\Software\LapwerkV2\StatRoundrecord".
//
// Window thread only.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

#include "devices/URoundData.h"

#include <vector>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameStatistikEinzelrunden : public TFrameBaseStatistik
{
    Q_OBJECT
public:
    // Item data of a session node: its ID, analogue flag and title. Day nodes carry none.
    static constexpr int SitzungRolle = Qt::UserRole + 1;
    static constexpr int AnalogRolle = Qt::UserRole + 2;
    static constexpr int TitelRolle = Qt::UserRole + 3;

    TFrameStatistikEinzelrunden(QWidget* parent, const QString& rennbahn, int art,
                                const QString& titel);
    ~TFrameStatistikEinzelrunden() override;

    // Builds the tree of days and sessions anew; the list is emptied.
    void Fuelle() override;
    // The list's "Eintrag löschen" is hidden on this page.
    void LoeschenClick() override {}
    // A session: its laps into the list and its title on top. A day: only remembered.
    void tvClick(QTreeWidgetItem* item);
    // Deletes the day or the session clicked last, after asking, on the reader thread; its
    // node goes when the delete is done. Nothing while another delete is under way.
    void miTreeViewLoeschenClick();
    // "Säulengrafik": the lap chart of the list, modal (nothing for an empty list).
    void miGrafikClick();

    const std::vector<TRoundData>& Runden() const { return m_Runden; }

    QTreeWidget* tv = nullptr;
    QMenu* pmTreeView = nullptr;
    QAction* miTreeViewLoeschen = nullptr;

protected:
    void LoeschenFreigeben(bool frei) override;

private:
    void LeereListe();
    QTreeWidgetItem* TagKnoten(const QString& text) const;
    QTreeWidgetItem* SitzungsKnoten(qint64 sitzung) const;
    // The node of a deleted day or session leaves the tree; the list follows the tree.
    void EntferneKnoten(QTreeWidgetItem* knoten);

    std::vector<TRoundData> m_Runden;
    QTreeWidgetItem* m_Geklickt = nullptr;
};
