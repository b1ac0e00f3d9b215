// The configuration centre: the data centre's frame in its second instance (Modus 1), with its
// own tree of configuration entries, its own view settings (names ending in "1") and its list
// columns kept under "Software\LapwerkV2\ConfigCenter".
//
// Until the data centre's list offers them, a double click on "Basis Einstellungen", "Diagnose"
// or "Massen Aktionen" in the tree opens a menu of that node's entries (KonfigEintraege), and each
// entry opens its dialog modally (OeffneKonfigEintrag).
//
// Main thread only.
#pragma once

#include "datacenter/ui/FrControlCenter.h"

#include <QList>
#include <functional>

class QMenu;

// One fixed entry of the configuration tree's nodes: its node kind (6 diagnosis, 8 basic
// settings, 25 mass actions), its ID and caption.
struct tKonfigEintrag
{
    int Typ = 0;
    int ID = 0;
    QString Text;
};

class TFrameConfigCenter2 : public TFrameControlCenter
{
    Q_OBJECT
public:
    explicit TFrameConfigCenter2(QWidget* owner);

    // The entries of the tree node with that caption; empty for other nodes.
    static QList<tKonfigEintrag> KonfigEintraege(const QString& knoten);
    // Opens the entry's dialog modally; false for an entry that opens nothing.
    static bool OeffneKonfigEintrag(int typ, int id, QWidget* owner);

    // The menu of the node's entries; nullptr for other nodes. The caller owns it.
    QMenu* ErzeugeEintragsMenue(QTreeWidgetItem* knoten);
    // How a dialog is shown; tests put their own in place.
    static std::function<void(QDialog& dialog)> ZeigeModal;

private:
    void KnotenDoppelklick(QTreeWidgetItem* knoten);
};
