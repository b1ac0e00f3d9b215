// The category list of the driver, car and track editors: the list an entry starts with (and
// returns to on "Kategorie löschen") and its names shown in the editor's drop-down list.
//
// Window thread only (the names are read through the program-wide data module).
#pragma once

#include <QString>

class QComboBox;

// The list holding only the category the editor was opened in: "|" + kategorie + "|".
QString StartKategorieListe(int kategorie);

// Shows the names of the list's categories in the box, the first selected. The box is emptied
// first, so a list without categories (or an unreadable one) leaves no names of an earlier one.
void ZeigeKategorieNamen(const QString& liste, QComboBox* combo);
