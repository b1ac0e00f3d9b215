/*
 * Translates Qt key codes into Windows virtual-key numbers and, separately, typed characters into
 * slot numbers. Digits, letters and function keys are computed from their position in a run of
 * codes, and the remaining keys come from a table searched in order. Several Qt keys can share one
 * number, such as Return and Enter, so the translation cannot be reversed.
 */
#include "race/UTastenCodes.h"

#include <Qt>

#include <array>
#include <utility>

namespace {

// Qt keys that are neither digits, letters nor function keys.
constexpr std::array<std::pair<int, int>, 44> Tabelle{{
    {Qt::Key_Backspace, vkBack},
    {Qt::Key_Tab, vkTab},
    {Qt::Key_Backtab, vkTab},
    {Qt::Key_Return, vkReturn},
    {Qt::Key_Enter, vkReturn},
    {Qt::Key_Shift, vkShift},
    {Qt::Key_Control, vkControl},
    {Qt::Key_Alt, vkMenu},
    {Qt::Key_AltGr, vkMenu},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, vkEscape},
    {Qt::Key_Space, vkSpace},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // German digit row with Shift: the digit's own key.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_QuoteDbl, '2'},
    {Qt::Key_section, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_Ampersand, '6'},
    {Qt::Key_Slash, '7'},
    {Qt::Key_ParenLeft, '8'},
    {Qt::Key_ParenRight, '9'},
    {Qt::Key_Equal, '0'},
    // Keys of the German layout beside the letters (the codes Windows gives them there).
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_NumberSign, 0xBF},
    {Qt::Key_Less, 0xE2},
}};

} // namespace

int VirtuelleTaste(int qtTaste)
{
    // Both sides number these keys without gaps, so the distance from the first key carries over:
    // Key_7 gives '0' + 7, which is 0x37.
    if (qtTaste >= Qt::Key_0 && qtTaste <= Qt::Key_9)
        return '0' + (qtTaste - Qt::Key_0);
    if (qtTaste >= Qt::Key_A && qtTaste <= Qt::Key_Z)
        return 'A' + (qtTaste - Qt::Key_A);
    // F5 is 4 above F1, so 0x70 + 4 gives 0x74, the 116 that scripts know.
    if (qtTaste >= Qt::Key_F1 && qtTaste <= Qt::Key_F24)
        return vkF1 + (qtTaste - Qt::Key_F1);
    for (const auto& [qt, vk] : Tabelle)
        if (qt == qtTaste)
            return vk;
    return 0;
}

bool IstUmschalttaste(int virtuelleTaste)
{
    // AltGr counts as well, since the table turns it into vkMenu; the Meta key with 0x5B does not.
    return virtuelleTaste == vkShift || virtuelleTaste == vkControl || virtuelleTaste == vkMenu;
}

int SlotVonUmschaltZiffer(QChar zeichen)
{
    const char16_t c = zeichen.unicode();
    // Characters 33 to 40 lie in slot order, so subtracting 32 is enough: '!' (33) gives 1, '&'
    // (38) gives 6 and '(' (40) gives 8. The section sign and the slash lie outside this run and
    // need their own checks.
    if (c >= 33 && c <= 40)
        return c - 32;
    if (c == u'\u00A7') // section sign: Shift+3
        return 3;
    if (c == u'/') // Shift+7
        return 7;
    return 0;
}
