// XML texts of single race-screen elements, as the property editor shows them and copies them
// to the clipboard, so that the user can paste an element into a design's XML text.
//
// Every text reads back through the race-screen reader to the element it was made from:
// pictures and bars write "x2"/"y2" as their right and bottom edges (left + width, top +
// height), since the reader takes them as edges; a progress bar writes its "typ", without
// which it would read back as another kind of bar; a symbol writes its transparent colour and
// show and hide events, without which the reader leaves it out. Attribute values are escaped.
#pragma once

#include <QString>

struct TRbElement;

// "<name xpos=.. ypos=.. nr=.. [sort="1"] nks=.. mst=.. [go="1"] [prefix..] [post..]
//  [option..] fs=.. fh=.. ft=..  fa=.. fc=.. [fdc=..]>prefix placeholder post</name>"
QString ErzeugeVariablenElement(const TRbElement& e);
// "<name x1=.. y1=.. x2=.. y2=.. nr=.. [sort="1"]></name>"
QString ErzeugeBildElement(const TRbElement& e);
// "<symbole_einaus top=.. links=.. breite=.. hoehe=.. nr=.. symbolname=.. transcolor=..
//  audioid_ein=.. audioid_aus=.. [symboladdonname=..] [sort="1"]></symbole_einaus>"
QString ErzeugeSymbolElement(const TRbElement& e);
// "<tankbar|progressbar x1=.. y1=.. x2=.. y2=.. nr=.. option=.. tbtyp=.. lc=.. nc=.. tc=..
//  opt1c=.. [typ=..] [sort="1"]></..>"
QString ErzeugeBalkenElement(const TRbElement& e);

// The placeholder of a variable: its display text without the prefix in front and the post
// text behind (cut by their lengths, as the display text is built).
QString VariablenPlatzhalter(const TRbElement& e);
// Display text := prefix + placeholder + post.
void SetzeVariablenAnzeige(TRbElement& e, const QString& platzhalter);
