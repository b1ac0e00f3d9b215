/*
 * Paints a 32 by 32 icon for a device type: a rounded tile in the colour of the type's group with
 * a short text on it. An inactive device gets a grey tile with a diagonal line across it. A type
 * number that IstGueltigerDeviceType rejects still gets a tile, marked "?".
 */
#include "devices/ui/UGeraeteBilder.h"

#include "devices/UDevTypen.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Short tile texts per type 1..13.
constexpr const char* Kuerzel[] = {"?",  "SM",  "LM", "TNT", "Rz",    "16EA", "AM",
                                   "CU", "A3S", "RM", "16A", "12E4A", "FA",   "TNT+"};

QColor Farbe(int typ)
{
    switch (typ) {
    case dtCCU30352:
    case dtCRz30342:
    case dtFunkAnalog:
        return QColor(0xC0, 0x30, 0x30); // Carrera devices and the rail
    case dtTNT:
    case dtTNTPlus:
    case dtLeistungsModul:
        return QColor(0xD0, 0x90, 0x20); // power
    case dtAmpelModul:
        return QColor(0x30, 0x90, 0x40);
    default:
        return QColor(0x20, 0x60, 0xB0); // sensor and relay boxes
    }
}

} // namespace

QIcon GeraeteBild(int deviceType, bool aktiv)
{
    QPixmap bild(32, 32);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // The border colour is derived from this one, so a grey tile also gets a grey border.
    const QColor farbe = aktiv ? Farbe(deviceType) : QColor(0xA0, 0xA0, 0xA0);
    p.setBrush(farbe);
    p.setPen(farbe.darker(140));
    // The half-pixel offsets let the one-pixel outline fall on whole pixels.
    p.drawRoundedRect(QRectF(1.5, 4.5, 29, 23), 4, 4);
    p.setPen(Qt::white);
    QFont schrift = p.font();
    schrift.setPixelSize(9);
    schrift.setBold(true);
    p.setFont(schrift);
    // Checked before the array is indexed: Kuerzel has entries for 0..13 only, and the number
    // comes from the caller.
    const bool bekannt = IstGueltigerDeviceType(deviceType);
    p.drawText(QRectF(1, 4, 30, 24), Qt::AlignCenter,
               QString::fromLatin1(Kuerzel[bekannt ? deviceType : 0]));
    if (!aktiv) {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
        p.drawLine(QPointF(4, 26), QPointF(28, 6));
    }
    return QIcon(bild);
}
