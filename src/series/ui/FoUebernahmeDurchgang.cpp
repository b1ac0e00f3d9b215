/*
 * Lets the user pick a heat in the embedded explorer frame and hands the choice on in Uebernommen
 * and Durchgang. Selection and double click arrive through callbacks set in the constructor, and
 * both ways of confirming end in btnSaveClick.
 */
#include "series/ui/FoUebernahmeDurchgang.h"

#include "series/ui/FrSRSerienExplorerSimple.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFormUebernahmeDurchgang::TFormUebernahmeDurchgang(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormUebernahmeDurchgang"));
    cbaktiviert->hide();
    btnSave->setText(QStringLiteral("Übernahme"));
    btnSave->setEnabled(false);
    FrameSRSerienExplorerSimple1 = new TFrameSRSerienExplorerSimple(Inhalt);
    FrameSRSerienExplorerSimple1->setObjectName(QStringLiteral("FrameSRSerienExplorerSimple1"));
    (new QVBoxLayout(Inhalt))->addWidget(FrameSRSerienExplorerSimple1);
    // The button starts disabled and follows each selection report; only the value 1 enables it.
    FrameSRSerienExplorerSimple1->OnAuswahl = [this](int gewaehlt) {
        btnSave->setEnabled(gewaehlt == 1);
    };
    FrameSRSerienExplorerSimple1->OnDoppelklick = [this] { btnSaveClick(); };
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormUebernahmeDurchgang::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormUebernahmeDurchgang::btnCancelClick);
}

void TFormUebernahmeDurchgang::btnSaveClick()
{
    // Taken from the frame rather than assumed true, since a double click gets here without
    // passing the button's enabled state.
    Uebernommen = FrameSRSerienExplorerSimple1->Gewaehlt;
    Durchgang = FrameSRSerienExplorerSimple1->Durchgang;
    accept();
}

void TFormUebernahmeDurchgang::btnCancelClick()
{
    Uebernommen = false;
    Durchgang = nullptr;
    reject();
}
