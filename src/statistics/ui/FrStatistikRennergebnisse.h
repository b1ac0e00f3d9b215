// The race results page of the statistics centre (page kinds 41 to 46): the saves of one
// result kind as a tree ("Heute", "Letzte 7 Tage", one node per month) beside the list of
// their single results (41-43) or of the results summed over the checked saves (44-46). Summed
// pages delete whole saves; race pages print a winner certificate through the simple-race print
// templates. Column widths are kept under "\Software\LapwerkV2\FrameRennergebnisse".
//
// Window thread only.
#pragma once

#include "statistics/ui/FrBaseStatistik.h"

#include <QDate>
#include <QList>

#include <functional>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameStatistikRennergebnisse : public TFrameBaseStatistik
{
    Q_OBJECT
public:
    // Item data of a save node: its master ID. Group nodes carry none.
    static constexpr int MasterRolle = Qt::UserRole + 1;

    // Today's date for the tree; tests set their own.
    static std::function<QDate()> Heute;

    TFrameStatistikRennergebnisse(QWidget* parent, const QString& rennbahn, int art,
                                  const QString& titel);

    // Builds the tree anew (every node unchecked) and empties the list.
    void Fuelle() override;
    // The list's "Eintrag löschen" is hidden on this page.
    void LoeschenClick() override {}
    // Single results: the list of the node's save and its direct children's. Summed results:
    // `aufKaestchen` (the click hit the check box) toggles the node and its direct children,
    // then the list sums the checked saves.
    void tvClick(QTreeWidgetItem* item, bool aufKaestchen = false);
    void cbFahrerFahrzeugClick();
    // Deletes the checked saves after asking (on the reader thread, "Lösche …" over the tree),
    // then builds tree and list anew. Nothing while another delete is under way.
    void btnDeleteClick();
    // The listed results into a copy of the race records, then the simple-race print templates
    // ("Siegerurkunde drucken") on that copy, modal. The race records stay as they were.
    void mnSiegerUrkundeClick();

    // The master IDs of the checked nodes in tree order.
    QList<qint64> GewaehlteSaves() const;

    QTreeWidget* tv = nullptr;
    QPushButton* btnDelete = nullptr;
    QCheckBox* cbFahrerFahrzeug = nullptr;
    QAction* mnSiegerUrkunde = nullptr;

protected:
    void LoeschenFreigeben(bool frei) override;

private:
    void ZeigeSummiert();

    bool m_Summiert = false;
};
