/*
 * Writes a single category number between bars, so 7 becomes "|7|", and refills a combo box from
 * such a list.
 */
#include "datacenter/ui/KategorieAnzeige.h"

#include "core/ui/USystemFenster.h"

#include <QComboBox>

QString StartKategorieListe(int kategorie)
{
    return QLatin1Char('|') + QString::number(kategorie) + QLatin1Char('|');
}

void ZeigeKategorieNamen(const QString& liste, QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    FuelleKategorieCombo(liste, combo);
}
