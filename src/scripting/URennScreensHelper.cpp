/*
 * Walks a folder tree and builds the nested list of its category folders, each with its full path,
 * name and relative path. The walk calls itself for every category it finds, and the small path
 * functions do the string work without touching the disk.
 */
#include "scripting/URennScreensHelper.h"

#include "core/UDateiUtils.h"
#include "core/ULkData.h"

#include <QFileInfo>

namespace {

QString MitSchraegstrich(QString pfad)
{
    return pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

QString TRennScreensHelper::RelativerPfad(const QString& basis, const QString& pfad)
{
    // Only lengths count: basis "C:/a" (4) and pfad "C:/a/b/c" (8) leave 8 - 4 - 1 = 3 characters,
    // "b/c". The 1 is the separator, so basis must come without one at its end.
    const qsizetype rest = pfad.size() - basis.size() - 1;
    return rest > 0 ? pfad.right(rest) : QString();
}

QString TRennScreensHelper::OrdnerName(const QString& pfad)
{
    // The replacement is one character for one, so the position found in the copy also fits the
    // unchanged pfad.
    const qsizetype pos = MitSchraegstrich(pfad).lastIndexOf(QLatin1Char('/'));
    return pos < 0 ? pfad : pfad.mid(pos + 1);
}

QString TRennScreensHelper::RennScreenOrdner()
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("RennBildschirm");
}

std::vector<TRennScreenOrdner> TRennScreensHelper::KategorieOrdner(const QString& ordner,
                                                                   const QString& relBasis)
{
    std::vector<TRennScreenOrdner> ergebnis;
    const QString basis = OhneBackslash(MitSchraegstrich(ordner));
    const QString rennScreens =
        relBasis.isEmpty() ? RennScreenOrdner() : OhneBackslash(MitSchraegstrich(relBasis));
    QStringList namen;
    HoleUnterordner(basis + QStringLiteral("/*"), namen);
    for (const QString& name : namen) {
        const QString gross = name.toUpper();
        if (gross == QLatin1String("CONVERTRBS") || gross == QLatin1String("LW DEFAULTS"))
            continue;
        const QString pfad = basis + QLatin1Char('/') + name;
        QStringList unter;
        HoleUnterordner(pfad + QStringLiteral("/*"), unter);
        if (unter.isEmpty())
            continue;
        // A design is skipped together with its sub-folders; the walk never goes below it.
        if (QFileInfo::exists(pfad + QStringLiteral("/Vorschau.jpg")))
            continue;
        TRennScreenOrdner knoten;
        knoten.Pfad = {pfad, name, RelativerPfad(rennScreens, pfad)};
        // The resolved base is handed down, so relative paths at every depth count from the same
        // root.
        knoten.Kinder = KategorieOrdner(pfad, rennScreens);
        ergebnis.push_back(std::move(knoten));
    }
    return ergebnis;
}
