#include "core/UDBCacheKategorie.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kTerm = QStringLiteral(R"(\(\s*sDirID\s+like\s+'%\|(-?\d{1,10})\|%'\s*\))");
const QString kAltTerm = QStringLiteral(R"(\(*\s*DirID\s*=\s*(-?\d{1,10})\s*\)*)");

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

QString KategorieIDsZuDirFilter(const QList<qint32>& ids)
{
    QStringList terme;
    for (qint32 id : ids)
        terme << QStringLiteral("(sDirID like '%|%1|%')").arg(id);
    return terme.join(QStringLiteral(" OR "));
}

bool IstAlteKategorie(const QString& filter)
{
    return filter.indexOf(QStringLiteral("DirID="), 1) >= 1;
}

QString AlteKategorieZuDirFilter(const QString& filter)
{
    QList<qint32> ids;
    if (!ParseIDs(filter, kAltTerm, ids))
        return {};
    return KategorieIDsZuDirFilter(ids);
}

QString KategorieLikeMuster(qint32 id)
{
    return QStringLiteral("%|%1|%").arg(id);
}
