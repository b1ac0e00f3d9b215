/*
 * Shows a text report in a print preview or prints it directly. Both ways render through
 * Report.Drucke inside a guarding helper, and Caption names the window or the print job, so the
 * caller fills Report and Caption first.
 */
#include "statistics/ui/FoReport.h"

#include "core/Meldungen.h"
#include "core/ui/UDruckDatei.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

std::function<bool(QPrinter&)> TFormReport::StandardDrucker = [](QPrinter& drucker) {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> alle = QPrinterInfo::availablePrinters();
        if (alle.isEmpty())
            return false;
        info = alle.first();
    }
    drucker.setPrinterName(info.printerName());
    return true;
};

void TFormReport::ZeigeVorschau(QWidget* eltern)
{
    QPrinter drucker(QPrinter::HighResolution);
    QPrintPreviewDialog vorschau(&drucker, eltern,
                                 Qt::Window | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    vorschau.setWindowTitle(Caption);
    // Taken once before the dialog opens: paintRequested can come several times, and each run gets
    // the same time this way.
    const QDateTime zeit = QDateTime::currentDateTime();
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau,
                     [this, zeit](QPrinter* p) {
                         DruckeSicherMitMeldung(*p, [&](QPrinter& d) {
                             Report.Drucke(d, zeit);
                             return true;
                         });
                     });
    vorschau.exec();
}

bool TFormReport::Drucke()
{
    QPrinter drucker(QPrinter::HighResolution);
    // An empty function counts as "no printer" too; calling it would throw.
    if (!StandardDrucker || !StandardDrucker(drucker)) {
        ZeigeFehler(QStringLiteral("Kein Drucker gefunden !"));
        return false;
    }
    drucker.setDocName(Caption);
    QString fehler;
    // A result of 0 from Report.Drucke counts as a failure. It may leave no error text, and then
    // the message below names the printer instead.
    if (!DruckeSicher(
            drucker,
            [this](QPrinter& d) { return Report.Drucke(d, QDateTime::currentDateTime()) > 0; },
            &fehler)) {
        ZeigeFehler(fehler.isEmpty() ? QStringLiteral("Der Report konnte nicht gedruckt werden: ") +
                                           drucker.printerName()
                                     : fehler);
        return false;
    }
    return true;
}
