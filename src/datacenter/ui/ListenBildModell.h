// The data centre list's model as the icon and small-icon views show it: the same rows as the
// detail view, with the picture tile (icon view) or the row's icon (small-icon view) in place
// of the detail view's icon.
//
// Window thread only.
#pragma once

#include <QIdentityProxyModel>
#include <QImage>
#include <QList>

class TListenBildModell : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Icon view: the tile of the row's picture index (RolleBild): below anzahlSymbole one of
    // the 32-pixel icons, from there on the tile at (index - anzahlSymbole) of kacheln; -1
    // shows an empty box of the tiles' size. Otherwise the row's icon (RolleSymbol) at
    // symbolGroesse pixels.
    void SetzeAnsicht(bool miniatur, int symbolGroesse);
    void SetzeKacheln(const QList<QImage>* kacheln, int anzahlSymbole);

    QVariant data(const QModelIndex& index, int role) const override;

    static constexpr int KachelGroesse = 100; // the picture list's tiles, in pixels

private:
    bool m_Miniatur = true;
    int m_SymbolGroesse = 24;
    const QList<QImage>* m_Kacheln = nullptr;
    int m_AnzahlSymbole = 0;
};
