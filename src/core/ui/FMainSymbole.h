// The program's icons and the nation flags, shared by all windows.
//
// Icons: three lists of 16x16, 24x24 and 32x32 pixels, each with the 146 icons of the
// program's resources ":/symbole/X<n>_16X16", "..._24X24", "..._32X32" (n = 0..145) in order
// of n, so an icon's list index is n. Flags: every ".bmp" file of the data folder's "Flaggen"
// (no sub-folders), each as a 40 x 30 picture (stretched when its size differs), with its file
// name without extension at the same index of FlaggenNamen.
//
// The lists are created by the main window's start-up (LadeSymbole, LadeFlaggen) and freed at
// its end. Main thread only.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

inline constexpr int AnzahlSymbole = 146;

// A list of pictures of one size (the form of an image list).
class TBildListe
{
public:
    explicit TBildListe(QSize groesse) : m_Groesse(groesse) {}

    QSize Groesse() const { return m_Groesse; }
    int Anzahl() const { return static_cast<int>(m_Bilder.size()); }
    // Adds the picture (scaled to the list's size when it differs) and returns its index.
    int Add(const QPixmap& bild);
    // The picture at index; a null pixmap outside the list.
    QPixmap Bild(int index) const;
    QIcon Icon(int index) const;
    void Clear() { m_Bilder.clear(); }

private:
    QSize m_Groesse;
    QList<QPixmap> m_Bilder;
};

extern TBildListe* ImageList16;
extern TBildListe* ImageList24;
extern TBildListe* ImageList32;
extern TBildListe* FlaggenBilder; // 40 x 30
extern QStringList* FlaggenNamen; // same order as FlaggenBilder

// Makes the program's resources (icons, built-in skins) available; called by the routines
// below, callable any number of times.
void InitialisiereRessourcen();

// Resource name of icon n in one of the sizes 16, 24, 32.
QString SymbolResourceName(int n, int groesse);
// Creates the three icon lists (freeing existing ones) and fills them from the resources.
void LadeSymbole();
void FreigebeSymbole();
// Icon n of the list of that size (16, 24 or 32); loaded straight from the resources while the
// lists do not exist. A null icon for an index outside 0..145.
QIcon Symbol(int n, int groesse);

// Creates FlaggenBilder and FlaggenNamen (freeing existing ones) and loads every ".bmp" file
// (letter case of the extension ignored) of `ordner`, sorted by name; a file that cannot be
// loaded or claims a picture too large to decode (LeseBildDatei) is skipped. Returns false with a
// text in `fehler` when the folder walk failed.
bool LadeFlaggen(const QString& ordner, QString* fehler = nullptr);
void FreigebeFlaggen();
