/*
 * Turns a category condition into folder ids, accepting only text built wholly from the known
 * term, and turns an id into the matching LIKE pattern.
 */
#include "core/UDBCacheKategorie.h"

#include <QRegularExpression>

namespace {

const QString kTerm = QStringLiteral(R"(\(\s*sDirID\s+like\s+'%\|(-?\d{1,10})\|%'\s*\))");

bool ParseIDs(const QString& text, const QString& term, QList<qint32>& ids)
{
    ids.clear();
    if (text.trimmed().isEmpty())
        return true;
    static const QRegularExpression::PatternOptions opt = QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression ganz(
        QStringLiteral(R"(^\s*\(*\s*%1(\s*OR\s*%1)*\s*\)*\s*$)").arg(term), opt);
    if (!ganz.match(text).hasMatch())
        return false;
    const QRegularExpression einzeln(term, opt);
    auto it = einzeln.globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const qint32 id = it.next().captured(1).toInt(&ok);
        // Ten digits can exceed 32 bits: 9999999999 fits the pattern but fails here, and the ids
        // gathered so far are dropped.
        if (!ok) {
            ids.clear();
            return false;
        }
        ids << id;
    }
    return true;
}

} // namespace

bool KategorieFilterIDs(const QString& filter, QList<qint32>& ids)
{
    return ParseIDs(filter, kTerm, ids);
}

QString KategorieLikeMuster(qint32 id)
{
    // The bars delimit the id: 12 gives "%|12|%", which does not match "|112|".
    return QStringLiteral("%|%1|%").arg(id);
}
