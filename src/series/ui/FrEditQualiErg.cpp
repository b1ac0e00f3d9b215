/*
 * Shows the qualifying times in a table, lets them be corrected and passes them on to the heat.
 * Fuelle builds the rows from the race records, ZelleGeaendert checks an edited time, and
 * Uebernehmen reads the cells back into rows for UebernehmeQualiZeilen. Between these steps the
 * table itself holds the state, with slot and code in hidden item roles. m_Fuellt is set while the
 * code writes cells, because those writes raise cellChanged just as typing does.
 */
#include "series/ui/FrEditQualiErg.h"

#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "series/UQualifikationErgebnis.h"
#include "series/URennList.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int RolleQualiSlot = Qt::UserRole + 1;
constexpr int RolleQualiKennung = Qt::UserRole + 2;
// The time text as it stood before the cell was edited (an edit that is no number goes back).
constexpr int RolleQualiZeitVorher = Qt::UserRole + 3;
const QColor HellGelbEditQualiErg(0xFF, 0xFF, 0xBB); // TColor $BBFFFF

} // namespace

TFrameEditQualiErg::TFrameEditQualiErg(QWidget* owner, TRennList* durchgang)
    : QFrame(owner), m_Durchgang(durchgang)
{
    setObjectName(QStringLiteral("FrameEditQualiErg"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("FrameStringGridRennErg"));
    Grid->verticalHeader()->hide();
    Grid->setRowCount(1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Grid);
    // Read once: headings and column positions are fixed for the life of the frame, so it has to
    // be built anew after a switch between team and single races.
    m_Team = GlobalData && GlobalData->SerieDaten.TeamRennen != 0;
    const QStringList koepfe =
        m_Team
            ? QStringList{QStringLiteral("Spur"), QStringLiteral("Team"), QStringLiteral("Fahrer"),
                          QStringLiteral("Qualizeit"), QStringLiteral("Löschen")}
            : QStringList{QStringLiteral("Spur"), QStringLiteral("Fahrer"),
                          QStringLiteral("Qualizeit"), QStringLiteral("Löschen")};
    Grid->setColumnCount(int(koepfe.size()));
    Grid->setHorizontalHeaderLabels(koepfe);
    connect(Grid, &QTableWidget::cellChanged, this, &TFrameEditQualiErg::ZelleGeaendert);
}

int TFrameEditQualiErg::ZeitSpalte() const
{
    // Columns without teams are lane 0, driver 1, time 2, delete 3; the team column moves the time
    // to 3 and the delete box to 4.
    return m_Team ? 3 : 2;
}

void TFrameEditQualiErg::Fuelle()
{
    if (!GlobalData)
        return;
    tRennDatenKopie kopie;
    KopiereRennDaten(kopie);
    const int spuren = m_Durchgang ? m_Durchgang->AnzahlSlots : kopie.Timer.CountOfSlots;
    const QVector<TQualiErgebnisZeile> zeilen = QualiErgebnisZeilen(kopie, spuren);
    const int zeit = ZeitSpalte();

    m_Fuellt = true;
    Grid->clearContents();
    Grid->setRowCount(int(zeilen.size()));
    for (int i = 0; i < zeilen.size(); ++i) {
        const TQualiErgebnisZeile& z = zeilen[i];
        QStringList texte{QString::number(z.Kennung)};
        if (m_Team)
            texte << z.Team;
        texte << z.Fahrer << z.Zeit;
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            item->setData(RolleQualiSlot, z.Slot);
            item->setData(RolleQualiKennung, z.Kennung);
            // Lane, team and driver cells are read-only; the time cell keeps the default flags and
            // stays editable.
            if (c < zeit)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Grid->setItem(i, c, item);
        }
        QTableWidgetItem* zeitItem = Grid->item(i, zeit);
        zeitItem->setBackground(HellGelbEditQualiErg);
        zeitItem->setToolTip(QStringLiteral("Qualizeit Gefahren"));
        zeitItem->setData(RolleQualiZeitVorher, z.Zeit);
        auto* loeschen = new QTableWidgetItem;
        // Uebernehmen recognises a deletable row by ItemIsUserCheckable, so the flag has to go
        // with the box.
        loeschen->setFlags(z.Loeschbar ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                                       : Qt::ItemIsEnabled);
        if (z.Loeschbar)
            loeschen->setCheckState(Qt::Unchecked);
        Grid->setItem(i, zeit + 1, loeschen);
        // SlotFarben is read for slots 1 to 8 only; a row with another slot keeps the plain
        // colours.
        if (z.Slot >= 1 && z.Slot <= 8) {
            const tSlotFarbe& farbe = GlobalData->Session.SlotFarben[z.Slot];
            if (farbe.IsColorSet) {
                Grid->item(i, 0)->setBackground(TColorZuQColor(farbe.SlotBackgroundColor));
                Grid->item(i, 0)->setForeground(TColorZuQColor(farbe.FontColor));
            }
        }
    }
    Grid->resizeColumnsToContents();
    m_Fuellt = false;
}

void TFrameEditQualiErg::ZelleGeaendert(int zeile, int spalte)
{
    if (m_Fuellt || spalte != ZeitSpalte())
        return;
    QTableWidgetItem* item = Grid->item(zeile, spalte);
    if (!item)
        return;
    qint32 ms = 0;
    // setText and setData raise cellChanged again; the flag stops this method from acting on its
    // own changes.
    m_Fuellt = true;
    if (QualiZeitAusText(item->text(), ms)) {
        item->setText(MsZuSekText(ms));
        // The normalised text becomes the new fallback: after a valid entry, a later one such as
        // abc brings back that time as MsZuSekText wrote it.
        item->setData(RolleQualiZeitVorher, item->text());
    } else {
        item->setText(item->data(RolleQualiZeitVorher).toString());
    }
    m_Fuellt = false;
}

void TFrameEditQualiErg::Uebernehmen()
{
    // The constructor leaves one row without items, so the test of cell 0,0 also catches a grid
    // that Fuelle never filled.
    if (!m_Durchgang || Grid->rowCount() == 0 || !Grid->item(0, 0))
        return;
    const int zeit = ZeitSpalte();
    const int fahrer = zeit - 1;
    QVector<TQualiErgebnisZeile> zeilen;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        TQualiErgebnisZeile z;
        z.Slot = Grid->item(i, 0)->data(RolleQualiSlot).toInt();
        z.Kennung = Grid->item(i, 0)->data(RolleQualiKennung).toInt();
        if (m_Team)
            z.Team = Grid->item(i, 1)->text();
        z.Fahrer = Grid->item(i, fahrer)->text();
        z.Zeit = Grid->item(i, zeit)->text();
        const QTableWidgetItem* loeschen = Grid->item(i, zeit + 1);
        z.Geloescht = loeschen && (loeschen->flags() & Qt::ItemIsUserCheckable) &&
                      loeschen->checkState() == Qt::Checked;
        zeilen << z;
    }
    UebernehmeQualiZeilen(*m_Durchgang, zeilen, m_Team);
    m_Fuellt = true;
    // A time the user left empty stays empty; the other cells take the time that their row holds
    // after the call.
    for (int i = 0; i < zeilen.size(); ++i)
        if (!Grid->item(i, zeit)->text().isEmpty())
            Grid->item(i, zeit)->setText(zeilen[i].Zeit);
    m_Fuellt = false;
}

void TFrameEditQualiErg::LoescheFahrer(const QString& fahrer)
{
    // Column 1 names the entry: the driver, in team mode the team.
    const int zeit = ZeitSpalte();
    m_Fuellt = true;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        QTableWidgetItem* name = Grid->item(i, 1);
        if (!name || name->text() != fahrer)
            continue;
        name->setText(QString());
        Grid->item(i, zeit)->setText(QString());
    }
    m_Fuellt = false;
}
