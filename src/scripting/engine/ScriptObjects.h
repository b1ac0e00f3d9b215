// Objects the engine itself offers to scripts: exceptions and TStringList. The program may
// hand a ScriptStringList to scripts for its own TStrings properties (a query's SQL text).
#pragma once

#include <QObject>
#include <QStringList>

namespace lwscript {

class Registry;

// An exception object of the script ("Exception", "EConvertError" ...).
class ScriptException : public QObject
{
    Q_OBJECT
public:
    explicit ScriptException(const QString& message = QString()) : message(message) {}
    QString message;
};

// TStringList: strings with Text, CommaText, Names and Values in the usual Pascal forms.
// Every change of `items` is told to the list (changed), so that one watcher of the list (the
// window copy of a form's memo lines) copies only what changed since it last looked.
class ScriptStringList : public QObject
{
    Q_OBJECT
public:
    ScriptStringList() = default;
    QStringList items;
    bool sorted = false;
    bool caseSensitive = false;
    int duplicates = 0; // 0 accept (dupAccept), 1 ignore (dupIgnore), 2 error (dupError)
    QChar delimiter = QLatin1Char(',');
    QChar nameValueSeparator = QLatin1Char('=');

    int add(const QString& s);
    int indexOf(const QString& s) const;
    int indexOfName(const QString& name) const;
    QString text() const;
    void setText(const QString& text);
    QString delimitedText(QChar delim) const;
    void setDelimitedText(const QString& text, QChar delim);
    QString nameAt(int i) const;
    QString valueFromIndex(int i) const;
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    void sort();
    // Index check shared by every indexed access; throws a script error out of range.
    void check(int i) const;
    // Throws a script error when the list may not grow any more.
    void checkRoom() const;
    static constexpr qsizetype kMaxItems = 1024 * 1024;

    // Counts a change of `items`; `from` is the first index the change may have touched (the
    // old size for an item added at the end).
    void changed(qsizetype from);
    // Grows with every change.
    quint64 revision() const { return m_revision; }
    // The first index changed since the last call (at least the size when nothing changed),
    // and starts counting again.
    qsizetype takeFirstChanged();

private:
    quint64 m_revision = 0;
    qsizetype m_firstChanged = 0;
};

// Registers TObject, Exception and its descendants, TStrings and TStringList.
void registerStandardClasses(Registry& unit);

} // namespace lwscript
