/*
 * Asks for one date in a modal form and returns it as the name of a race day. The two buttons only
 * record the decision in Ergebnis and close the form; FrageRenntag evaluates it afterwards.
 */
#include "series/ui/FoSRNeuerRenntag.h"

#include "series/ui/SerienDialogModal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormSRNeuerRenntag::TFormSRNeuerRenntag(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormSRNeuerRenntag"));
    setWindowTitle(QStringLiteral("Neuer Renntag"));
    cbaktiviert->hide();
    auto* gruppe = new QGroupBox(QStringLiteral("Bitte Datum auswählen"), Inhalt);
    deDatum = new QDateEdit(QDate::currentDate(), gruppe);
    deDatum->setObjectName(QStringLiteral("deDatum"));
    deDatum->setCalendarPopup(true);
    deDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    (new QVBoxLayout(gruppe))->addWidget(deDatum);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->addWidget(gruppe);
    layout->addStretch();
    resize(320, 200);

    // Takes the buttons away from any handling by the base form, so Ergebnis is set before the
    // form closes.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormSRNeuerRenntag::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSRNeuerRenntag::btnCancelClick);
}

void TFormSRNeuerRenntag::btnSaveClick()
{
    Ergebnis = true;
    accept();
}

void TFormSRNeuerRenntag::btnCancelClick()
{
    Ergebnis = false;
    reject();
}

QString TFormSRNeuerRenntag::RenntagName() const
{
    return RenntagName(deDatum->date());
}

QString TFormSRNeuerRenntag::RenntagName(const QDate& datum)
{
    // Day and month are padded to two digits, so 5 March 2024 becomes "05.03.2024".
    return datum.toString(QStringLiteral("dd.MM.yyyy"));
}

// Closing without a button counts as cancelled, because Ergebnis starts as false; renntag is then
// left unchanged.
bool TFormSRNeuerRenntag::FrageRenntag(QWidget* owner, QString& renntag)
{
    TFormSRNeuerRenntag dialog(owner);
    ZeigeSerienDialogModal(dialog);
    if (!dialog.Ergebnis)
        return false;
    renntag = dialog.RenntagName();
    return true;
}
