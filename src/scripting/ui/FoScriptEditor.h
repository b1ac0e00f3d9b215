// The script editor dialog "ScriptEditor Debugger" around TFrScriptEdit: "Speichern" writes
// the event scripts and closes, "Abbrechen" asks first when scripts were taken over.
// The data centre opens it for an add-on through BearbeiteAddOnScript.
//
// Window thread only.
#pragma once

#include "core/ui/FBase.h"

class TFrScriptEdit;

class TFrmScriptEditor : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmScriptEditor(QWidget* owner = nullptr);

    // The file to edit; set before the dialog is shown.
    QString Datei;
    bool Geaendert = false;
    // True when "Speichern" wrote the file.
    bool Gespeichert = false;

    // What showing the dialog does: the frame opens Datei.
    void Oeffne();
    // "Speichern": writes and closes; the dialog stays open when the file cannot be written.
    void btnSaveClick();
    // "Abbrechen": asks when changed, then closes.
    void btnCancelClick();

    TFrScriptEdit* FrScriptEdit1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    bool m_Geoeffnet = false;
};

// Opens the editor modally for the add-on in `ordner` ("AddOn.lws.xml" there, created by
// saving when missing), captioned "AddOn Script bearbeiten: " + addOnName. True when the
// scripts were saved.
bool BearbeiteAddOnScript(QWidget* owner, const QString& ordner, const QString& addOnName);
