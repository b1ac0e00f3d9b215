#include "race/ui/FrAuswahlFahrerListen.h"

#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

bool KeinName(const QString& text)
{
    return text.trimmed().isEmpty() || text == QLatin1String("---");
}

void FuelleListe(QComboBox* combo, const QStringList& namen, bool behalten, bool leer)
{
    const QString alt = combo->currentText();
    const QSignalBlocker sperre(combo);
    combo->clear();
    combo->addItems(namen.isEmpty() ? QStringList{QStringLiteral(" ")} : namen);
    int i = 0;
    if (behalten && !leer && !KeinName(alt))
        i = std::max(0, combo->findText(alt));
    combo->setCurrentIndex(i);
}

} // namespace

void LadeAuswahlFahrerListe(TFrameAuswahlFahrer& auswahl, bool behalten)
{
    const QStringList namen = DBCache ? DBCache->FahrerNamen : QStringList();
    for (int n = 1; n <= 8; ++n)
        FuelleListe(auswahl.Zeilen[static_cast<std::size_t>(n)]->cbFahrer, namen, behalten, false);
}

void LadeAuswahlFahrzeugListe(TFrameAuswahlFahrer& auswahl, bool behalten)
{
    const QStringList namen = DBCache ? DBCache->FahrzeugNamen : QStringList();
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* z = auswahl.Zeilen[static_cast<std::size_t>(n)];
        FuelleListe(z->cbFahrzeug, namen, behalten, KeinName(z->FahrerText()));
    }
}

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
    const int modus = auswahl.Bindung();
    for (int n = 1; n <= 8; ++n)
        auswahl.Zeilen[static_cast<std::size_t>(n)]->Bindung = modus;
}
