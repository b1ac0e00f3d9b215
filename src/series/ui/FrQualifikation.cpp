#include "series/ui/FrQualifikation.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFrameQualifikation::TFrameQualifikation(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameQualifikation"));
    auto* gruppe = new QGroupBox(QStringLiteral("Einstellungen Qualifikation"), this);
    const char* modi[] = {"Eine Einführungsrunde und eine gezeitete Runde",
                          "Qualifikation nach Zeit", "Qualifikation nach Anzahl Runden"};
    auto* raster = new QGridLayout(gruppe);
    auto* modusGruppe = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        rbQualiModus[i] = new QRadioButton(QLatin1String(modi[i]), gruppe);
        rbQualiModus[i]->setObjectName(QStringLiteral("rbQualiModus%1").arg(i));
        modusGruppe->addButton(rbQualiModus[i], i);
        raster->addWidget(rbQualiModus[i], i, 0, 1, 3);
    }
    edQualiZeit = new QLineEdit(gruppe);
    edQualiZeit->setValidator(new QIntValidator(0, 100000, edQualiZeit));
    rbMinuten = new QRadioButton(QStringLiteral("Min."), gruppe);
    rbSekunden = new QRadioButton(QStringLiteral("Sek."), gruppe);
    auto* einheit = new QButtonGroup(this);
    einheit->addButton(rbMinuten);
    einheit->addButton(rbSekunden);
    raster->addWidget(edQualiZeit, 3, 0);
    raster->addWidget(rbMinuten, 3, 1);
    raster->addWidget(rbSekunden, 3, 2);
    edQualiRunden = new QLineEdit(gruppe);
    edQualiRunden->setValidator(new QIntValidator(0, 100000, edQualiRunden));
    raster->addWidget(edQualiRunden, 4, 0);
    raster->addWidget(new QLabel(QStringLiteral("Runden"), gruppe), 4, 1, 1, 2);
    cbAufEinerSpur = new QCheckBox(QStringLiteral("Qualifikation auf einer Spur"), gruppe);
    seQualiSpur = new QSpinBox(gruppe);
    seQualiSpur->setRange(0, 8);
    cbAufAllenSpuren = new QCheckBox(QStringLiteral("Qualifikation auf allen Spuren"), gruppe);
    raster->addWidget(cbAufEinerSpur, 5, 0, 1, 2);
    raster->addWidget(seQualiSpur, 5, 2);
    raster->addWidget(cbAufAllenSpuren, 6, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gruppe);

    rbQualiModus[0]->setChecked(true);
    rbMinuten->setChecked(true);
    connect(modusGruppe, &QButtonGroup::idClicked, this, &TFrameQualifikation::ModusClick);
    ModusClick();
}

void TFrameQualifikation::ModusClick()
{
    edQualiZeit->setEnabled(rbQualiModus[1]->isChecked());
    rbMinuten->setEnabled(rbQualiModus[1]->isChecked());
    rbSekunden->setEnabled(rbQualiModus[1]->isChecked());
    edQualiRunden->setEnabled(rbQualiModus[2]->isChecked());
}

void TFrameQualifikation::LadeWerte()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    rbQualiModus[s.QualiModus <= 2 ? s.QualiModus : 0]->setChecked(true);
    (s.QualiZeitSek ? rbSekunden : rbMinuten)->setChecked(true);
    edQualiRunden->setText(QString::number(s.QualiRunden));
    edQualiZeit->setText(QString::number(s.QualiZeit));
    seQualiSpur->setValue(s.QualiSpur);
    cbAufEinerSpur->setChecked(s.QualiAufEinerSpur);
    cbAufAllenSpuren->setChecked(s.QualiAufAllenSpuren);
    ModusClick();
}

void TFrameQualifikation::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tSession& s = GlobalData->Session;
    s.QualiModus = rbQualiModus[2]->isChecked() ? 2 : rbQualiModus[1]->isChecked() ? 1 : 0;
    s.QualiZeitSek = rbSekunden->isChecked();
    s.QualiRunden = StrToIntSicher(edQualiRunden->text());
    s.QualiZeit = StrToIntSicher(edQualiZeit->text());
    s.QualiSpur = seQualiSpur->value();
    s.QualiAufEinerSpur = cbAufEinerSpur->isChecked();
    s.QualiAufAllenSpuren = cbAufAllenSpuren->isChecked();
    s.QualiZeitMs = QualiZeitMs(s.QualiZeit, s.QualiZeitSek);
}
