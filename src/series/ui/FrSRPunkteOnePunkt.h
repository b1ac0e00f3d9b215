// TFrameSRPunkteOnePunkt: one place of the points page: "n." and its points (one decimal, so a
// table holding 8.5 points keeps them).
//
// Window thread only.
#pragma once

#include <QFrame>

class QDoubleSpinBox;
class QLabel;

class TFrameSRPunkteOnePunkt : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameSRPunkteOnePunkt(QWidget* owner);

    void Setze(int platz, double punkte);
    double HolePunkte() const;

    QLabel* lblPlatz = nullptr;
    QDoubleSpinBox* sePunkte = nullptr;
};
