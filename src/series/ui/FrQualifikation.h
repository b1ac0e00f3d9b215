// The qualifying settings: one out-lap and one timed lap, by time (minutes or seconds) or by
// laps; on one lane (which) or on all lanes. Embedded by the single-race page and the series
// page.
//
// Main thread only.
#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TFrameQualifikation : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameQualifikation(QWidget* owner);

    void LadeWerte();
    // Numbers that are none are stored as 0; QualiZeitMs from the time and its unit.
    void SpeichereWerte();

    QRadioButton* rbQualiModus[3] = {};
    QLineEdit* edQualiZeit = nullptr;
    QRadioButton* rbMinuten = nullptr;
    QRadioButton* rbSekunden = nullptr;
    QLineEdit* edQualiRunden = nullptr;
    QCheckBox* cbAufEinerSpur = nullptr;
    QSpinBox* seQualiSpur = nullptr;
    QCheckBox* cbAufAllenSpuren = nullptr;

private:
    void ModusClick();
};
