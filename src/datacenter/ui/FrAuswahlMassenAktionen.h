// TFrameAuswahlMassenAktionen: the selection panel of the mass-action window. On the left the
// categories of drivers, cars or tracks with a check box each, on the right the check list of
// the records the mass actions work on, with "Alle" and "Keinen" above it.
//
// Ticking a category gives every category below it the same state and lists the active
// records of the ticked categories (all active records when none is ticked). The window reads
// the checked record nodes (Eintraege) and may put its own nodes in (series).
//
// Window thread only; the lists come from DataModul2 (datacenter/UMassenAuswahl.h).
#pragma once

#include "datacenter/UControlInfo.h"

#include <QFrame>
#include <QList>
#include <QString>

class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameAuswahlMassenAktionen : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameAuswahlMassenAktionen(QWidget* owner = nullptr);

    // Shows the categories of the kind (0 drivers, 1 cars, 2 tracks); a category is ticked when
    // vorauswahl holds its condition. The record list is not touched.
    void LadeAuswahl(qint32 art, const QString& vorauswahl);
    // Appends one checked node per active record of the kind that meets the condition.
    void LadeEintraege(qint32 art, const QString& bedingung);

    // A record node with that data (checked or not) appended to the record list.
    QTreeWidgetItem* NeuerEintrag(const TControlInfo& info, bool gewaehlt);
    static TControlInfo Info(const QTreeWidgetItem* knoten);
    // The checked record nodes' data in list order.
    QList<TControlInfo> Eintraege() const;
    bool HatAuswahl() const;

    // The handlers, callable as the user's clicks are.
    void btnAlleClick();
    void btnKeinenClick();
    // "Vorlage Fahrzeug" at pos (the record list's viewport coordinates).
    void VorlageFahrzeug1Click(const QPoint& pos);

    qint32 Art = 0;
    qint32 Wurzel = -1;
    QString Vorauswahl;
    QString VorlageFahrzeug;

    QTreeWidget* tv = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QPushButton* btnAlle = nullptr;
    QPushButton* btnKeinen = nullptr;
    QTreeWidget* tvItems = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    void HaengeKategorien(QTreeWidgetItem* eltern, qint32 parentID, QList<bool>& verwendet);
    void KategorieGeaendert(QTreeWidgetItem* knoten);
    void SetzeAlle(bool gewaehlt);

    QList<TControlInfo> m_Kategorien;
    QPoint m_MenuePunkt;
    bool m_Baut = false; // no reaction to check changes the frame makes itself
};
