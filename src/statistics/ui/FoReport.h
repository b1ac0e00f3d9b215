// The text report's window: the print preview of a TTextReport on the default printer, from
// which the user prints. Created for one printout and freed after it.
//
// Window thread only.
#pragma once

#include "statistics/UTextReport.h"

#include <QString>

class QWidget;

class TFormReport
{
public:
    TTextReport Report;
    QString Caption;

    // Shows the print preview modally (only the system menu and the maximise button).
    void ZeigeVorschau(QWidget* eltern);
};
