// The small mark-up language of lwPrintStr: text with tags for line breaks ("<BR>"), bold,
// italic and underline ("<B>" ... "</B>"), the font ("<FONT COLOR=255 FACE='Arial'
// SIZE=14>"), margins and line spacing ("<STYLE MARGINLEFT=100 MARGINTOP=100 MARGINTEXT=5>")
// and a list of the fonts ("<PRINTERFONTS>"). Tag names are compared without letter case;
// an unknown tag is dropped, an unclosed tag at the end is dropped, and a ">" outside a tag is
// text.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

enum : quint8 {
    tkText = 0,
    tkFarbe = 1,
    tkSchrift = 2,
    tkGroesse = 3,
    tkFettAn = 4,
    tkFettAus = 5,
    tkZeilenumbruch = 6,
    tkKursivAn = 7,
    tkKursivAus = 8,
    tkUnterstrichenAn = 9,
    tkUnterstrichenAus = 10,
    tkRandLinks = 11,
    tkRandOben = 12,
    tkZeilenabstand = 13,
};

struct TTokenItem
{
    quint8 Art = tkText;
    QString Text; // text, or the value of a colour, face, size, margin or spacing token

    bool operator==(const TTokenItem& o) const { return Art == o.Art && Text == o.Text; }
};

class TTokenMachine
{
public:
    // `schriften`: the names "<PRINTERFONTS>" lists.
    void Zerlege(const QString& text, const QStringList& schriften = {});
    const std::vector<TTokenItem>& Tokens() const { return m_Tokens; }

private:
    void Tag(const QString& inhalt, QString& offen, const QStringList& schriften);
    void TextAbgeben(QString& offen);

    std::vector<TTokenItem> m_Tokens;
};
