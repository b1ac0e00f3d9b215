/*
 * Implements the string list and registers the basic script classes: TObject, the exceptions,
 * TStrings and TStringList. A script call reaches a lambda with a CallContext, which casts the
 * instance to its C++ type, reads the arguments and hands the work to ScriptStringList. Code that
 * alters the items first reports the lowest affected index through changed, so that
 * takeFirstChanged can tell a reader from where the list differs. Failures are thrown as
 * ScriptError together with the name of a script exception class.
 */
#include "scripting/engine/ScriptObjects.h"

#include "scripting/engine/ScriptRegistry.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lwscript {

QString formatString(const QString& fmt, const Value& args); // ScriptFormat.cpp

// Must be called for each alteration of the items, with the first index affected. Several calls
// keep the smallest index: after 5, 2 and 7 the stored value is 2. The revision goes up by one per
// call.
void ScriptStringList::changed(qsizetype from)
{
    ++m_revision;
    m_firstChanged = std::min(m_firstChanged, std::max<qsizetype>(from, 0));
}

// Returns the lowest changed index and resets the mark. The reset value is larger than any index,
// so it means no change and gives way to the next call of changed.
qsizetype ScriptStringList::takeFirstChanged()
{
    return std::exchange(m_firstChanged, std::numeric_limits<qsizetype>::max());
}

// Call it before adding an item. It throws when the list is already full, at a point where nothing
// has been altered yet.
void ScriptStringList::checkRoom() const
{
    if (items.size() >= kMaxItems)
        throw ScriptError(QStringLiteral("Stringliste zu groß"), QStringLiteral("EOutOfMemory"));
}

// Accepts 0 to the item count minus 1 and throws otherwise, so an empty list refuses every index.
void ScriptStringList::check(int i) const
{
    if (i < 0 || i >= items.size())
        throw ScriptError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(i),
                          QStringLiteral("EStringListError"));
}

// Walks the list from the front, also when it is sorted, and returns the first match or -1.
int ScriptStringList::indexOf(const QString& s) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].compare(s, cs) == 0)
            return i;
    return -1;
}

// Returns the index at which the string now stands. An unsorted list appends and ignores the
// duplicates setting. A sorted one inserts in order, so adding "b" to "a", "c" returns 1.
int ScriptStringList::add(const QString& s)
{
    checkRoom();
    if (!sorted) {
        changed(items.size());
        items.append(s);
        return int(items.size() - 1);
    }
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Finds the first item that is not less than s. The binary search needs items ordered by this
    // same comparison, the one sort uses.
    auto it =
        std::lower_bound(items.begin(), items.end(), s,
                         [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
    const int pos = int(it - items.begin());
    // An equal item can only stand at the found position. With 1 its index is returned and the
    // list stays as it is, with 2 an error is raised, and with 0 the new string goes in front of
    // it.
    if (it != items.end() && it->compare(s, cs) == 0) {
        if (duplicates == 1)
            return pos;
        if (duplicates == 2)
            throw ScriptError(QStringLiteral("Stringliste erlaubt keine Duplikate"),
                              QStringLiteral("EStringListError"));
    }
    changed(pos);
    items.insert(pos, s);
    return pos;
}

// Compares the part before the first separator, without regard to case even when caseSensitive is
// set. Items without a separator are passed over, and of several equal names the first one counts.
int ScriptStringList::indexOfName(const QString& name) const
{
    for (int i = 0; i < items.size(); ++i) {
        const int eq = int(items[i].indexOf(nameValueSeparator));
        if (eq >= 0 && items[i].left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Each item is followed by a line break, the last one too. "a" and "b" give "a\r\nb\r\n", and an
// empty list gives an empty text.
QString ScriptStringList::text() const
{
    QString t;
    for (const QString& s : items) {
        t += s;
        t += QStringLiteral("\r\n");
    }
    return t;
}

// Replaces the items by the lines of the text and accepts CR LF, LF and CR as line ends.
void ScriptStringList::setText(const QString& text)
{
    changed(0);
    items.clear();
    QString t = text;
    // The pairs have to be replaced first. If single carriage returns went first, each CR LF would
    // become two breaks and add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Removes one closing line break, since it ends the last line and does not begin another. This
    // makes the result of text() read back as the same number of lines.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    // Tests the original text, not t. A lone line break leaves t empty but still stands for one
    // empty item, whereas an empty text gives none.
    if (!text.isEmpty()) {
        const QStringList parts = t.split(QLatin1Char('\n'));
        // Going through add applies the order and the duplicates rule of a sorted list, so there
        // may be fewer items than lines.
        for (const QString& p : parts)
            add(p);
    }
}

// Joins the items and quotes those that setDelimitedText would otherwise split or misread: items
// with a blank or control character, the delimiter or a quote. With a comma as delimiter, the
// items a and b c give a,"b c".
QString ScriptStringList::delimitedText(QChar delim) const
{
    QStringList out;
    for (const QString& s : items) {
        // An empty item is quoted only among others. As the sole item it gives an empty text, the
        // same as an empty list.
        bool quote = s.isEmpty() && items.size() > 1;
        for (QChar c : s)
            if (c.unicode() <= ' ' || c == delim || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString q = s;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << s;
        }
    }
    return out.join(delim);
}

// Splits at the delimiter and also at blanks outside quotes, so with a comma "a b,c" gives three
// items. Two delimiters in a row enclose an empty item.
void ScriptStringList::setDelimitedText(const QString& text, QChar delim)
{
    changed(0);
    items.clear();
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        // The delimiter is left alone even if it is a blank or a tab itself, because skipping it
        // would lose the separation.
        while (i < n && text[i].unicode() <= ' ' && text[i] != delim)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                // Inside quotes a doubled quote stands for one quote character and a single one
                // ends the item. Without a closing quote the item runs to the end of the text.
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != delim && text[i].unicode() > ' ')
                item += text[i++];
        }
        add(item);
        skipBlanks();
        if (i < n && text[i] == delim) {
            ++i;
            skipBlanks();
            // A delimiter at the very end has no further pass of the loop to follow it, so its
            // empty item is added here: "a," gives a and an empty string.
            if (i >= n)
                add(QString());
        }
    }
}

// Returns the part before the first separator, or an empty string if the item has none.
QString ScriptStringList::nameAt(int i) const
{
    check(i);
    const int eq = int(items[i].indexOf(nameValueSeparator));
    return eq >= 0 ? items[i].left(eq) : QString();
}

// Splits at the first separator, so "a=b=c" with '=' has the value "b=c".
QString ScriptStringList::valueFromIndex(int i) const
{
    check(i);
    const int eq = int(items[i].indexOf(nameValueSeparator));
    return eq >= 0 ? items[i].mid(eq + 1) : QString();
}

// A missing name and a name with nothing behind its separator both give an empty string.
QString ScriptStringList::value(const QString& name) const
{
    const int i = indexOfName(name);
    return i >= 0 ? valueFromIndex(i) : QString();
}

// Stores name and value as one item. An empty value removes the item, or does nothing if the name
// is missing.
void ScriptStringList::setValue(const QString& name, const QString& v)
{
    const int i = indexOfName(name);
    if (v.isEmpty()) {
        if (i >= 0) {
            changed(i);
            items.removeAt(i);
        }
        return;
    }
    const QString line = name + nameValueSeparator + v;
    // A known name is replaced at its index and takes on the spelling given here. A new one goes
    // through add and its rules.
    if (i >= 0) {
        changed(i);
        items[i] = line;
    } else
        add(line);
}

// Sorting is stable, so items that compare as equal keep their order: without regard to case "b",
// "A", "a" becomes "A", "a", "b".
void ScriptStringList::sort()
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    changed(0);
    std::stable_sort(items.begin(), items.end(),
                     [cs](const QString& a, const QString& b) { return a.compare(b, cs) < 0; });
}

namespace {

// Gives the list behind the call's instance. The cast yields null for an object of another type,
// and the script then gets an error instead of a null pointer being used.
ScriptStringList* listOf(CallContext& c)
{
    auto* l = qobject_cast<ScriptStringList*>(c.instance());
    if (!l)
        throw ScriptError(QStringLiteral("Das Objekt ist keine Stringliste"),
                          QStringLiteral("EInvalidCast"));
    return l;
}

ScriptException* exceptionOf(CallContext& c)
{
    auto* e = qobject_cast<ScriptException*>(c.instance());
    if (!e)
        throw ScriptError(QStringLiteral("Das Objekt ist keine Exception"),
                          QStringLiteral("EInvalidCast"));
    return e;
}

// The argument number goes in and the list index the script passed there comes out. Its range is
// not tested here, so callers use check.
int index(CallContext& c, int i)
{
    return c.argInt(i);
}

} // namespace

// Fills the unit u. A base class is added before the classes that name it as their parent. Methods
// and setters without a result return an empty Value.
void registerStandardClasses(Registry& u)
{
    auto tobject = u.addClass(QStringLiteral("TObject"), QString());
    tobject->addMethod(QStringLiteral("constructor Create"),
                       [](CallContext& c) { return c.newObject(new QObject, c.className()); });

    auto exc = u.addClass(QStringLiteral("Exception"), QStringLiteral("TObject"));
    exc->addMethod(QStringLiteral("constructor Create(const Msg: String)"), [](CallContext& c) {
        return c.newObject(new ScriptException(c.argString(0)), c.className());
    });
    exc->addMethod(
        QStringLiteral("constructor CreateFmt(const Msg: String; const Args: array of const)"),
        [](CallContext& c) {
            // The message is formatted here, once, so the Message property holds the finished text
            // and not the pattern.
            return c.newObject(new ScriptException(formatString(c.argString(0), c.arg(1))),
                               c.className());
        });
    exc->addProperty(
        QStringLiteral("Message"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(exceptionOf(c)->message); },
        [](CallContext& c) {
            exceptionOf(c)->message = c.argString(0);
            return Value();
        });
    // These classes add no members of their own to those of Exception. The class names that this
    // file's code passes to ScriptError are among them.
    for (const char* name : {"EConvertError", "EDivByZero", "EZeroDivide", "ERangeError",
                             "EAccessViolation", "EInvalidCast", "EInvalidOp", "EOutOfMemory",
                             "EStackOverflow", "EAbort", "EStringListError"})
        u.addClass(QString::fromLatin1(name), QStringLiteral("Exception"));

    // The list methods and properties are registered on TStrings, while the constructor that makes
    // a ScriptStringList is on TStringList below.
    auto strings = u.addClass(QStringLiteral("TStrings"), QStringLiteral("TObject"));
    auto& s = *strings;
    s.addMethod(QStringLiteral("function Add(const S: String): Integer"),
                [](CallContext& c) { return Value::fromInt(listOf(c)->add(c.argString(0))); });
    s.addMethod(QStringLiteral("procedure Append(const S: String)"), [](CallContext& c) {
        listOf(c)->add(c.argString(0));
        return Value();
    });
    s.addMethod(QStringLiteral("procedure Insert(Index: Integer; const S: String)"),
                [](CallContext& c) {
                    auto* l = listOf(c);
                    const int i = index(c, 0);
                    // An index equal to the count is allowed and appends the string. check would
                    // refuse that value, so it is called only when the index is out of range and
                    // an error is due.
                    if (i < 0 || i > l->items.size())
                        l->check(i);
                    l->checkRoom();
                    l->changed(i);
                    l->items.insert(i, c.argString(1));
                    return Value();
                });
    s.addMethod(QStringLiteral("procedure Delete(Index: Integer)"), [](CallContext& c) {
        auto* l = listOf(c);
        l->check(index(c, 0));
        // The items behind the deleted one move up, so the change starts at its index.
        l->changed(index(c, 0));
        l->items.removeAt(index(c, 0));
        return Value();
    });
    s.addMethod(QStringLiteral("procedure Clear"), [](CallContext& c) {
        // Only the items go; settings such as the delimiter or the sorted flag stay.
        listOf(c)->changed(0);
        listOf(c)->items.clear();
        return Value();
    });
    s.addMethod(QStringLiteral("function IndexOf(const S: String): Integer"),
                [](CallContext& c) { return Value::fromInt(listOf(c)->indexOf(c.argString(0))); });
    s.addMethod(
        QStringLiteral("function IndexOfName(const Name: String): Integer"),
        [](CallContext& c) { return Value::fromInt(listOf(c)->indexOfName(c.argString(0))); });
    s.addMethod(QStringLiteral("procedure Exchange(Index1, Index2: Integer)"), [](CallContext& c) {
        auto* l = listOf(c);
        l->check(index(c, 0));
        l->check(index(c, 1));
        // Items in front of the lower index stay as they are, so the change starts there.
        l->changed(std::min(index(c, 0), index(c, 1)));
        l->items.swapItemsAt(index(c, 0), index(c, 1));
        return Value();
    });
    s.addMethod(QStringLiteral("procedure Move(CurIndex, NewIndex: Integer)"), [](CallContext& c) {
        auto* l = listOf(c);
        l->check(index(c, 0));
        l->check(index(c, 1));
        l->changed(std::min(index(c, 0), index(c, 1)));
        // The second index is the item's final position: with a, b, c, d a move from 0 to 2 gives
        // b, c, a, d. Everything between the two indexes shifts by one.
        l->items.move(index(c, 0), index(c, 1));
        return Value();
    });
    s.addMethod(QStringLiteral("procedure AddStrings(Strings: TStrings)"), [](CallContext& c) {
        auto* l = listOf(c);
        auto* other = qobject_cast<ScriptStringList*>(c.argObject(0));
        if (!other)
            throw ScriptError(QStringLiteral("Stringliste erwartet"),
                              QStringLiteral("EInvalidCast"));
        // The copy lets a list be added to itself. Without it the loop would walk over items that
        // add is changing.
        const QStringList copy = other->items;
        for (const QString& x : copy)
            l->add(x);
        return Value();
    });
    s.addMethod(QStringLiteral("procedure Sort"), [](CallContext& c) {
        // Sorts once and leaves the sorted flag as it is, so a later Add on an unsorted list
        // appends at the end again.
        listOf(c)->sort();
        return Value();
    });
    s.addProperty(
        QStringLiteral("Count"), QStringLiteral("Integer"),
        [](CallContext& c) { return Value::fromInt(listOf(c)->items.size()); }, nullptr);
    s.addProperty(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(listOf(c)->text()); },
        [](CallContext& c) {
            listOf(c)->setText(c.argString(0));
            return Value();
        });
    // Uses a comma whatever the Delimiter property says, whereas DelimitedText below follows that
    // property.
    s.addProperty(
        QStringLiteral("CommaText"), QStringLiteral("String"),
        [](CallContext& c) {
            return Value::fromString(listOf(c)->delimitedText(QLatin1Char(',')));
        },
        [](CallContext& c) {
            listOf(c)->setDelimitedText(c.argString(0), QLatin1Char(','));
            return Value();
        });
    s.addProperty(
        QStringLiteral("DelimitedText"), QStringLiteral("String"),
        [](CallContext& c) {
            auto* l = listOf(c);
            return Value::fromString(l->delimitedText(l->delimiter));
        },
        [](CallContext& c) {
            auto* l = listOf(c);
            l->setDelimitedText(c.argString(0), l->delimiter);
            return Value();
        });
    s.addProperty(
        QStringLiteral("Delimiter"), QStringLiteral("Char"),
        [](CallContext& c) { return Value::fromString(QString(listOf(c)->delimiter)); },
        [](CallContext& c) {
            const QString d = c.argString(0);
            // An empty or longer string is refused before the assignment, so the old delimiter
            // stays in place.
            if (d.size() != 1)
                throw ScriptError(QStringLiteral("Ein einzelnes Zeichen erwartet"),
                                  QStringLiteral("EConvertError"));
            listOf(c)->delimiter = d[0];
            return Value();
        });
    s.addProperty(
        QStringLiteral("Sorted"), QStringLiteral("Boolean"),
        [](CallContext& c) { return Value::fromBool(listOf(c)->sorted); },
        [](CallContext& c) {
            auto* l = listOf(c);
            l->sorted = c.argBool(0);
            // add searches a sorted list by halves, so the existing items have to be in order as
            // soon as the flag is set. Switching it off leaves their order alone.
            if (l->sorted)
                l->sort();
            return Value();
        });
    s.addProperty(
        QStringLiteral("CaseSensitive"), QStringLiteral("Boolean"),
        [](CallContext& c) { return Value::fromBool(listOf(c)->caseSensitive); },
        [](CallContext& c) {
            // The flag steers IndexOf, Sort and the sorted Add. The search by name does not look
            // at it.
            listOf(c)->caseSensitive = c.argBool(0);
            return Value();
        });
    s.addProperty(
        QStringLiteral("Duplicates"), QStringLiteral("Integer"),
        [](CallContext& c) { return Value::fromInt(listOf(c)->duplicates); },
        [](CallContext& c) {
            // Values outside the range are moved to its nearest end, so 7 becomes 2. That leaves
            // just the three cases add knows.
            listOf(c)->duplicates = std::clamp(c.argInt(0), 0, 2);
            return Value();
        });
    // For an indexed property argument 0 is the index, and in the setter argument 1 is the new
    // value. In a plain property's setter the value is argument 0.
    s.addIndexedProperty(
        QStringLiteral("Strings"), QStringLiteral("String"),
        [](CallContext& c) {
            auto* l = listOf(c);
            l->check(index(c, 0));
            return Value::fromString(l->items[index(c, 0)]);
        },
        [](CallContext& c) {
            auto* l = listOf(c);
            l->check(index(c, 0));
            l->changed(index(c, 0));
            l->items[index(c, 0)] = c.argString(1);
            return Value();
        },
        true);
    s.addIndexedProperty(
        QStringLiteral("Names"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(listOf(c)->nameAt(index(c, 0))); }, nullptr,
        false);
    s.addIndexedProperty(
        QStringLiteral("ValueFromIndex"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(listOf(c)->valueFromIndex(index(c, 0))); },
        nullptr, false);
    // Here the index is a name and not a number. Assigning an empty string removes the item with
    // that name.
    s.addIndexedProperty(
        QStringLiteral("Values"), QStringLiteral("String"),
        [](CallContext& c) { return Value::fromString(listOf(c)->value(c.argString(0))); },
        [](CallContext& c) {
            listOf(c)->setValue(c.argString(0), c.argString(1));
            return Value();
        },
        false);

    auto list = u.addClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
    list->addMethod(QStringLiteral("constructor Create"), [](CallContext& c) {
        return c.newObject(new ScriptStringList, c.className());
    });
    // The numbers have to match those tested in ScriptStringList::add and the range the Duplicates
    // setter allows.
    u.addConst(QStringLiteral("dupAccept"), Value::fromInt(0), QStringLiteral("Integer"));
    u.addConst(QStringLiteral("dupIgnore"), Value::fromInt(1), QStringLiteral("Integer"));
    u.addConst(QStringLiteral("dupError"), Value::fromInt(2), QStringLiteral("Integer"));
}

} // namespace lwscript
