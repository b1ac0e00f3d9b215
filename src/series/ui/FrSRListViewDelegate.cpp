/*
 * Lets the base class fill the style option, then changes its brush, palette and font, so that
 * Qt's usual painting shows the colours.
 */
#include "series/ui/FrSRListViewDelegate.h"

#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "series/ui/FrSRListView.h"

TSRListViewDelegate::TSRListViewDelegate(const TFrameSRListView& rahmen, QObject* parent)
    : QStyledItemDelegate(parent), m_Rahmen(rahmen)
{
}

void TSRListViewDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const
{
    // Must come first: it fills the text tested below and would otherwise overwrite the colours
    // and font set here.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.endsWith(u'*')) {
        option->backgroundBrush = QColor(0xDB, 0xDB, 0xDB);
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
        option->font.setBold(true);
        option->font.setUnderline(true);
        return;
    }
    // The marker above wins over lane colours; the range check also keeps the index into
    // SlotFarben within 1 to 8.
    const int spur = m_Rahmen.FarbSpur(index.column());
    if (spur < 1 || spur > 8 || !GlobalData)
        return;
    const tSlotFarbe& farbe = GlobalData->Session.SlotFarben[spur];
    option->backgroundBrush = TColorZuQColor(farbe.SlotBackgroundColor);
    option->palette.setColor(QPalette::Text, TColorZuQColor(farbe.FontColor));
}
