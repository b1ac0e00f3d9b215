/*
 * Extends the Pascal lexer with a second source of keywords and with styles read from an ini file.
 * The constructor and each new word list rebuild m_Woerter, which keywords() hands out as keyword
 * set 1. LadeIni changes colours and fonts style by style and leaves the words alone.
 */
#include "scripting/ui/UScriptLexer.h"

#include <QFileInfo>
#include <QSettings>

#include <array>

TScriptLexer::TScriptLexer(QObject* parent) : QsciLexerPascal(parent)
{
    SetzeObjektWoerter({});
}

void TScriptLexer::SetzeObjektWoerter(const QStringList& woerter)
{
    // Starts again from the Pascal words, so an earlier object list is replaced, not added to. The
    // words are kept in lower case because the Pascal lexer looks them up in that form.
    m_Woerter = QByteArray(QsciLexerPascal::keywords(1));
    for (const QString& w : woerter)
        m_Woerter += ' ' + w.toLower().toLatin1();
}

const char* TScriptLexer::keywords(int set) const
{
    // The pointer leads into m_Woerter and is good only until the next SetzeObjektWoerter.
    return set == 1 ? m_Woerter.constData() : QsciLexerPascal::keywords(set);
}

bool TScriptLexer::LadeIni(const QString& datei)
{
    if (!QFileInfo::exists(datei))
        return false;
    QSettings ini(datei, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    struct TArt
    {
        const char* Abschnitt;
        std::initializer_list<int> Stile;
    };
    const std::array<TArt, 8> arten = {{
        {"Default", {Default}},
        {"Comment", {Comment, CommentParenthesis, CommentLine}},
        {"Keyword", {Keyword}},
        {"String", {SingleQuotedString, Character}},
        {"Number", {Number, HexNumber}},
        {"Operator", {Operator, Asm}},
        {"Identifier", {Identifier}},
        {"Preprocessor", {PreProcessor, PreProcessorParenthesis}},
    }};
    for (const TArt& art : arten) {
        ini.beginGroup(QLatin1String(art.Abschnitt));
        const QColor vorne(ini.value(QStringLiteral("Foreground")).toString());
        const QColor hinten(ini.value(QStringLiteral("Background")).toString());
        for (int stil : art.Stile) {
            if (vorne.isValid())
                setColor(vorne, stil);
            if (hinten.isValid())
                setPaper(hinten, stil);
            // Starts from the style's present font, so family and size stay and a missing key
            // changes nothing.
            QFont schrift = font(stil);
            if (ini.contains(QStringLiteral("Bold")))
                schrift.setBold(ini.value(QStringLiteral("Bold")).toBool());
            if (ini.contains(QStringLiteral("Italic")))
                schrift.setItalic(ini.value(QStringLiteral("Italic")).toBool());
            setFont(schrift, stil);
        }
        ini.endGroup();
    }
    return true;
}
