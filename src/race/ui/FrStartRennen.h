// The start frame of the single-race page: the choice of the active track and the "Start"
// button with the track's picture.
//
// Choosing a track makes it the active track (master-data cache), starts or stops the Control
// Unit pre-start link and announces "RennbahnChange". The start button announces
// "btnStartClick"; the start itself runs where the main window hands that event.
//
// The automatic start ("bAutostart" of the extended settings) presses the start button once,
// 2000 ms after the page's refresh, through a timer on this frame, never by mouse input at
// screen coordinates.
//
// Main thread only.
#pragma once

#include <QFrame>
#include <QTimer>

class QComboBox;
class QPushButton;

class TFrameStartRennen : public QFrame
{
    Q_OBJECT
public:
    static constexpr int AutostartWarteMs = 2000;

    explicit TFrameStartRennen(QWidget* owner);

    // Fills the track list when it is empty; selects the session's track when it is listed
    // (and runs the track change), else leaves the track as it is.
    void LadeWerte();
    // tSession.RennbahnName := the selected track (empty when none).
    void SpeichereWerte();
    // The active tracks from the master database; the selected name stays when still listed.
    void LadeRennbahnListe();
    // Arms the automatic start (Timer1).
    void AutostartPruefen();
    void FrameChange(const QString&) {}

    // Track change handler of cbRennbahn.
    void RennbahnChange();
    void btnStartClick();
    void Timer1Timer();

    // The start button's hint for a track with or without a Control Unit.
    static QString StartHinweis(bool cuBahn);

    QComboBox* cbRennbahn = nullptr;
    QPushButton* btnStart = nullptr;
    QTimer Timer1;
    QTimer AutostartTimer;
};
