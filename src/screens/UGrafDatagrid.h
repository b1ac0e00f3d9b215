// A grid of per-lap values of one slot on a race screen ("datagrid" elements with the same
// "nr"). Entry 1 is the frame (rectangle, button position, caption); every further entry is a
// column showing one value of each lap.
//
// On every refresh the grid looks at the slot's lap snapshots (TRoundDataHelper) and, when
// there are more than it has seen, adds the newest lap as a row (laps recorded in between
// are not listed). The rows live in a table model that the grid's frame on the race window
// shows (and exports or clears).
//
// Threading: the window thread (the snapshots' lists are the window thread's).
#pragma once

#include "screens/URennBildschirmXml.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <memory>
#include <vector>

struct TRoundData;
class TRoundDataHelper;

// The rows of a grid as a table for a view: one column per grid column (caption in the
// header, the column's width as the header's size hint), one row per listed lap.
class TGrafDatagridModell : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void SetzeSpalten(const QStringList& captions, const std::vector<int>& breiten);
    void NeueZeile(const QStringList& zellen);
    // Removes the rows, keeps the columns (the frame's "clear").
    void Leeren();

    const std::vector<QStringList>& Zeilen() const { return m_Zeilen; }
    const QStringList& Captions() const { return m_Captions; }
    int Breite(int spalte) const;

private:
    QStringList m_Captions;
    std::vector<int> m_Breiten;
    std::vector<QStringList> m_Zeilen;
};

class TGrafDatagrid
{
public:
    explicit TGrafDatagrid(const TRbDatagrid& grid);
    ~TGrafDatagrid();

    TRbDatagrid Grid;
    // Laps of the slot counted at the last fill (-1: none yet).
    int AnzahlGezeigt = -1;

    int Slot() const { return Grid.Nr; }
    QRect Rahmen() const { return Grid.Rahmen; }
    QPoint ButtonPosition() const { return QPoint(Grid.BtnX, Grid.BtnY); }
    // The frame element's text: the caption of the grid's frame.
    QString Caption() const;

    // Clears the rows and builds one column per entry from the second on.
    void Spalten();
    // Adds the newest lap when the slot's lap count changed since the last call; true when a
    // row was added.
    bool FillColumns(const TRoundDataHelper& runden);
    bool FillColumns(int anzahlRunden, const TRoundData* neuesteRunde);

    // The text of one column's value for a lap.
    static QString ZellText(const TRbDatagridEintrag& spalte, const TRoundData& runde);

    TGrafDatagridModell& Modell() { return *m_Modell; }

private:
    std::unique_ptr<TGrafDatagridModell> m_Modell;
};
