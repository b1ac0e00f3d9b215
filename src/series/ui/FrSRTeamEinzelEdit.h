// TFrameSRTeamEinzelEdit: one team of the team page, its name and its member list, and the list
// class of the team page whose entries are dragged between the list of all drivers and the
// teams.
//
// Window thread only.
#pragma once

#include <QFrame>
#include <QListWidget>

class QLineEdit;

// A list that takes the first selected entry of another TTeamDragListe dropped on it: the entry
// leaves the source unless the source keeps its entries (the list of all drivers) and is added
// here unless already present. A list never takes a drop from itself.
class TTeamDragListe : public QListWidget
{
    Q_OBJECT
public:
    TTeamDragListe(QWidget* owner, bool behaeltEintraege);

    // The drop's work, also for callers without a drag: false when nothing was taken.
    bool NimmVon(TTeamDragListe& quelle);
    QStringList Eintraege() const;

    const bool BehaeltEintraege;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TTeamDragListe* Quelle(const QDropEvent* e) const;
};

class TFrameSRTeamEinzelEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRTeamEinzelEdit(QWidget* owner);

    QString TeamName() const;

    QLineEdit* sTeamname = nullptr;
    TTeamDragListe* lbGruppe = nullptr;
};
