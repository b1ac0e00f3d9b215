// The statistics centre frame: a title strip, a track chooser and the tree of statistics pages
// on the left, the page shown on the right.
//
// Settings (settings key): "StatistikCenterSplitter" (width of the left panel, default 200; when
// first shown the panel is at least as wide as its labels and the track chooser need),
// "StatistikCenterDarstellung" ("1" small symbols, otherwise large; written as "1" or "2") and
// "StatistikRennbahn" (the track chosen last; a single blank for all tracks).
//
// Every tree leaf carries a page kind and the title given to its page (item data KindRolle and
// TitelRolle); inner nodes carry none. Kinds 1-10 are record pages, 11-20 wins, 21-30
// all-time counters, 31-33 single laps, 41-46 race results (51 opens 43).
//
// Main thread only; the track list is read through DataModul2.
#pragma once

#include <QFrame>

class QAction;
class QComboBox;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFrameStatistikCenter2 : public QFrame
{
    Q_OBJECT
public:
    static constexpr int KindRolle = Qt::UserRole + 1;
    static constexpr int TitelRolle = Qt::UserRole + 2;

    explicit TFrameStatistikCenter2(QWidget* owner);
    // Stores the left panel's width.
    ~TFrameStatistikCenter2() override;

    // On the first call: fills the track chooser (the last choice selected) and builds the
    // tree of statistics pages.
    void ErzeugeBaum();
    // Stores the track choice; when a leaf has been chosen, frees the page shown and creates
    // a new page of its kind for the chosen track. Without a chosen leaf nothing else happens.
    void ZeigeStatistik();
    // A click on a node: a leaf becomes the chosen one and its page is shown (wait cursor); an
    // inner node changes nothing.
    void tvClick(QTreeWidgetItem* item);
    // "Kleine Symbole" (16 pixels, stored "1") or "Große Symbole" (24 pixels, stored "2").
    void SetzeSymbolGroesse(bool klein);

    // The left panel's width that shows every node of the tree (expanded or not) and the track
    // chooser without cutting a label.
    int BaumBreiteNoetig() const;

    // The page of a kind on the panel; nullptr for a kind without a page class.
    static QWidget* ErzeugeSeite(QWidget* panel, const QString& rennbahn, int art,
                                 const QString& titel);

    int GewaehlteArt() const { return m_Art; }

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
    QToolButton* btnInfo = nullptr;
    QAction* miKleineSymbole = nullptr;
    QAction* miGrosseSymbole = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SplitterBewegt();
    // Once, when the tree is built and the frame has its size: the stored width, but never
    // narrower than BaumBreiteNoetig (at most half the frame, until the frame is wide enough).
    void SetzeBaumBreite();
    void RechtsKlick(const QPoint& punkt);

    bool m_BaumErzeugt = false;
    bool m_BaumBreiteGesetzt = false;
    bool m_KleineSymbole = true;
    QWidget* m_SeitenBereich = nullptr;
    int m_Art = 0;
    QString m_Titel;
};
