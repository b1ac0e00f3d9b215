/*
 * Edits the qualifying settings and copies them between the controls and GlobalData->Session.
 * LadeWerte fills the controls and then calls the click handlers itself, since setting a button
 * from code raises no clicked signal; SpeichereWerte reads the controls back and derives the time
 * in milliseconds. The handlers enable dependent fields only where they apply and keep the two
 * lane options exclusive. The lane list is rebuilt on loading, and in FrameEnter on an analogue
 * track.
 */
#include "series/ui/FrQualifikation.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TFrameQualifikation::TFrameQualifikation(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameQualifikation"));
    auto* gruppe = new QGroupBox(QStringLiteral("Einstellungen Qualifikation"), this);
    const QString modi[] = {QStringLiteral("Erste Runde einfahren, zweite Runde zählt"),
                            QStringLiteral("Qualifikation nach Zeit"),
                            QStringLiteral("Qualifikation nach Anzahl Runden")};
    auto* raster = new QGridLayout(gruppe);
    // Mode and unit buttons share one parent, where radio buttons exclude each other by default.
    // Separate button groups keep the choice of minutes from clearing the mode.
    auto* modusGruppe = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        rbQualiModus[i] = new QRadioButton(modi[i], gruppe);
        rbQualiModus[i]->setObjectName(QStringLiteral("rbQualiModus%1").arg(i));
        modusGruppe->addButton(rbQualiModus[i], i);
        raster->addWidget(rbQualiModus[i], i, 0, 1, 3);
    }
    edQualiZeit = new QLineEdit(gruppe);
    // The validator does not stop the field from being left empty; SpeichereWerte stores that as
    // 0.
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
    gbOption = new QGroupBox(QStringLiteral("Option"), this);
    auto* option = new QGridLayout(gbOption);
    cbAufEinerSpur = new QCheckBox(QStringLiteral("Qualifikation findet nur auf Spur"), gbOption);
    cbQualiSpur = new QComboBox(gbOption);
    cbAufAllenSpuren =
        new QCheckBox(QStringLiteral("Qualifikation findet auf allen Spuren statt"), gbOption);
    option->addWidget(cbAufEinerSpur, 0, 0);
    option->addWidget(cbQualiSpur, 0, 1);
    option->addWidget(cbAufAllenSpuren, 1, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gruppe);
    layout->addWidget(gbOption);

    rbQualiModus[0]->setChecked(true);
    rbMinuten->setChecked(true);
    connect(modusGruppe, &QButtonGroup::idClicked, this, &TFrameQualifikation::ModusClick);
    connect(cbAufEinerSpur, &QCheckBox::clicked, this, &TFrameQualifikation::EineSpurClick);
    connect(cbAufAllenSpuren, &QCheckBox::clicked, this, &TFrameQualifikation::AlleSpurenClick);
    ModusClick();
    EineSpurClick();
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
    // A stored mode above 2 has no button and falls back to the first one.
    rbQualiModus[s.QualiModus <= 2 ? s.QualiModus : 0]->setChecked(true);
    (s.QualiZeitSek ? rbSekunden : rbMinuten)->setChecked(true);
    edQualiRunden->setText(QString::number(s.QualiRunden));
    edQualiZeit->setText(QString::number(s.QualiZeit));
    // The list has to exist before WaehleSpur can find the stored lane in it; a lane that is not
    // listed leaves the current selection alone.
    FuelleSpuren();
    WaehleSpur(s.QualiSpur);
    cbAufEinerSpur->setChecked(s.QualiAufEinerSpur);
    cbAufAllenSpuren->setChecked(s.QualiAufAllenSpuren);
    gbOption->setVisible(!TimerData || TimerData->CourseTyp == 0);
    // If both lane options are stored as set, this call clears the all-lanes box, so the single
    // lane wins and AlleSpurenClick then returns at once.
    EineSpurClick();
    ModusClick();
    AlleSpurenClick();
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
    // No lane selected is stored as lane 1, not as the 0 that GewaehlteSpur returns.
    s.QualiSpur = GewaehlteSpur() > 0 ? GewaehlteSpur() : 1;
    s.QualiAufEinerSpur = cbAufEinerSpur->isChecked();
    s.QualiAufAllenSpuren = cbAufAllenSpuren->isChecked();
    // Has to follow the lines that store time and unit, as it works on those two values.
    s.QualiZeitMs = QualiZeitMs(s.QualiZeit, s.QualiZeitSek);
}

void TFrameQualifikation::EineSpurClick()
{
    cbQualiSpur->setEnabled(cbAufEinerSpur->isChecked());
    if (cbAufEinerSpur->isChecked())
        cbAufAllenSpuren->setChecked(false);
}

void TFrameQualifikation::AlleSpurenClick()
{
    // Unticking changes nothing else: the lane box stays disabled until the single-lane option is
    // ticked, and both options may be off.
    if (!cbAufAllenSpuren->isChecked())
        return;
    cbQualiSpur->setEnabled(false);
    cbAufEinerSpur->setChecked(false);
}

void TFrameQualifikation::FuelleSpuren()
{
    // Read before clear() empties the box. With lanes 1 and 3 listed and 3 selected, a refill
    // selects 1 first and WaehleSpur then goes back to 3; if 3 is gone, 1 stays selected.
    const qint32 gewaehlt = GewaehlteSpur();
    cbQualiSpur->clear();
    const tSerieDaten* sd = GlobalData ? &GlobalData->SerieDaten : nullptr;
    for (int i = 1; i <= 8; ++i) {
        qint32 spur = 0;
        // The lanes of a series win over those of the track; entries of 0 or less are skipped
        // below.
        if (sd && (sd->SerieAktiv || sd->SerieImEditor))
            spur = sd->AllgemeinDaten.AktiveSlots[i];
        else if (TimerData && i <= AnzahlSlots())
            spur = TimerData->Spuren[i];
        if (spur > 0)
            cbQualiSpur->addItem(QString::number(spur), spur);
    }
    cbQualiSpur->setCurrentIndex(cbQualiSpur->count() > 0 ? 0 : -1);
    WaehleSpur(gewaehlt);
}

qint32 TFrameQualifikation::GewaehlteSpur() const
{
    return cbQualiSpur->currentIndex() < 0 ? 0 : cbQualiSpur->currentData().toInt();
}

void TFrameQualifikation::WaehleSpur(qint32 spur)
{
    const int i = cbQualiSpur->findData(spur);
    if (i >= 0)
        cbQualiSpur->setCurrentIndex(i);
}

void TFrameQualifikation::FrameEnter()
{
    const bool analog = !TimerData || TimerData->CourseTyp == 0;
    gbOption->setVisible(analog);
    if (analog)
        FuelleSpuren();
}
