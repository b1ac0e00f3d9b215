/*
 * Shows saved race results as a tree whose nodes choose what the list holds. Fuelle builds the
 * tree; a click then leads to one of two reads: the single results of the clicked node and its
 * children, or, with m_Summiert set, the sums over the checked saves. The reading callables work
 * on copies of kind, track and IDs taken when the read starts; the second callables bring the
 * result into tree or list. Deletion works on the same checked saves, while the certificate is
 * built from the rows the list shows.
 */
#include "statistics/ui/FrStatistikRennergebnisse.h"

#include "core/Meldungen.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/UDruckVorlage.h"
#include "statistics/UStatistikRennergebnisse.h"
#include "statistics/UStatistikUrkunde.h"
#include "statistics/ui/FoDruckVorlage.h"
#include "statistics/ui/StatistikSeitenHilfen.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

// May be set to an empty function: Fuelle then takes the current date itself.
std::function<QDate()> TFrameStatistikRennergebnisse::Heute = [] { return QDate::currentDate(); };

namespace {
// The summed list is sorted by the driver (training) or by the place, its last column.
int SummenSortierSpalte(int art, const TStatistikListe& liste)
{
    // Column indices start at 0, so a list of seven columns gives 6. A list without columns would
    // give -1.
    return RennergebnisArt(art) == 2 ? 0 : int(liste.Spalten.size()) - 1;
}
} // namespace

TFrameStatistikRennergebnisse::TFrameStatistikRennergebnisse(QWidget* parent,
                                                             const QString& rennbahn, int art,
                                                             const QString& titel)
    : TFrameBaseStatistik(parent, rennbahn, art, titel,
                          QStringLiteral("\\Software\\LapwerkV2\\FrameRennergebnisse")),
      m_Summiert(RennergebnisSummiert(art))
{
    setObjectName(QStringLiteral("FrameStatistikRennergebnisse"));
    Loeschen->setVisible(false);
    mnSiegerUrkunde = pmListView->addAction(Symbol(53, 16), QStringLiteral("Siegerurkunde"));
    // For kind 43 this is just the starting state: tvClick later shows or hides the action by the
    // chosen node.
    mnSiegerUrkunde->setVisible(art == 43 || art == 46);
    connect(mnSiegerUrkunde, &QAction::triggered, this,
            &TFrameStatistikRennergebnisse::mnSiegerUrkundeClick);

    btnDelete = new QPushButton(Symbol(7, 16), QStringLiteral("Löschen"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setEnabled(false);
    cbFahrerFahrzeug =
        new QCheckBox(QStringLiteral("Auswertung über Kombination Fahrer+Fahrzeug"), this);
    cbFahrerFahrzeug->setObjectName(QStringLiteral("cbFahrerFahrzeug"));
    cbFahrerFahrzeug->setChecked(true);
    // Hidden, not left out, on single-result pages: Fuelle and LoeschenFreigeben use btnDelete
    // without a null check.
    btnDelete->setVisible(m_Summiert);
    cbFahrerFahrzeug->setVisible(m_Summiert);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnDelete);
    knoepfe->addWidget(cbFahrerFahrzeug);
    knoepfe->addStretch();
    // The cast is unchecked, so the base class must have given the page a QVBoxLayout. Index 1
    // puts the row behind its first entry.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, knoepfe);

    tv = BaumLinksVonListe(this, lv);
    m_BaumAnsicht = tv;

    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // A click on a check box has already been handled through itemChanged.
        tvClick(item, false);
    });
    connect(tv, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_Summiert)
            return;
        // Setting a child's state would emit itemChanged again. For a month with ten unchecked
        // saves the blocker leaves one ZeigeSummiert instead of eleven.
        const QSignalBlocker sperre(tv);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, item->checkState(0));
        ZeigeSummiert();
    });
    connect(btnDelete, &QPushButton::clicked, this, &TFrameStatistikRennergebnisse::btnDeleteClick);
    connect(cbFahrerFahrzeug, &QCheckBox::clicked, this,
            &TFrameStatistikRennergebnisse::cbFahrerFahrzeugClick);
    // Has to come last, since Fuelle uses tv, btnDelete, cbFahrerFahrzeug and the menu list built
    // above.
    Fuelle();
}

void TFrameStatistikRennergebnisse::Fuelle()
{
    {
        const QSignalBlocker sperre(tv);
        tv->clear();
    }
    // No saves chosen: the columns without rows, and no query.
    TStatistikListe leer;
    if (m_Summiert)
        LeseSummierteErgebnisse(Art(), Rennbahn(), {}, cbFahrerFahrzeug->isChecked(), leer);
    else
        LeseEinzelergebnisse(Art(), Rennbahn(), {}, leer);
    // A list read begun by an earlier click may still be under way; its rows must not land in the
    // list emptied here.
    Verwirf(kListe);
    ZeigeListe(leer);
    btnDelete->setEnabled(false);
    // Heute is called here, while the callable is being made, and not from inside the read.
    Lies<std::vector<TErgebnisGruppe>>(
        kBaum,
        [art = Art(), bahn = Rennbahn(), heute = Heute ? Heute() : QDate::currentDate()](
            std::vector<TErgebnisGruppe>& gruppen, QString* fehler) {
            return LeseErgebnisBaum(art, bahn, heute, gruppen, fehler);
        },
        [this](std::vector<TErgebnisGruppe>& gruppen) {
            // The items already belong to the tree when their data is set, so each change would
            // emit itemChanged and, on a summed page, start a ZeigeSummiert.
            const QSignalBlocker sperre(tv);
            tv->clear();
            for (const TErgebnisGruppe& g : gruppen) {
                auto* gruppe = new QTreeWidgetItem(tv, {g.Text});
                // An item shows a check box only once it has a check state, so the race pages have
                // none.
                if (m_Summiert)
                    gruppe->setCheckState(0, Qt::Unchecked);
                for (const TErgebnisSpeicherung& s : g.Speicherungen) {
                    auto* k = new QTreeWidgetItem(gruppe, {s.Text});
                    k->setData(0, MasterRolle, s.MasterID);
                    if (m_Summiert)
                        k->setCheckState(0, Qt::Unchecked);
                }
            }
        });
}

QList<qint64> TFrameStatistikRennergebnisse::GewaehlteSaves() const
{
    QList<qint64> ids;
    // Group nodes are visited too but add nothing, as they carry no ID. A month of three saves
    // that is checked and then has one save cleared stays checked itself, yet gives two IDs.
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && (*it)->data(0, MasterRolle).isValid())
            ids << (*it)->data(0, MasterRolle).toLongLong();
    return ids;
}

void TFrameStatistikRennergebnisse::tvClick(QTreeWidgetItem* item, bool aufKaestchen)
{
    if (!item)
        return;
    if (m_Summiert) {
        // The toggle emits itemChanged, whose handler passes the state to the children and calls
        // ZeigeSummiert; a call here as well would read twice.
        if (aufKaestchen)
            item->setCheckState(0,
                                item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else
            ZeigeSummiert();
        return;
    }
    QList<qint64> ids;
    if (item->data(0, MasterRolle).isValid())
        ids << item->data(0, MasterRolle).toLongLong();
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->data(0, MasterRolle).isValid())
            ids << item->child(i)->data(0, MasterRolle).toLongLong();
    // Whether the node has children is noted now: the tree may be rebuilt before the result
    // arrives, and item would then be gone.
    Lies<TStatistikListe>(
        kListe,
        [art = Art(), bahn = Rennbahn(), ids](TStatistikListe& liste, QString* fehler) {
            if (!LeseEinzelergebnisse(art, bahn, ids, liste, fehler))
                return false;
            SortiereStatistikZeilen(liste.Zeilen, 0, Qt::AscendingOrder);
            return true;
        },
        [this, einzeln = item->childCount() == 0](TStatistikListe& liste) {
            ZeigeListe(std::move(liste));
            Sortiere(0, Qt::AscendingOrder, false);
            // A node with children can list several saves, whose places belong to different races,
            // so the certificate is offered just for a single save.
            if (Art() == 43)
                mnSiegerUrkunde->setVisible(einzeln);
        });
}

void TFrameStatistikRennergebnisse::ZeigeSummiert()
{
    const QList<qint64> ids = GewaehlteSaves();
    // With nothing checked the button goes off, but the read still runs with an empty ID list and
    // so clears the old sums.
    btnDelete->setEnabled(!ids.isEmpty());
    Lies<TStatistikListe>(
        kListe,
        [art = Art(), bahn = Rennbahn(), ids,
         kombination = cbFahrerFahrzeug->isChecked()](TStatistikListe& liste, QString* fehler) {
            if (!LeseSummierteErgebnisse(art, bahn, ids, kombination, liste, fehler))
                return false;
            SortiereStatistikZeilen(liste.Zeilen, SummenSortierSpalte(art, liste),
                                    Qt::AscendingOrder);
            return true;
        },
        [this](TStatistikListe& liste) {
            // Worked out before the move, which may leave liste without its columns.
            const int spalte = SummenSortierSpalte(Art(), liste);
            ZeigeListe(std::move(liste));
            Sortiere(spalte, Qt::AscendingOrder, false);
        });
}

void TFrameStatistikRennergebnisse::cbFahrerFahrzeugClick()
{
    if (m_Summiert)
        ZeigeSummiert();
}

void TFrameStatistikRennergebnisse::btnDeleteClick()
{
    const QList<qint64> ids = GewaehlteSaves();
    // Loescht is asked before the question, so a click during a running delete brings up no
    // dialog.
    if (ids.isEmpty() || Loescht() ||
        !FrageJaNein(
            QStringLiteral("Sollen wirklich alle ausgewählte Renn-Ergebnisse gelöscht werden ?")))
        return;
    // The result flag is ignored: tree and list are built anew after a failed delete too.
    Loesche(
        tv, [ids](QString* fehler) { return LoescheErgebnisse(ids, fehler); },
        [this](bool) { Fuelle(); });
}

void TFrameStatistikRennergebnisse::LoeschenFreigeben(bool frei)
{
    TFrameBaseStatistik::LoeschenFreigeben(frei);
    // Does not look at the checked saves; btnDeleteClick itself returns when none is checked.
    btnDelete->setEnabled(frei);
}

void TFrameStatistikRennergebnisse::mnSiegerUrkundeClick()
{
    const QAbstractItemModel* m = lv->model();
    // Columns are found by their title, so a heading changed in the readers has to be changed here
    // as well.
    auto spalte = [m](const char* titel) { return SpalteNachTitel(m, QString::fromUtf8(titel)); };
    const int fahrer = spalte("Fahrer"), fahrzeug = spalte("Fahrzeug");
    const int runden = spalte("Runden");
    const int zeit = spalte("Gesamtzeit (min:sec)");
    const int beste = spalte("Beste Runde (sec)");
    const int platz = spalte("Platz");
    // A negative index stands for a column the list does not have; its field on the certificate
    // stays empty.
    auto zelle = [this](int r, int c) { return c < 0 ? QString() : Zelle(r, c); };
    QList<TUrkundenZeile> zeilen;
    for (int r = 0; r < AnzahlZeilen(); ++r)
        zeilen << TUrkundenZeile{zelle(r, fahrer), zelle(r, fahrzeug), zelle(r, runden),
                                 zelle(r, zeit),   zelle(r, beste),    zelle(r, platz)};
    // The winner first, whatever column the user sorted by: the first eight places go onto
    // the certificate. Rows without a place keep their order behind the placed ones.
    std::stable_sort(zeilen.begin(), zeilen.end(),
                     [](const TUrkundenZeile& a, const TUrkundenZeile& b) {
                         // toInt gives 0 for an empty or non-numeric place, which then counts as
                         // INT_MAX. Places "3", "" and "1" come out as "1", "3", "".
                         const int pa = a.Platz.toInt(), pb = b.Platz.toInt();
                         return (pa > 0 ? pa : INT_MAX) < (pb > 0 ? pb : INT_MAX);
                     });
    // The certificate is printed from a copy: the race records stay as the race left them.
    TLwScreenDaten urkunde;
    FuelleUrkundenDaten(urkunde, zeilen);

    TFormDruckVorlage druck(this);
    druck.setWindowTitle(QStringLiteral("Siegerurkunde drucken"));
    druck.LadeVorlagen(QStringLiteral("Siegerurkunde drucken"), dvEinfachesRennen, urkunde);
    druck.raise();
    druck.exec();
}
