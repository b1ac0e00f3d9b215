// The elements the screen designer inserts and pastes, with the values a new element starts
// with, and the variable menu read from the variable help file.
//
// Every element made here is marked new and changed, so that the next SaveChangedXML appends it
// to the file, and sits at the given position (the last mouse position in the preview).
#pragma once

#include "screens/URennBildschirmXml.h"

#include <QPoint>
#include <vector>

// "Text": "Neuer Text" in "Arial" 20 bold, red, second colour green.
TRbElement NeuesTextElement(const QPoint& pos);
// A text variable of the catalogue (by name): nr 1, red on a red lane default, "Arial" 20 bold.
TRbElement NeuesVariablenElement(const QString& name, const QPoint& pos);
// A picture variable of the catalogue (by name): 100 x 75, the flag 40 x 30.
TRbElement NeuesBildElement(const QString& name, const QPoint& pos);
// The on/off symbol with the designer's placeholder picture, 30 x 30.
TRbElement NeuesSymbolElement(const QPoint& pos);
// The web element, 100 x 100.
TRbElement NeuesWebBrowserElement(const QPoint& pos);
// A bar of that kind (rbaTank is a "tankbar", the others "progressbar"s): 90 x 20, lying.
TRbElement NeuesBalkenElement(int balkenArt, const QPoint& pos);
// A graphic of that shape (rfRechteck ... rfRoundBox): 50 x 50, red.
TRbElement NeuesGrafikElement(int form, const QPoint& pos);

// A copy of the element at the position with every other property kept, as a new element.
// False for a web element, which is not pasted.
bool KopiereElement(const TRbElement& quelle, const QPoint& pos, TRbElement& kopie);

// One entry of the designer's variable menu.
struct TVariablenMenuePunkt
{
    QString Text;
    QString Hinweis;
    int Index = -1; // 1-based index into the text variables of the catalogue; -1 a group
    std::vector<TVariablenMenuePunkt> Kinder;
};

// The menu from the variable help file: each node whose "xmlIndex" is above 0 or no number
// becomes an entry (caption "text", hint "helpText") under its parent's entry; a node with
// index 0 adds none, its children go under the parent's. Empty when the file is missing or
// unreadable.
std::vector<TVariablenMenuePunkt> LeseVariablenMenue(const QString& datei);
// The catalogue name of a 1-based menu index; empty outside the catalogue.
QString VariablenNameZuIndex(int index);
