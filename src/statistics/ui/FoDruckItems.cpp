/*
 * Reads the items of a selection and shows them in a modal print preview. ZeigeVorschau loads them
 * through LeseItems first and opens no window if that fails; the paint handler then draws from the
 * loaded items as often as the preview asks.
 */
#include "statistics/ui/FoDruckItems.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/ui/FMainSymbole.h"
#include "core/ui/UDruckDatei.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

// A failure is both logged and shown here, so the caller need not report it again.
bool TFormDruckItems::LeseItems()
{
    QString fehler;
    if (LeseDruckItems(Auswahl, m_Items, &fehler))
        return true;
    LogSystem(QStringLiteral("Druckliste: ") + fehler);
    ZeigeFehler(fehler);
    return false;
}

bool TFormDruckItems::ZeigeVorschau(QWidget* eltern)
{
    if (!LeseItems())
        return false;
    QPrinter drucker(QPrinter::HighResolution);
    QPrintPreviewDialog vorschau(&drucker, eltern,
                                 Qt::Window | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    vorschau.setWindowTitle(Titel);
    if (auto* ansicht = vorschau.findChild<QPrintPreviewWidget*>())
        ansicht->setZoomFactor(1.4);
    // Time and heading are fixed once and copied into the handler, so repeated painting gives the
    // same printout.
    const QDateTime zeit = QDateTime::currentDateTime();
    const QString ueberschrift = DruckItemsUeberschrift(Auswahl.Typ, Auswahl.Pfad);
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau,
                     [this, zeit, ueberschrift](QPrinter* p) {
                         DruckeSicherMitMeldung(*p, [&](QPrinter& d) {
                             DruckeItems(
                                 d, m_Items, Titel, ueberschrift, zeit, [](int n, int groesse) {
                                     return Symbol(n, groesse).pixmap(groesse, groesse).toImage();
                                 });
                             return true;
                         });
                     });
    vorschau.exec();
    // The items have to outlive exec(), because painting happens inside it.
    m_Items.clear();
    return true;
}
