/*
 * Checks and writes single master rows through the shared DataModul2 connection. The checks and
 * the write are separate steps: SchreibeStammZeile runs neither the name check nor the length
 * checks, so a caller that wants them calls them before it. Functions with a fehler parameter
 * return false and put a German text there. NameFrei is the exception: it shows its messages
 * itself and hands back only the verdict.
 */
#include "datacenter/UStammZeile.h"

#include "core/Meldungen.h"
#include "core/UDBCacheNamen.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

// The return value tells whether the rows could be read, and the answer itself is in vergeben.
// After false, vergeben is still false but says nothing about the name.
bool NameVergeben(const QString& sql, qint64 eigeneID, const QString& name, bool& vergeben,
                  QString& fehler)
{
    vergeben = false;
    if (!DataModul2) {
        fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
        return false;
    }
    QSqlQuery& q = DataModul2->OpenStamm(sql);
    if (!q.isActive()) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    const TNamenVergleich vergleich;
    // The first row is read before next() is called, so the query has to arrive positioned on it;
    // with no rows isValid() is false and the name counts as free. The record's own row is
    // skipped, so saving it under an unchanged name is no conflict.
    for (bool da = q.isValid(); da && !vergeben; da = q.next())
        vergeben =
            q.value(0).toLongLong() != eigeneID && vergleich.Gleich(q.value(1).toString(), name);
    // The loop stops at the first match, possibly with rows left; finish() releases that result
    // set, as the query itself lives on in DataModul2.
    q.finish();
    return true;
}

// A failed read also gives false, so a name that could not be checked is never reported as free.
bool NameFrei(const QString& sql, qint64 eigeneID, const QString& name,
              void (*zeige)(const QString&), const QString& vergebenText)
{
    bool vergeben = false;
    QString fehler;
    if (!NameVergeben(sql, eigeneID, name, vergeben, fehler)) {
        ZeigeFehler(fehler);
        return false;
    }
    if (vergeben)
        zeige(vergebenText);
    return !vergeben;
}

// parameter is a copy, so the ID added for an update does not reach the caller's values. On
// failure id keeps its old value.
bool SchreibeStammZeile(bool neu, const QString& insertSql, const QString& updateSql,
                        TSqlParameter parameter, qint64& id, QString& fehler)
{
    if (!DataModul2) {
        fehler = QStringLiteral("Keine Verbindung zur Datenbank.");
        return false;
    }
    if (!neu)
        parameter.insert(QStringLiteral("ID"), id);
    if (!DataModul2->ExecStamm(neu ? insertSql : updateSql, parameter)) {
        fehler = DataModul2->LetzterFehler();
        return false;
    }
    // Read directly after the insert, because another statement run on ZQuery1 would replace the
    // value.
    if (neu)
        id = DataModul2->ZQuery1.lastInsertId().toLongLong();
    return true;
}

bool PruefeNamenLaenge(const QString& name, QString& fehler)
{
    if (name.size() <= kStammNameLaenge)
        return true;
    fehler = QStringLiteral("Der Name ist %1 Zeichen lang; gespeichert werden können höchstens %2 "
                            "Zeichen.")
                 .arg(name.size())
                 .arg(kStammNameLaenge);
    return false;
}

namespace {

// A column as the editors label it.
QString FeldName(const QString& spalte)
{
    // The keys are upper case because the lookup converts the column name first; an unlisted
    // column appears under its own name.
    static const QHash<QString, QString> namen{
        {QStringLiteral("SHORTNAME"), QStringLiteral("Kurzzeichen")},
        {QStringLiteral("NAMESPRACHAUSGABE"), QStringLiteral("Fahrername für die Sprachausgabe")},
        {QStringLiteral("FULLNAME"), QStringLiteral("Voller Name")},
        {QStringLiteral("NATION"), QStringLiteral("Nationalität")},
        {QStringLiteral("PICTURE"), QStringLiteral("Bild")},
        {QStringLiteral("SDIRID"), QStringLiteral("Kategorien")},
        {QStringLiteral("SERVICEWERTE"), QStringLiteral("Service Intervall")},
        {QStringLiteral("XMLDATA"), QStringLiteral("Daten")},
        {QStringLiteral("TANKNT"), QStringLiteral("TankNetzteil")},
        {QStringLiteral("XMLOPTIONEN"), QStringLiteral("Optionen")},
        {QStringLiteral("XMLDEVICELIST"), QStringLiteral("Geräteliste")}};
    return namen.value(spalte.toUpper(), spalte);
}

} // namespace

bool PruefeStammLaengen(const TSqlParameter& werte, QString& fehler)
{
    static const QStringList namen{QStringLiteral("Driver"), QStringLiteral("Car"),
                                   QStringLiteral("Course")};
    static const QStringList dokumente{QStringLiteral("XMLData"), QStringLiteral("TankNT"),
                                       QStringLiteral("XMLOptionen"),
                                       QStringLiteral("XMLDeviceList")};
    constexpr qsizetype kMediumTextBytes = 16777215;
    for (auto it = werte.constBegin(); it != werte.constEnd(); ++it) {
        // Only values stored as QString are measured; numbers and other types pass unchecked.
        if (it.value().typeId() != QMetaType::QString)
            continue;
        const QString text = it.value().toString();
        if (namen.contains(it.key(), Qt::CaseInsensitive)) {
            if (!PruefeNamenLaenge(text, fehler))
                return false;
        } else if (dokumente.contains(it.key(), Qt::CaseInsensitive)) {
            // A UTF-16 unit takes at most three bytes in UTF-8, so a text of up to 4,194,303 units
            // stays below 12.6 million bytes and needs no conversion. Only longer ones are
            // converted and counted exactly.
            if (text.size() > kMediumTextBytes / 4 && text.toUtf8().size() > kMediumTextBytes) {
                fehler = QStringLiteral("Das Feld \"%1\" ist zu groß; gespeichert werden können "
                                        "höchstens 16 MB.")
                             .arg(FeldName(it.key()));
                return false;
            }
        } else if (text.size() > kStammTextLaenge) {
            fehler = QStringLiteral("Das Feld \"%1\" ist %2 Zeichen lang; gespeichert werden "
                                    "können höchstens %3 Zeichen.")
                         .arg(FeldName(it.key()))
                         .arg(text.size())
                         .arg(kStammTextLaenge);
            return false;
        }
    }
    return true;
}

QString KurzName(const QString& name)
{
    // The ellipsis counts towards the limit: 40 characters stay as they are, 41 become 39 plus the
    // ellipsis.
    constexpr qsizetype kLaenge = 40;
    return name.size() <= kLaenge ? name : name.left(kLaenge - 1) + QChar(0x2026);
}
