#include "series/ui/FrRennSettings.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrameRennSettings::TFrameRennSettings(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameRennSettings"));
    // Page "Renndaten": laps, time and how the race ends; page "Optionen": the switches.
    auto* seiten = new QTabWidget(this);
    auto* renndaten = new QWidget;
    auto* optionen = new QWidget;
    seiten->addTab(renndaten, QStringLiteral("Renndaten"));
    seiten->addTab(optionen, QStringLiteral("Optionen"));
    edRennRunden = new QLineEdit(renndaten);
    edRennRunden->setObjectName(QStringLiteral("edRennRunden"));
    edRennRunden->setValidator(new QIntValidator(0, 100000, edRennRunden));
    edRennZeit = new QLineEdit(renndaten);
    edRennZeit->setObjectName(QStringLiteral("edRennzeit"));
    edRennZeit->setValidator(new QIntValidator(0, 100000, edRennZeit));
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(edRennZeit);
    zeit->addWidget(new QLabel(QStringLiteral("Min."), renndaten));
    auto* form = new QFormLayout(renndaten);
    form->addRow(QStringLiteral("Rennrunden"), edRennRunden);
    form->addRow(QStringLiteral("Rennzeit"), zeit);
    auto* ende = new QGroupBox(QStringLiteral("Rennende"), renndaten);
    auto* endeSpalte = new QVBoxLayout(ende);
    const char* enden[] = {"Alle fahren Rennen zu Ende", "Wenn Sieger im Ziel ist",
                           "Wenn Sieger im Ziel und andere fahren Runde zu Ende"};
    const char* namen[] = {"rbAlleFahrenZuEnde", "rbSiegerImZiel", "rbSiegerImZielAndereZuEnde"};
    for (int i = 0; i < 3; ++i) {
        rbRennEnde[i] = new QRadioButton(QLatin1String(enden[i]), ende);
        rbRennEnde[i]->setObjectName(QLatin1String(namen[i]));
        endeSpalte->addWidget(rbRennEnde[i]);
    }
    form->addRow(ende);
    cbRennzeitStart = new QCheckBox(
        QStringLiteral("Rennzeit erst nach erster Start/Ziel Durchfahrt starten"), optionen);
    cbRennzeitStart->setToolTip(QStringLiteral("Die Rennzeit wird erst gestartet wenn nach dem "
                                               "Start das erste Fahrzeug über Start/Ziel fährt"));
    cbQualiTankInhalt = new QCheckBox(QStringLiteral("Beim Start des Rennens wird der Tankinhalt "
                                                     "von der Qualifikation übernommen"),
                                      optionen);
    cbQualiTankInhalt->setToolTip(
        QStringLiteral("Beim Start des Rennens wird der TankInhalt von der Qualifikation "
                       "übernommen (diese Einstellung ist nur für ein Einfaches Rennen wirksam)"));
    cbSpurwechsel = new QCheckBox(QStringLiteral("Mit Spurwechsel beim Rennen"), optionen);
    auto* schalter = new QVBoxLayout(optionen);
    schalter->addWidget(cbRennzeitStart);
    schalter->addWidget(cbQualiTankInhalt);
    schalter->addWidget(cbSpurwechsel);
    schalter->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(seiten);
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
