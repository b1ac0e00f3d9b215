/*
 * Draws the best list from the items held in the form, either directly onto a device or through a
 * modal print preview. The preview calls Drucke for each paint request, so the items must be set
 * before it opens.
 */
#include "statistics/ui/FoDruckDieBesten.h"

#include "core/ui/FMainSymbole.h"
#include "core/ui/UDruckDatei.h"
#include "statistics/UDruckDieBesten.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

int TFormDruckDieBesten::Drucke(QPagedPaintDevice& geraet) const
{
    int seiten = 0;
    DruckeDieBesten(
        geraet, Art, m_Items, Titel(),
        [](int n, int groesse) { return Symbol(n, groesse).pixmap(groesse, groesse).toImage(); },
        &seiten);
    return seiten;
}

void TFormDruckDieBesten::ZeigeVorschau(QWidget* eltern)
{
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(Titel());
    QPrintPreviewDialog vorschau(&drucker, eltern,
                                 Qt::Window | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    vorschau.setWindowTitle(Titel());
    if (auto* ansicht = vorschau.findChild<QPrintPreviewWidget*>())
        ansicht->setZoomFactor(1.4);
    // The preview can ask for painting again, for instance after a change of page setup, so each
    // request draws the whole list anew.
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau,
                     [this](QPrinter* p) {
                         DruckeSicherMitMeldung(*p, [this](QPrinter& d) {
                             Drucke(d);
                             return true;
                         });
                     });
    vorschau.exec();
    // Cleared only after exec() returns, as the paint handler reads the items until then.
    m_Items.clear();
}
