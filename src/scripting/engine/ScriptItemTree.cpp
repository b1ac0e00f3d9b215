/*
 * Builds an XML listing of what a script can refer to: classes with their members, functions
 * grouped by category, types and variables. A Tree is first filled from registries through addUnit
 * and, where a program exists, from its tables through addProgram; xml() then writes the result in
 * one pass. The order of filling shows in the output, since apart from class members nothing is
 * sorted. The two itemTreeXml overloads differ only in which sources they feed in.
 */
#include "scripting/engine/ScriptItemTree.h"

#include "scripting/engine/TfsScript.h"

#include <QXmlStreamWriter>

#include <map>

namespace lwscript {

namespace {

// Most entries are turned into text when added. Classes stay as pointers into the registry and are
// read only in xml(), so the registries must still exist at that point.
struct Tree
{
    // Category -> declarations, categories in the order first seen.
    QStringList categories;
    // Each key here appears exactly once in categories; xml() looks keys up with at(), which
    // throws for a missing one.
    std::map<QString, QStringList> functions;
    std::vector<const ClassDef*> classes;
    QStringList types;
    QStringList variables;

    void addUnit(const Registry& u)
    {
        for (const auto& c : u.classes())
            classes.push_back(c.get());
        for (const auto& f : u.functions()) {
            const QString cat = f->category.isEmpty() ? QStringLiteral("ctOther") : f->category;
            // This test must come before the append below: operator[] creates the key, and the
            // category would then never be listed.
            if (!functions.count(cat))
                categories << cat;
            functions[cat] << f->declaration;
        }
        for (const auto& t : u.types())
            types << t->name;
        // Both texts go into one arg() call, so a percent sign in the first is not taken for a
        // placeholder.
        for (const auto& o : u.objects())
            variables << QStringLiteral("%1: %2").arg(o->name, o->cls ? o->cls->name
                                                                      : QStringLiteral("TObject"));
        for (const auto& c : u.constants())
            variables << QStringLiteral("%1 = %2").arg(c->name, constText(c->value));
    }

    static QString constText(const Value& v)
    {
        if (v.isString())
            return QLatin1Char('\'') + v.stringValue() + QLatin1Char('\'');
        if (v.isNull())
            return QStringLiteral("Null");
        return v.toString();
    }

    // Type text is built recursively: a static array with bounds 1 and 3 whose element is a
    // dynamic array of T gives "array[1..3] of array of T". The type must be a valid index into
    // p.types. A className of zero or more is an index into the string pool and wins over the
    // kind.
    static QString typeText(const Program& p, qint32 type)
    {
        const TypeEntry& t = p.types[size_t(type)];
        if (t.className >= 0)
            return p.strings[size_t(t.className)];
        if (t.kind == TKind::StaticArray)
            return QStringLiteral("array[%1..%2] of %3")
                .arg(t.low)
                .arg(t.high)
                .arg(typeText(p, t.elem));
        if (t.kind == TKind::DynArray)
            return QStringLiteral("array of %1").arg(typeText(p, t.elem));
        return kindName(t.kind);
    }

    void addProgram(const Program& p)
    {
        // Functions a registry files under the same category name end up in the same group.
        const QString cat = QStringLiteral("Script");
        for (size_t k = 0; k < p.routines.size(); ++k) {
            if (qint32(k) == p.mainRoutine)
                continue;
            const RoutineEntry& r = p.routines[k];
            // A function F with a var parameter A of type T, a value parameter B of type U and
            // result type V becomes "function F(var A: T; B: U): V". Without parameters the
            // parentheses are left out.
            QString decl =
                (r.isFunction ? QStringLiteral("function ") : QStringLiteral("procedure ")) +
                p.strings[size_t(r.name)];
            if (!r.params.empty()) {
                QStringList params;
                for (const ParamEntry& pe : r.params) {
                    const QString mode = pe.mode == ParamMode::Var     ? QStringLiteral("var ")
                                         : pe.mode == ParamMode::Const ? QStringLiteral("const ")
                                         : pe.mode == ParamMode::Out   ? QStringLiteral("out ")
                                                                       : QString();
                    params << mode + p.strings[size_t(pe.name)] + QStringLiteral(": ") +
                                  typeText(p, pe.type);
                }
                decl += QLatin1Char('(') + params.join(QStringLiteral("; ")) + QLatin1Char(')');
            }
            // The result is one of the routine's locals, so its type is found through resultSlot,
            // which is read for functions only.
            if (r.isFunction)
                decl += QStringLiteral(": ") + typeText(p, r.localTypes[size_t(r.resultSlot)]);
            if (!functions.count(cat))
                categories << cat;
            functions[cat] << decl;
        }
        for (const GlobalEntry& g : p.globals)
            variables << QStringLiteral("%1: %2").arg(p.strings[size_t(g.name)],
                                                      typeText(p, g.type));
        for (const NamedConst& c : p.namedConsts)
            variables << QStringLiteral("%1 = %2").arg(p.strings[size_t(c.name)],
                                                       constText(p.constants[size_t(c.value)]));
    }

    static void item(QXmlStreamWriter& w, const QString& text)
    {
        w.writeStartElement(QStringLiteral("item"));
        w.writeAttribute(QStringLiteral("text"), text);
        w.writeEndElement();
    }

    QString xml() const
    {
        QString out;
        QXmlStreamWriter w(&out);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("items"));

        w.writeStartElement(QStringLiteral("Classes"));
        w.writeAttribute(QStringLiteral("text"), QStringLiteral("Classes"));
        for (const ClassDef* c : classes) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("text"),
                             c->ancestorName.isEmpty()
                                 ? c->name
                                 : QStringLiteral("%1 = class(%2)").arg(c->name, c->ancestorName));
            QStringList members;
            for (const auto& m : c->methods)
                members << m->declaration;
            // Methods and properties are sorted separately, so all methods come before the first
            // property.
            members.sort(Qt::CaseInsensitive);
            QStringList props;
            // One "[Index]" stands for any number of indexes: a property with two still shows a
            // single one.
            for (const auto& p : c->properties)
                props << QStringLiteral("property %1%2: %3")
                             .arg(p->name,
                                  p->indexCount > 0 ? QStringLiteral("[Index]") : QString(),
                                  p->typeName);
            props.sort(Qt::CaseInsensitive);
            for (const QString& m : members + props)
                item(w, m);
            w.writeEndElement();
        }
        w.writeEndElement();

        w.writeStartElement(QStringLiteral("Functions"));
        w.writeAttribute(QStringLiteral("text"), QStringLiteral("Functions"));
        // Walking the map itself would give the categories in key order instead of the order first
        // seen.
        for (const QString& cat : categories) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("text"), cat);
            for (const QString& f : functions.at(cat))
                item(w, f);
            w.writeEndElement();
        }
        w.writeEndElement();

        w.writeStartElement(QStringLiteral("Types"));
        w.writeAttribute(QStringLiteral("text"), QStringLiteral("Types"));
        for (const QString& t : types)
            item(w, t);
        w.writeEndElement();

        w.writeStartElement(QStringLiteral("Variables"));
        w.writeAttribute(QStringLiteral("text"), QStringLiteral("Variables"));
        for (const QString& v : variables)
            item(w, v);
        w.writeEndElement();

        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }
};

} // namespace

// Lists the given unit alone; the global unit is not added.
QString itemTreeXml(const Registry& unit)
{
    Tree t;
    t.addUnit(unit);
    return t.xml();
}

// The global unit comes first, then the script's own registry and program. A null script gives the
// global unit alone.
QString itemTreeXml(const TfsScript* script)
{
    Tree t;
    t.addUnit(Registry::globalUnit());
    if (script) {
        t.addUnit(script->registry());
        // Without a program only the registries are listed. The tree copies text out of the
        // program and keeps no pointer into it, so prog may go out of scope before xml() runs.
        if (const auto prog = script->program())
            t.addProgram(*prog);
    }
    return t.xml();
}

} // namespace lwscript
