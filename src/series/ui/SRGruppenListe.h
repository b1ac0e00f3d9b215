// The list box of the group assignment (the driver list and every group's list): entries are
// dragged from another such list and dropped here. The first selected entry of the source is
// taken; it leaves the source unless the source is the driver list (dragging from it copies);
// it is added here unless this list already holds that name.
//
// Window thread only.
#pragma once

#include <QListWidget>

#include <functional>

class TSRGruppenListe : public QListWidget
{
    Q_OBJECT
public:
    // `kopierQuelle`: entries dragged out of this list stay in it (the driver list).
    TSRGruppenListe(QWidget* owner, bool kopierQuelle);

    // The drop from `quelle` as described above; false when nothing changed.
    bool UebernehmeAus(QListWidget* quelle);
    QStringList Eintraege() const;

    // Called after an entry arrived here.
    std::function<void()> OnGeaendert;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_KopierQuelle = false;
};
