/*
 * Orders list rows by a value per cell. lessThan takes the value stored under the sort role, or
 * has SRSortierWert derive one from the shown text; only a double counts as a number, so a stored
 * int would be compared as text.
 */
#include "series/USRListSortierung.h"

#include <QRegularExpression>

QVariant SRSortierWert(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'*'))
        t.chop(1);
    static const QRegularExpression zahl(QStringLiteral("^-?\\d+([,.]\\d+)?$"));
    if (zahl.match(t).hasMatch()) {
        t.replace(u',', u'.');
        return t.toDouble();
    }
    static const QRegularExpression minSek(QStringLiteral("^(-?)(\\d+):(\\d\\d)(?:,(\\d+))?$"));
    const QRegularExpressionMatch m = minSek.match(t);
    if (m.hasMatch()) {
        // Padding to three digits makes the fraction milliseconds: "01:39,5" gives 60000 + 39000 +
        // 500 = 99500.
        const QString bruch = (m.captured(4) + QStringLiteral("000")).left(3);
        const double ms =
            m.captured(2).toDouble() * 60000 + m.captured(3).toDouble() * 1000 + bruch.toDouble();
        // The sign is captured apart from the minutes because "-00:05" would lose it in the zero.
        return m.captured(1).isEmpty() ? ms : -ms;
    }
    return text;
}

TSRListSortierModell::TSRListSortierModell(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(SRSortierRolle);
}

bool TSRListSortierModell::lessThan(const QModelIndex& links, const QModelIndex& rechts) const
{
    auto wert = [this](const QModelIndex& i) {
        const QVariant v = i.data(sortRole());
        return v.isValid() ? v : SRSortierWert(i.data(Qt::DisplayRole).toString());
    };
    const QVariant a = wert(links);
    const QVariant b = wert(rechts);
    const bool za = a.typeId() == QMetaType::Double;
    const bool zb = b.typeId() == QMetaType::Double;
    if (za && zb)
        return a.toDouble() < b.toDouble();
    if (za != zb)
        return za;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}
