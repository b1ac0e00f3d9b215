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
class QComboBox;
class QGroupBox;

class TFrameQualifikation : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameQualifikation(QWidget* owner);

    void SetzeStandardwerte() {}
    void LadeWerte();
    // Numbers that are none are stored as 0; QualiZeitMs from the time and its unit.
    void SpeichereWerte();

    QRadioButton* rbQualiModus[3] = {};
    QLineEdit* edQualiZeit = nullptr;
    QRadioButton* rbMinuten = nullptr;
    QRadioButton* rbSekunden = nullptr;
    QLineEdit* edQualiRunden = nullptr;
    QCheckBox* cbAufEinerSpur = nullptr;
    QComboBox* cbQualiSpur = nullptr;
    QCheckBox* cbAufAllenSpuren = nullptr;
    QGroupBox* gbOption = nullptr; // lane options, analogue tracks only

    // The lanes of the series (while one is active or edited) or of the active track; the
    // selected lane stays selected while it is listed.
    void FuelleSpuren();
    // The selected lane, 0 when none.
    qint32 GewaehlteSpur() const;
    void WaehleSpur(qint32 spur);
    // Option group shown (and the lanes refilled) on analogue tracks only.
    void FrameEnter();

private:
    void ModusClick();
    void EineSpurClick();
    void AlleSpurenClick();
};
