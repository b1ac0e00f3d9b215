/*
 * Turns marked-up text into a flat list of tokens in one pass over its characters. Plain
 * characters gather in a pending string, which a recognised tag flushes before adding its own
 * tokens, so the list keeps the order of the text. The list belongs to the object and is replaced
 * by the next Zerlege.
 */
#include "scripting/UTokenMachine.h"

void TTokenMachine::TextAbgeben(QString& offen)
{
    // No token for empty text: "<B><I>" gives just two tokens.
    if (!offen.isEmpty())
        m_Tokens.push_back({tkText, offen});
    offen.clear();
}

void TTokenMachine::Zerlege(const QString& text, const QStringList& schriften)
{
    m_Tokens.clear();
    QString offen;
    QString tag;
    bool imTag = false;
    for (const QChar z : text) {
        if (z == QLatin1Char('<')) {
            imTag = true; // a second "<" starts the tag again
            tag.clear();
        } else if (z == QLatin1Char('>') && imTag) {
            imTag = false;
            Tag(tag, offen, schriften);
        } else if (imTag) {
            tag += z;
        } else {
            offen += z;
        }
    }
    // Flushes the text after the last tag; what an unclosed tag has gathered is in `tag` and is
    // lost.
    TextAbgeben(offen);
}

void TTokenMachine::Tag(const QString& inhalt, QString& offen, const QStringList& schriften)
{
    // Attributes are separated by blanks, so a value ends at the first blank even inside quotes.
    const QStringList teile = inhalt.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (teile.isEmpty())
        return;
    const QString name = teile.first().toUpper();
    struct TEinfach
    {
        const char* Name;
        quint8 Art;
    };
    static const TEinfach einfach[] = {
        {"BR", tkZeilenumbruch},    {"B", tkFettAn},     {"/B", tkFettAus},
        {"I", tkKursivAn},          {"/I", tkKursivAus}, {"U", tkUnterstrichenAn},
        {"/U", tkUnterstrichenAus},
    };
    for (const TEinfach& e : einfach) {
        if (name == QLatin1String(e.Name)) {
            TextAbgeben(offen);
            m_Tokens.push_back({e.Art, QString()});
            return;
        }
    }
    struct TWert
    {
        const char* Tag;
        const char* Name;
        quint8 Art;
    };
    static const TWert werte[] = {
        {"FONT", "COLOR", tkFarbe},         {"FONT", "FACE", tkSchrift},
        {"FONT", "SIZE", tkGroesse},        {"STYLE", "MARGINLEFT", tkRandLinks},
        {"STYLE", "MARGINTOP", tkRandOben}, {"STYLE", "MARGINTEXT", tkZeilenabstand},
    };
    if (name == QLatin1String("FONT") || name == QLatin1String("STYLE")) {
        TextAbgeben(offen);
        for (qsizetype i = 1; i < teile.size(); ++i) {
            const QStringList paar = teile[i].split(QLatin1Char('='));
            // Exactly one "=" is required; other parts are skipped and the rest of the tag still
            // counts.
            if (paar.size() != 2)
                continue;
            const QString schluessel = paar[0].toUpper();
            QString wert = paar[1];
            // FACE='Arial' gives the text "Arial". Numbers stay text too and are not checked here.
            wert.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
            // The tag has to match as well as the key, so MARGINLEFT inside FONT gives no token.
            for (const TWert& w : werte)
                if (name == QLatin1String(w.Tag) && schluessel == QLatin1String(w.Name))
                    m_Tokens.push_back({w.Art, wert});
        }
        return;
    }
    if (name == QLatin1String("PRINTERFONTS")) {
        TextAbgeben(offen);
        // Each name is followed by a line break, the last one included.
        for (const QString& s : schriften) {
            m_Tokens.push_back({tkText, s});
            m_Tokens.push_back({tkZeilenumbruch, QString()});
        }
    }
    // Any other tag is dropped; the pending text goes on.
}
