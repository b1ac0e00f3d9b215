/*
 * Replaces the decoration of column 0 with a tile or icon and passes all other roles and columns
 * through from the source model. Painting drives the loading: the delegate reports each painted
 * row, the model asks its loader for the tile under a key of generation and tile number, and the
 * loader's answer fills the cache and refreshes the row. Refilling the requests raises the
 * generation, so late answers to earlier requests are recognised and dropped. The delegate also
 * hands the view one common cell size, measured beforehand.
 */
#include "datacenter/ui/ListenBildModell.h"

#include "core/ui/FMainSymbole.h"
#include "datacenter/ui/FrControlCenter.h"

#include <QFontMetrics>
#include <QListView>

#include <algorithm>
#include <vector>

TListenBildModell::TListenBildModell(QObject* parent)
    : QIdentityProxyModel(parent), m_Gehalten(MaxGehalten), m_Leer(KachelGroesse, KachelGroesse)
{
    // No tile: an empty picture box of the tiles' size, so the caption stands where its
    // neighbours' stand.
    m_Leer.fill(Qt::transparent);
    connect(&m_Lader, &TKachelLader::Geladen, this, &TListenBildModell::KachelGeladen);
    // Tile numbers repeat from one generation to the next, so a discarded request of an older
    // generation must not remove the waiting row of a newer one.
    connect(&m_Lader, &TKachelLader::Verworfen, this, [this](quint64 schluessel) {
        if (quint32(schluessel >> 32) == m_Generation)
            m_Unterwegs.remove(int(quint32(schluessel)));
    });
}

void TListenBildModell::SetzeAnsicht(bool miniatur, int symbolGroesse)
{
    // A reset makes attached views drop their selection and lay out again, so it is kept for a
    // real change of mode or icon size.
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

// The list is held by pointer: the caller keeps it alive and calls NeueKacheln whenever its
// contents change.
void TListenBildModell::SetzeKacheln(const QList<tKachelAuftrag>* kacheln, int anzahlSymbole)
{
    m_Kacheln = kacheln;
    m_AnzahlSymbole = anzahlSymbole;
    NeueKacheln();
}

void TListenBildModell::NeueKacheln()
{
    // The generation goes up before the loader is told to drop its requests, so any signal still
    // coming for them carries an outdated key. The cache must go too, as its keys are bare tile
    // numbers.
    ++m_Generation;
    m_Gehalten.clear();
    m_Unterwegs.clear();
    m_Lader.Verwerfen();
}

int TListenBildModell::KachelIndex(const QModelIndex& index) const
{
    const QVariant wert = QIdentityProxyModel::data(index, RolleBild);
    const int bild = wert.isValid() ? wert.toInt() : -1;
    // With 40 icons, picture index 45 is tile 5; index 12 is an icon and gives -1, as does an
    // index past the end of the list.
    const int kachel = bild - m_AnzahlSymbole;
    return bild >= m_AnzahlSymbole && m_Kacheln && kachel < m_Kacheln->size() ? kachel : -1;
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
    // A missing tile is not requested here, because measuring sizes reads this role too, for rows
    // out of sight. The lookup also marks the tile as recently used, which decides what the full
    // cache evicts.
    const int kachel = KachelIndex(index);
    if (kachel >= 0)
        if (const QPixmap* gehalten = m_Gehalten.object(kachel))
            return *gehalten;
    return m_Leer;
}

bool TListenBildModell::KachelDa(const QModelIndex& index) const
{
    const int kachel = KachelIndex(index);
    return kachel < 0 || m_Gehalten.contains(kachel);
}

bool TListenBildModell::SichtbareKachelnDa(const QListView& ansicht)
{
    const auto* modell = qobject_cast<const TListenBildModell*>(ansicht.model());
    if (!modell)
        return true;
    const QRect sicht = ansicht.viewport()->rect();
    // The rows are laid out in order: from the first in sight until one lies below the view.
    const QModelIndex erste = ansicht.indexAt(QPoint(ansicht.gridSize().width() / 2, 5));
    // An invalid index has row -1, so the scan then starts at row 0.
    for (int r = std::max(0, erste.row()); r < modell->rowCount(); ++r) {
        const QModelIndex i = modell->index(r, 0);
        const QRect platz = ansicht.visualRect(i);
        if (platz.top() > sicht.bottom())
            break;
        if (platz.intersects(sicht) && !modell->KachelDa(i))
            return false;
    }
    return true;
}

void TListenBildModell::KachelGezeigt(const QModelIndex& index)
{
    if (!m_Miniatur)
        return;
    const int kachel = KachelIndex(index);
    if (kachel < 0 || m_Gehalten.contains(kachel))
        return;
    // A persistent index follows its row when rows move while the tile is loading, and turns
    // invalid when the row goes.
    m_Unterwegs.insert(kachel, QPersistentModelIndex(index));
    m_Lader.Anfordern((quint64(m_Generation) << 32) | quint32(kachel), m_Kacheln->at(kachel));
}

void TListenBildModell::KachelGeladen(quint64 schluessel, const QImage& kachel)
{
    if (quint32(schluessel >> 32) != m_Generation)
        return;
    const int nummer = int(quint32(schluessel));
    // The cache takes ownership, and each pixmap has the default cost of 1, so its limit counts
    // tiles, not bytes.
    m_Gehalten.insert(nummer, new QPixmap(QPixmap::fromImage(kachel)));
    const QPersistentModelIndex zeile = m_Unterwegs.take(nummer);
    if (zeile.isValid())
        emit dataChanged(zeile, zeile, {Qt::DecorationRole});
}

TKachelDelegate::TKachelDelegate(TListenBildModell* modell, QObject* parent)
    : QStyledItemDelegate(parent), m_Modell(modell)
{
}

QSize TKachelDelegate::sizeHint(const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    return m_Zelle.isValid() ? m_Zelle : QStyledItemDelegate::sizeHint(option, index);
}

QSize TKachelDelegate::SetzeGroessteZelle(QListView& ansicht)
{
    // Cleared first because the measuring comes back through sizeHint, which would otherwise
    // answer with the old cell for each row.
    m_Zelle = QSize();
    m_Zelle = GroessteZelle(ansicht);
    return m_Zelle;
}

QSize TKachelDelegate::GroessteZelle(const QListView& ansicht)
{
    const QAbstractItemModel* modell = ansicht.model();
    const int zeilen = modell ? modell->rowCount() : 0;
    if (zeilen == 0)
        return QSize();
    // A caption's width as the sum of its characters' (one measure per character): shaping
    // every caption would take as long as measuring every row.
    const QFontMetrics mass(ansicht.font());
    QHash<char16_t, int> zeichen;
    std::vector<std::pair<int, int>> laengen; // estimated width, row
    laengen.reserve(std::size_t(zeilen));
    for (int r = 0; r < zeilen; ++r) {
        int breite = 0;
        for (const QChar c : modell->index(r, 0).data().toString()) {
            auto it = zeichen.constFind(c.unicode());
            if (it == zeichen.cend())
                it = zeichen.insert(c.unicode(), mass.horizontalAdvance(c));
            breite += *it;
        }
        laengen.emplace_back(breite, r);
    }
    // Only the widest captions are put in order and measured exactly: 100 rows out of 3000, or the
    // whole list when it is shorter.
    const auto gemessen = laengen.begin() + std::min<std::ptrdiff_t>(MessZeilen, zeilen);
    std::partial_sort(laengen.begin(), gemessen, laengen.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    QSize groesste;
    for (auto it = laengen.begin(); it != gemessen; ++it)
        groesste = groesste.expandedTo(ansicht.sizeHintForIndex(modell->index(it->second, 0)));
    return groesste;
}

void TKachelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // Tile numbers mean something only for rows of this model; other rows are painted without a
    // request.
    if (index.model() == m_Modell)
        m_Modell->KachelGezeigt(index);
    QStyledItemDelegate::paint(painter, option, index);
}
