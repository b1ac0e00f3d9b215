/*
 * Adds drivers to the group's list and reads their names back, with an empty name outside the
 * range.
 */
#include "series/UFahrerGruppe.h"

void TFahrerGruppe::AddFahrer(const QString& name)
{
    if (IstLeererFahrer(name))
        return;
    Fahrer.Add(name)->FahrerName = name;
}

bool TFahrerGruppe::GetFahrer(int index, QString& name) const
{
    const TFahrerObj* f = Fahrer.At(index);
    name = f ? f->FahrerName : QString();
    return f != nullptr;
}
