// The data centre frame: a title strip, the tree of drivers, cars and tracks with their
// categories (or, in the configuration centre, the configuration entries), a splitter and a
// list on the right that shows the entries of the selected node.
//
// One class serves both centres: the data centre (Modus 0) and, through TFrameConfigCenter2,
// the configuration centre (Modus 1). The view settings are kept in the settings key under
// names that end with the decimal Modus: "ControlCenterSplitter" (tree width, default 200),
// "ControlCenterDarstellung" ("1" small symbols, otherwise large) and "ControlCenterViewStyle"
// ("1" miniature, "2" list, "3" details). The list's column widths are kept by position under
// the list's own key (ListenSchluessel) as "Spalte0", "Spalte1", ...
//
// The list has three views of one model: details (lv, a tree view with columns), miniature
// (lvBilder in icon mode with 100 x 100 picture tiles) and list (lvBilder with small icons).
// The menus are prepared per kind in FrControlCenterListe.cpp; what they, the double click, the
// Delete key and drag and drop do is in FrControlCenterAktionen.cpp: the editors open modally,
// the screen designer without blocking (freed when it reports its end).
//
// Main thread only; the tree and lists read the master database through DataModul2.
#pragma once

#include "core/UKachelLader.h"
#include "datacenter/UControlInfo.h"

#include <QFrame>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKachelDelegate;
class TListenBildModell;
struct TListenZeile;

// Roles of the tree's and the list's item data.
inline constexpr int RolleID = Qt::UserRole;       // record or category ID, negative: fixed node
inline constexpr int RolleTyp = Qt::UserRole + 1;  // node kind (TControlInfoTyp)
inline constexpr int RolleName = Qt::UserRole + 2; // name or path below the data folder
inline constexpr int RolleParentID = Qt::UserRole + 3;        // parent category (categories only)
inline constexpr int RolleSymbol = Qt::UserRole + 10;         // icon of the small views
inline constexpr int RolleBild = Qt::UserRole + 11;           // tile of the miniature view
inline constexpr int RolleSymbolGewaehlt = Qt::UserRole + 12; // icon of the selected node

// What the list printout prints: the list shown.
struct TDruckItem
{
    QString Titel; // "Fahrer", "Fahrzeuge" or "Rennbahnen"
    QString SQL;   // the statement of the list
    QString Pfad;  // the category path (DruckPfad)
    qint32 Typ = 0;
};

class TFrameControlCenter : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameControlCenter(QWidget* owner);
    ~TFrameControlCenter() override;

    // 0 data centre, 1 configuration centre (fixed by the constructor of the class).
    int Modus() const { return m_Modus; }
    // Settings key of the list's column widths.
    QString ListenSchluessel() const { return m_ListenSchluessel; }

    // Builds the tree of the centre and restores the view settings. Called once, after the
    // frame was parented.
    void LadeEinstellungen(quint8 modus);
    // The user opened the data centre: bold roots on the first call, recounts and refills
    // after category changes (KategorieAnzahlGeaendert), fills the list on the first showing.
    void ZeigeDataCenter();
    // The user opened the configuration centre; rebuilds the subtrees when the add-on
    // catalogue installed packages or designs meanwhile.
    void ZeigeConfigCenter();
    // Called while the main window closes; nothing to do.
    void Schliesse() {}

    // The first tree item (in tree order) with that ID or that caption; nullptr when none.
    QTreeWidgetItem* FindeNodeID(int id) const;
    QTreeWidgetItem* FindeNodeText(const QString& text) const;

    // Selecting a node: the tree's menu for its kind and the list of its entries.
    void tvClick();
    // Fills the list for a node's kind and ID.
    void ZeigeListe(const TControlInfo& info);
    // The root captions with the number of drivers, cars and tracks.
    void ZaehleWurzeln();
    // Recounts the categories of the kind (cached in the table) / shows their counts.
    void ZaehleKategorien(int typ);
    void ZeigeKategorieZahlen(int typ);
    // Reads one driver, car or track row again into its list row (not the service column).
    void AktualisiereEintrag(QTreeWidgetItem* zeile);
    // Rebuilds the race-screen and add-on subtrees of the configuration centre.
    void BaueRBSBaum();
    void BaueAddOnBaum();
    void AktualisiereKonfiguration();

    // The data of a tree node or list row.
    static TControlInfo InfoVon(const QTreeWidgetItem* knoten);
    // The rows selected in the view shown.
    QList<QTreeWidgetItem*> AusgewaehlteZeilen() const;

    bool KleineSymbole() const { return m_KleineSymbole; }
    int ViewStyle() const { return m_ViewStyle; }
    int BaumBreite() const;
    QString Filter() const { return m_Filter; }
    int AktuelleKategorie() const { return m_AktuelleKategorie; }
    const TDruckItem& DruckItem() const { return m_DruckItem; }
    const QList<TControlInfo>& Kategorien() const { return m_Kategorien; }
    const QStringList& AddOnGruppen() const { return m_AddOnGruppen; }
    QTreeWidgetItem* AktivNode() const { return m_AktivNode; }
    // Number of rows' pictures the list knows beside the icons (each read when its tile is
    // first shown), and the tiles read and held now.
    int AnzahlKacheln() const { return int(m_Kacheln.size()); }
    int GehalteneKacheln() const;

    QFrame* sCoolBar1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QToolButton* btnInfo = nullptr;
    QSplitter* sSplitter1 = nullptr;
    QTreeWidget* tv = nullptr;
    QStackedWidget* Ansichten = nullptr; // lv or lvBilder
    QTreeWidget* lv = nullptr;           // details
    QListView* lvBilder = nullptr;       // miniature and list
    QMenu* IconMenu = nullptr;
    QAction* mnMiniAnsicht = nullptr;
    QAction* mnDetails = nullptr;
    QAction* mnListe = nullptr;
    QAction* miKleinSym = nullptr;
    QAction* miGrossSym = nullptr;

    QMenu* pmListView = nullptr;
    QAction* Bearbeiten1 = nullptr;
    QAction* puNeu = nullptr;
    QAction* mnuKopieren = nullptr;
    QAction* puLoeschen = nullptr;
    QAction* Export2 = nullptr;
    QAction* mnuDrucken = nullptr;
    QAction* mnuDeaktivieren = nullptr;
    QAction* mnuAktiv = nullptr;
    QMenu* pmTreeView = nullptr;
    QAction* pmtvNeu = nullptr;
    QAction* pmtvBearbeiten = nullptr;
    QAction* pmtvLoeschen = nullptr;
    QMenu* pmRefresh = nullptr;
    QAction* miAktualisieren = nullptr;
    QMenu* pmAktiv = nullptr;
    QAction* miAktivieren = nullptr;
    QAction* RBSkonvertieren1 = nullptr;
    // The menu the tree offers for the selected node (nullptr: none).
    QMenu* BaumMenue() const { return m_BaumMenue; }

    // ---- actions on the list and the tree --------------------------------------------------
    // Opens the selected row's editor or dialog (also the list's double click).
    void Bearbeiten1Click();
    void puNeuClick();
    void mnuKopierenClick();
    // Asks, then deletes the selected drivers, cars or tracks (also the Delete key).
    void puLoeschenClick();
    void mnuAktivClick();
    void mnuDeaktivierenClick();
    void Export2Click();
    void mnuDruckenClick();
    // Categories: new below the selected node, rename and delete the selected category.
    void pmtvNeuClick();
    void pmtvBearbeitenClick();
    void pmtvLoeschenClick();
    // A drag of the list's rows carries this format with the frame's mark: a drop is known as
    // the list's own also where the platform does not name the drag's source widget.
    static constexpr const char* ZeilenFormat = "application/x-lapwerk-listenzeilen";
    QByteArray ZeilenMarke() const;
    // Whether rows of the list may be dropped on the node (same kind of records).
    bool tvDragOver(const QTreeWidgetItem* ziel) const;
    // Files the selected rows into the node's category: moved out of the category shown, or,
    // with hinzufuegen (Ctrl), added to their categories.
    void tvDragDrop(const QTreeWidgetItem* ziel, bool hinzufuegen);
    // Configuration centre: add-on or design of AktivNode on or off; the converter.
    void miAktivierenClick();
    void RBSkonvertieren1Click();
    // "Aktualisieren": rebuilds both subtrees and tells the chooser and the race options.
    void miAktualisierenClick();

    // Seams for the editors that open files: the XML editor (true when the user saved; text
    // in and out), by default the program's XML editor, and the script editor on a script file,
    // by default the add-on script editor for "AddOn.lws.xml" and the XML editor otherwise.
    static std::function<bool(QWidget* owner, const QString& titel, QString& text,
                              bool hervorheben)>
        XmlEditor;
    static std::function<void(QWidget* owner, const QString& titel, const QString& datei)>
        ScriptEditor;
    // Opens a file in the XML editor and writes it back when saved (in its encoding).
    void BearbeiteDatei(const QString& titel, const QString& datei, bool hervorheben);

protected:
    // For the configuration centre's constructor.
    void SetzeModus(int modus, const QString& titel, int infoSymbol,
                    const QString& listenSchluessel);
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void BaueMenues();
    void BaueFesteKnoten();
    void BaueBaum();
    void BaueDataCenterBaum();
    void BaueConfigCenterBaum();
    void HaengeKategorienEin(QTreeWidgetItem* eltern, int parentID);
    void SetzeSymbolGroesse(bool klein);
    void SetzeViewStyle(int stil);
    void ZeigeViewStyle();
    void SetzeBilder();
    void PasseKachelRasterAn();
    static constexpr int KachelBreite = 120; // a tile's cell: the 100-pixel picture and margins
    void SplitterBewegt();
    void SetzeFett(const QList<int>& ids, const QStringList& texte);
    QString WertName(const char* name) const;

    void RichteListeEin(int typ);
    void SpeichereSpaltenBreiten() const;
    void LadeSpaltenBreiten();
    void FuelleZeilen(const TControlInfo& info);
    QTreeWidgetItem* NeueZeile(const TListenZeile& zeile);
    int KachelFuer(const TListenZeile& zeile);
    void SortiereNachSpalte(int spalte);
    void ListenMenueOeffnet();
    void ZeigeListenMenue(const QPoint& pos);
    void ZeigeBaumMenue(const QPoint& pos);
    void BaumBetreten();
    void VerbindeAktionen();
    void ListeNeuFuellen(int typ);
    void AktualisiereTyp(int typ);
    int ListenTyp() const;
    void SetzeAktiv(int wert);
    void OeffneDesigner(const QString& relativerPfad);
    bool ListenTaste(QObject* objekt, QEvent* ereignis);
    bool BaumZiehen(QEvent* ereignis);

    int m_Modus = 0;
    int m_IstConfigCenter = 0;
    bool m_BaumGebaut = false;
    bool m_ErsteAnzeige = false;
    bool m_FettDataCenter = false;
    bool m_FettConfigCenter = false;
    bool m_KleineSymbole = false;
    int m_ViewStyle = 1;
    QString m_ListenSchluessel = QStringLiteral("Software\\LapwerkV2\\DataCenter");
    QList<TControlInfo> m_Kategorien;
    QStringList m_AddOnGruppen;
    QString m_Filter;
    int m_AktuelleKategorie = 0;
    TDruckItem m_DruckItem;
    QTreeWidgetItem* m_AktivNode = nullptr;
    QMenu* m_BaumMenue = nullptr;
    QList<tKachelAuftrag> m_Kacheln; // the picture tiles of the rows listed
    TListenBildModell* m_BildModell = nullptr;
    TKachelDelegate* m_KachelDelegate = nullptr;
    bool m_SpaltenGeladen = false; // the stored widths were applied once
    // The width stored per column (-1: none known); changed ones are written.
    mutable QList<int> m_GespeicherteBreiten;
    int m_SortSpalte = -1;
    Qt::SortOrder m_SortFolge = Qt::AscendingOrder;
};
