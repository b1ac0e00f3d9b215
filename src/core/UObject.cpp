/*
 * Keeps named XML documents as rows of the database table Objects, found by a type number and a
 * name. Methods that are given a name first let SucheIDs turn it into row IDs and then work on
 * those, except for the listing, which queries directly. Saves end in Schreibe, while deleting,
 * renaming and setting attributes go through AendereZeilen; both use one transaction that needs
 * its Commit. Failures leave their reason in m_LetzterFehler, and a lookup that returns false with
 * that text empty found nothing.
 */
#include "core/UObject.h"

#include "core/UDbSchreibFehler.h"

#include "core/UDatabase2.h"
#include "core/ULogFileHelper.h"
#include "core/UXMLHelper.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

namespace {

// Picked by type number in ObjectTypName, so the order must follow the type constants.
// NeuesDokument writes these names into documents, so a changed spelling changes what new
// documents carry.
const char* const kTypNamen[ObjectTypAnzahl] = {
    "otRennSession", "otAllgDaten",    "otSerie",      "otTNTKennl",     "otPunkteSerie",
    "otSerieTSerie", "otFahrzeugFavo", "otTankSimu",   "otTNTFahrzeug",  "otExtendedKonfig",
    "otCUValues",    "otAudioItems",   "otAllgKonfig", "otCarDataKonfig"};

// Runs a prepared statement with its bound values; false on any error.
bool Ausfuehren(QSqlQuery& query, const QString& sql, const QVariantMap& parameter)
{
    // The keys in parameter have no colon; it is added here, so "Typ" fills :Typ. After a failure
    // the caller reads the reason from the same query object.
    if (!query.prepare(sql))
        return false;
    for (auto it = parameter.cbegin(); it != parameter.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
}

} // namespace

QString ObjectTypName(int typ)
{
    // A number outside the table gives an empty name instead of a read past the array.
    if (typ < 0 || typ >= ObjectTypAnzahl)
        return {};
    return QString::fromLatin1(kTypNamen[typ]);
}

// The connection is taken once, here, so DataModul2 must exist before the object is made. Without
// it an invalid connection is held, which is not open, and the methods that need the database
// report that.
TObjectDB::TObjectDB() : m_Verbindung(DataModul2 ? DataModul2->ZConnection() : QSqlDatabase()) {}

TObjectDB::TObjectDB(const QSqlDatabase& verbindung) : m_Verbindung(verbindung) {}

TObjectDB::~TObjectDB() = default;

QString TObjectDB::GrossName(const QString& name)
{
    // Per character, so that a sharp s stays one character as in the single-byte upper case
    // the stored names were compared with; umlauts and other letters are covered too.
    QString gross = name;
    // QString::toUpper would turn "Maß" into "MASS" and so match it with "Mass"; character by
    // character it becomes "MAß".
    for (QChar& c : gross)
        c = c.toUpper();
    return gross;
}

// Returns false in each case, so callers can report and leave in one statement. Only the exact
// word "Speichern" in wo selects the wording for failed writes.
bool TObjectDB::Fehler(const QString& wo, const QString& text)
{
    // A failed save is named without the driver's wording of a failed read.
    const QString grund = wo == QLatin1String("Speichern") ? SchreibFehlerText(text) : text;
    // The text must not stay empty: LoescheSerieVonID takes false with an empty text as "no such
    // row", not as an error.
    m_LetzterFehler = grund.isEmpty() ? QStringLiteral("Unbekannter Datenbankfehler") : grund;
    LogSystem(QStringLiteral("Objects %1: %2").arg(wo, m_LetzterFehler));
    return false;
}

// Returns false only for a database error; no match is true with an empty list. Several rows can
// match, in ascending ID order: Schreibe and Laden take the first, AendereZeilen takes them all.
// Each call reads all names of the type.
bool TObjectDB::SucheIDs(quint8 typ, const QString& name, TVergleich vergleich, QList<qint32>& ids)
{
    ids.clear();
    if (!m_Verbindung.isOpen())
        return Fehler(QStringLiteral("Suche"), QStringLiteral("Keine Datenbankverbindung"));
    // The names are compared here rather than with the database's upper(), which knows only
    // ASCII letters (SQLite) or depends on the collation (MySQL).
    QSqlQuery q(m_Verbindung);
    q.setForwardOnly(true);
    if (!Ausfuehren(q, QStringLiteral("SELECT ID, Name FROM Objects WHERE typ = :Typ ORDER BY ID"),
                    {{QStringLiteral("Typ"), int(typ)}}))
        return Fehler(QStringLiteral("Suche"), q.lastError().text());
    const QString gross = GrossName(name);
    while (q.next()) {
        const QString gespeichert = q.value(1).toString();
        const bool passt =
            vergleich == TVergleich::Exakt ? gespeichert == name : GrossName(gespeichert) == gross;
        if (passt)
            ids.append(q.value(0).toInt());
    }
    return true;
}

// attr2 comes before attr1, here and in Schreibe and SetzeAttribute. Both are strings, so a swap
// compiles without complaint.
bool TObjectDB::Speichern(quint8 typ, const QString& name, const QString& xml, const QString& attr2,
                          const QString& attr1)
{
    return Schreibe(typ, name, xml, true, attr2, attr1);
}

// Finds the row or inserts one without content, then fills it by ID, so new and existing documents
// share one UPDATE. Every return before Commit leaves the transaction uncommitted.
bool TObjectDB::Schreibe(quint8 typ, const QString& name, const QString& xml, bool mitAttributen,
                         const QString& attr2, const QString& attr1)
{
    m_LetzterFehler.clear();
    if (!m_Verbindung.isOpen())
        return Fehler(QStringLiteral("Speichern"), QStringLiteral("Keine Datenbankverbindung"));
    // Opened before the search, so that lookup, insert and update belong together.
    TTransaktion transaktion(m_Verbindung);
    QList<qint32> ids;
    if (!SucheIDs(typ, name, TVergleich::Gross, ids))
        return false;
    QSqlQuery q(m_Verbindung);
    qint32 id = 0;
    if (ids.isEmpty()) {
        if (!Ausfuehren(q,
                        QStringLiteral("INSERT INTO Objects (typ, Name, Attr1, Attr2) "
                                       "VALUES (:Typ, :Name, :Attr1, :Attr2)"),
                        {{QStringLiteral("Typ"), int(typ)},
                         {QStringLiteral("Name"), name},
                         {QStringLiteral("Attr1"), attr1},
                         {QStringLiteral("Attr2"), attr2}}))
            return Fehler(QStringLiteral("Speichern"), q.lastError().text());
        // Without the new ID the UPDATE below would have no row to aim at.
        const QVariant neu = q.lastInsertId();
        if (!neu.isValid())
            return Fehler(QStringLiteral("Speichern"),
                          QStringLiteral("Die neue Zeile hat keine ID erhalten"));
        id = neu.toInt();
    } else {
        // With several matches the lowest ID is written, the same row Laden reads. The stored name
        // is kept: saving "cup" over "CUP" leaves "CUP".
        id = ids.first();
    }
    QVariantMap werte{{QStringLiteral("XMLData"), xml},
                      {QStringLiteral("Datum"), TDataModul2::DatumZuDBText(QDate::currentDate())},
                      {QStringLiteral("Uhrzeit"), TDataModul2::ZeitZuDBText(QTime::currentTime())},
                      {QStringLiteral("ID"), id}};
    QString sql = QStringLiteral("UPDATE Objects SET XMLData = :XMLData, Datum = :Datum, "
                                 "Uhrzeit = :Uhrzeit");
    if (mitAttributen) {
        // Only a save that names the attributes writes them: a series' list folder lives in
        // Attr1 and must survive the saves of its documents.
        sql += QStringLiteral(", Attr1 = :Attr1, Attr2 = :Attr2");
        werte.insert(QStringLiteral("Attr1"), attr1);
        werte.insert(QStringLiteral("Attr2"), attr2);
    }
    if (!Ausfuehren(q, sql + QStringLiteral(" WHERE ID = :ID"), werte))
        return Fehler(QStringLiteral("Speichern"), q.lastError().text());
    // MySQL counts only rows whose values changed: an unchanged save within the same second
    // reports 0, so the row is looked up before the save is called a failure.
    if (q.numRowsAffected() == 0) {
        QSqlQuery pruefen(m_Verbindung);
        if (!Ausfuehren(pruefen, QStringLiteral("SELECT ID FROM Objects WHERE ID = :ID"),
                        {{QStringLiteral("ID"), id}}))
            return Fehler(QStringLiteral("Speichern"), pruefen.lastError().text());
        if (!pruefen.next())
            return Fehler(QStringLiteral("Speichern"),
                          QStringLiteral("Das Objekt \"%1\" wurde nicht geschrieben").arg(name));
    }
    if (!transaktion.Commit())
        return Fehler(QStringLiteral("Speichern"), transaktion.Fehler());
    return true;
}

bool TObjectDB::SpeichernXML(quint8 typ, const QString& name, const QString& xml)
{
    // An empty document is refused before the database is touched. The text is set here and not
    // through Fehler, which would pass it to SchreibFehlerText. The Speichern overloads have no
    // such check.
    if (xml.isEmpty()) {
        m_LetzterFehler = QStringLiteral("Das Dokument \"%1\" ist leer und wird nicht gespeichert; "
                                         "der gespeicherte Stand bleibt erhalten.")
                              .arg(name);
        LogSystem(QStringLiteral("Objects Speichern: ") + m_LetzterFehler);
        return false;
    }
    return Schreibe(typ, name, xml, false, QString(), QString());
}

// Turns the document into text first; if that fails, SpeicherText's reason stands in
// m_LetzterFehler and no row is changed.
bool TObjectDB::Speichern(quint8 typ, const QString& name, const TXMLHelper& xml,
                          const QString& attr2, const QString& attr1)
{
    m_LetzterFehler.clear();
    QString text;
    if (!xml.SpeicherText(name, text, m_LetzterFehler))
        return false;
    return Schreibe(typ, name, text, true, attr2, attr1);
}

bool TObjectDB::SpeichernXML(quint8 typ, const QString& name, const TXMLHelper& xml)
{
    m_LetzterFehler.clear();
    QString text;
    if (!xml.SpeicherText(name, text, m_LetzterFehler))
        return false;
    // Goes through the text overload, so the check for an empty document applies and the
    // attributes stay as stored.
    return SpeichernXML(typ, name, text);
}

// xml is emptied first, so after a failure it holds no older text. An unknown name gives false
// with an empty m_LetzterFehler.
bool TObjectDB::Laden(quint8 typ, const QString& name, QString& xml)
{
    xml.clear();
    m_LetzterFehler.clear();
    QList<qint32> ids;
    if (!SucheIDs(typ, name, TVergleich::Gross, ids) || ids.isEmpty())
        return false;
    QSqlQuery q(m_Verbindung);
    q.setForwardOnly(true);
    if (!Ausfuehren(q, QStringLiteral("SELECT XMLData FROM Objects WHERE ID = :ID"),
                    {{QStringLiteral("ID"), ids.first()}}))
        return Fehler(QStringLiteral("Laden"), q.lastError().text());
    if (!q.next())
        return false;
    xml = q.value(0).toString();
    return true;
}

// Appends to liste without clearing it, so results of several calls can be gathered. True means
// that this call added at least one row; no rows gives false with an empty m_LetzterFehler.
bool TObjectDB::Liste(quint8 typ, int ordnung, const QString& attr1Filter,
                      QList<tListObject>& liste)
{
    m_LetzterFehler.clear();
    if (!m_Verbindung.isOpen())
        return Fehler(QStringLiteral("Liste"), QStringLiteral("Keine Datenbankverbindung"));
    QString sql = QStringLiteral("SELECT ID, XMLData, Name, Attr1, Attr2, Datum, Uhrzeit "
                                 "FROM Objects WHERE typ = :Typ AND Name IS NOT NULL "
                                 "AND Name <> ''");
    QVariantMap parameter{{QStringLiteral("Typ"), int(typ)}};
    // An empty filter means no filter, so rows with an empty Attr1 cannot be asked for on their
    // own.
    if (!attr1Filter.isEmpty()) {
        sql += QStringLiteral(" AND Attr1 = :Attr1");
        parameter.insert(QStringLiteral("Attr1"), attr1Filter);
    }
    // Any ordnung other than 1 sorts by name. The ID comes last to give equal entries a fixed
    // order.
    sql += ordnung == 1 ? QStringLiteral(" ORDER BY Datum, Uhrzeit, ID")
                        : QStringLiteral(" ORDER BY Name, ID");
    QSqlQuery q(m_Verbindung);
    q.setForwardOnly(true);
    if (!Ausfuehren(q, sql, parameter))
        return Fehler(QStringLiteral("Liste"), q.lastError().text());
    bool gefunden = false;
    while (q.next()) {
        tListObject o;
        // The positions follow the column order of the SELECT above; a column added in the middle
        // shifts those after it.
        o.ID = q.value(0).toInt();
        o.XML = q.value(1).toString();
        o.Name = q.value(2).toString();
        o.Attr1 = q.value(3).toString();
        o.Attr2 = q.value(4).toString();
        o.Datum = q.value(5).toString();
        o.Uhrzeit = q.value(6).toString();
        liste.append(o);
        gefunden = true;
    }
    return gefunden;
}

// Runs sql once for each matching row, with :ID set in turn; for rows 3 and 7 that is two runs.
// The other parameters stay the same, and parameter is a copy, so the caller's map is untouched.
// No match counts as success, and an error in one run returns before Commit.
bool TObjectDB::AendereZeilen(const QString& wo, quint8 typ, const QString& name,
                              TVergleich vergleich, const QString& sql, QVariantMap parameter)
{
    m_LetzterFehler.clear();
    if (!m_Verbindung.isOpen())
        return Fehler(wo, QStringLiteral("Keine Datenbankverbindung"));
    TTransaktion transaktion(m_Verbindung);
    QList<qint32> ids;
    if (!SucheIDs(typ, name, vergleich, ids))
        return false;
    QSqlQuery q(m_Verbindung);
    for (qint32 id : std::as_const(ids)) {
        parameter.insert(QStringLiteral("ID"), id);
        if (!Ausfuehren(q, sql, parameter))
            return Fehler(wo, q.lastError().text());
    }
    if (!transaktion.Commit())
        return Fehler(wo, transaktion.Fehler());
    return true;
}

// Ignores case and takes all matches, so "cup" also deletes "CUP".
bool TObjectDB::Loeschen(quint8 typ, const QString& name)
{
    return AendereZeilen(QStringLiteral("Loeschen"), typ, name, TVergleich::Gross,
                         QStringLiteral("DELETE FROM Objects WHERE ID = :ID"), {});
}

// Compares the exact spelling, unlike the other methods: with "Cup" and "CUP" stored, renaming
// "Cup" leaves "CUP" alone.
bool TObjectDB::Umbenennen(quint8 typ, const QString& alterName, const QString& neuerName)
{
    return AendereZeilen(QStringLiteral("Umbenennen"), typ, alterName, TVergleich::Exakt,
                         QStringLiteral("UPDATE Objects SET Name = :Name WHERE ID = :ID"),
                         {{QStringLiteral("Name"), neuerName}});
}

// Writes both attributes, so a value to be kept must be passed again. The document, its date and
// its time stay as they are.
bool TObjectDB::SetzeAttribute(quint8 typ, const QString& name, const QString& attr2,
                               const QString& attr1)
{
    return AendereZeilen(
        QStringLiteral("SetzeAttribute"), typ, name, TVergleich::Gross,
        QStringLiteral("UPDATE Objects SET Attr1 = :Attr1, Attr2 = :Attr2 WHERE ID = :ID"),
        {{QStringLiteral("Attr1"), attr1}, {QStringLiteral("Attr2"), attr2}});
}

// False also comes from a failed query; m_LetzterFehler then holds a text, while it is empty for a
// name that does not exist.
bool TObjectDB::Existiert(quint8 typ, const QString& name)
{
    m_LetzterFehler.clear();
    QList<qint32> ids;
    return SucheIDs(typ, name, TVergleich::Gross, ids) && !ids.isEmpty();
}

bool TObjectDB::NameVonID(qint32 id, QString& name)
{
    name.clear();
    m_LetzterFehler.clear();
    if (!m_Verbindung.isOpen())
        return Fehler(QStringLiteral("NameVonID"), QStringLiteral("Keine Datenbankverbindung"));
    QSqlQuery q(m_Verbindung);
    q.setForwardOnly(true);
    if (!Ausfuehren(q, QStringLiteral("SELECT Name FROM Objects WHERE ID = :ID"),
                    {{QStringLiteral("ID"), id}}))
        return Fehler(QStringLiteral("NameVonID"), q.lastError().text());
    if (!q.next())
        return false;
    name = q.value(0).toString();
    return true;
}

// Looks up the name because the rounds are tied to the series by name, not by ID. An ID that no
// longer exists counts as done; only a database error gives false.
bool TObjectDB::LoescheSerieVonID(qint32 id)
{
    QString name;
    if (!NameVonID(id, name))
        return m_LetzterFehler.isEmpty();
    // An empty name would match each unnamed series in Loeschen, so nothing is deleted.
    if (name.isEmpty())
        return true;
    // A series and its rounds go together: both deletions or neither.
    TTransaktion transaktion(m_Verbindung);
    // Each Loeschen opens its own TTransaktion inside this one, so the rule depends on how
    // TTransaktion treats an inner Commit; check it before changing either.
    if (!Loeschen(otSerie, name) || !Loeschen(otSerieTSerie, name))
        return false;
    if (!transaktion.Commit())
        return Fehler(QStringLiteral("LoescheSerieVonID"), transaktion.Fehler());
    return true;
}

// Builds the document in memory only; storing it takes a separate save. The type goes in as text
// and as number, and for a number without a table entry the text is empty. An empty name leaves
// its attribute out.
void TObjectDB::NeuesDokument(TXMLHelper& xml, quint8 typ, const QString& name, const QString& root)
{
    xml.NewXML(root);
    xml.AddValue(QStringLiteral("Info"), QString());
    xml.SetAttribute(QStringLiteral("typ"), ObjectTypName(typ));
    xml.SetAttributeInt(QStringLiteral("typid"), typ);
    if (!name.isEmpty())
        xml.SetAttribute(QStringLiteral("name"), name);
}
