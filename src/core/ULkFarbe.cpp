#include "core/ULkFarbe.h"

#include <algorithm>
#include <cmath>

#include <iterator>

namespace {

// Default RGB values of the Windows system colours, by colour index.
constexpr QRgb SystemFarben[] = {
    qRgb(200, 200, 200), // 0 scroll bar
    qRgb(0, 0, 0),       // 1 desktop
    qRgb(153, 180, 209), // 2 active caption
    qRgb(191, 205, 219), // 3 inactive caption
    qRgb(240, 240, 240), // 4 menu
    qRgb(255, 255, 255), // 5 window
    qRgb(100, 100, 100), // 6 window frame
    qRgb(0, 0, 0),       // 7 menu text
    qRgb(0, 0, 0),       // 8 window text
    qRgb(0, 0, 0),       // 9 caption text
    qRgb(180, 180, 180), // 10 active border
    qRgb(244, 247, 252), // 11 inactive border
    qRgb(171, 171, 171), // 12 application work space
    qRgb(0, 120, 215),   // 13 highlight
    qRgb(255, 255, 255), // 14 highlight text
    qRgb(240, 240, 240), // 15 button face
    qRgb(160, 160, 160), // 16 button shadow
    qRgb(109, 109, 109), // 17 grey text
    qRgb(0, 0, 0),       // 18 button text
    qRgb(0, 0, 0),       // 19 inactive caption text
    qRgb(255, 255, 255), // 20 button highlight
    qRgb(105, 105, 105), // 21 3D dark shadow
    qRgb(227, 227, 227), // 22 3D light
    qRgb(0, 0, 0),       // 23 info text
    qRgb(255, 255, 225), // 24 info background
    qRgb(0, 0, 0),       // 25 (unused)
    qRgb(0, 102, 204),   // 26 hot light
    qRgb(185, 209, 234), // 27 gradient active caption
    qRgb(215, 228, 242), // 28 gradient inactive caption
    qRgb(51, 153, 255),  // 29 menu highlight
    qRgb(240, 240, 240), // 30 menu bar
};

} // namespace

QColor TColorZuQColor(TColor farbe)
{
    if (farbe == clNone || farbe == clDefault)
        return QColor();
    const quint32 wert = static_cast<quint32>(farbe);
    if ((wert & 0xFF000000u) == 0xFF000000u) {
        const quint32 index = wert & 0xFFu;
        if (index < std::size(SystemFarben))
            return QColor::fromRgb(SystemFarben[index]);
        return QColor(Qt::black);
    }
    return QColor(int(wert & 0xFF), int((wert >> 8) & 0xFF), int((wert >> 16) & 0xFF));
}

TColor QColorZuTColor(const QColor& farbe)
{
    if (!farbe.isValid())
        return clNone;
    const QColor rgb = farbe.toRgb();
    return TColor(rgb.red()) | (TColor(rgb.green()) << 8) | (TColor(rgb.blue()) << 16);
}

namespace {

// Relative luminance as the WCAG define it.
double Leuchtdichte(const QColor& c)
{
    auto kanal = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * kanal(c.red()) + 0.7152 * kanal(c.green()) + 0.0722 * kanal(c.blue());
}

} // namespace

double FarbKontrast(const QColor& a, const QColor& b)
{
    const double la = Leuchtdichte(a), lb = Leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
