#include "series/ui/FrRennSettings.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFrameRennSettings::TFrameRennSettings(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameRennSettings"));
    auto* gruppe = new QGroupBox(QStringLiteral("Einstellungen Rennen"), this);
    edRennRunden = new QLineEdit(gruppe);
    edRennRunden->setObjectName(QStringLiteral("edRennRunden"));
    edRennRunden->setValidator(new QIntValidator(0, 100000, edRennRunden));
    edRennZeit = new QLineEdit(gruppe);
    edRennZeit->setObjectName(QStringLiteral("edRennZeit"));
    edRennZeit->setValidator(new QIntValidator(0, 100000, edRennZeit));
    const char* enden[] = {"Alle Fahrzeuge fahren die Runden zu Ende",
                           "Rennende sobald der Erste die Runden erreicht",
                           "Nach dem Sieger beenden alle ihre Runde"};
    auto* form = new QFormLayout(gruppe);
    form->addRow(QStringLiteral("Runden"), edRennRunden);
    form->addRow(QStringLiteral("Rennzeit (Min.)"), edRennZeit);
    for (int i = 0; i < 3; ++i) {
        rbRennEnde[i] = new QRadioButton(QLatin1String(enden[i]), gruppe);
        rbRennEnde[i]->setObjectName(QStringLiteral("rbRennEnde%1").arg(i));
        form->addRow(rbRennEnde[i]);
    }
    cbSpurwechsel = new QCheckBox(QStringLiteral("Mit Spurwechsel beim Rennen"), gruppe);
    cbQualiTankInhalt =
        new QCheckBox(QStringLiteral("Tankinhalt aus der Qualifikation übernehmen"), gruppe);
    cbRennzeitStart =
        new QCheckBox(QStringLiteral("Rennzeit startet mit der ersten Durchfahrt"), gruppe);
    form->addRow(cbSpurwechsel);
    form->addRow(cbQualiTankInhalt);
    form->addRow(cbRennzeitStart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gruppe);
    rbRennEnde[0]->setChecked(true);
}

void TFrameRennSettings::LadeWerte()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    edRennRunden->setText(QString::number(s.RennRunden));
    edRennZeit->setText(QString::number(s.RennZeit));
    rbRennEnde[s.RennEnde <= 2 ? s.RennEnde : 0]->setChecked(true);
    cbSpurwechsel->setChecked(s.cbSpurwechselEinfachesRennen);
    cbQualiTankInhalt->setChecked(s.cbQualiTankInhalt);
    cbRennzeitStart->setChecked(s.cbRennzeitStart);
    PruefeDigital();
}

void TFrameRennSettings::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tSession& s = GlobalData->Session;
    s.RennRunden = StrToIntSicher(edRennRunden->text());
    s.RennZeit = StrToIntSicher(edRennZeit->text());
    s.RennEnde = rbRennEnde[2]->isChecked() ? 2 : rbRennEnde[1]->isChecked() ? 1 : 0;
    s.cbSpurwechselEinfachesRennen = cbSpurwechsel->isChecked();
    s.cbQualiTankInhalt = cbQualiTankInhalt->isChecked();
    s.cbRennzeitStart = cbRennzeitStart->isChecked();
}

void TFrameRennSettings::PruefeDigital()
{
    const bool digital = TimerData && TimerData->CourseTyp != 0;
    cbSpurwechsel->setVisible(!digital);
    if (digital)
        cbSpurwechsel->setChecked(false);
}
