/*
 * Puts the script frame into a modal dialog and controls when it opens its file and when the
 * dialog may close. BearbeiteAddOnScript sets Datei and runs the dialog, the first show hands the
 * file to the frame, and the frame's signals lock the buttons and set Geaendert. Gespeichert is
 * read after the dialog has closed and becomes the caller's result.
 */
#include "scripting/ui/FoScriptEditor.h"

#include "core/Meldungen.h"
#include "scripting/ui/FrScriptEditor.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmScriptEditor::TFrmScriptEditor(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FrmScriptEditor"));
    setWindowTitle(QStringLiteral("ScriptEditor Debugger"));
    cbaktiviert->hide();
    FrScriptEdit1 = new TFrScriptEdit(Inhalt);
    FrScriptEdit1->setObjectName(QStringLiteral("FrScriptEdit1"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrScriptEdit1);
    // Existing connections go first, so that a click closes the dialog only through the slots
    // connected here, after writing or asking.
    disconnect(btnSave, &QPushButton::clicked, nullptr, nullptr);
    disconnect(btnCancel, &QPushButton::clicked, nullptr, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFrmScriptEditor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmScriptEditor::btnCancelClick);
    connect(FrScriptEdit1, &TFrScriptEdit::Bearbeitung, this, [this](bool aktiv) {
        btnSave->setEnabled(!aktiv);
        btnCancel->setEnabled(!aktiv);
    });
    connect(FrScriptEdit1, &TFrScriptEdit::Uebernommen, this, [this] {
        // Also after a failed compile: the dialog's buttons come back.
        btnSave->setEnabled(true);
        btnCancel->setEnabled(true);
        Geaendert = true;
    });
}

void TFrmScriptEditor::Oeffne()
{
    // Show events can come more than once; without the flag a later one would open the file again
    // over the scripts being edited.
    if (m_Geoeffnet)
        return;
    m_Geoeffnet = true;
    FrScriptEdit1->Datei = Datei;
    FrScriptEdit1->Oeffne();
}

void TFrmScriptEditor::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    Oeffne();
}

void TFrmScriptEditor::btnSaveClick()
{
    if (!FrScriptEdit1->SpeichereEventXML())
        return;
    Gespeichert = true;
    accept();
}

void TFrmScriptEditor::btnCancelClick()
{
    if (Geaendert &&
        !FrageJaNein(QStringLiteral("Alle Änderungen gehen verloren.\rTrotzdem Beenden ?")))
        return;
    reject();
}

void TFrmScriptEditor::done(int r)
{
    // accept() and reject() both end here, so the frame is tidied up after saving and after
    // cancelling alike.
    TFrmBase::done(r);
    FrScriptEdit1->Aufraeumen();
}

bool BearbeiteAddOnScript(QWidget* owner, const QString& ordner, const QString& addOnName)
{
    TFrmScriptEditor dialog(owner);
    dialog.setWindowTitle(QStringLiteral("AddOn Script bearbeiten: ") + addOnName);
    // An ordner of "Gruppe\Paket" gives "Gruppe/Paket/AddOn.lws.xml".
    dialog.Datei = QString(ordner).replace(QLatin1Char('\\'), QLatin1Char('/')) +
                   QStringLiteral("/AddOn.lws.xml");
    dialog.exec();
    return dialog.Gespeichert;
}
