/*
 * Gives scripts a small database query class with field and parameter objects, plus three
 * functions that create queries on different connections. A script creates a query, fills its SQL
 * and parameters, opens it and walks the rows until Eof; most of these calls pass through one
 * dispatcher that picks the action by name. Field and parameter objects store no value but ask
 * their query at each access. The script owns the queries, while the module keeps weak pointers to
 * them so that it can detach those still alive before it closes the connections.
 */
#include "scripting/fs_sqlight.h"

#include "scripting/UfsZQuery.h"
#include "scripting/engine/ScriptObjects.h"
#include "scripting/engine/ScriptRegistry.h"

using lwscript::CallContext;
using lwscript::CallHandler;
using lwscript::ScriptError;
using lwscript::Value;

namespace {

// Declared for scripts written against the full query class; they do nothing here.
const char* const kOhneWirkung[] = {
    "procedure Last",
    "procedure Prior",
    "procedure Cancel",
    "procedure Delete",
    "procedure Post",
    "procedure Append",
    "procedure Insert",
    "procedure Edit",
    "procedure GetFieldNames(List: TStrings)",
    "function FindFirst: Boolean",
    "function FindLast: Boolean",
    "function FindNext: Boolean",
    "function FindPrior: Boolean",
    "procedure FreeBookmark(Bookmark: TBookmark)",
    "function GetBookmark: TBookmark",
    "procedure GotoBookmark(Bookmark: TBookmark)",
    ("function Locate(const KeyFields: string; const KeyValues: Variant;Options: "
     "TLocateOptions): Boolean"),
    "function IsEmpty: Boolean",
    "procedure EnableControls",
    "procedure DisableControls",
};
// These are registered with a getter that yields null and without a setter; the names in the next
// list also accept an assignment, which is ignored.
const char* const kLeseEigenschaftenOhneWirkung[] = {"Bof", "FieldCount", "FieldDefs", "Fields"};
const char* const kEigenschaftenOhneWirkung[] = {"Filter", "Filtered", "FilterOptions", "Active"};

TZQuery& QueryVon(CallContext& c)
{
    // The cast gives null for a missing instance as well as for an object of another class, and
    // both become a script error.
    auto* q = qobject_cast<TZQuery*>(c.instance());
    if (!q)
        throw ScriptError(QStringLiteral("Keine Abfrage"));
    return *q;
}

Value Ohne(CallContext&)
{
    // The result is null whatever type the declaration names, so IsEmpty, for example, yields
    // neither True nor False.
    return Value();
}

// The value properties of TField and TParam, read from and written to a QVariant.
Value AlsArt(const QVariant& wert, const QString& art)
{
    // Null is tested before each conversion, so a database NULL reads as "", 0, 0.0 or False; only
    // Value passes the null on. The name in art has to be upper-cased, since an unmatched one is
    // treated as Value.
    const Value v = ScriptWertAusVariant(wert);
    if (art == QLatin1String("ASSTRING"))
        return Value::fromString(v.isNull() ? QString() : v.toString());
    if (art == QLatin1String("ASINTEGER"))
        return Value::fromInt(v.isNull() ? 0 : v.toInt64());
    if (art == QLatin1String("ASFLOAT"))
        return Value::fromFloat(v.isNull() ? 0.0 : v.toFloat());
    if (art == QLatin1String("ASBOOLEAN"))
        return Value::fromBool(!v.isNull() && v.toBool());
    if (art == QLatin1String("ISNULL"))
        return Value::fromBool(v.isNull());
    return v; // VALUE
}

// Counterpart of AlsArt for assignments. The property name decides the type stored in the
// QVariant, and a value that cannot be converted raises EConvertError in the script.
QVariant AusArt(const Value& v, const QString& art)
{
    if (art == QLatin1String("ASSTRING"))
        return v.toString();
    if (art == QLatin1String("ASINTEGER"))
        return v.toInt64();
    if (art == QLatin1String("ASFLOAT"))
        return v.toFloat();
    if (art == QLatin1String("ASBOOLEAN"))
        return v.toBool();
    return VariantAusScriptWert(v);
}

// Pairs of property name and script type. A new row needs a branch for its upper-cased name in
// both AlsArt and AusArt, otherwise it behaves like Value.
const char* const kWertEigenschaften[][2] = {{"AsString", "String"},
                                             {"AsInteger", "Integer"},
                                             {"AsFloat", "Extended"},
                                             {"AsBoolean", "Boolean"},
                                             {"Value", "Variant"}};

} // namespace

TFunctions::TFunctions(lwscript::TfsScript* s) : TfsRTTIModule(s)
{
    addClass(QStringLiteral("TZAbstractDatabase"), QStringLiteral("TObject"));
    auto field = addClass(QStringLiteral("TField"), QStringLiteral("TObject"));
    auto param = addClass(QStringLiteral("TParam"), QStringLiteral("TObject"));
    auto query = addClass(QStringLiteral("TZQuery"), QStringLiteral("TZAbstractDatabase"));

    for (const auto& e : kWertEigenschaften) {
        const QString name = QLatin1String(e[0]);
        // The handlers capture this copy by value because they are called long after the loop has
        // ended.
        const QString upper = name.toUpper();
        field->addProperty(
            name, QLatin1String(e[1]),
            [upper](CallContext& c) {
                auto* f = static_cast<TField*>(c.instance());
                // The value is fetched anew at each read; the TField only supplies the query and
                // the column index.
                return AlsArt(f->Query().FeldWert(f->Index()), upper);
            },
            nullptr);
        param->addProperty(
            name, QLatin1String(e[1]),
            [upper](CallContext& c) {
                auto* p = static_cast<TParam*>(c.instance());
                return AlsArt(p->Query().ParamWert(p->Name()), upper);
            },
            [upper](CallContext& c) {
                auto* p = static_cast<TParam*>(c.instance());
                // Argument 0 is the assigned value. For P.AsInteger := 5, AusArt returns the
                // 64-bit integer 5, which the query stores under the parameter's name.
                p->Query().SetzeParam(p->Name(), AusArt(c.arg(0), upper));
                return Value();
            });
    }
    field->addProperty(
        QStringLiteral("IsNull"), QStringLiteral("Boolean"),
        [](CallContext& c) {
            auto* f = static_cast<TField*>(c.instance());
            return AlsArt(f->Query().FeldWert(f->Index()), QStringLiteral("ISNULL"));
        },
        nullptr);
    field->addProperty(
        QStringLiteral("FieldName"), QStringLiteral("String"),
        [](CallContext& c) {
            auto* f = static_cast<TField*>(c.instance());
            return Value::fromString(f->Query().FeldName(f->Index()));
        },
        nullptr);
    param->addProperty(
        QStringLiteral("Name"), QStringLiteral("String"),
        [](CallContext& c) {
            return Value::fromString(static_cast<TParam*>(c.instance())->Name());
        },
        nullptr);

    // One dispatcher for the query class, by upper-cased name.
    const CallHandler dispatch = [](CallContext& c) -> Value {
        // Names are compared with upper-case literals, and a name without a branch ends in the
        // null result below. A method added to the declarations therefore needs its own branch
        // here to have an effect.
        TZQuery& q = QueryVon(c);
        const QString& n = c.name();
        if (n == QLatin1String("EXECSQL")) {
            q.ExecSQL();
        } else if (n == QLatin1String("PARAMBYNAME")) {
            const QString name = q.ParamName(c.argString(0));
            // Each call creates a new TParam that the script owns and that refers back to the
            // query by pointer and name.
            return c.newObject(new TParam(&q, name), QStringLiteral("TParam"));
        } else if (n == QLatin1String("OPEN")) {
            q.Open();
        } else if (n == QLatin1String("FIRST")) {
            q.First();
        } else if (n == QLatin1String("NEXT")) {
            q.Next();
        } else if (n == QLatin1String("FIELDBYNAME")) {
            // The field name is resolved to an index once, here; later reads through the TField
            // use the index.
            return c.newObject(new TField(&q, q.FeldIndex(c.argString(0))),
                               QStringLiteral("TField"));
        } else if (n == QLatin1String("EOF")) {
            return Value::fromBool(q.Eof());
        }
        return Value();
    };
    for (const char* d : {"procedure Open", "procedure First", "procedure Next",
                          "function FieldByName(const FieldName: string): TField",
                          "function ParamByName(const Value: string): TParam", "procedure ExecSQL"})
        query->addMethod(QLatin1String(d), dispatch);
    for (const char* d : kOhneWirkung)
        query->addMethod(QLatin1String(d), Ohne);
    // Eof is a property but shares the dispatcher, which answers it in the EOF branch.
    query->addProperty(QStringLiteral("Eof"), QStringLiteral("Boolean"), dispatch, nullptr);
    query->addProperty(
        QStringLiteral("SQL"), QStringLiteral("TStrings"),
        [](CallContext& c) {
            // Lent to the script as a borrowed object, so a Free in the script only lets go of the
            // list and does not delete it while the query still uses it.
            return c.borrowedObject(QueryVon(c).SQL(), QStringLiteral("TStringList"));
        },
        nullptr);
    for (const char* p : kLeseEigenschaftenOhneWirkung)
        query->addProperty(QLatin1String(p), QStringLiteral("Variant"), Ohne, nullptr);
    for (const char* p : kEigenschaftenOhneWirkung)
        query->addProperty(QLatin1String(p), QStringLiteral("Variant"), Ohne, Ohne);

    const QString kategorie = QStringLiteral("DB");
    // The three factories differ only in the kind of connection they ask for. Their handlers
    // capture this, so they may only be called while the module exists.
    addMethod(
        QStringLiteral("function newQuery():TZQuery"),
        [this](CallContext& c) { return NeueQuery(c, TfsDbVerbindungen::Stamm); }, kategorie);
    addMethod(
        QStringLiteral("function newQueryStat():TZQuery"),
        [this](CallContext& c) { return NeueQuery(c, TfsDbVerbindungen::Statistik); }, kategorie);
    addMethod(
        QStringLiteral("function newQueryAnw():TZQuery"),
        [this](CallContext& c) { return NeueQuery(c, TfsDbVerbindungen::Anwender); }, kategorie);
}

TFunctions::~TFunctions()
{
    // Runs before the base destructor removes the registered functions, so no script may be
    // running while the module is destroyed.
    SchliesseVerbindungen();
}

Value TFunctions::NeueQuery(CallContext& c, TfsDbVerbindungen::Art art)
{
    QSqlDatabase db;
    QString fehler;
    // A connection that cannot be had becomes a script error carrying the text from Hole, before
    // any query is created.
    if (!m_Verbindungen.Hole(art, db, fehler))
        throw ScriptError(fehler);
    auto* q = new TZQuery(db);
    // Queries the script already freed drop out here, so a long run does not pile them up.
    std::erase_if(m_Queries, [](const QPointer<TZQuery>& p) { return p.isNull(); });
    // Tracks without owning: the entry turns null when the script frees the query. A loop that
    // creates and frees 1000 queries in turn leaves one entry, as each call first drops the dead
    // one.
    m_Queries.emplace_back(q);
    return c.newObject(q, QStringLiteral("TZQuery"));
}

void TFunctions::SchliesseVerbindungen()
{
    // Queries let go of their connection before the connections are closed. Script objects may
    // still hold live queries at this point, so these are detached, not deleted.
    for (const QPointer<TZQuery>& q : m_Queries)
        if (q)
            q->Trenne();
    m_Queries.clear();
    m_Verbindungen.Schliesse();
}
