/*
 * Shows the race just driven of one heat as an editable grid and carries the edits back into the
 * heat. Fuelle turns the result rows into cells and tags each cell with its lane position and with
 * whether column 4 holds a time. ZelleGeaendert tidies an edited cell and informs the owner;
 * Uebernehmen collects texts and tags into rows again and hands them to
 * UebernehmeSRErgebnisZeilen. The flag m_Fuellt is set around the frame's own writes to the grid,
 * so that these do not count as edits.
 */
#include "series/ui/FrSREditRennErg.h"

#include "core/Meldungen.h"
#include "core/UKonvertierung.h"
#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "series/URennList.h"
#include "series/USRRennErgebnisZeilen.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

constexpr int RolleSteckPlatz = Qt::UserRole + 1;
constexpr int RolleIstZeit = Qt::UserRole + 2;
const QColor HellGelbEditRennErg(0xFF, 0xFF, 0xBB); // TColor $BBFFFF

// Decides whether column 5 exists. Fuelle builds the grid by it and Uebernehmen reads the grid by
// it, so the setting must stay the same between the two calls. A missing heat counts as "no
// points".
bool MitPunktenEditRennErg(const TRennList* d)
{
    return d && d->RennDaten.NachJedemEinzelrennenPunkte;
}

} // namespace

TFrameSREditRennErg::TFrameSREditRennErg(QWidget* owner, TRennList* durchgang)
    : QFrame(owner), m_Durchgang(durchgang)
{
    setObjectName(QStringLiteral("FrameSREditRennErg"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("FrameStringGridRennErg"));
    Grid->verticalHeader()->hide();
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Grid);
    connect(Grid, &QTableWidget::cellChanged, this, &TFrameSREditRennErg::ZelleGeaendert);
}

void TFrameSREditRennErg::Fuelle()
{
    if (!m_Durchgang || !GlobalData)
        return;
    const TRennList& d = *m_Durchgang;
    const bool punkte = MitPunktenEditRennErg(m_Durchgang);
    const tRennDaten& r = d.RennDaten;
    QStringList koepfe{d.CourseTyp == 0 ? QStringLiteral("Spur") : QStringLiteral("ID"),
                       QStringLiteral("Pos."), QStringLiteral("Fahrer"), QStringLiteral("Runden")};
    if (r.rbRennenZeit)
        koepfe << QStringLiteral("Gesamtzeit");
    else if (r.TeilStreckeAuswertung.cbLetzteRundeImLetztenLaufZuEndeFahren)
        koepfe << QStringLiteral("TeilStrecke/Restzeit");
    else
        koepfe << QStringLiteral("TeilStrecke");
    if (punkte)
        koepfe << QStringLiteral("Punkte");

    // Kernel values read once, under its lock, for every row.
    std::array<QString, 9> kennung;
    // Nine entries let the lane positions 1 to 8 serve as the index directly; entry 0 stays
    // unused.
    std::array<bool, 9> restzeit{};
    {
        tRennDatenKopie kopie;
        KopiereRennDaten(kopie);
        for (int p = 1; p <= 8; ++p) {
            kennung[size_t(p)] = QString::number(kopie.Fahrer[p].FahrerID);
            restzeit[size_t(p)] = kopie.Timer.Slot[p].LetzteRundeZuEnde != 0;
        }
    }
    const auto zeilen = SRErgebnisZeilen(
        d, GlobalData->SerieDaten.LetztesRennen, [&](int p) { return kennung[size_t(p)]; },
        [&](int p) { return restzeit[size_t(p)]; });

    // Changing items makes the table emit cellChanged. Without the flag every cell filled below
    // would run ZelleGeaendert.
    m_Fuellt = true;
    Grid->clear();
    Grid->setColumnCount(koepfe.size());
    Grid->setHorizontalHeaderLabels(koepfe);
    Grid->setRowCount(zeilen.size());
    for (int i = 0; i < zeilen.size(); ++i) {
        const TSRErgebnisZeile& z = zeilen[i];
        QStringList texte{z.Kennung, QString::number(z.Platz), z.Fahrer, z.Runden, z.Wert};
        if (punkte)
            texte << z.Punkte;
        for (int c = 0; c < texte.size(); ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            // Both tags go onto every cell: ZelleGeaendert asks the edited cell itself,
            // Uebernehmen asks column 0 of the row.
            item->setData(RolleSteckPlatz, z.SteckPlatz);
            item->setData(RolleIstZeit, z.WertIstZeit);
            // Columns 0 to 2 identify the row and are locked; from column 3 on the values can be
            // edited.
            if (c <= 2) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            } else {
                // Black on the light fill: the skin's text colour may be light.
                item->setBackground(HellGelbEditRennErg);
                item->setForeground(Qt::black);
            }
            Grid->setItem(i, c, item);
        }
        const tSlotFarbe& farbe = GlobalData->Session.SlotFarben[z.SteckPlatz];
        // The lane's own colours go onto the first cell only, and only after the loop has put that
        // cell into the grid.
        if (farbe.IsColorSet) {
            Grid->item(i, 0)->setBackground(TColorZuQColor(farbe.SlotBackgroundColor));
            Grid->item(i, 0)->setForeground(TColorZuQColor(farbe.FontColor));
        }
        Grid->item(i, 3)->setToolTip(QStringLiteral("Runden Gefahren"));
        Grid->item(i, 4)->setToolTip(
            z.WertIstZeit ? (r.rbRennenZeit ? QStringLiteral("Gesamtzeit Gefahren")
                                            : QStringLiteral("Restzeit gefahren"))
                          : QStringLiteral("0-99: Eingabe der gefahrenen TeilStrecke"));
        if (punkte)
            Grid->item(i, 5)->setToolTip(QStringLiteral("Berechnete Punkte"));
    }
    Grid->resizeColumnsToContents();
    m_Fuellt = false;
}

void TFrameSREditRennErg::ZelleGeaendert(int zeile, int spalte)
{
    if (m_Fuellt)
        return;
    QTableWidgetItem* item = Grid->item(zeile, spalte);
    if (!item)
        return;
    double wert = 0;
    const bool zahl = TextZuFloat(item->text().trimmed(), wert);
    // A cell that is no number stays as typed; the take-over refuses it with a message.
    if (zahl && spalte == 4 && item->data(RolleIstZeit).toBool()) {
        // Rewriting the text emits cellChanged again, so the flag stops the method from calling
        // itself. The value is limited to 0 to 2,000,000 seconds, which keeps the milliseconds
        // within qint32: 12.5 becomes 12500, a negative entry becomes 0.
        m_Fuellt = true;
        item->setText(MsZuSekText(qint32(std::lround(qBound(0.0, wert, 2.0e6) * 1000.0))));
        m_Fuellt = false;
    } else if (zahl && spalte == 5) {
        m_Fuellt = true;
        // Points are cut to tenths, not rounded: 12.37 gives 123 tenths.
        item->setText(ZehntelZuText(qint32(std::trunc(wert * 10.0))));
        m_Fuellt = false;
    }
    // A laps cell without a number does not reach the owner; in the other columns the callback
    // runs even then.
    if (spalte == 3 && !zahl)
        return;
    if (OnZelleGeaendert)
        OnZelleGeaendert();
}

bool TFrameSREditRennErg::Uebernehmen()
{
    // With nothing to take over, that is no heat, no global data or an empty grid, the result is
    // success.
    if (!m_Durchgang || !GlobalData || Grid->rowCount() == 0)
        return true;
    const bool punkte = MitPunktenEditRennErg(m_Durchgang);
    QVector<TSRErgebnisZeile> zeilen;
    for (int i = 0; i < Grid->rowCount(); ++i) {
        TSRErgebnisZeile z;
        // The row is found again by its lane position, not by its place in the grid. Place and
        // identifier are not read back.
        z.SteckPlatz = Grid->item(i, 0)->data(RolleSteckPlatz).toInt();
        z.WertIstZeit = Grid->item(i, 0)->data(RolleIstZeit).toBool();
        z.Fahrer = Grid->item(i, 2)->text();
        z.Runden = Grid->item(i, 3)->text();
        z.Wert = Grid->item(i, 4)->text();
        if (punkte)
            z.Punkte = Grid->item(i, 5)->text();
        zeilen.push_back(z);
    }
    QString fehler;
    const bool ok = UebernehmeSRErgebnisZeilen(*m_Durchgang, GlobalData->SerieDaten.LetztesRennen,
                                               zeilen, fehler);
    m_Fuellt = true;
    // The texts are written back after a failure too, so the grid shows what the rows hold after
    // the call.
    for (int i = 0; i < zeilen.size(); ++i) {
        Grid->item(i, 3)->setText(zeilen[i].Runden);
        Grid->item(i, 4)->setText(zeilen[i].Wert);
        if (punkte)
            Grid->item(i, 5)->setText(zeilen[i].Punkte);
    }
    m_Fuellt = false;
    if (!ok)
        ZeigeFehler(fehler);
    return ok;
}
