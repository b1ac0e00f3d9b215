#include "statistics/ui/FoDruckDieBesten.h"

#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/UDruckDieBesten.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

bool TFormDruckDieBesten::LeseItems()
{
    QString fehler;
    if (LeseDieBesten(Art, Rennbahn, m_Items, &fehler))
        return true;
    LogSystem(QStringLiteral("Bestenliste: ") + fehler);
    ZeigeFehler(fehler);
    return false;
}

int TFormDruckDieBesten::Drucke(QPagedPaintDevice& geraet) const
{
    int seiten = 0;
    DruckeDieBesten(
        geraet, Art, m_Items, Titel(),
        [](int n, int groesse) { return Symbol(n, groesse).pixmap(groesse, groesse).toImage(); },
        &seiten);
    return seiten;
}

bool TFormDruckDieBesten::ZeigeVorschau(QWidget* eltern)
{
    if (!LeseItems())
        return false;
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(Titel());
    QPrintPreviewDialog vorschau(&drucker, eltern,
                                 Qt::Window | Qt::WindowSystemMenuHint |
                                     Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    vorschau.setWindowTitle(Titel());
    if (auto* ansicht = vorschau.findChild<QPrintPreviewWidget*>())
        ansicht->setZoomFactor(1.4);
    QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau,
                     [this](QPrinter* p) { Drucke(*p); });
    vorschau.exec();
    m_Items.clear();
    return true;
}
