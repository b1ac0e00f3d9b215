// Race-screen and online designs are folders: a design holds "Vorschau.jpg", the folders
// above it are categories. This finds the category folders of such a tree and offers the path
// helpers that the choosers, the data centre and the script editor share. Paths use "/"; a "\"
// in a stored path counts as "/".
//
// No state; any thread (the folder scan reads the file system).
#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

// The data of one tree node: a category folder.
struct TRennScreenPath
{
    QString Pfad;    // the folder's full path
    QString Name;    // the folder's name
    QString RelPfad; // the path below the race-screen folder (RelativerPfad)
};
Q_DECLARE_METATYPE(TRennScreenPath)

// A category folder with the category folders below it, in the folder list's order.
struct TRennScreenOrdner
{
    TRennScreenPath Pfad;
    std::vector<TRennScreenOrdner> Kinder;
};

class TRennScreensHelper
{
public:
    // Pfad without as many leading characters as Basis + "/" has; Pfad need not begin with
    // Basis (empty when Pfad is not longer than that).
    static QString RelativerPfad(const QString& basis, const QString& pfad);
    // The text after the last separator of Pfad; the whole of Pfad when it has none.
    static QString OrdnerName(const QString& pfad);
    // Data folder + "RennBildschirm"; RelPfad is computed against it for every tree.
    static QString RennScreenOrdner();
    // The category folders below `ordner`, recursively: a sub-folder is one when it has
    // sub-folders of its own and no "Vorschau.jpg"; "ConvertRBS" and "Lw Defaults" (any
    // letter case) are left out with everything below them. RelPfad is computed against
    // `basis`, the race-screen folder when empty; a tree of another folder (the online
    // designs) passes its own, so the relative paths it stores find their nodes again.
    static std::vector<TRennScreenOrdner> KategorieOrdner(const QString& ordner,
                                                          const QString& basis = QString());
};
