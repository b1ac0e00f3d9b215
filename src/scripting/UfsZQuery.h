// The query object scripts get from newQuery, newQueryStat and newQueryAnw: an SQL text
// (`SQL`, a TStrings), bound parameters named ":Name" in that text, a result set walked with
// First, Next and Eof, and the fields of the current row. Errors of the database, unknown
// columns and unknown parameters are thrown as script errors with a German text.
//
// TField and TParam objects are small views the script owns; they reach their query through
// a guarded pointer, so using one after the query was freed is a script error, not a crash.
//
// Threading: a query belongs to the script run that made it and to that run's thread.
#pragma once

#include "scripting/engine/ScriptValue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace lwscript {
class ScriptStringList;
}

class TZQuery : public QObject
{
    Q_OBJECT
public:
    explicit TZQuery(const QSqlDatabase& db);
    ~TZQuery() override;

    lwscript::ScriptStringList* SQL() const { return m_Sql; }

    // Runs the statement and stands on its first row; a statement without rows is an error.
    void Open();
    // Runs a statement that returns no rows.
    void ExecSQL();
    void First();
    void Next();
    // True behind the last row, and while no result set is open.
    bool Eof() const { return m_Eof; }

    // The column's index in the open result set; throws when it is not open or has none.
    int FeldIndex(const QString& name) const;
    QString FeldName(int index) const;
    // The column's value in the current row; invalid when there is no current row.
    QVariant FeldWert(int index) const;

    // The spelling of the parameter in the SQL text; throws when the text names none such.
    QString ParamName(const QString& name) const;
    QVariant ParamWert(const QString& name) const;
    void SetzeParam(const QString& name, const QVariant& wert);

    // Lets go of the result set and the connection (the run ends); later calls are errors.
    void Trenne();

    // The parameter names of an SQL text in order of appearance, each once (letter case
    // ignored), as written; texts between quotes are passed over.
    static QStringList ParameterImText(const QString& sql);

private:
    void Fuehre(bool mitZeilen);

    lwscript::ScriptStringList* m_Sql;
    QSqlDatabase m_Db;
    QSqlQuery m_Query;
    QHash<QString, QVariant> m_Params; // upper-cased name -> value
    bool m_Eof = true;
    bool m_Offen = false;
    bool m_Getrennt = false;
};

// A column of a query's current row.
class TField : public QObject
{
    Q_OBJECT
public:
    TField(TZQuery* query, int index) : m_Query(query), m_Index(index) {}
    TZQuery& Query() const;
    int Index() const { return m_Index; }

private:
    QPointer<TZQuery> m_Query;
    int m_Index;
};

// A named parameter of a query's SQL text.
class TParam : public QObject
{
    Q_OBJECT
public:
    TParam(TZQuery* query, const QString& name) : m_Query(query), m_Name(name) {}
    TZQuery& Query() const;
    const QString& Name() const { return m_Name; }

private:
    QPointer<TZQuery> m_Query;
    QString m_Name;
};

// A database value as a script value: null, integer, float, boolean or text.
lwscript::Value ScriptWertAusVariant(const QVariant& wert);
// A script value for the database: null binds NULL.
QVariant VariantAusScriptWert(const lwscript::Value& wert);
