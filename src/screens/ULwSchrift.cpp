#include "screens/ULwSchrift.h"

#include "screens/URennBildschirmXml.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>

QString LwSchriftFamilie(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("arial") || n == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("times new roman") || n == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (n == QLatin1String("courier new") || n == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    static const char* const eigene[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                         "DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono"};
    for (const char* e : eigene)
        if (n.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e);
    return QStringLiteral("DejaVu Sans");
}

QFont LwSchrift(const QString& name, int hoehe, int stil)
{
    QFont f(LwSchriftFamilie(name));
    f.setStyleStrategy(QFont::PreferDefault);
    f.setBold(stil & RbFettBit);
    f.setItalic(stil & RbKursivBit);
    f.setUnderline(stil & RbUnterstrichenBit);
    f.setStrikeOut(stil & RbDurchgestrichenBit);
    if (hoehe == 0)
        hoehe = 15;
    // A height from a screen file far beyond any screen would have the search below step
    // through millions of sizes.
    hoehe = std::clamp(hoehe, -LwSchriftMaxHoehe, LwSchriftMaxHoehe);
    if (hoehe < 0) {
        f.setPixelSize(-hoehe);
        return f;
    }
    // The em size whose cell height comes closest to the wanted height without exceeding it.
    // Working it out needs a few metrics lookups, so the result is kept per family, height
    // and style (the same fonts recur on every screen).
    static QHash<QString, int> cache;
    const QString schluessel = f.family() + QLatin1Char('/') + QString::number(hoehe) +
                               QLatin1Char('/') + QString::number(stil & (RbFettBit | RbKursivBit));
    const auto it = cache.constFind(schluessel);
    if (it != cache.cend()) {
        f.setPixelSize(*it);
        return f;
    }
    int em = qMax(1, hoehe * 100 / 115);
    f.setPixelSize(em);
    while (em > 1 && QFontMetrics(f).height() > hoehe)
        f.setPixelSize(--em);
    while (true) {
        QFont groesser = f;
        groesser.setPixelSize(em + 1);
        if (QFontMetrics(groesser).height() > hoehe)
            break;
        f = groesser;
        ++em;
    }
    cache.insert(schluessel, em);
    return f;
}
