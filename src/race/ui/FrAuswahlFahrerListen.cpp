/*
 * Carries stored settings into the eight rows of a selection grid: the codes from the session, the
 * binding mode from the favourites. Codes go through SetzeSpur, which runs the row's change
 * handling, so the Bindung a row has at that moment decides what is stored.
 */
#include "race/ui/FrAuswahlFahrerListen.h"

#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"

#include <QRadioButton>

void SetzeAuswahlKodierungen(TFrameAuswahlFahrer& auswahl)
{
    if (!GlobalData)
        return;
    const tsessionAuswahlFahrer& a = GlobalData->Session.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n)
        auswahl.Zeilen[static_cast<std::size_t>(n)]->SetzeSpur(a.Slot[n]);
}

void UebernehmeAuswahlBindung(TFrameAuswahlFahrer& auswahl)
{
    const TFahrzeugFavoFahrer* favo = GlobalData ? GlobalData->FahrzeugFavoFahrer : nullptr;
    if (favo) {
        switch (favo->FavoMode) {
        case fbKeine:
            auswahl.cbKeineBindung->setChecked(true);
            break;
        case fbFahrerBinden:
            auswahl.cbFahrzeugFahrerBinden->setChecked(true);
            break;
        case fbSlotBinden:
            auswahl.cbFahrzeugSlotBinden->setChecked(true);
            break;
        default:
            break;
        }
    }
    // Asked of the grid, not taken from FavoMode: without favourites, or with a mode not listed
    // above, the rows still get the grid's current mode.
    const int modus = auswahl.Bindung();
    for (int n = 1; n <= 8; ++n)
        auswahl.Zeilen[static_cast<std::size_t>(n)]->Bindung = modus;
}
