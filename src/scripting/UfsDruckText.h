// Prints the mark-up text of lwPrintStr (UTokenMachine.h) onto a paged device: a printer at
// its resolution, or a PDF writer. Positions, margins and line spacing are device pixels
// from (50, 50); the font starts as "MS Sans Serif" 12 pt black and is drawn with its
// stand-in (LwSchriftFamilie). A line break past the page height less the top margin begins
// a new page.
//
// Threading: the window thread (fonts and painting need the GUI application).
#pragma once

#include <QString>

#include <vector>

class QPagedPaintDevice;
struct TTokenItem;

// False when the device cannot be painted on, or when a colour or size is not a whole
// number: then the job ends with what was printed before it, and `fehler` says why.
bool DruckeTokens(QPagedPaintDevice& geraet, const std::vector<TTokenItem>& tokens,
                  QString& fehler);
