#include "statistics/ui/FoReport.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

void TFormReport::ZeigeVorschau(QWidget* eltern)
{
    QPrinter drucker(QPrinter::HighResolution);
    QPrintPreviewDialog vorschau(&drucker, eltern,
                                 Qt::Window | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    vorschau.setWindowTitle(Caption);
    const QDateTime zeit = QDateTime::currentDateTime();
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau,
                     [this, zeit](QPrinter* p) { Report.Drucke(*p, zeit); });
    vorschau.exec();
}
