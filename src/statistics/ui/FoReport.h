// The text report's window: the print preview of a TTextReport on the default printer, from
// which the user prints, or the report printed directly on the default printer. Created for one
// printout and freed after it.
//
// Window thread only.
#pragma once

#include "statistics/UTextReport.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

class TFormReport
{
public:
    TTextReport Report;
    QString Caption;

    // Shows the print preview modally (only the system menu and the maximise button).
    void ZeigeVorschau(QWidget* eltern);
    // Prints on the default printer without a dialog. Without any printer the error
    // "Kein Drucker gefunden !"; a printer that cannot be written to gets an error too. True
    // when the report was printed.
    bool Drucke();

    // Puts the default printer (or, without a default, the first one installed) on `drucker`;
    // false when no printer is installed. Tests replace it.
    static std::function<bool(QPrinter&)> StandardDrucker;
};
