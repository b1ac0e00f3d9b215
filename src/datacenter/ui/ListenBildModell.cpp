#include "datacenter/ui/ListenBildModell.h"

#include "core/ui/FMainSymbole.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QPixmap>

void TListenBildModell::SetzeAnsicht(bool miniatur, int symbolGroesse)
{
    if (miniatur != m_Miniatur || symbolGroesse != m_SymbolGroesse) {
        beginResetModel();
        m_Miniatur = miniatur;
        m_SymbolGroesse = symbolGroesse;
        endResetModel();
        return;
    }
    // New tiles in the same view: the pictures change, the selection stays.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TListenBildModell::SetzeKacheln(const QList<QImage>* kacheln, int anzahlSymbole)
{
    m_Kacheln = kacheln;
    m_AnzahlSymbole = anzahlSymbole;
}

QVariant TListenBildModell::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DecorationRole || index.column() != 0)
        return QIdentityProxyModel::data(index, role);
    if (!m_Miniatur) {
        const QVariant symbol = QIdentityProxyModel::data(index, RolleSymbol);
        return symbol.isValid() ? QVariant(Symbol(symbol.toInt(), m_SymbolGroesse)) : QVariant();
    }
    const QVariant wert = QIdentityProxyModel::data(index, RolleBild);
    const int bild = wert.isValid() ? wert.toInt() : -1;
    if (bild >= 0 && bild < m_AnzahlSymbole)
        return Symbol(bild, 32);
    const int kachel = bild - m_AnzahlSymbole;
    if (bild >= 0 && m_Kacheln && kachel < m_Kacheln->size())
        return QPixmap::fromImage(m_Kacheln->at(kachel));
    // No tile: an empty picture box of the tiles' size, so the caption stands where its
    // neighbours' stand.
    QPixmap leer(KachelGroesse, KachelGroesse);
    leer.fill(Qt::transparent);
    return leer;
}
