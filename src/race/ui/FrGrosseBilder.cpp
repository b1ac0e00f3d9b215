/*
 * Fills an icon list with names at once and fetches each picture when its item is painted. The
 * delegate's paint calls BildGezeigt, which sends an order to the loader; BildGeladen puts the
 * result into the cache and repaints, and initStyleOption then finds it through Bild. An item's
 * RolleBild number is the key for the order list, the cache and the set of pending requests alike.
 * Fuelle starts a new filling with a new number, by which late results of an earlier one are
 * recognised. Filtere rebuilds the visible list from the hidden copy without touching these
 * numbers.
 */
#include "race/ui/FrGrosseBilder.h"

#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "datacenter/ui/ListenBildModell.h"
#include "race/UStarterFeldWizard.h"
#include "race/ui/FrWizardOneFahrer.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Draws an item with its picture from the frame, which asks for it when it is not held.
class TGrosseBilderDelegate : public QStyledItemDelegate
{
public:
    TGrosseBilderDelegate(TFrameGrosseBilder* frame, QListWidget* liste)
        : QStyledItemDelegate(liste), m_Frame(frame), m_Liste(liste)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QListWidgetItem* item = m_Liste->item(index.row());
        if (!item || item->data(TFrameGrosseBilder::RolleBild).toInt() < 0)
            return;
        option->icon = QIcon(m_Frame->Bild(item));
        // The items carry no icon of their own, so the base class does not set this flag; without
        // it the picture would not be drawn.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize =
            QSize(TFrameGrosseBilder::BildGroesse, TFrameGrosseBilder::BildGroesse);
    }

public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_Zelle.isValid() ? m_Zelle : QStyledItemDelegate::sizeHint(option, index);
    }
    // Every item one cell of the same size, the largest an item of the list needs: the view then
    // lays out thousands of items without measuring each.
    void MissZellen()
    {
        // Cleared before measuring: while a cell is set, sizeHint returns it, and the old size
        // would stand in for the real ones.
        m_Zelle = QSize();
        m_Zelle = TKachelDelegate::GroessteZelle(*m_Liste);
        m_Liste->setUniformItemSizes(m_Zelle.isValid());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Only a painted item is read: the view measures every item for its layout.
        m_Frame->BildGezeigt(m_Liste->item(index.row()));
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TFrameGrosseBilder* m_Frame;
    QListWidget* m_Liste;
    QSize m_Zelle; // invalid: each item its own size
};

// Only the first item is dragged, as its kind, a line break and its name: a car "Alpha" becomes
// "2", a new line, "Alpha". The caller takes ownership; with nullptr no drag begins.
QMimeData* TGrosseBilderListe::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* daten = new QMimeData;
    const QListWidgetItem* item = items.first();
    daten->setData(QString::fromLatin1(WizardMimeTyp),
                   (QString::number(item->data(TFrameGrosseBilder::RolleArt).toInt()) +
                    QLatin1Char('\n') + item->text())
                       .toUtf8());
    return daten;
}

// Pictures are inserted at the default cost of 1, so the cache's limit of MaxGehalten is a number
// of pictures.
TFrameGrosseBilder::TFrameGrosseBilder(QWidget* parent)
    : QFrame(parent), m_Gehalten(MaxGehalten), m_Leer(BildGroesse, BildGroesse)
{
    // The transparent box has the full picture size, so an item keeps its layout when the real
    // picture replaces it.
    m_Leer.fill(Qt::transparent);
    connect(&m_Lader, &TKachelLader::Geladen, this, &TFrameGrosseBilder::BildGeladen);
    connect(&m_Lader, &TKachelLader::Verworfen, this, [this](quint64 schluessel) {
        // Asked for again when its item is painted again.
        if (quint32(schluessel >> 32) == m_Fuellung)
            m_Unterwegs.remove(int(quint32(schluessel)));
    });
    lv = new TGrosseBilderListe(this);
    lvCopy = new QListWidget(this);
    lvCopy->hide();
    for (QListWidget* liste : {static_cast<QListWidget*>(lv), lvCopy}) {
        liste->setViewMode(QListView::IconMode);
        liste->setIconSize(QSize(BildGroesse, BildGroesse));
        liste->setResizeMode(QListView::Adjust);
        liste->setMovement(QListView::Static);
    }
    // Set on lv alone: the hidden copy is not painted and so asks for no pictures.
    m_Delegate = new TGrosseBilderDelegate(this, lv);
    lv->setItemDelegate(m_Delegate);
    lv->setObjectName(QStringLiteral("lv"));
    lvCopy->setObjectName(QStringLiteral("lvCopy"));
    lv->setDragEnabled(true);
    lv->setDragDropMode(QAbstractItemView::DragOnly);
    pmZiele = new QMenu(this);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && Doppelklick)
            Doppelklick(item->data(RolleArt).toInt(), item->text());
    });
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmZiele->popup(lv->viewport()->mapToGlobal(p)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lv);
}

// Replaces the whole content. The number goes up before the loader is emptied, so a report about a
// dropped old order no longer matches and cannot disturb the new filling's pending set.
void TFrameGrosseBilder::Fuelle(const QStringList& namen, const TDBCache& cache, int liste, int art)
{
    ++m_Fuellung;
    m_Gehalten.clear();
    // Numbers begin at 0 again with each filling; an old one left here would keep the new picture
    // of that number from being requested.
    m_Unterwegs.clear();
    m_Lader.Verwerfen();
    m_Bilder.clear();
    lv->clear();
    lvCopy->clear();
    m_Bilder.reserve(namen.size());
    // Entry 0 of the cache's lists is the blank.
    for (int n = 1; n < namen.size(); ++n) {
        // Keeps m_Bilder in step with RolleBild: name 1 gets order 0, name 2 order 1, so four
        // entries with the blank give three items numbered 0 to 2.
        m_Bilder.append(cache.BildAuftrag(liste, n - 1));
        for (QListWidget* ziel : {static_cast<QListWidget*>(lv), lvCopy}) {
            // Its data set before it is in the list: a change of an item in a list is reported.
            auto* item = new QListWidgetItem(namen.at(n));
            item->setData(RolleArt, art);
            item->setData(RolleBild, n - 1);
            ziel->addItem(item);
        }
    }
    m_Delegate->MissZellen();
}

QPixmap TFrameGrosseBilder::Bild(const QListWidgetItem* item) const
{
    const int bild = item ? item->data(RolleBild).toInt() : -1;
    // object also marks the picture as recently used, so those being drawn are the last to be
    // pushed out of the cache.
    const QPixmap* gehalten = bild >= 0 ? m_Gehalten.object(bild) : nullptr;
    return gehalten ? *gehalten : m_Leer;
}

void TFrameGrosseBilder::BildGezeigt(const QListWidgetItem* item)
{
    const int bild = item ? item->data(RolleBild).toInt() : -1;
    if (bild < 0 || bild >= m_Bilder.size() || m_Gehalten.contains(bild) ||
        m_Unterwegs.contains(bild))
        return;
    // Noted before the request, so repaints during loading do not order the picture again. One
    // later pushed out of the cache is in neither set and is ordered anew when painted.
    m_Unterwegs.insert(bild);
    // The upper 32 bits hold the filling, the lower 32 the picture: filling 3 and picture 5 give
    // 12884901893. BildGeladen takes the key apart in the same way.
    m_Lader.Anfordern((quint64(m_Fuellung) << 32) | quint32(bild), m_Bilder.at(bild));
}

bool TFrameGrosseBilder::BildDa(const QListWidgetItem* item) const
{
    const int bild = item ? item->data(RolleBild).toInt() : -1;
    // A number outside the order list counts as done, since BildGezeigt would not request it
    // either.
    return bild < 0 || bild >= m_Bilder.size() || m_Gehalten.contains(bild);
}

bool TFrameGrosseBilder::SichtbareBilderDa() const
{
    const QRect sicht = lv->viewport()->rect();
    for (int i = 0; i < lv->count(); ++i) {
        const QListWidgetItem* item = lv->item(i);
        if (lv->visualItemRect(item).intersects(sicht) && !BildDa(item))
            return false;
    }
    return true;
}

void TFrameGrosseBilder::BildGeladen(quint64 schluessel, const QImage& bild)
{
    // A result of an earlier filling is dropped here, as its number may now belong to another
    // name.
    if (quint32(schluessel >> 32) != m_Fuellung)
        return;
    const int nummer = int(quint32(schluessel));
    m_Unterwegs.remove(nummer);
    // The cache owns the new pixmap and may delete older ones to make room, so pointers into it
    // must not be kept.
    m_Gehalten.insert(nummer, new QPixmap(QPixmap::fromImage(bild)));
    // The item may stand anywhere in a filtered list: what is in sight is drawn again (the
    // updates of one round of events are drawn together).
    lv->viewport()->update();
}

void TFrameGrosseBilder::Lade(int art)
{
    // A cache of its own at the wizard's picture size; the program's cache keeps its pictures
    // and its size.
    const qint32 breite = DBCacheBildBreite;
    const qint32 hoehe = DBCacheBildHoehe;
    // The two global sizes are read before this cache is built and put back straight after, so its
    // 45 x 45 does not remain in them.
    TDBCache cache(BildGroesse, BildGroesse);
    DBCacheBildBreite = breite;
    DBCacheBildHoehe = hoehe;
    if (art == 1) {
        cache.LadeFahrerListe(GlobalData && GlobalData->SerieDaten.SerieAktiv);
        // The cache ends with this function; pictures loaded later rely on the orders that Fuelle
        // has stored in m_Bilder.
        Fuelle(cache.FahrerNamen, cache, 0, art);
    } else {
        cache.LadeFahrzeugListe();
        Fuelle(cache.FahrzeugNamen, cache, 1, art);
    }
}

void TFrameGrosseBilder::LadeFahrer()
{
    Lade(1);
}

void TFrameGrosseBilder::LadeFahrzeuge()
{
    Lade(2);
}

void TFrameGrosseBilder::BaueMenue(const QList<QPair<QString, int>>& ziele)
{
    pmZiele->clear();
    // The row number is copied into the action, because the list of targets need not exist any
    // more when the user chooses.
    for (const auto& [text, zeile] : ziele)
        pmZiele->addAction(text, this, [this, zeile = zeile] { WaehleZiel(zeile); });
}

void TFrameGrosseBilder::WaehleZiel(int zeile)
{
    const QListWidgetItem* item = lv->currentItem();
    // A list can have a current item that is not selected, so both are checked before anything is
    // assigned.
    if (!item || !item->isSelected())
        return;
    const auto& zuweisen = item->data(RolleArt).toInt() == 1 ? FahrerZuweisen : FahrzeugZuweisen;
    if (zuweisen)
        zuweisen(zeile, item->text());
}

void TFrameGrosseBilder::Filtere(const QString& text)
{
    // Equal counts mean that lv already shows everything, so an empty text needs no rebuild.
    if (text.isEmpty() && lv->count() == lvCopy->count())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList alle;
    for (int i = 0; i < lvCopy->count(); ++i)
        alle << lvCopy->item(i)->text();
    const QStringList treffer = FiltereNamen(alle, text);
    lv->clear();
    // Walks copy and hits side by side, which relies on the hits keeping the order of the copy.
    // With A, B, C and the hits A, C, B is passed over and the loop ends after C. Equal names are
    // taken one by one.
    for (int i = 0, t = 0; i < lvCopy->count() && t < treffer.size(); ++i) {
        if (lvCopy->item(i)->text() != treffer.at(t))
            continue;
        // The clone carries the picture number along, so pictures already held appear at once, and
        // the copy keeps its own item for the next filter.
        lv->addItem(lvCopy->item(i)->clone());
        ++t;
    }
    QApplication::restoreOverrideCursor();
}
