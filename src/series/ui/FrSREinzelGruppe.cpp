/*
 * Shows one group as a list whose colours belong to the position, not to the driver: row i takes
 * the lane entered at i + 1 in AktiveSlots. A click stores the row in Auswahl, NachOben and
 * NachUnten move that row, and each change of order ends in Faerbe.
 */
#include "series/ui/FrSREinzelGruppe.h"

#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "series/ui/SRGruppenListe.h"

#include <QGroupBox>
#include <QVBoxLayout>

TFrameSREinzelGruppe::TFrameSREinzelGruppe(QWidget* owner) : QFrame(owner)
{
    gbGruppe = new QGroupBox(this);
    lbGruppe = new TSRGruppenListe(gbGruppe, false);
    lbGruppe->setObjectName(QStringLiteral("lbGruppe"));
    lbGruppe->clear();
    (new QVBoxLayout(gbGruppe))->addWidget(lbGruppe);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbGruppe);
    setFixedSize(180, 170);
    lbGruppe->OnGeaendert = [this] { Faerbe(); };
    connect(lbGruppe, &QListWidget::itemClicked, this, &TFrameSREinzelGruppe::lbGruppeClick);
}

void TFrameSREinzelGruppe::SetzeTitel(const QString& titel)
{
    gbGruppe->setTitle(titel);
}

void TFrameSREinzelGruppe::AuswahlZuruecksetzen()
{
    Auswahl = -2;
}

void TFrameSREinzelGruppe::NachOben()
{
    // Rejects row 0, which cannot rise, and the -2 for "none".
    if (Auswahl <= 0 || Auswahl >= lbGruppe->count())
        return;
    lbGruppe->insertItem(Auswahl - 1, lbGruppe->takeItem(Auswahl));
    --Auswahl;
    lbGruppe->setCurrentRow(Auswahl);
    Faerbe();
}

void TFrameSREinzelGruppe::NachUnten()
{
    if (Auswahl < 0 || Auswahl >= lbGruppe->count() - 1)
        return;
    // Taking the row out closes the gap first: row 1 leaves, the old row 2 becomes row 1, and
    // inserting at 2 puts the moved row behind it.
    lbGruppe->insertItem(Auswahl + 1, lbGruppe->takeItem(Auswahl));
    ++Auswahl;
    lbGruppe->setCurrentRow(Auswahl);
    Faerbe();
}

void TFrameSREinzelGruppe::Faerbe()
{
    for (int i = 0; i < lbGruppe->count(); ++i) {
        QListWidgetItem* zeile = lbGruppe->item(i);
        int spur = 0;
        if (GlobalData && i + 1 <= 8)
            spur = GlobalData->SerieDaten.AllgemeinDaten.AktiveSlots[i + 1];
        if (spur >= 1 && spur <= 8 && GlobalData->Session.SlotFarben[spur].IsColorSet) {
            const tSlotFarbe& f = GlobalData->Session.SlotFarben[spur];
            zeile->setForeground(TColorZuQColor(f.FontColor));
            zeile->setBackground(TColorZuQColor(f.SlotBackgroundColor));
            zeile->setFont(f.Font);
        } else {
            // Resetting is needed because a moved row brings its former lane colours along.
            zeile->setForeground(Qt::black);
            zeile->setBackground(Qt::white);
            zeile->setFont(font());
        }
    }
}

void TFrameSREinzelGruppe::lbGruppeClick()
{
    // The callback must run before Auswahl is set, since its handler may reset this group as well.
    if (OnGruppeKlick)
        OnGruppeKlick(this);
    Auswahl = lbGruppe->currentRow();
}
