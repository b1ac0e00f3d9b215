// The help panel of the script editor: the classes, functions, types and variables a script
// can use, from the engine's item tree (the global unit and, when set, the host's own items).
// A double-click on a leaf inserts its text into the attached editor or keeps it in Auswahl.
//
// Window thread only. The host given as Script must outlive the tree or be taken away first
// (SetzeScript(nullptr)); the editor in SyntaxMemo is forgotten when it is destroyed.
#pragma once

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
namespace lwscript {
class TfsScript;
}

class TfsTree : public QWidget
{
    Q_OBJECT
public:
    explicit TfsTree(QWidget* parent = nullptr);

    // Stores the host and rebuilds the tree.
    void SetzeScript(const lwscript::TfsScript* script);
    const lwscript::TfsScript* Script() const { return m_Script; }
    // Only stored.
    void SetzeSyntaxMemo(QsciScintilla* editor);
    QsciScintilla* SyntaxMemo() const;

    bool ShowClasses = true;
    bool ShowFunctions = true;
    bool ShowTypes = true;
    bool ShowVariables = true;
    bool Expanded = true;
    int ExpandLevel = 2;

    // Rebuilds the tree from the item tree.
    void Aktualisiere();
    // The text of the leaf double-clicked last; empty after a double-click on a folder.
    QString Auswahl() const { return m_Auswahl; }
    // What a double-click on the item does (tests call it directly).
    void Doppelklick(QTreeWidgetItem* item);

    QTreeWidget* Baum = nullptr;

signals:
    // After a double-click was handled (OnDblClick).
    void DblClick();

private:
    const lwscript::TfsScript* m_Script = nullptr;
    QsciScintilla* m_SyntaxMemo = nullptr;
    QPointer<QObject> m_SyntaxMemoWache; // null once the editor is destroyed
    QString m_Auswahl;
};
