// Window routines of the system unit: window order, bold tree items, the duplicate check of the
// lane selections, printing a picture on one page and filling a combo box with category names.
//
// Window thread only.
#pragma once

#include <QImage>
#include <QString>
#include <array>

class QComboBox;
class QPrinter;
class QTreeWidgetItem;
class QWidget;

// Puts the window into the topmost band without moving, sizing or activating it.
void FensterImmerOben(QWidget* fenster);
// Puts the window on top of the ordinary window order, same rules.
void FensterNachVorne(QWidget* fenster);

// Sets or clears the bold state of the item's caption (column 0); nothing for nullptr.
void SetzeNodeFett(QTreeWidgetItem* node, bool fett);

// The colour a duplicate lane selection is marked with.
inline constexpr Qt::GlobalColor DoppelteAuswahlFarbe = Qt::red;

// Checks the selections of lanes 1 to 8 (line edits or combo boxes) for duplicates. On an
// analogue track (TimerData->CourseTyp 0, or no track) true and nothing changes. Otherwise the
// leading controls up to the track's lane count, stopping at the first hidden one, get the
// normal background, and every two whose texts are equal and not the single blank " " are
// marked red. True when none were equal. (Two empty texts count as equal.)
bool PruefeDoppelteAuswahl(const std::array<QWidget*, 8>& spuren);

// Prints the picture on one page of the default printer, as large as the page allows keeping
// its proportions, then scaled by prozent / 100. Without a printer an error box says so.
void DruckeBitmap(const QImage& bild, int prozent);
// The same on a given printer (tests print to a PDF file). False when printing failed.
bool DruckeBitmap(QPrinter& drucker, const QImage& bild, int prozent);

// For a non-empty list: clears the combo box, adds the names of the list's categories
// (KategorieNamenListe) and selects the first (none when there is none). A database error
// leaves the names read so far. An empty list leaves the combo box as it is.
void FuelleKategorieCombo(const QString& liste, QComboBox* combo);
