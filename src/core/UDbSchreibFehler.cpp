/*
 * Trims a database error and cuts off a read-failure ending, in the loaded translation first and
 * then in English.
 */
#include "core/UDbSchreibFehler.h"

#include <QCoreApplication>

QString SchreibFehlerText(QString grund)
{
    grund = grund.trimmed();
    // Without a loaded translation both entries are the same English text.
    for (const QString& lesen :
         {QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
          QStringLiteral("Unable to fetch row")})
        if (!lesen.isEmpty() && grund.endsWith(lesen))
            grund = grund.chopped(lesen.size()).trimmed();
    return grund;
}
