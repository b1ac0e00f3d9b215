// Test helpers: a widget's context menu opened as a right click opens it (the right button
// pressed and released on the widget, then the context-menu event the window system sends for
// it), an entry of the popup clicked with the mouse, and a double click as the window system
// delivers it.
#pragma once

#include "common/WarteBis.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

// The popup the widget opened at pos; nullptr when none appeared.
inline QMenu* OeffneKontextMenue(QWidget* widget, const QPoint& pos)
{
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, pos);
    QContextMenuEvent ereignis(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &ereignis);
    WarteBis([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
             5000);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The visible entry with that caption, or nullptr.
inline QAction* MenueEintrag(const QMenu* menue, const QString& text)
{
    for (QAction* a : menue->actions())
        if (a->isVisible() && !a->isSeparator() && a->text() == text)
            return a;
    return nullptr;
}

// The captions of the visible entries that can be chosen.
inline QStringList AktiveEintraege(const QMenu* menue)
{
    QStringList texte;
    for (const QAction* a : menue->actions())
        if (a->isVisible() && !a->isSeparator() && a->isEnabled())
            texte << a->text();
    return texte;
}

// Clicks the entry; false (and the menu closed) when it is missing or greyed out.
inline bool KlickeMenueEintrag(QMenu* menue, const QString& text)
{
    QAction* a = MenueEintrag(menue, text);
    if (!a || !a->isEnabled()) {
        menue->close();
        return false;
    }
    const QPoint punkt = menue->actionGeometry(a).center();
    QTest::mouseMove(menue, punkt);
    QTest::mouseClick(menue, Qt::LeftButton, Qt::NoModifier, punkt);
    return true;
}

// Press, release, double-click event, release: QTest's own double click sends the double-click
// event alone, which an item view takes for a first press.
inline void DoppelKlick(QWidget* widget, const QPoint& pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}
