/*
 * Builds a small label showing the style's question-mark icon, with the help text as its
 * twenty-second tool tip.
 */
#include "datacenter/ui/HilfeBild.h"

#include <QLabel>
#include <QStyle>

QLabel* NeuesHilfeBild(QWidget* parent, const QString& name, const QString& html)
{
    auto* bild = new QLabel(parent);
    bild->setObjectName(name);
    bild->setPixmap(bild->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
    bild->setToolTip(html);
    bild->setToolTipDuration(20000);
    return bild;
}
