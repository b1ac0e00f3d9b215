// TFormSRNachRennen: between two races of a heat (and before its first race, as the start
// dialog; and for a simple race run as heats with lane change) the race window shows this
// dialog without blocking. It shows and lets the user correct the result of the race just
// driven, the heat's standings, the races to choose the next one from, the drivers and cars of
// the next race, the partial-distance start positions and the heat's rules, and ends with one
// of four decisions, reported by the signal Beendet (never by polling):
//   0 next race, 1 repeat the last race, 2 save and end, 3 end without saving.
// Closing the window any other way ends with 3 and undoes nothing.
//
// The automatic mode counts the pause down once a second and starts the next race by itself.
//
// Window thread only. Works on SerieDaten.AktuelleRennList of the series in use.
#pragma once

#include "series/ui/SRWechselDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QCheckBox;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QWidget;
class TFrameAuswahlFahrer;
class TFrameSREditRennErg;
class TFrameSRListView;
class TFrameSRRennVorgaben;
class TFrameSRTeilStreckePosAnzeige;
class TRennList;

class TFormSRNachRennen : public TSRWechselDialog
{
    Q_OBJECT
public:
    explicit TFormSRNachRennen(QWidget* owner);
    ~TFormSRNachRennen() override;

    // Window to the top without taking the focus.
    void NachVorne();

    void sPageControlLaufChange();
    void btnNaechsterLaufClick();
    void btnWiederholenClick();
    void btnSpeichernBeendenClick();
    void btnOhneSpeichernEndeClick();
    void btnGesamtAktuellClick();
    void btnErgebnisseEinzelRennenClick();
    void cbAutomatikClick();
    void btnAutomatikAusClick();
    void AutomatikTimerTimer();
    void SpeichereAutomatik();
    void SpeichereDurchgang();
    void ChaosGeaendert(qintptr wParam) override;

    bool Fertig = false;
    quint8 Ergebnis = 3;
    qint32 AngezeigtesRennen = 0;
    qint32 Restsekunden = 0;

    QTabWidget* sPageControlLauf = nullptr;
    QWidget* tsAuswahl = nullptr;
    QWidget* tsNaechsterLauf = nullptr;
    QWidget* tsRennVorgaben = nullptr;
    QLabel* pnInfo = nullptr;
    QGroupBox* gbLetzterLauf = nullptr;
    QGroupBox* gbGesamt = nullptr;
    QGroupBox* gbPosTeil = nullptr;
    TFrameSREditRennErg* FrameSREditRennErg = nullptr;
    TFrameAuswahlFahrer* FrameAuswahlFahrer = nullptr;
    TFrameSRListView* FrameGesamtErg = nullptr;
    TFrameSRListView* FrameRennList = nullptr;
    TFrameSRRennVorgaben* FrameRennVorgaben = nullptr;
    TFrameSRTeilStreckePosAnzeige* FrameTeilStreckePos = nullptr;
    QPushButton* btnNaechsterLauf = nullptr;
    QPushButton* btnWiederholen = nullptr;
    QPushButton* btnSpeichernBeenden = nullptr;
    QPushButton* btnOhneSpeichernEnde = nullptr;
    QPushButton* btnErgebnisseEinzelRennen = nullptr;
    QPushButton* btnAutomatikAus = nullptr;
    QCheckBox* cbAutomatik = nullptr;
    QLabel* lblPause = nullptr;
    QTimer* AutomatikTimer = nullptr;
    QSplitter* Splitter = nullptr;
    QSplitter* Splitter2 = nullptr;

signals:
    // Once, when the dialog closes: the decision (0..3).
    void Beendet(quint8 ergebnis);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    TRennList* Durchgang() const;
    void ZeigeStand();
    // The left pane's width: the one the user left, else the standings' columns in full.
    int LinkeBreite() const;
    // Once shown: the dialog wide enough for that pane beside the driver selection.
    void PasseBreiteAn();
    void NurAngezeigteSeiteBrauchtPlatz();
    void KnoepfeNachAuswahl();
    void Schliesse(quint8 ergebnis);
    QString Titelbasis() const;

    bool m_TeilStrecke = false;
    bool m_Spurwechsel = false;
    bool m_StartDialog = false;
    bool m_BreiteAngepasst = false;
    bool m_TimerVorChaos = false;
    QString m_TitelVorChaos;
};
