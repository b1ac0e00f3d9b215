/*
 * Renders a chart view into a paint device's page; the dialog route lets the user set up the
 * printer first, then hands the same drawing function to DruckeSicherMitMeldung as a callback.
 */
#include "statistics/ui/GrafikDruck.h"

#include "core/ui/UDruckDatei.h"

#include <QChartView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

std::function<bool(QPrinter&, QWidget*)> GrafikDruckDialog = [](QPrinter& drucker,
                                                                QWidget* eltern) {
    QPrintDialog dialog(&drucker, eltern);
    return dialog.exec() == QDialog::Accepted;
};

bool DruckeGrafik(QChartView* grafik, QPagedPaintDevice& geraet)
{
    QPainter p(&geraet);
    if (!grafik || !p.isActive())
        return false;
    const QRect seite = p.viewport();
    QSize groesse = grafik->size();
    if (groesse.isEmpty())
        groesse = QSize(900, 600);
    // The result touches the page on one side only: a 900 x 600 view on a 4800 x 6000 page becomes
    // 4800 x 3200, with the space below it left empty.
    groesse.scale(seite.size(), Qt::KeepAspectRatio);
    grafik->render(&p, QRect(seite.topLeft(), groesse));
    return true;
}

void DruckeGrafikMitDialog(QChartView* grafik, QWidget* eltern)
{
    QPrinter drucker(QPrinter::HighResolution);
    if (GrafikDruckDialog && GrafikDruckDialog(drucker, eltern))
        DruckeSicherMitMeldung(drucker, [grafik](QPrinter& p) { return DruckeGrafik(grafik, p); });
}
