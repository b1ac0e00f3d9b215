// Please-wait window (caption "Lapwerk-ZT Bitte warten"): one picture, no logic. The start
// centre shows it while it prepares a race. Main thread only.
#pragma once

#include <QDialog>

class QLabel;

class TFormBitteWarten : public QDialog
{
    Q_OBJECT
public:
    explicit TFormBitteWarten(QWidget* parent = nullptr);

    QLabel* Bild = nullptr;
};
