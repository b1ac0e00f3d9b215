#pragma once

// The characters windows-1252 gives the bytes 0x80 to 0x9F, as the code page defines them,
// written out apart from the program's own table; 0 for the five bytes it leaves free (0x81,
// 0x8D, 0x8F, 0x90, 0x9D). Beside them a character the code page lacks.
struct TWindows1252Byte
{
    unsigned char Byte;
    char16_t Zeichen;
};

inline constexpr TWindows1252Byte Windows1252Obere[32] = {
    {0x80, u'€'}, {0x81, 0},      {0x82, u'‚'}, {0x83, u'ƒ'}, {0x84, u'„'}, {0x85, u'…'},
    {0x86, u'†'}, {0x87, u'‡'}, {0x88, u'ˆ'}, {0x89, u'‰'}, {0x8A, u'Š'}, {0x8B, u'‹'},
    {0x8C, u'Œ'}, {0x8D, 0},      {0x8E, u'Ž'}, {0x8F, 0},      {0x90, 0},      {0x91, u'‘'},
    {0x92, u'’'}, {0x93, u'“'}, {0x94, u'”'}, {0x95, u'•'}, {0x96, u'–'}, {0x97, u'—'},
    {0x98, u'˜'}, {0x99, u'™'}, {0x9A, u'š'}, {0x9B, u'›'}, {0x9C, u'œ'}, {0x9D, 0},
    {0x9E, u'ž'}, {0x9F, u'Ÿ'}};

// The character a byte of the table is read as: its own, or for a free byte the character of
// the same number (as Windows reads it).
inline char16_t Windows1252Gelesen(const TWindows1252Byte& b)
{
    return b.Zeichen ? b.Zeichen : char16_t(b.Byte);
}

// Beyond windows-1252 (and Latin-1): L with stroke.
inline constexpr char16_t JenseitsWindows1252 = u'Ł';
