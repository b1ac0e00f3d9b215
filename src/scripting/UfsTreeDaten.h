// The content of the script class tree, without windows: the engine's item tree (itemTreeXml)
// turned into the nodes the help panel shows. Only the program's own script classes are
// listed, function categories get readable names and function leaves show their declaration
// without its first word.
//
// No state; any thread.
#pragma once

#include <QString>

#include <vector>

struct TfsTreeKnoten
{
    // Image numbers of the tree's image list.
    enum TBild : int { Blatt = 0, Klasse = 1, OrdnerZu = 2, OrdnerAuf = 3 };

    QString Text;
    int Bild = Blatt;
    bool IstBlatt = true; // a leaf carries an item; double-clicking it inserts its text
    std::vector<TfsTreeKnoten> Kinder;
};

struct TfsTreeAuswahl
{
    bool ShowClasses = true;
    bool ShowFunctions = true;
    bool ShowTypes = true;
    bool ShowVariables = true;
};

// The branches "Classes", "Functions", "Types" and "Variables" (those shown) in this order.
// An item tree that does not parse gives the branches read up to the fault.
std::vector<TfsTreeKnoten> BaueFsTreeKnoten(const QString& itemXml, const TfsTreeAuswahl& wahl);

// "ctConv" -> "Conversion" and the other engine categories; any other name unchanged.
QString FsTreeKategorieName(const QString& kategorie);
// True for the classes listed: names beginning with "TLapwerk", "TCSerie", "TZQuery",
// "TLwComPort" or "TLwScreen" (letter case as written).
bool IstFsTreeKlasse(const QString& text);
