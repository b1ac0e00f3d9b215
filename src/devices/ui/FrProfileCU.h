// TFrameProfileCU: the profiles tab of the Control Unit control centre, the speed curve and the
// brake curve of a car (or of the global settings) with their template names.
//
// Window thread only.
#pragma once

#include <QWidget>

class TFrameEditCUValues;
struct tCUValuesTabelle;

class TFrameProfileCU : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameProfileCU(QWidget* parent = nullptr);

    // A table's values are held to 0..15 when shown.
    void SetWerte(const tCUValuesTabelle& werte);
    // Whole values (halves to even) and the template names.
    void GetWerte(tCUValuesTabelle& werte) const;
    // Both curves at their default.
    void Leeren();

    TFrameEditCUValues* FrameGeschw = nullptr;
    TFrameEditCUValues* FrameBremse = nullptr;
};
