// Fonts of the race screens. Screens name Windows fonts; on this system they are drawn with
// their metric-compatible stand-ins, so a design keeps its layout: Arial (and Helvetica) ->
// Liberation Sans, Times New Roman (and Times) -> Liberation Serif, Courier New (and Courier)
// -> Liberation Mono; a name of an installed Liberation or DejaVu family stays; anything else
// -> DejaVu Sans.
//
// Heights are Windows font heights in pixels: a positive height is the cell height (ascent
// plus descent, what QFontMetrics::height() gives), a negative one the character (em) height.
//
// Threading: the window thread (QFont and QFontMetrics need the GUI application).
#pragma once

#include <QFont>
#include <QString>

// The family drawn for a font name of a screen.
QString LwSchriftFamilie(const QString& name);

// The largest height a font gets, either sign; a larger one is taken as this.
inline constexpr int LwSchriftMaxHoehe = 2000;

// A font of that name, Windows height and style bits (RbFettBit, RbKursivBit,
// RbUnterstrichenBit, RbDurchgestrichenBit). Height 0 is taken as 15.
QFont LwSchrift(const QString& name, int hoehe, int stil);
