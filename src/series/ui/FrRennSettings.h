// The race settings of the single-race page: laps, time in minutes, how the race ends (every
// car drives the laps, the first to reach them ends it for all, the others finish their lap),
// lane change in the race (analogue tracks only), keeping the qualifying's fuel and starting
// the race clock at the first pass.
//
// Main thread only.
#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFrameRennSettings : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameRennSettings(QWidget* owner);

    void LadeWerte();
    // Numbers that are none are stored as 0.
    void SpeichereWerte();
    // On a digital track "Mit Spurwechsel beim Rennen" is hidden and cleared.
    void PruefeDigital();
    void FrameChange(const QString&) {}

    QLineEdit* edRennRunden = nullptr;
    QLineEdit* edRennZeit = nullptr;
    QRadioButton* rbRennEnde[3] = {};
    QCheckBox* cbSpurwechsel = nullptr;
    QCheckBox* cbQualiTankInhalt = nullptr;
    QCheckBox* cbRennzeitStart = nullptr;
};
