/*
 * Cuts a list of driver names into groups by pure index arithmetic and then writes a layout into a
 * series. The layout functions touch no series; UebernehmeGruppen replaces all its groups under
 * the lock.
 */
#include "series/UGruppenEinteilung.h"

#include "series/USerie.h"
#include "series/USerieLock.h"

#include <algorithm>

TGruppenLayout StandardGruppen(const QStringList& fahrer, int spuren)
{
    if (spuren <= 0)
        return {};
    // With 11 drivers and 4 lanes, voll is 2 and the layout has 3 groups: 4 drivers, then 4 plus
    // the 3 left over, then none.
    const int voll = int(fahrer.size()) / spuren;
    TGruppenLayout layout(std::max(voll, 1) + 1);
    int i = 0;
    for (int g = 0; g < voll; ++g)
        for (int n = 0; n < spuren; ++n)
            layout[g] << fahrer.at(i++);
    // The rest (fewer than a lane count) joins the last full group, or the first.
    QStringList& rest = layout[std::max(voll, 1) - 1];
    for (; i < fahrer.size(); ++i)
        rest << fahrer.at(i);
    return layout;
}

TGruppenLayout GruppenNachGroesse(const QStringList& fahrer, int proGruppe)
{
    if (proGruppe <= 0)
        return {};
    // Rounds up: 10 drivers at 4 per group give 13 / 4 = 3 groups of 4, 4 and 2, plus the empty
    // one.
    const int anzahl = int((fahrer.size() + proGruppe - 1) / proGruppe);
    TGruppenLayout layout(anzahl + 1);
    for (int i = 0; i < fahrer.size(); ++i)
        layout[i / proGruppe] << fahrer.at(i);
    return layout;
}

TGruppenLayout LeereGruppen(int anzahl)
{
    return TGruppenLayout(std::max(anzahl, 1));
}

void UebernehmeGruppen(TSerie& serie, const TGruppenLayout& layout, const QStringList& fahrer,
                       bool mitGruppen)
{
    // Held to the end, so no other holder of the lock sees the series with its groups half filled.
    const TSerieSperre sperre(SerieLock());
    serie.LoescheGruppen();
    bool belegt = false;
    if (mitGruppen)
        for (int k = 0; k < layout.size(); ++k)
            for (const QString& name : layout.at(k)) {
                // The number comes from the position, so an empty group in between leaves a gap in
                // the numbering.
                serie.AddFahrer(name, k + 1);
                belegt = true;
            }
    if (!belegt)
        for (const QString& name : fahrer)
            serie.AddFahrer(name, 0);
}
