/*
 * Paints a disabled box without pictures itself and leaves every other state to the base class.
 * The setters repaint only while the box is disabled, as their colours do not show otherwise.
 */
#include "core/ui/LwComboBox.h"

#include <QPainter>

TLwComboBox::TLwComboBox(QWidget* parent) : TLwPictureComboBox(parent)
{
    // Both colours are read once here; later palette changes do not alter them.
    m_DisabledColor = palette().color(QPalette::Active, QPalette::Base);
    m_DisabledTextColor = palette().color(QPalette::Disabled, QPalette::Text);
}

void TLwComboBox::SetzeDisabledColor(const QColor& farbe)
{
    if (farbe == m_DisabledColor)
        return;
    m_DisabledColor = farbe;
    if (!isEnabled())
        update();
}

void TLwComboBox::SetzeDisabledTextColor(const QColor& farbe)
{
    if (farbe == m_DisabledTextColor)
        return;
    m_DisabledTextColor = farbe;
    if (!isEnabled())
        update();
}

void TLwComboBox::paintEvent(QPaintEvent* event)
{
    if (isEnabled() || ImageList()) {
        TLwPictureComboBox::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), m_DisabledColor);
    p.setPen(m_DisabledTextColor);
    p.setFont(font());
    // drawText places the baseline at the point, so the ascent is added to put the text's top at
    // 1.
    p.drawText(QPoint(1, 1 + fontMetrics().ascent()), currentText());
}
