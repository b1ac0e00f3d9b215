// The on-screen keyboard of the editors' name fields: an entry "Bildschirmtastatur einschalten"
// in the field's context menu that shows the keyboard and, once shown, reads "Bildschirmtastatur
// wieder ausschalten" and hides it again.
//
// Window thread only.
#pragma once

#include <QPoint>

class QAction;
class QLineEdit;
class QWidget;
class TFrameFahrerTastatur;

// Makes the menu entry (owned by `form`) and adds it to the field's context menu; its trigger is
// for the caller to connect.
QAction* NeuerTastaturEintrag(QWidget* form, QLineEdit* feld);

// Hides the keyboard when it is shown; otherwise shows it at `ort` (global), making it for the
// field at its first use. Renames the entry to match.
void SchalteTastatur(TFrameFahrerTastatur*& tastatur, QWidget* form, QLineEdit* feld,
                     QAction* eintrag, const QPoint& ort);
