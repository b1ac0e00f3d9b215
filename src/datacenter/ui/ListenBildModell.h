// The data centre list's model as the icon and small-icon views show it: the same rows as the
// detail view, with the picture tile (icon view) or the row's icon (small-icon view) in place
// of the detail view's icon.
//
// A row's picture is read when its tile is first painted (TKachelDelegate), by the tile loader
// off the window thread; until it has come the row shows an empty box of the tile's size. The
// tiles shown are kept in a bounded cache, so a list of thousands holds the pictures of the rows
// the user has looked at lately, not of all its rows.
//
// Window thread only.
#pragma once

#include "core/UKachelLader.h"

#include <QCache>
#include <QHash>
#include <QIdentityProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

class QListView;

class TListenBildModell : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit TListenBildModell(QObject* parent = nullptr);

    // Icon view: the tile of the row's picture index (RolleBild): below anzahlSymbole one of
    // the 32-pixel icons, from there on the tile of request (index - anzahlSymbole) of kacheln;
    // -1 shows an empty box of the tiles' size. Otherwise the row's icon (RolleSymbol) at
    // symbolGroesse pixels.
    void SetzeAnsicht(bool miniatur, int symbolGroesse);
    void SetzeKacheln(const QList<tKachelAuftrag>* kacheln, int anzahlSymbole);
    // The requests were filled anew: tiles held and waiting are dropped.
    void NeueKacheln();

    QVariant data(const QModelIndex& index, int role) const override;

    // The row is being painted: its tile is requested unless it is held or on its way.
    void KachelGezeigt(const QModelIndex& index);
    // Whether the row shows what it will show: no picture tile, or its tile is held.
    bool KachelDa(const QModelIndex& index) const;
    // Whether every row the view shows (in part) shows what it will show.
    static bool SichtbareKachelnDa(const QListView& ansicht);
    // Tiles held now.
    int GehalteneKacheln() const { return int(m_Gehalten.size()); }
    TKachelLader& Lader() { return m_Lader; }

    static constexpr int KachelGroesse = 100; // the picture list's tiles, in pixels
    // The most tiles held: more than a large screen shows at once.
    static constexpr int MaxGehalten = 600;

private:
    void KachelGeladen(quint64 schluessel, const QImage& kachel);
    int KachelIndex(const QModelIndex& index) const;

    bool m_Miniatur = true;
    int m_SymbolGroesse = 24;
    const QList<tKachelAuftrag>* m_Kacheln = nullptr;
    int m_AnzahlSymbole = 0;
    quint32 m_Generation = 0; // counts the fillings; tiles of an older one are dropped
    QCache<int, QPixmap> m_Gehalten;
    QHash<int, QPersistentModelIndex> m_Unterwegs; // requested, with the row that showed it
    QPixmap m_Leer;
    TKachelLader m_Lader;
};

// Paints the picture views' rows and tells the model which rows are shown. Every row takes
// one cell of the same size, the largest a row of the list needs (the view then measures one
// row for its layout, not thousands).
class TKachelDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TKachelDelegate(TListenBildModell* modell, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Measures the rows of the view whose captions are the longest (by the widths of their
    // characters; MessZeilen of them) and makes the largest of their sizes every row's cell.
    QSize SetzeGroessteZelle(QListView& ansicht);
    // That largest size, measured through the view's delegate, which must give each row its
    // own size meanwhile (for other views of thousands of rows).
    static QSize GroessteZelle(const QListView& ansicht);
    static constexpr int MessZeilen = 100;

private:
    TListenBildModell* m_Modell;
    QSize m_Zelle; // invalid: each row its own size
};
