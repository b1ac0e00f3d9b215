// The training settings ("Einstellungen Training"): free training, training by time or by
// laps, the minutes or laps, the pause and the automatic lane or driver change. Embedded by
// the single-race page and the series page.
//
// Main thread only.
#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFrameTraining : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameTraining(QWidget* owner);

    void SetzeStandardwerte() {}
    void LadeWerte();
    // "0" in an edit becomes "1" (minutes/laps) or "15" (pause) first; a text that is no
    // number stores 1 (minutes/laps) or 0 (pause); TrZeitMs := minutes x 60000 in every mode.
    void SpeichereWerte();
    // The check box caption by track kind: lane change (analogue) or driver change (digital).
    void SetzeSlotwechselText();

    QRadioButton* rbFreiesTraining = nullptr;
    QRadioButton* rbTrainingNachZeit = nullptr;
    QRadioButton* rbTrainingNachRunden = nullptr;
    QLineEdit* edTraining = nullptr;
    QLineEdit* edPausenzeit = nullptr;
    QLabel* lbTraining = nullptr;
    QLabel* lbPausenzeit = nullptr;
    QCheckBox* cbTrSlotwechsel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ModusClick();
    void SlotwechselClick();
};
