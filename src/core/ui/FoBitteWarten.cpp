/*
 * Paints the waiting text into a pixmap once and shows it in a label without margins, so the
 * window takes the picture's size.
 */
#include "core/ui/FoBitteWarten.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TFormBitteWarten::TFormBitteWarten(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lapwerk-ZT Bitte warten"));
    QPixmap bild(320, 90);
    bild.fill(QColor(0x10, 0x30, 0x60));
    {
        // The block ends the painter before the label takes the pixmap.
        QPainter p(&bild);
        p.setPen(Qt::white);
        QFont schrift = p.font();
        schrift.setPointSize(18);
        p.setFont(schrift);
        p.drawText(bild.rect(), Qt::AlignCenter, QStringLiteral("Bitte warten ..."));
    }
    Bild = new QLabel(this);
    Bild->setPixmap(bild);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Bild);
}
