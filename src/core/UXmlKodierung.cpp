#include "core/UXmlKodierung.h"

bool IstLatin1Name(QString kodierung)
{
    kodierung = kodierung.trimmed().toLower();
    return kodierung == QLatin1String("iso-8859-1") || kodierung == QLatin1String("latin1") ||
           kodierung == QLatin1String("latin-1") || kodierung == QLatin1String("iso8859-1") ||
           kodierung == QLatin1String("iso_8859-1") || kodierung == QLatin1String("windows-1252") ||
           kodierung == QLatin1String("cp1252");
}

QString DeklarierteKodierung(const QByteArray& daten)
{
    if (!daten.startsWith("<?xml"))
        return {};
    const qsizetype ende = daten.indexOf("?>");
    if (ende < 0)
        return {};
    const QByteArray decl = daten.left(ende);
    const qsizetype pos = decl.indexOf("encoding");
    if (pos < 0)
        return {};
    qsizetype i = pos + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '=' || decl[i] == '\t' ||
                               decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i];
    const qsizetype end = decl.indexOf(quote, i + 1);
    if (end < 0)
        return {};
    return QString::fromLatin1(decl.mid(i + 1, end - i - 1));
}

QByteArray ZuLatin1(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t cp = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (cp < 0x100)
            out.append(static_cast<char>(cp));
        else
            out.append("&#" + QByteArray::number(static_cast<quint32>(cp)) + ';');
    }
    return out;
}
