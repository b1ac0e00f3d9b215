/*
 * Wraps an XML editor widget in the base dialog and reports through a flag whether the user saved.
 * BearbeiteXml runs the whole cycle: it loads the text, shows the dialog, then reads the flag and,
 * if set, the text.
 */
#include "core/ui/FoXMLEditor.h"

#include "core/ui/XmlEditorFeld.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

TFormXMLEditor::TFormXMLEditor(QWidget* owner, const QString& text) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormXMLEditor"));
    cbaktiviert->hide();
    Editor = ErzeugeXmlEditor(Inhalt);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setText(text);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Editor);
    // The connections already on both buttons are removed first, so a click runs just the handler
    // below, which sets the flag before the dialog closes.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        m_Gespeichert = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_Gespeichert = false;
        reject();
    });
}

QString TFormXMLEditor::Text() const
{
    return Editor->text();
}

void TFormXMLEditor::NurLesen()
{
    btnSave->setText(QStringLiteral("Schließen"));
    btnCancel->hide();
    Editor->setReadOnly(true);
    const QColor hintergrund(0xFF, 0xFF, 0xEA);
    Editor->setPaper(hintergrund);
    // With a lexer set, QScintilla paints the styled text in the lexer's paper colour, so the
    // editor's own paper is not enough.
    if (QsciLexer* lexer = Editor->lexer())
        lexer->setPaper(hintergrund);
}

bool BearbeiteXml(QWidget* owner, const QString& titel, QString& text)
{
    TFormXMLEditor editor(owner, text);
    editor.setWindowTitle(titel);
    editor.exec();
    if (!editor.Gespeichert())
        return false;
    // The caller's string is written only here; after a cancel it keeps its old content.
    text = editor.Text();
    return true;
}
