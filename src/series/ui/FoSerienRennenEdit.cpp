/*
 * Runs one edit of a series from order to result. BearbeiteSerie builds the dialog, fills the
 * editor frame, blocks until the user closes the dialog, and has the pages written back only if
 * Gespeichert is set. The dialog class forwards loading and saving to the embedded frame and adds
 * the two button handlers.
 */
#include "series/ui/FoSerienRennenEdit.h"

#include "core/ULkData.h"
#include "race/UBarListObjects.h"
#include "series/ui/FrSerienRennen.h"
#include "series/ui/SerienDialogModal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSerienRennenEdit::TFrmSerienRennenEdit(QWidget* owner, int mode) : TFrmBase(owner), Mode(mode)
{
    setObjectName(QStringLiteral("FrmSerienRennenEdit"));
    cbaktiviert->hide();
    SerienRennenEdit = new TFrameSerienRennen(Inhalt, true, mode == 1);
    SerienRennenEdit->setObjectName(QStringLiteral("SerienRennenEdit"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SerienRennenEdit);
    resize(900, 640);

    // Drops the connections from both buttons to this dialog that exist by now, so that a click
    // runs the handler connected below and no earlier one in this object.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFrmSerienRennenEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSerienRennenEdit::btnCancelClick);
}

void TFrmSerienRennenEdit::SetzeStandardwerte()
{
    SerienRennenEdit->SetzeStandardwerte();
}

void TFrmSerienRennenEdit::LadeWerte()
{
    SerienRennenEdit->LadeWerte();
}

void TFrmSerienRennenEdit::SpeichereWerte()
{
    SerienRennenEdit->SpeichereWerte();
}

void TFrmSerienRennenEdit::btnSaveClick()
{
    Gespeichert = true;
    accept();
}

void TFrmSerienRennenEdit::btnCancelClick()
{
    Gespeichert = false;
    reject();
}

bool BearbeiteSerie(const tSerienEditAuftrag& auftrag, QWidget* owner)
{
    if (!GlobalData)
        return false;
    tSerieDaten& sd = GlobalData->SerieDaten;
    // A new series starts without heats: its name has no heat document yet. The caller sets the
    // name for good once the series is stored.
    const QString alterName = sd.SerieName;
    if (auftrag.Neu)
        sd.SerieName = auftrag.Name;
    TFrmSerienRennenEdit dialog(owner, auftrag.Neu ? 1 : 0);
    dialog.SerienName = auftrag.Name;
    dialog.setWindowTitle(auftrag.Titel);
    if (auftrag.Standardwerte)
        dialog.SetzeStandardwerte();
    dialog.LadeWerte();
    ZeigeSerienDialogModal(dialog);
    if (dialog.Gespeichert)
        dialog.SpeichereWerte();
    // Put back only after SpeichereWerte, so that loading, editing and saving all ran under the
    // new name; a cancelled edit gets here too.
    if (auftrag.Neu)
        sd.SerieName = alterName;
    return dialog.Gespeichert;
}
