/*
 * Adds a keyboard entry to a line edit's standard context menu and toggles the on-screen keyboard,
 * keeping the entry's caption in step with its visibility.
 */
#include "datacenter/ui/TastaturMenue.h"

#include "datacenter/ui/FrFahrerTastatur.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <memory>

QAction* NeuerTastaturEintrag(QWidget* form, QLineEdit* feld)
{
    auto* eintrag = new QAction(QStringLiteral("Bildschirmtastatur einschalten"), form);
    feld->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(feld, &QLineEdit::customContextMenuRequested, eintrag,
                     [feld, eintrag](const QPoint& pos) {
                         // The caller owns the standard menu, so it is freed once exec returns;
                         // the entry belongs to the form and survives for the next menu.
                         std::unique_ptr<QMenu> menu(feld->createStandardContextMenu());
                         menu->addSeparator();
                         menu->addAction(eintrag);
                         menu->exec(feld->mapToGlobal(pos));
                     });
    return eintrag;
}

void SchalteTastatur(TFrameFahrerTastatur*& tastatur, QWidget* form, QLineEdit* feld,
                     QAction* eintrag, const QPoint& ort)
{
    if (tastatur && tastatur->isVisible()) {
        tastatur->hide();
        eintrag->setText(QStringLiteral("Bildschirmtastatur einschalten"));
        return;
    }
    // Written back through the reference, so later calls show this same keyboard again.
    if (!tastatur)
        tastatur = new TFrameFahrerTastatur(form, feld);
    tastatur->move(ort);
    tastatur->show();
    eintrag->setText(QStringLiteral("Bildschirmtastatur wieder ausschalten"));
}
