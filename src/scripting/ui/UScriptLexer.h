// The script editor's highlighter: the Pascal lexer with the program's object words
// (script objects and API functions) highlighted as keywords, its colours and fonts loadable
// from an ini file ("lapwerkHighlightScript.ini" in the program folder).
//
// The ini file has one section per kind of text - [Default], [Comment], [Keyword], [String],
// [Number], [Operator], [Identifier], [Preprocessor] - with the keys "Foreground" and
// "Background" (#RRGGBB), "Bold" and "Italic" (true/false); what is missing keeps the
// lexer's default.
//
// Window thread only.
#pragma once

#include <Qsci/qscilexerpascal.h>

#include <QStringList>

class TScriptLexer : public QsciLexerPascal
{
public:
    explicit TScriptLexer(QObject* parent = nullptr);

    // The object words are matched without regard to case, beside the Pascal keywords.
    void SetzeObjektWoerter(const QStringList& woerter);
    // False when the file is missing or not an ini file.
    bool LadeIni(const QString& datei);

    const char* keywords(int set) const override;

private:
    QByteArray m_Woerter;
};
