#pragma once
// Colours in the settings, documents and race screens are stored as Windows colour numbers
// (TColor): 0x00BBGGRR for a plain colour, 0xFF0000nn for the system colour nn, and the two
// markers clNone and clDefault. This is the one place that turns them into QColor and back.

#include <QColor>
#include <QtGlobal>

using TColor = qint32;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clLime = 0x0000FF00;
inline constexpr TColor clBlue = 0x00FF0000;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
// System colours: the high byte 0xFF and the Windows colour index in the low byte.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;

// clNone and clDefault give an invalid QColor; a system colour gives the Windows default of
// that colour (the program draws the same on every machine); anything else is read as
// 0x..BBGGRR (palette-relative values keep their colour, the high byte is dropped).
QColor TColorZuQColor(TColor farbe);

// An invalid QColor gives clNone; otherwise 0x00BBGGRR (the alpha channel is not kept).
TColor QColorZuTColor(const QColor& farbe);

// The contrast ratio of two colours as the WCAG define it, from 1 (the same luminance) to 21
// (black on white); text reads well from 4.5.
double FarbKontrast(const QColor& a, const QColor& b);
