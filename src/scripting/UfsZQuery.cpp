/*
 * Runs the SQL of scripts through Qt and reports failures as script errors. Open and ExecSQL share
 * Fuehre, which prepares the text, binds the parameters found in it and executes; First, Next and
 * the field readers then go by m_Offen and m_Eof. Parameter names are taken from the current SQL
 * text at each use, while their values wait in m_Params, so a script may set either first. After
 * Trenne the object can no longer run anything.
 */
#include "scripting/UfsZQuery.h"

#include "scripting/engine/ScriptObjects.h"

#include <QMetaType>
#include <QSqlError>
#include <QSqlRecord>

using lwscript::ScriptError;
using lwscript::Value;

namespace {

[[noreturn]] void Fehler(const QString& text)
{
    throw ScriptError(text);
}

bool IstNamensAnfang(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IstNamensZeichen(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

TZQuery::TZQuery(const QSqlDatabase& db)
    : m_Sql(new lwscript::ScriptStringList), m_Db(db), m_Query(db)
{
    // The list belongs to the query from here on, so the pointer given out by SQL() ends with it.
    m_Sql->setParent(this);
}

TZQuery::~TZQuery() = default;

// Scans once from left to right: ":Id = :ID and x::int = ':no'" gives just "Id".
QStringList TZQuery::ParameterImText(const QString& sql)
{
    QStringList namen;
    QChar zitat;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote closes and reopens the text at once, so 'it''s :x' is passed over as a
        // whole.
        if (!zitat.isNull()) {
            if (c == zitat)
                zitat = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            zitat = c;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        // "::" is a cast, not a parameter.
        if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
            // The second colon is skipped too; otherwise "::int" would yield a parameter "int".
            ++i;
            continue;
        }
        if (i + 1 >= sql.size() || !IstNamensAnfang(sql.at(i + 1)))
            continue;
        qsizetype ende = i + 1;
        while (ende < sql.size() && IstNamensZeichen(sql.at(ende)))
            ++ende;
        const QString name = sql.mid(i + 1, ende - i - 1);
        if (!namen.contains(name, Qt::CaseInsensitive))
            namen << name;
        // The loop's own step then lands on the first character behind the name.
        i = ende - 1;
    }
    return namen;
}

QString TZQuery::ParamName(const QString& name) const
{
    for (const QString& n : ParameterImText(m_Sql->text()))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    Fehler(QStringLiteral("Parameter \"%1\" nicht gefunden").arg(name));
}

// A parameter that was never set gives an invalid value, which is bound as NULL.
QVariant TZQuery::ParamWert(const QString& name) const
{
    return m_Params.value(name.toUpper());
}

// The name is not compared with the SQL text; a value the text does not ask for is just not bound.
void TZQuery::SetzeParam(const QString& name, const QVariant& wert)
{
    m_Params.insert(name.toUpper(), wert);
}

void TZQuery::Fuehre(bool mitZeilen)
{
    if (m_Getrennt)
        Fehler(QStringLiteral("Die Abfrage gehört zu einem beendeten Skriptlauf"));
    // The state is reset before anything can fail, so after an error the query is closed and shows
    // no rows of the previous run.
    m_Eof = true;
    m_Offen = false;
    m_Query.finish();
    const QString sql = m_Sql->text();
    if (!m_Query.prepare(sql))
        Fehler(m_Query.lastError().text());
    // Every value reaches the database as a bound parameter, never inside the text.
    for (const QString& name : ParameterImText(sql))
        m_Query.bindValue(QLatin1Char(':') + name, ParamWert(name));
    if (!m_Query.exec())
        Fehler(m_Query.lastError().text());
    if (!mitZeilen)
        return;
    // This is known only after exec, so a statement without rows has already taken effect when the
    // error is thrown.
    if (!m_Query.isSelect()) {
        m_Query.finish();
        Fehler(QStringLiteral("Die Anweisung liefert keine Datenmenge"));
    }
    m_Offen = true;
    // An empty result is open and at its end at once: FeldIndex works, FeldWert gives an invalid
    // value.
    m_Eof = !m_Query.first();
}

void TZQuery::Open()
{
    Fuehre(true);
}

void TZQuery::ExecSQL()
{
    Fuehre(false);
    m_Query.finish();
}

void TZQuery::First()
{
    if (m_Offen)
        m_Eof = !m_Query.first();
}

void TZQuery::Next()
{
    if (m_Offen && !m_Eof)
        m_Eof = !m_Query.next();
}

int TZQuery::FeldIndex(const QString& name) const
{
    if (!m_Offen)
        Fehler(QStringLiteral("Die Abfrage ist nicht geöffnet"));
    const int index = m_Query.record().indexOf(name);
    if (index < 0)
        Fehler(QStringLiteral("Feld \"%1\" nicht gefunden").arg(name));
    return index;
}

QString TZQuery::FeldName(int index) const
{
    return m_Query.record().fieldName(index);
}

QVariant TZQuery::FeldWert(int index) const
{
    if (!m_Offen || m_Eof)
        return {};
    return m_Query.value(index);
}

void TZQuery::Trenne()
{
    // Both Qt handles are replaced by empty ones, the query before its database, so that this
    // object no longer holds the connection.
    m_Query = QSqlQuery();
    m_Db = QSqlDatabase();
    m_Offen = false;
    m_Eof = true;
    m_Getrennt = true;
}

TZQuery& TField::Query() const
{
    if (!m_Query)
        Fehler(QStringLiteral("Die Abfrage des Feldes ist freigegeben"));
    return *m_Query;
}

TZQuery& TParam::Query() const
{
    if (!m_Query)
        Fehler(QStringLiteral("Die Abfrage des Parameters ist freigegeben"));
    return *m_Query;
}

Value ScriptWertAusVariant(const QVariant& wert)
{
    // This comes first because a NULL in an integer column would otherwise turn into 0.
    if (!wert.isValid() || wert.isNull())
        return Value();
    switch (wert.typeId()) {
    case QMetaType::Bool:
        return Value::fromBool(wert.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Value::fromInt(wert.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::fromFloat(wert.toDouble());
    // Dates, times and other types reach the script as Qt's text form.
    default:
        return Value::fromString(wert.toString());
    }
}

QVariant VariantAusScriptWert(const Value& wert)
{
    switch (wert.type()) {
    case lwscript::VType::Null:
        return {};
    case lwscript::VType::Bool:
        return wert.boolValue();
    case lwscript::VType::Int:
        return wert.intValue();
    case lwscript::VType::Float:
        return wert.floatValue();
    default:
        return wert.toString();
    }
}
