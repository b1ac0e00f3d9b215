// TFrameSRAllgemein: the series' general page: its track and its active lanes (check boxes
// "Spur 1" .. "Spur 8" on an analogue track, "Max. Anzahl Fahrer pro Rennen" on a digital one).
// Whenever the focus leaves the page its values are written back.
//
// Window thread only.
#pragma once

#include "core/ULkArray.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;

class TFrameSRAllgemein : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRAllgemein(QWidget* owner);

    void SetzeStandardwerte();
    void LadeWerte();
    void SpeichereWerte();
    void ZeigeSpuren();
    void LeereSpuren();
    void cbRennbahnChange(int index);

    QComboBox* cbRennbahn = nullptr;
    QGroupBox* gbSpuren = nullptr;
    LkArray<QCheckBox*, 1, 8> cbSpur{};
    QSpinBox* seMaxFahrer = nullptr;

private:
    void FuelleRennbahnen();
    void FokusGewechselt(QWidget* alt, QWidget* neu);
};
