// TFrameDirekteBestrafung: the race director marks lanes (buttons beside the drivers, or the
// keys "1" to "8") and pronounces one configured penalty on all of them. The penalty is the
// direct-penalty record of the run-time values, kept as the registry value "ChaosBestrafung".
// Opened for a chaos key, the page also sets the marked lanes' false-start output.
//
// Threading: window thread; the penalties are pronounced under RealTimeCriticalSection.
#pragma once

#include <QWidget>

#include <array>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class TFrameAuswahlFahrer;
class TFrameBestrafung;

class TFrameDirekteBestrafung : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameDirekteBestrafung(QWidget* parent = nullptr);

    // The drivers of the active lanes, every mark cleared, the chaos flag off.
    void LadeWerte();
    // The settings frame into the direct-penalty record and "ChaosBestrafung".
    void SpeichereWerte();
    // Marks the slot (1..8).
    void Markiere(int slot);
    // Pronounces the penalty on every marked slot.
    void Verhaengen();
    // Keys "1" to "8" toggle the marks of lanes 1 to 8; true when the key was one of them.
    bool TasteGedrueckt(int taste);

    bool IstMarkiert(int slot) const;

    // Set when the page was opened for the chaos key.
    bool Chaos = false;

    TFrameAuswahlFahrer* FrameAuswahlFahrerWechsel = nullptr;
    TFrameBestrafung* FrameBestrafungFoChaos = nullptr;
    QGroupBox* gbBestrafung = nullptr;
    std::array<QPushButton*, 9> sBtn{}; // 1..8

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Umschalten(int slot);
    // The selection shows only the drivers of the race records.
    void ZeigeRennfahrer();
    void PlatziereKnoepfe();
};
