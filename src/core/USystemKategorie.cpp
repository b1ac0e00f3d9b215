#include "core/USystemKategorie.h"

#include "core/UDatabase2.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QRegularExpression& ListenForm()
{
    // Bars, then any number of ids each followed by one or more bars.
    static const QRegularExpression re(QStringLiteral(R"(^\|+(?:-?[0-9]{1,10}\|+)*$)"));
    return re;
}

const QRegularExpression& ZahlImText()
{
    static const QRegularExpression re(QStringLiteral(R"(-?[0-9]+)"));
    return re;
}

bool NurStriche(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('|'))
            return false;
    }
    return true;
}

// The ids of a text known to be of a strict form: every number in it, each checked for the
// 32-bit range.
bool ZahlenAus(const QString& text, QList<qint32>& ids)
{
    auto it = ZahlImText().globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const qint32 id = it.next().captured(0).toInt(&ok);
        if (!ok) {
            ids.clear();
            return false;
        }
        ids << id;
    }
    return true;
}

// One term per id (the id in place of "%1"), joined by " OR ".
QString OderTerme(const QList<qint32>& ids, const QString& term)
{
    QStringList terme;
    for (qint32 id : ids)
        terme << term.arg(id);
    return terme.join(QStringLiteral(" OR "));
}

// Reads a condition made of terms "ID=<n>" or "DirID=<n>" joined by "OR", with brackets and
// blanks anywhere between the tokens (letters compared without case). A hand-made scanner, not a
// regular expression: it stays linear on long hostile texts.
bool IDFilterIDs(const QString& text, QList<qint32>& ids)
{
    ids.clear();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    bool erwarteTerm = true;
    bool leer = true;
    auto istLeer = [&](qsizetype i) { return i < n && text.at(i).isSpace(); };
    auto wort = [&](qsizetype i, QLatin1String w) {
        return text.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0;
    };
    while (pos < n) {
        const QChar c = text.at(pos);
        if (c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++pos;
            continue;
        }
        leer = false;
        if (!erwarteTerm) {
            if (!wort(pos, QLatin1String("OR")))
                break;
            pos += 2;
            erwarteTerm = true;
            continue;
        }
        if (wort(pos, QLatin1String("DirID")))
            pos += 5;
        else if (wort(pos, QLatin1String("ID")))
            pos += 2;
        else
            break;
        while (istLeer(pos))
            ++pos;
        if (pos >= n || text.at(pos) != QLatin1Char('='))
            break;
        ++pos;
        while (istLeer(pos))
            ++pos;
        const qsizetype start = pos;
        if (pos < n && text.at(pos) == QLatin1Char('-'))
            ++pos;
        const qsizetype ziffern = pos;
        while (pos < n && pos - ziffern < 11 && text.at(pos) >= QLatin1Char('0') &&
               text.at(pos) <= QLatin1Char('9'))
            ++pos;
        bool ok = pos > ziffern;
        const qint32 id = ok ? text.mid(start, pos - start).toInt(&ok) : 0;
        if (!ok)
            break;
        ids << id;
        erwarteTerm = false;
    }
    if (pos < n || (erwarteTerm && !leer)) {
        ids.clear();
        return false;
    }
    return true;
}

// Largest number of ids bound in one statement (well below every database's limit).
constexpr int kIdsJeAbfrage = 200;

} // namespace

bool KategorieListeIDs(const QString& liste, QList<qint32>& ids)
{
    ids.clear();
    if (liste.trimmed().isEmpty())
        return true;
    if (!ListenForm().match(liste).hasMatch())
        return false;
    return ZahlenAus(liste, ids);
}

QString AddKategorie(const QString& liste, qint32 id)
{
    QString l = liste;
    if (l == QLatin1String("|-1|") || l == QLatin1String("|-2|") || l == QLatin1String("|-3|"))
        l.clear();
    const QString eintrag = QString::number(id);
    if (l.contains(QLatin1Char('|') + eintrag + QLatin1Char('|')))
        return l;
    if (l.isEmpty())
        return QLatin1Char('|') + eintrag + QLatin1Char('|');
    // Without the closing bar the id would run into the last one ("|3" + "5|" = "|35|").
    if (!l.endsWith(QLatin1Char('|')))
        l += QLatin1Char('|');
    return l + eintrag + QLatin1Char('|');
}

QString EntferneKategorie(const QString& liste, qint32 id)
{
    const QString eintrag = QLatin1Char('|') + QString::number(id) + QLatin1Char('|');
    QString l = liste;
    // Repeated, because neighbours share their bar: one pass over "|5|5|" leaves "|5|".
    while (l.contains(eintrag))
        l.replace(eintrag, QStringLiteral("|"));
    return NurStriche(l) ? QString() : l;
}

QString KategorieZuIDFilter(const QString& liste, bool* gueltig)
{
    QList<qint32> ids;
    const bool ok = KategorieListeIDs(liste, ids);
    if (gueltig)
        *gueltig = ok;
    return OderTerme(ids, QStringLiteral("(ID=%1)"));
}

QString KategorieZuDirFilter(const QString& idFilter, bool* gueltig)
{
    QList<qint32> ids;
    const bool ok = IDFilterIDs(idFilter, ids);
    if (gueltig)
        *gueltig = ok;
    return OderTerme(ids, QStringLiteral("(sDirID like '%|%1|%')"));
}

bool KategorieNamenListe(const QString& liste, QStringList& namen)
{
    QList<qint32> alle;
    if (!KategorieListeIDs(liste, alle))
        return false;
    QList<qint32> ids;
    QSet<qint32> gesehen;
    for (qint32 id : std::as_const(alle)) {
        if (!gesehen.contains(id)) {
            gesehen.insert(id);
            ids << id;
        }
    }
    if (ids.isEmpty())
        return true;
    if (!DataModul2 || !DataModul2->IstVerbunden())
        return false;

    // A query of its own: callers walk their own result sets on the shared queries meanwhile.
    QSqlQuery q(DataModul2->ZConnection());
    for (qsizetype start = 0; start < ids.size(); start += kIdsJeAbfrage) {
        const QList<qint32> teil = ids.mid(start, kIdsJeAbfrage);
        QStringList platz;
        for (qsizetype i = 0; i < teil.size(); ++i)
            platz << QStringLiteral(":k%1").arg(i);
        if (!q.prepare(QStringLiteral("Select ID,Name from ExplorerItems where ID in (%1)")
                           .arg(platz.join(QLatin1Char(',')))))
            return false;
        for (qsizetype i = 0; i < teil.size(); ++i)
            q.bindValue(platz.at(i), teil.at(i));
        if (!q.exec())
            return false;
        while (q.next())
            namen << q.value(1).toString();
    }
    return true;
}

QString KategorieNamen(const QString& liste, const QString& trenner)
{
    QStringList namen;
    if (!KategorieNamenListe(liste, namen))
        return {};
    return namen.join(trenner);
}
