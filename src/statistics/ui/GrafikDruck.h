// Printing a statistics chart ("Grafik drucken"): the print dialog, then the chart drawn into
// the page, keeping its proportions. Window thread only.
#pragma once

#include <functional>

class QChartView;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The chart fitted into the device's page; false when the device cannot be painted on.
bool DruckeGrafik(QChartView* grafik, QPagedPaintDevice& geraet);
// The print dialog, then DruckeGrafik when it is confirmed; a cancelled dialog prints nothing.
void DruckeGrafikMitDialog(QChartView* grafik, QWidget* eltern);

// The print dialog on the printer; true when confirmed. Tests replace it.
extern std::function<bool(QPrinter&, QWidget*)> GrafikDruckDialog;
