/*
 * Independent helpers without shared state: listing serial ports, bit access with a range check,
 * rescaling old consumption values and fitting a picture to a page.
 */
#include "core/USystem.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"

#include <QSerialPortInfo>
#include <cmath>

void GetComPorts(QStringList& liste)
{
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports)
        liste << port.portName();
}

bool BitGesetzt(quint8 wert, int bit)
{
    // The range check stands before the shift, since shifting by a negative or too large count is
    // undefined.
    return bit >= 0 && bit <= 7 && (wert & (1u << bit)) != 0;
}

void SetzeBit(quint8& wert, int bit)
{
    if (bit >= 0 && bit <= 7)
        wert = quint8(wert | (1u << bit));
}

void LoescheBit(quint8& wert, int bit)
{
    if (bit >= 0 && bit <= 7)
        wert = quint8(wert & ~(1u << bit));
}

void KonvertiereAlteVerbrauchswerte(tTankSimuVerbrauch& r, int verbrauchSchnell,
                                    int verbrauchLangsam, int rzSchnell, int rzLangsam)
{
    // An old value of 124 becomes 124 * 25 / 500 = 6.2.
    const double schnell = verbrauchSchnell * 25.0 / 500.0;
    const double langsam = verbrauchLangsam * 25.0 / 500.0;
    r.eVerbrauchLangsam = std::round(langsam * 10.0) / 10.0;
    r.eVerbrauchSchnell = std::round(schnell * 10.0) / 10.0;
    r.eRzSchnell = rzSchnell;
    r.eRzLangsam = rzLangsam;
    // The middle point uses the unrounded consumption values. With rzSchnell 10 and rzLangsam 15,
    // X is 10 + 5 / 2 = 12.5.
    r.ePktX1 = rzSchnell + (double(rzLangsam) - rzSchnell) / 2.0;
    r.ePktY1 = langsam + (schnell - langsam) / 2.0;
}

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
qint64 MulDiv(qint64 a, qint64 b, qint64 c)
{
    return c == 0 ? 0 : qint64(std::llround(double(a) * double(b) / double(c)));
}

} // namespace

QRect DruckRechteck(const QSize& bild, const QSize& seite, int prozent)
{
    if (bild.isEmpty() || seite.isEmpty())
        return {};
    qint64 breite = 0, hoehe = 0;
    // Compare the ratios without division: bild.w / bild.h > seite.w / seite.h.
    if (qint64(bild.width()) * seite.height() > qint64(seite.width()) * bild.height()) {
        // The picture is relatively wider than the page, so the width limits it: 400x200 on
        // 1000x800 gives 1000x500.
        breite = seite.width();
        hoehe = MulDiv(bild.height(), seite.width(), bild.width());
    } else {
        // Equal proportions also come here. 200x400 on 1000x800 gives 400x800.
        hoehe = seite.height();
        breite = MulDiv(bild.width(), seite.height(), bild.height());
    }
    // Applied after fitting, so a percentage above 100 exceeds the page; 50 turns 1000x500 into
    // 500x250.
    breite = Runden(breite * prozent / 100.0);
    hoehe = Runden(hoehe * prozent / 100.0);
    return QRect(0, 0, int(breite), int(hoehe));
}
