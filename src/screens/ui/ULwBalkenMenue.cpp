/*
 * Shows a menu whose style sheet pads the items away from the left edge, so that paintEvent can
 * fill the freed strip with a gradient and, if a caption is set, text that reads upwards.
 */
#include "screens/ui/ULwBalkenMenue.h"

#include "core/ULkFarbe.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

TLwBalkenMenue::TLwBalkenMenue(QWidget* parent) : QMenu(parent)
{
    QFont schrift(QStringLiteral("Arial"), 10);
    schrift.setBold(true);
    setFont(schrift);
    // Room for the bar; the border colour is the menu's light grey (12632256 = C0C0C0).
    setStyleSheet(QStringLiteral("QMenu { border: 1px solid #C0C0C0; padding-left: %1px; }")
                      .arg(BalkenBreite));
}

void TLwBalkenMenue::SetzeBalkenText(const QString& text, const QColor& farbe)
{
    m_Text = text;
    m_Farbe = farbe;
    update();
}

void TLwBalkenMenue::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    QPainter maler(this);
    // One pixel stays free on each side for the border, so a BalkenBreite of 22 gives a bar 20
    // pixels wide.
    const QRect balken(1, 1, BalkenBreite - 2, height() - 2);
    // From the button face colour at the top to grey (8421504 = 808080) at the bottom.
    QLinearGradient verlauf(balken.topLeft(), balken.bottomLeft());
    verlauf.setColorAt(0.0, palette().color(QPalette::Button));
    verlauf.setColorAt(1.0, TColorZuQColor(8421504));
    maler.fillRect(balken, verlauf);
    if (m_Text.isEmpty())
        return;
    QFont schrift(QStringLiteral("Arial"), 11);
    schrift.setBold(true);
    maler.setFont(schrift);
    maler.setPen(m_Farbe);
    // With the origin at the bar's bottom left and a turn of -90 degrees, x runs up the bar and y
    // across it, which is why the text rectangle takes the bar's height as its width.
    maler.translate(balken.left(), balken.bottom());
    maler.rotate(-90);
    maler.drawText(QRect(4, 0, balken.height() - 8, balken.width()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_Text);
}
