#include "series/ui/FoUebernahmeDurchgang.h"

#include "core/ULkData.h"
#include "series/URennList.h"
#include "series/USerie.h"
#include "series/USerieLock.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormUebernahmeDurchgang::TFormUebernahmeDurchgang(QWidget* owner) : TFrmBase(owner)
{
    setObjectName(QStringLiteral("FormUebernahmeDurchgang"));
    cbaktiviert->hide();
    btnSave->setText(QStringLiteral("Übernahme"));
    btnSave->setEnabled(false);
    lbDurchgaenge = new QListWidget(Inhalt);
    lbDurchgaenge->setObjectName(QStringLiteral("FrameSRSerienExplorerSimple1"));
    (new QVBoxLayout(Inhalt))->addWidget(lbDurchgaenge);
    if (GlobalData && GlobalData->SerieDaten.AktuelleSerie) {
        const TSerieSperre sperre(SerieLock());
        const TSerie& serie = *GlobalData->SerieDaten.AktuelleSerie;
        for (int i = 0; i < serie.AnzahlDurchgaengeGesamt(); ++i) {
            TRennList* d = serie.GetDurchgangByIndex(i);
            if (!d || d->AnzahlRennen <= 0 || d->AnzahlRennenGefahren() < d->AnzahlRennen)
                continue;
            m_Durchgaenge << d;
            lbDurchgaenge->addItem(
                QStringLiteral("Renntag: %1 / Durchgang: %2").arg(d->Renntag).arg(d->Durchgang));
        }
    }
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormUebernahmeDurchgang::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormUebernahmeDurchgang::btnCancelClick);
    connect(lbDurchgaenge, &QListWidget::currentRowChanged, this,
            [this](int zeile) { btnSave->setEnabled(zeile >= 0); });
    connect(lbDurchgaenge, &QListWidget::itemDoubleClicked, this,
            &TFormUebernahmeDurchgang::btnSaveClick);
}

void TFormUebernahmeDurchgang::btnSaveClick()
{
    const int zeile = lbDurchgaenge->currentRow();
    Uebernommen = zeile >= 0 && zeile < m_Durchgaenge.size();
    Durchgang = Uebernommen ? m_Durchgaenge.at(zeile) : nullptr;
    accept();
}

void TFormUebernahmeDurchgang::btnCancelClick()
{
    Uebernommen = false;
    Durchgang = nullptr;
    reject();
}
