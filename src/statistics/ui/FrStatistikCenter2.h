// The statistics centre frame: a title strip, a track chooser and the tree of statistics pages
// on the left, the page shown on the right.
//
// Settings (settings key): "StatistikCenterSplitter" (width of the left panel, default 200),
// "StatistikCenterDarstellung" ("1" small symbols, otherwise large; written as "1" or "2") and
// "StatistikRennbahn" (the track chosen last; a single blank for all tracks).
//
// This version fills the track chooser; the statistics pages are not part of it yet, so the
// tree stays empty and no page is shown.
//
// Main thread only; the track list is read through DataModul2.
#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QSplitter;
class QTreeWidget;

class TFrameStatistikCenter2 : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameStatistikCenter2(QWidget* owner);

    // On the first call: fills the track chooser (the last choice selected) and builds the
    // tree of statistics pages.
    void ErzeugeBaum();
    // Stores the track choice, frees the page shown and creates the page of the selected node.
    void ZeigeStatistik();

    bool BaumErzeugt() const { return m_BaumErzeugt; }
    bool KleineSymbole() const { return m_KleineSymbole; }
    // The chosen track; " " for all tracks.
    QString Rennbahn() const;

    QFrame* sCoolBar1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QComboBox* cbRennbahn = nullptr;
    QTreeWidget* tv = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QWidget* Seite = nullptr; // the page shown; nullptr when none

private:
    void SplitterBewegt();

    bool m_BaumErzeugt = false;
    bool m_KleineSymbole = true;
    QWidget* m_SeitenBereich = nullptr;
};
