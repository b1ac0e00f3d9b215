/*
 * Parses a monitor's picture placement from text, keeps it in order of arrival and works out the
 * picture's rectangle in pixels. Adding never replaces an older entry; the search runs from the
 * back instead. The rectangle function does not touch the list, so its caller passes in the values
 * it found.
 */
#include "screens/UZusatzMonitorHelper.h"

#include <cmath>

namespace {

// An integer, or -1 for an empty text; false for anything else.
bool Wert(const QString& text, int& wert)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        wert = -1;
        return true;
    }
    bool ok = false;
    wert = t.toInt(&ok);
    return ok;
}

} // namespace

void TZusatzMonitorHelper::Add(const QString& monitor, const QString& top, const QString& left,
                               const QString& width, const QString& height)
{
    TMonitorObj e;
    bool ok = false;
    e.Monitor = monitor.trimmed().toInt(&ok);
    if (!ok || e.Monitor <= 0)
        return;
    // The entry is stored only after all four texts have parsed, so a half-filled one never
    // reaches the list.
    if (!Wert(top, e.Top) || !Wert(left, e.Left) || !Wert(width, e.Width) ||
        !Wert(height, e.Height))
        return;
    m_Eintraege.push_back(e);
}

bool TZusatzMonitorHelper::Find(int monitor, int& top, int& left, int& width, int& height) const
{
    for (auto it = m_Eintraege.rbegin(); it != m_Eintraege.rend(); ++it)
        if (it->Monitor == monitor) {
            top = it->Top;
            left = it->Left;
            width = it->Width;
            height = it->Height;
            return true;
        }
    return false;
}

TZusatzMonitorHelper& ZusatzMonitorHelper()
{
    static TZusatzMonitorHelper helper;
    return helper;
}

QRect StartampelBildRechteck(const QSize& bild, const QSize& flaeche, int top, int left, int width,
                             int height)
{
    double b = bild.width();
    double h = bild.height();
    // An 800x600 picture in a 400x400 area first becomes 533.3x400, then 400x300, and is centred
    // at x 0, y 50.
    if (h > flaeche.height() && h > 0) {
        b = b * flaeche.height() / h;
        h = flaeche.height();
    }
    if (b > flaeche.width() && b > 0) {
        h = h * flaeche.width() / b;
        b = flaeche.width();
    }
    // Given sizes apply after the fit and are not limited to the area: width 600 alone turns
    // 400x300 into 600x450.
    if (height > 0) {
        if (width <= 0 && h > 0)
            b = b * height / h;
        h = height;
    }
    if (width > 0) {
        if (height <= 0 && b > 0)
            h = h * width / b;
        b = width;
    }
    const int breite = int(std::lround(b));
    const int hoehe = int(std::lround(h));
    const int y = top > 0 ? top : (flaeche.height() - hoehe) / 2;
    const int x = left > 0 ? left : (flaeche.width() - breite) / 2;
    return {x, y, breite, hoehe};
}
