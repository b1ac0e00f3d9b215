/*
 * Works on widgets that exist already and prints pictures. The window routines climb to the
 * top-level window first and touch its flag only when it differs, because a change hides and
 * reshows the window. The lane check resets the backgrounds and then compares the texts pair by
 * pair, so the red marks and the result come from the same loop. Printing is split in two: one
 * routine takes the printer and returns success, the other picks the default printer and turns
 * failure into a message.
 */
#include "core/ui/USystemFenster.h"

#include "core/Meldungen.h"
#include "core/ULkTimerData.h"
#include "core/USystem.h"
#include "core/USystemKategorie.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTreeWidgetItem>
#include <QWidget>

namespace {

// Changing a window flag hides a shown window; it comes back where it was, without taking the
// focus.
void SetzeObenFlag(QWidget* fenster, bool oben)
{
    // Read before setWindowFlag, which hides the window and would make isVisible false from then
    // on. A window that was hidden stays hidden; only its flag changes.
    const bool sichtbar = fenster->isVisible();
    const QRect platz = fenster->geometry();
    const bool ohneAktivieren = fenster->testAttribute(Qt::WA_ShowWithoutActivating);
    fenster->setWindowFlag(Qt::WindowStaysOnTopHint, oben);
    if (sichtbar) {
        // Set only for this show() and then put back to its former value, so later calls of show()
        // activate the window as before.
        fenster->setAttribute(Qt::WA_ShowWithoutActivating, true);
        fenster->setGeometry(platz);
        fenster->show();
        fenster->setAttribute(Qt::WA_ShowWithoutActivating, ohneAktivieren);
    }
}

QString AuswahlText(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

void SetzeHintergrund(QWidget* w, const QColor& base, const QColor& knopf)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Button, knopf);
    w->setPalette(pal);
}

} // namespace

void FensterImmerOben(QWidget* fenster)
{
    if (!fenster)
        return;
    fenster = fenster->window();
    if (!fenster->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        SetzeObenFlag(fenster, true);
    fenster->raise();
}

void FensterNachVorne(QWidget* fenster)
{
    if (!fenster)
        return;
    fenster = fenster->window();
    if (fenster->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        SetzeObenFlag(fenster, false);
    fenster->raise();
}

void SetzeNodeFett(QTreeWidgetItem* node, bool fett)
{
    if (!node)
        return;
    QFont f = node->font(0);
    f.setBold(fett);
    node->setFont(0, f);
}

bool PruefeDoppelteAuswahl(const std::array<QWidget*, 8>& spuren)
{
    if (!TimerData || TimerData->CourseTyp == 0)
        return true;
    // k is the number of leading controls that take part. With CountOfSlots 6 and the third
    // control hidden it becomes 2, so controls after a gap are not compared either.
    int k = std::min<int>(TimerData->CountOfSlots, int(spuren.size()));
    for (int i = 0; i < k; ++i) {
        // isHidden, unlike !isVisible, is false for a control whose dialog is merely not shown
        // yet, so the check also works before that.
        if (!spuren[size_t(i)] || spuren[size_t(i)]->isHidden()) {
            k = i;
            break;
        }
    }
    // The backgrounds are reset in a loop of their own; resetting inside the comparing loop would
    // wipe a red set by an earlier pair.
    for (int i = 0; i < k; ++i) {
        const QPalette normal = QApplication::palette(spuren[size_t(i)]);
        SetzeHintergrund(spuren[size_t(i)], normal.color(QPalette::Base),
                         normal.color(QPalette::Button));
    }
    bool doppelt = false;
    for (int i = 0; i < k; ++i) {
        const QString a = AuswahlText(spuren[size_t(i)]);
        if (a == QLatin1String(" "))
            continue;
        // Texts A, B, A mark controls 0 and 2, and the result is false.
        for (int j = i + 1; j < k; ++j) {
            if (AuswahlText(spuren[size_t(j)]) != a)
                continue;
            SetzeHintergrund(spuren[size_t(i)], DoppelteAuswahlFarbe, DoppelteAuswahlFarbe);
            SetzeHintergrund(spuren[size_t(j)], DoppelteAuswahlFarbe, DoppelteAuswahlFarbe);
            doppelt = true;
        }
    }
    return !doppelt;
}

bool DruckeBitmap(QPrinter& drucker, const QImage& bild, int prozent)
{
    if (bild.isNull())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter p;
    bool ok = p.begin(&drucker);
    if (ok) {
        const QSize seite = drucker.pageLayout().paintRectPixels(drucker.resolution()).size();
        p.drawImage(DruckRechteck(bild.size(), seite, prozent), bild);
        // Ended here and not by the destructor, since the result tells whether the print job was
        // finished.
        ok = p.end();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void DruckeBitmap(const QImage& bild, int prozent)
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        ZeigeFehler(QStringLiteral("Es ist kein Standarddrucker eingerichtet."));
        return;
    }
    QPrinter drucker(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (!DruckeBitmap(drucker, bild, prozent))
        ZeigeFehler(QStringLiteral("Das Bild konnte nicht gedruckt werden."));
}

void FuelleKategorieCombo(const QString& liste, QComboBox* combo)
{
    if (!combo || liste.isEmpty())
        return;
    combo->clear();
    QStringList namen;
    KategorieNamenListe(liste, namen);
    combo->addItems(namen);
    combo->setCurrentIndex(namen.isEmpty() ? -1 : 0);
}
