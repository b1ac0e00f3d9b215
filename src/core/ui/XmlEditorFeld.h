// The XML editor field of the dialogs that let the user edit stored XML by hand: a QScintilla
// editor with the XML lexer, line numbers and a fixed-width font.
//
// Window thread only.
#pragma once

class QWidget;
class QsciScintilla;

QsciScintilla* ErzeugeXmlEditor(QWidget* parent);
