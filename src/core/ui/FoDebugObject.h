// "Erweiterter Export/Import": the named XML documents of the object store by kind. A stored
// document can be opened in the XML editor and stored again with its attributes, exported to
// an XML file, imported from one (its "Info" names the kind in "typid"; a file without one is
// refused, and an existing object is overwritten only after a question) or deleted after a
// question.
//
// Window thread only; the store works on the master connection.
#pragma once

#include "core/ui/FBase.h"

#include <functional>

class QComboBox;
class QListWidget;

class TFormDebugObject : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFormDebugObject(QWidget* owner = nullptr);

    // Object type of the drop-down entry (-1 outside the list).
    static int TypVonEintrag(int index);
    // The chosen kind's type.
    int GewaehlterTyp() const;
    // The selected name; empty when none.
    QString GewaehlterName() const;

    // Refills the names of the chosen kind.
    void FuelleListe();
    void Oeffnen();
    void Exportieren();
    void Importieren();
    void Loeschen();

    // The file dialogs and the editor; tests put their own in place. A file dialog returns the
    // chosen file or an empty text when cancelled; the editor returns true when it was saved.
    std::function<QString(const QString& titel, const QString& vorschlag)> SpeichernDialog;
    std::function<QString(const QString& titel)> OeffnenDialog;
    std::function<bool(const QString& titel, QString& xml)> XmlBearbeiten;

    QComboBox* cbObjects = nullptr;
    QListWidget* lbObjects = nullptr;
};
