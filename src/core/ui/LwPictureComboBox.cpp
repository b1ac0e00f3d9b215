#include "core/ui/LwPictureComboBox.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

// Draws the drop-down list's entries through the box's own drawing.
class TEintragDelegate : public QStyledItemDelegate
{
public:
    explicit TEintragDelegate(TLwPictureComboBox* box) : QStyledItemDelegate(box), m_Box(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        m_Box->ZeichneEintrag(*p, option.rect, index.row(),
                              option.state.testFlag(QStyle::State_Selected));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), m_Box->ItemHeight());
    }

private:
    TLwPictureComboBox* m_Box;
};

} // namespace

TLwPictureComboBox::TLwPictureComboBox(QWidget* parent) : QComboBox(parent)
{
    m_ItemHeight = fontMetrics().height() + 2;
    setItemDelegate(new TEintragDelegate(this));
    // Every entry has the same height: the drop-down list of thousands of names is laid out by
    // one entry's size, not by asking each.
    if (auto* liste = qobject_cast<QListView*>(view()))
        liste->setUniformItemSizes(true);
    // Styles that open the list over the box (Fusion, GTK) ignore maxVisibleItems and make the
    // list as high as the screen; this keeps it to the visible count the owner sets (the list's
    // height is then found from that many entries instead of walking every one), with a scroll
    // bar for the rest, which such styles switch off.
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TLwPictureComboBox::SetzeEintraege(const QStringList& namen, const QStringList& bildIndizes)
{
    if (!m_Namen) {
        m_Namen = new QStringListModel(this);
        setModel(m_Namen);
    }
    // One reset of the model instead of an item per name: the list is shared until an entry
    // of this box changes.
    m_Namen->setStringList(namen);
    ItemsBildIndex = bildIndizes;
}

void TLwPictureComboBox::SetzeImageList(const QList<QImage>* liste)
{
    if (!liste)
        return;
    m_ImageList = liste;
    if (BildLaden && !liste->isEmpty() && liste->first().isNull())
        BildLaden(0);
    const int bildHoehe = liste->isEmpty() ? 0 : liste->first().height();
    if (fontMetrics().height() < bildHoehe + 4)
        SetzeItemHeight(bildHoehe + 4);
    update();
}

QColor LesbareTextfarbe(const QColor& text, const QColor& hintergrund)
{
    // A skin's light text on a box's own light fill (or dark on dark) cannot be read: the
    // text then takes black or white, whichever stands out from the fill.
    const auto helligkeit = [](const QColor& c) {
        return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
    };
    if (!hintergrund.isValid() || hintergrund.alpha() == 0)
        return text;
    const double fuellung = helligkeit(hintergrund);
    if (std::abs(helligkeit(text) - fuellung) >= 100)
        return text;
    return fuellung >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void TLwPictureComboBox::SetzeBackgroundColour(const QColor& farbe)
{
    m_BackgroundColour = farbe;
    update();
}

void TLwPictureComboBox::SetzeTextColour(const QColor& farbe)
{
    m_TextColour = farbe;
    update();
}

QColor TLwPictureComboBox::Fuellfarbe() const
{
    return m_BackgroundColour.isValid() ? m_BackgroundColour : palette().color(QPalette::Base);
}

QColor TLwPictureComboBox::Schriftfarbe() const
{
    const QColor text =
        m_TextColour.isValid()
            ? m_TextColour
            : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    return LesbareTextfarbe(text, Fuellfarbe());
}

void TLwPictureComboBox::SetzeItemHeight(int hoehe)
{
    m_ItemHeight = std::max(1, hoehe);
    updateGeometry();
    if (view())
        view()->doItemsLayout();
}

void TLwPictureComboBox::ZeichneEintrag(QPainter& p, const QRect& r, int index,
                                        bool ausgewaehlt) const
{
    p.save();
    const QColor fuellung = Fuellfarbe();
    p.fillRect(r, fuellung);
    int textLinks = r.left();
    if (m_ImageList && index >= 0 && index < ItemsBildIndex.size()) {
        bool ok = false;
        const int bild = ItemsBildIndex.at(index).toInt(&ok);
        if (ok && bild >= 0 && bild < m_ImageList->size()) {
            if (BildLaden && m_ImageList->at(bild).isNull())
                BildLaden(bild);
            const QImage& img = m_ImageList->at(bild);
            p.drawImage(QPoint(r.left(), r.top() + 2), img);
            textLinks = r.left() + img.width() + 4;
        }
    }
    const QString text = itemText(index);
    const QFontMetrics fm(font());
    const int textOben =
        r.top() + m_ItemHeight / 2 - fm.boundingRect(QStringLiteral("X")).height() / 2;
    const int grundlinie = textOben + fm.ascent();
    p.setFont(font());
    if (Shadow) {
        p.setPen(ShadowColour);
        p.drawText(QPoint(textLinks - 1, grundlinie - 1), text);
    }
    p.setPen(Schriftfarbe());
    p.drawText(QPoint(textLinks, grundlinie), text);
    if (ausgewaehlt) {
        QStyleOptionFocusRect fokus;
        fokus.rect = r;
        fokus.palette = palette();
        fokus.backgroundColor = fuellung;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fokus, &p, this);
    }
    p.restore();
}

int TLwPictureComboBox::NoetigeBreite(int index) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect feld =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int breite = width() - feld.width() + QFontMetrics(font()).horizontalAdvance(itemText(index));
    bool ok = false;
    const int bild = index >= 0 && index < ItemsBildIndex.size()
                         ? ItemsBildIndex.at(index).toInt(&ok)
                         : -1;
    if (m_ImageList && ok && bild >= 0 && bild < m_ImageList->size()) {
        // Read now if it was not yet: it is drawn beside the text.
        if (BildLaden && m_ImageList->at(bild).isNull())
            BildLaden(bild);
        breite += m_ImageList->at(bild).width() + 4;
    }
    return breite;
}

void TLwPictureComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect feld =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0)
        ZeichneEintrag(p, feld, currentIndex(), hasFocus());
}
