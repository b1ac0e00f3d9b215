// The data centre frame: a title strip, the tree of drivers, cars and tracks with their
// categories (or, in the configuration centre, the configuration entries), a splitter and a
// list on the right.
//
// One class serves both centres: the data centre (Modus 0) and, through TFrameConfigCenter2,
// the configuration centre (Modus 1). The view settings are kept in the settings key under
// names that end with the decimal Modus: "ControlCenterSplitter" (tree width, default 200),
// "ControlCenterDarstellung" ("1" small symbols, otherwise large) and "ControlCenterViewStyle"
// ("1" miniature, "2" list, "3" details).
//
// This version builds the trees and keeps the view settings; the lists of the entries and the
// actions on them (editors, mass actions, diagnosis) are not part of it yet, so the list stays
// empty.
//
// Main thread only; the category tree reads the master database through DataModul2.
#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Roles of the tree items' data.
inline constexpr int RolleID = Qt::UserRole;       // record or category ID, negative: fixed node
inline constexpr int RolleTyp = Qt::UserRole + 1;  // node kind
inline constexpr int RolleName = Qt::UserRole + 2; // name or path below the data folder

class TFrameControlCenter : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameControlCenter(QWidget* owner);

    // 0 data centre, 1 configuration centre (fixed by the constructor of the class).
    int Modus() const { return m_Modus; }
    // Registry key of the list's column settings.
    QString ListenSchluessel() const { return m_ListenSchluessel; }

    // Builds the tree of the centre and restores the view settings. Called once, after the
    // frame was parented.
    void LadeEinstellungen(quint8 modus);
    // The user opened the data centre: refreshes the category counts when they changed.
    void ZeigeDataCenter();
    // The user opened the configuration centre.
    void ZeigeConfigCenter();
    // Called while the main window closes; nothing to do.
    void Schliesse() {}

    // The first tree item (in tree order) with that ID or that caption; nullptr when none.
    QTreeWidgetItem* FindeNodeID(int id) const;
    QTreeWidgetItem* FindeNodeText(const QString& text) const;

    // Number of records of kind `typ` (0 drivers, 1 cars, 2 tracks) that lie in the category
    // or one of its sub-categories; -1 on a database error.
    int ZaehleKategorie(int typ, int kategorieID) const;

    bool KleineSymbole() const { return m_KleineSymbole; }
    int ViewStyle() const { return m_ViewStyle; }
    int BaumBreite() const;

    QFrame* sCoolBar1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QToolButton* btnInfo = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QTreeWidget* tv = nullptr;
    QTreeWidget* lv = nullptr;
    QMenu* IconMenu = nullptr;
    QAction* mnMiniAnsicht = nullptr;
    QAction* mnDetails = nullptr;
    QAction* mnListe = nullptr;
    QAction* miKleinSym = nullptr;
    QAction* miGrossSym = nullptr;

protected:
    // For the configuration centre's constructor.
    void SetzeModus(int modus, const QString& titel, int infoSymbol,
                    const QString& listenSchluessel);

private:
    struct TKategorie
    {
        int ID = 0;
        int Typ = 0;
        int ParentID = 0;
        QString Name;
        int Anzahl = -1;
    };

    void BaueFesteKnoten();
    void BaueBaum();
    void BaueDataCenterBaum();
    void BaueConfigCenterBaum();
    void BaueRBSBaum(QTreeWidgetItem* wurzel);
    void BaueAddOnBaum(QTreeWidgetItem* wurzel);
    void HaengeKategorienEin(QTreeWidgetItem* eltern, int parentID);
    void ZeigeKategorieZahlen();
    void SetzeSymbolGroesse(bool klein);
    void SetzeViewStyle(int stil);
    void SplitterBewegt();
    QString WertName(const char* name) const;

    int m_Modus = 0;
    int m_IstConfigCenter = 0;
    bool m_BaumGebaut = false;
    bool m_KleineSymbole = false;
    int m_ViewStyle = 1;
    QString m_ListenSchluessel = QStringLiteral("\\Software\\LapwerkV2\\DataCenter");
    QList<TKategorie> m_Kategorien;
};
