// TFrameExplorer: the category explorer - a tree of the driver or car categories with a check
// box each, in which the user picks the categories whose drivers or cars the start centre
// offers. The race options page embeds two of them and stores ErzeugeFilter's condition as
// "KategorieFahrer" / "KategorieFahrzeug".
//
// Ticking or unticking a category gives all categories below it the same state and marks the
// start centre's driver or car list for reloading (FahrerListeGeaendert,
// FahrzeugListeGeaendert).
//
// Window thread only; LadeKategorien reads ExplorerItems through DataModul2.
#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class TFrameExplorer : public QFrame
{
    Q_OBJECT
public:
    struct TKategorieSatz
    {
        QString Name;
        qint32 ID = 0;
        qint32 TypID = 0;
        qint32 LastID = 0;
    };

    explicit TFrameExplorer(QWidget* owner = nullptr);

    // Rebuilds the tree for drivers (0) or cars (1) with the categories named in the filter
    // ticked. False (the tree then empty) when the categories cannot be read.
    bool LadeKategorien(int art, const QString& filter);
    // The condition for the ticked categories; empty when none is ticked.
    QString ErzeugeFilter() const;
    // Toggles the node and gives every node below it the new state; sets the change flag.
    void SchalteKnoten(QTreeWidgetItem* knoten);

    int Art() const { return m_Art; }
    qint32 WurzelID() const { return m_WurzelID; }
    QString WurzelName() const { return m_WurzelName; }
    QString GeladenerFilter() const { return m_Filter; }
    const QList<TKategorieSatz>& Saetze() const { return m_Saetze; }

    QTreeWidget* tv = nullptr;

private:
    void BaueBaum(QTreeWidgetItem* eltern, qint32 parentID, QList<bool>& verwendet);
    void KnotenGeaendert(QTreeWidgetItem* knoten);
    static void SetzeUnterknoten(QTreeWidgetItem* knoten, Qt::CheckState zustand);

    int m_Art = 0;
    qint32 m_WurzelID = -1;
    QString m_WurzelName = QStringLiteral("Fahrer");
    QString m_Filter;
    QList<TKategorieSatz> m_Saetze;
    bool m_Baut = false; // no reaction to check changes the frame makes itself
};
