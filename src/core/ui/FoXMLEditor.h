// The XML editor dialog: a stored document edited by hand. "Speichern" sets the saved flag and
// closes, "Abbrechen" clears it and closes; the caller then reads the flag and the text.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class QsciScintilla;

class TFormXMLEditor : public TFrmBase
{
    Q_OBJECT
public:
    TFormXMLEditor(QWidget* owner, const QString& text);

    bool Gespeichert() const { return m_Gespeichert; }
    QString Text() const;
    // Read-only look: "Speichern" reads "Schließen", "Abbrechen" is hidden, the editor cannot
    // be changed and has a light yellow background.
    void NurLesen();

    QsciScintilla* Editor = nullptr;

private:
    bool m_Gespeichert = false;
};

// Shows the document modally with the caption; true and the edited text when it was saved.
bool BearbeiteXml(QWidget* owner, const QString& titel, QString& text);
