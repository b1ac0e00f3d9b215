// The start-light frame that the race window (and the screen designer) lays over the race
// screen: five lamps, the false-starter label, the button "Frühstart" and the frame's
// background, driven by the start-light sequencer it owns (race/UStartampel.h).
//
// The owner calls Tick() every 100 ms from its own timer for as long as the frame exists. While
// any extra monitor shows the start light, the frame copies itself after each lamp change into
// GlobalData->RunTime.StartampelBild (every 50 ms at most) and emits StartampelMonitor(1);
// hiding the frame emits StartampelMonitor(0). The race window forwards both to the extra-
// monitor windows as the message "StartampelMonitor".
//
// Threading: main thread.
#pragma once

#include "race/UStartampel.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class TAmpel;

class TFrameStartAmpelXML : public QWidget, public IStartampelAnsicht
{
    Q_OBJECT
public:
    // `host` is the window the frame lies on (its parent).
    explicit TFrameStartAmpelXML(QWidget* host);
    ~TFrameStartAmpelXML() override;

    // Hides the frame and switches the mirroring on when any extra monitor shows the start
    // light (the session's "cbShowMonStartampel").
    void Initialisiere();

    // See TStartampelAblauf::StarteAmpelAblauf.
    void StarteAmpelAblauf(const QString& datei, int phase, bool dateiExplizit,
                           bool ohneFruehstartKnopf, const QString& event);
    void Tick() { m_Ablauf.Tick(); }

    TStartampelAblauf& Ablauf() { return m_Ablauf; }
    TAmpel* Lampe(int nr) const { return m_Lampen[size_t(qBound(1, nr, 5) - 1)]; }
    QLabel* FruehstarterLabel() const { return m_Label; }
    QPushButton* FruehstartKnopf() const { return m_Knopf; }

    // --- IStartampelAnsicht ---
    void ZeigeRahmen(bool sichtbar) override;
    QRect RahmenPosition() const override { return geometry(); }
    QSize HostGroesse() const override;
    void PlatziereRahmen(const QRect& rahmen, const tRahmenHintergrund& hintergrund) override;
    void PlatziereLampe(int nr, const QRect& lampe) override;
    void LampeGeschaltet(int nr, quint8 phase) override;
    void LadeLampenBilder(const QString& rot, const QString& gelb, const QString& aus,
                          const QString& gruen) override;
    void ZeigeFruehstarter(const tFruehstarterAnzeige& anzeige) override;
    void VersteckeFruehstarter() override;
    void ZeigeFruehstartKnopf(bool sichtbar) override;

signals:
    // wParam of "StartampelMonitor": 1 show the shared start-light picture, 0 hide it.
    void StartampelMonitor(int wParam);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Spiegeln();
    void PlatziereKnopf();

    TStartampelAblauf m_Ablauf;
    std::array<TAmpel*, 5> m_Lampen{};
    QLabel* m_Label = nullptr;
    QPushButton* m_Knopf = nullptr;
    QImage m_Hintergrund;
    QTimer m_SpiegelTimer;
};
