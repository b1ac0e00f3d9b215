// Key codes as scripts and stored settings know them: Windows virtual-key numbers. Qt keys are
// turned into them here, in one table, so that a script written for the key code 116 (F5)
// sees the same number from every keyboard.
//
// Threading: pure functions, any thread.
#pragma once

#include <QChar>
#include <QtGlobal>

// Shift state bits of a key press as the race window and its messages carry them.
enum : int {
    tsShift = 1,
    tsCtrl = 2,
    tsAlt = 4,
};

// Virtual-key numbers the race window acts on.
enum : int {
    vkBack = 0x08,
    vkTab = 0x09,
    vkReturn = 0x0D,
    vkShift = 0x10,
    vkControl = 0x11,
    vkMenu = 0x12, // Alt
    vkEscape = 0x1B,
    vkSpace = 0x20,
    vkF1 = 0x70,
    vkF2 = 0x71,
    vkF3 = 0x72,
    vkF5 = 0x74,
    vkF6 = 0x75,
    vkF9 = 0x78,
    vkF10 = 0x79,
};

// The virtual-key number of a Qt key (Qt::Key); 0 when the table has none. Digits and
// letters map to their own character codes ('0'..'9', 'A'..'Z'); the characters a German
// keyboard gives with Shift on the digit row map to their digit, so Shift+7 is key 0x37 with
// the Shift bit, as Windows reports it.
int VirtuelleTaste(int qtTaste);

// True for Shift, Ctrl and Alt themselves (and the other modifier keys).
bool IstUmschalttaste(int virtuelleTaste);

// The slot 1..8 whose digit key a German keyboard turns into this character with Shift
// ('!' 1, '"' 2, '§' or '#' 3, '$' 4, '%' 5, '&' 6, '/' or '\'' 7, '(' 8); 0 for any other
// character.
int SlotVonUmschaltZiffer(QChar zeichen);
