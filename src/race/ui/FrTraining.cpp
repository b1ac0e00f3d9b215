/*
 * Moves the training settings between GlobalData->Session and the widgets. LadeWerte fills the
 * widgets and SpeichereWerte writes them back; a click changes only the widgets until then.
 * ModusClick shows or hides the fields by mode and ends in SlotwechselClick, which ties the pause
 * field to the check box. Both handlers hang on clicked, which setChecked does not emit, so code
 * that sets the buttons must call them itself, as LadeWerte does.
 */
#include "race/ui/FrTraining.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* ZahlFeld(QWidget* eltern, const char* name)
{
    auto* e = new QLineEdit(eltern);
    e->setObjectName(QLatin1String(name));
    // The validator limits typing only: setText passes it by, and the field can still be left
    // empty, which Zahl covers with its substitute.
    e->setValidator(new QIntValidator(0, 1000, e));
    e->setMaximumWidth(80);
    return e;
}

qint32 Zahl(const QLineEdit* e, qint32 ersatz)
{
    int wert = 0;
    return TextZuInt(e->text().trimmed(), wert) ? wert : ersatz;
}

} // namespace

TFrameTraining::TFrameTraining(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameTraining"));
    auto* gruppe = new QGroupBox(QStringLiteral("Einstellungen Training"), this);
    // The three buttons exclude each other because they share the same parent, so no button group
    // is needed.
    rbFreiesTraining = new QRadioButton(QStringLiteral("Freies Training (ohne Zeitlimit)"), gruppe);
    rbTrainingNachZeit = new QRadioButton(QStringLiteral("Training nach Zeit"), gruppe);
    rbTrainingNachRunden = new QRadioButton(QStringLiteral("Training nach Anzahl Runden"), gruppe);
    edTraining = ZahlFeld(gruppe, "edTraining");
    edPausenzeit = ZahlFeld(gruppe, "edPausenzeit");
    lbTraining = new QLabel(QStringLiteral("Min./Runden"), gruppe);
    lbPausenzeit = new QLabel(QStringLiteral("sek. Pause"), gruppe);
    cbTrSlotwechsel = new QCheckBox(QStringLiteral("Mit automatischem Slotwechsel"), gruppe);
    cbTrSlotwechsel->setObjectName(QStringLiteral("cbTrSlotwechsel"));

    auto* raster = new QGridLayout(gruppe);
    raster->addWidget(rbFreiesTraining, 0, 0, 1, 2);
    raster->addWidget(rbTrainingNachZeit, 1, 0, 1, 2);
    raster->addWidget(rbTrainingNachRunden, 2, 0, 1, 2);
    raster->addWidget(edTraining, 3, 0);
    raster->addWidget(lbTraining, 3, 1);
    raster->addWidget(cbTrSlotwechsel, 4, 0, 1, 2);
    raster->addWidget(edPausenzeit, 5, 0);
    raster->addWidget(lbPausenzeit, 5, 1);
    raster->setRowStretch(6, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gruppe);

    for (QRadioButton* b : {rbFreiesTraining, rbTrainingNachZeit, rbTrainingNachRunden})
        connect(b, &QRadioButton::clicked, this, &TFrameTraining::ModusClick);
    connect(cbTrSlotwechsel, &QCheckBox::clicked, this, &TFrameTraining::SlotwechselClick);
    // This does not run ModusClick; which fields are visible is settled by LadeWerte or the first
    // click.
    rbFreiesTraining->setChecked(true);
}

void TFrameTraining::SetzeSlotwechselText()
{
    // Without timer data the track counts as analogue, as with CourseTyp 0.
    const bool digital = TimerData && TimerData->CourseTyp != 0;
    cbTrSlotwechsel->setText(digital ? QStringLiteral("Mit automatischem Fahrerwechsel")
                                     : QStringLiteral("Mit automatischem Slotwechsel"));
}

void TFrameTraining::showEvent(QShowEvent* e)
{
    // Set again at each show, since the track kind may have changed while the frame was hidden.
    SetzeSlotwechselText();
    QFrame::showEvent(e);
}

void TFrameTraining::LadeWerte()
{
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    edTraining->setText(QString::number(s.TrZeitRunden));
    edPausenzeit->setText(QString::number(s.TrPausenzeit));
    switch (s.TrModus) {
    case 1:
        rbTrainingNachZeit->setChecked(true);
        break;
    case 2:
        rbTrainingNachRunden->setChecked(true);
        break;
    // Mode 0 and any unknown number count as free training.
    default:
        rbFreiesTraining->setChecked(true);
        break;
    }
    cbTrSlotwechsel->setChecked(s.TrSlotwechsel);
    SetzeSlotwechselText();
    // Must follow the buttons and the check box, whose states it reads. In free mode it clears the
    // box, so a stored lane change shows as off and is saved as off next time.
    ModusClick();
    SlotwechselClick();
}

void TFrameTraining::SpeichereWerte()
{
    if (!GlobalData)
        return;
    // The edits are corrected before they are read, so the user sees the value that is stored. A
    // pause of "0" becomes 15, while an empty pause stays empty and stores 0.
    if (edTraining->text().trimmed() == QLatin1String("0"))
        edTraining->setText(QStringLiteral("1"));
    if (edPausenzeit->text().trimmed() == QLatin1String("0"))
        edPausenzeit->setText(QStringLiteral("15"));
    tSession& s = GlobalData->Session;
    s.TrZeitRunden = Zahl(edTraining, 1);
    s.TrPausenzeit = Zahl(edPausenzeit, 0);
    // The numbers must match the switch in LadeWerte: 1 for time, 2 for laps, 0 for free.
    s.TrModus = rbTrainingNachZeit->isChecked() ? 1 : rbTrainingNachRunden->isChecked() ? 2 : 0;
    s.TrSlotwechsel = cbTrSlotwechsel->isChecked();
    s.TrZeitMs = TrainingZeitMs(s.TrZeitRunden);
}

void TFrameTraining::ModusClick()
{
    const bool frei = rbFreiesTraining->isChecked();
    edTraining->setEnabled(!frei);
    for (QWidget* w : std::initializer_list<QWidget*>{cbTrSlotwechsel, edTraining, edPausenzeit,
                                                      lbTraining, lbPausenzeit})
        w->setVisible(!frei);
    // The box is hidden in free mode, so it is cleared to keep an unseen tick from being saved.
    // Going back to a timed mode does not bring the tick back.
    if (frei)
        cbTrSlotwechsel->setChecked(false);
    SlotwechselClick();
}

void TFrameTraining::SlotwechselClick()
{
    edPausenzeit->setEnabled(cbTrSlotwechsel->isChecked());
}
