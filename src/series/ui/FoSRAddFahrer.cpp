/*
 * Wraps the participant picker in a modal dialog and copies its list into Ergebnis on saving. The
 * caller reads Gespeichert and Ergebnis after the dialog has closed, so it has to keep the object
 * until then.
 */
#include "series/ui/FoSRAddFahrer.h"

#include "series/ui/FrSRTeilnFahrer.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormSRAddFahrer::TFormSRAddFahrer(QWidget* owner, const QStringList& namen) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormSRAddFahrer"));
    cbaktiviert->hide();
    FrameSRTeilnFahrer = new TFrameSRTeilnFahrer(Inhalt);
    FrameSRTeilnFahrer->setObjectName(QStringLiteral("FrameSRTeilnFahrerFormSRAddFahrer"));
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FrameSRTeilnFahrer);
    FrameSRTeilnFahrer->LadeListe(namen);

    // The base's handlers are removed so that each button runs only its own.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormSRAddFahrer::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSRAddFahrer::btnCancelClick);
}

void TFormSRAddFahrer::btnSaveClick()
{
    Gespeichert = true;
    // Fetched before accept(), so the names are there when the modal call returns; after a cancel
    // Ergebnis stays untouched.
    FrameSRTeilnFahrer->HoleListe(Ergebnis);
    accept();
}

void TFormSRAddFahrer::btnCancelClick()
{
    Gespeichert = false;
    reject();
}
