// Pixel probes for the screen-object tests.
#pragma once

#include <QImage>
#include <QRect>
#include <climits>
#include <utility>

// Pixels of exactly `farbe` (alpha ignored) inside `r`.
// The plain colours the drawing tests paint and count.
inline const QRgb Weiss = qRgb(255, 255, 255);
inline const QRgb Rot = qRgb(255, 0, 0);
inline const QRgb Gruen = qRgb(0, 255, 0);
inline const QRgb Blau = qRgb(0, 0, 255);

inline int ZaehleFarbe(const QImage& bild, const QRect& r, QRgb farbe)
{
    int n = 0;
    const QRect b = r & bild.rect();
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            n += (bild.pixel(x, y) & 0xFFFFFF) == (farbe & 0xFFFFFF);
    return n;
}

// First and last column inside `r` holding a pixel of exactly `farbe` (INT_MAX, INT_MIN when
// there is none).
inline std::pair<int, int> FarbSpalten(const QImage& bild, const QRect& r, QRgb farbe)
{
    int links = INT_MAX, rechts = INT_MIN;
    const QRect b = r & bild.rect();
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            if ((bild.pixel(x, y) & 0xFFFFFF) == (farbe & 0xFFFFFF)) {
                links = qMin(links, x);
                rechts = qMax(rechts, x);
            }
    return {links, rechts};
}
