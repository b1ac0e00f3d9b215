/*
 * Two German collators, set up once per object, decide first without and then with regard to
 * letter case.
 */
#include "core/UDBCacheNamen.h"

#include <QLocale>

TNamenVergleich::TNamenVergleich()
    : m_OhneGross(QLocale(QLocale::German, QLocale::Germany)),
      m_MitGross(QLocale(QLocale::German, QLocale::Germany))
{
    m_OhneGross.setCaseSensitivity(Qt::CaseInsensitive);
    m_MitGross.setCaseSensitivity(Qt::CaseSensitive);
}

int TNamenVergleich::Vergleiche(const QString& a, const QString& b) const
{
    return m_OhneGross.compare(a, b);
}

bool TNamenVergleich::Vor(const QString& a, const QString& b) const
{
    const int c = m_OhneGross.compare(a, b);
    if (c != 0)
        return c < 0;
    const int d = m_MitGross.compare(a, b);
    if (d != 0)
        return d < 0;
    // Strings that both collators call equal still need a fixed order, hence the plain character
    // comparison.
    return a < b;
}
