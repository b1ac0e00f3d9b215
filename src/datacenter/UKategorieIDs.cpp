/*
 * Extracts category ids from a text with a one-pass scanner and derives the filtered and textual
 * lists from its result. The other routines add no parsing of their own, so a change to the scan
 * reaches them all.
 */
#include "datacenter/UKategorieIDs.h"

// In "|5-3|" the minus closes the 5 and is used up, so the 3 starts afresh and the result is 5 and
// 3, not -3.
QList<qint32> LeseKategorieIDs(const QString& text)
{
    QList<qint32> ids;
    QString zahl;
    bool inZahl = false;
    for (const QChar c : text) {
        const bool ziffer = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (inZahl) {
            if (ziffer) {
                zahl += c;
                continue;
            }
            // The closing character is used up; it starts nothing even when it is a "-".
            inZahl = false;
            bool ok = false;
            const qint32 id = zahl.toInt(&ok);
            if (ok)
                ids << id;
        } else if (ziffer || c == QLatin1Char('-')) {
            inZahl = true;
            zahl = c;
        }
    }
    return ids;
}

bool IstKategorieWurzel(qint32 id)
{
    return id == -1 || id == -2 || id == -3;
}

QList<qint32> KategorieIDs(const QString& sDirID)
{
    QList<qint32> ids = LeseKategorieIDs(sDirID);
    ids.removeIf(IstKategorieWurzel);
    return ids;
}

void KategorieIDsZuListe(const QString& sDirID, QStringList& liste)
{
    for (qint32 id : KategorieIDs(sDirID))
        liste << QString::number(id);
}
