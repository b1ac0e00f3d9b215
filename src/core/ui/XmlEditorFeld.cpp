/*
 * Builds an XML editor whose lexer is its child, so deleting the editor, or the parent that owns
 * it, removes both.
 */
#include "core/ui/XmlEditorFeld.h"

#include <QFontDatabase>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

QsciScintilla* ErzeugeXmlEditor(QWidget* parent)
{
    auto* editor = new QsciScintilla(parent);
    const QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* lexer = new QsciLexerXML(editor);
    lexer->setDefaultFont(schrift);
    lexer->setFont(schrift);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    // The margin gets the width of this text, which leaves room for line numbers of up to five
    // digits.
    editor->setMarginWidth(0, QStringLiteral("00000"));
    editor->setIndentationsUseTabs(false);
    editor->setTabWidth(2);
    editor->setAutoIndent(true);
    return editor;
}
