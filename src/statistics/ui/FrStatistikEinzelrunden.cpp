/*
 * Fills the page through jobs that read or delete on the reader thread and then hand their result
 * to a second function, which updates tree and list. The job functions capture plain values
 * instead of tree items, because the tree can change before they finish. For the same reason a
 * finished delete looks its node up again by day text or session ID. m_Geklickt points into the
 * tree and has to be reset before its node is destroyed.
 */
#include "statistics/ui/FrStatistikEinzelrunden.h"

#include "core/Meldungen.h"
#include "core/UDatabase2.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/UStatistikEinzelrunden.h"
#include "statistics/ui/FoGrafStatistik.h"
#include "statistics/ui/StatistikSeitenHilfen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrameStatistikEinzelrunden::TFrameStatistikEinzelrunden(QWidget* parent, const QString& rennbahn,
                                                         int art, const QString& titel)
    : TFrameBaseStatistik(parent, rennbahn, art, titel,
                          QStringLiteral("\\Software\\LapwerkV2\\StatRoundrecord"))
{
    setObjectName(QStringLiteral("FrameStatistikEinzelrunden"));
    Loeschen->setVisible(false);
    miGrafik->setText(QStringLiteral("Säulengrafik"));
    miGrafik->setVisible(true);
    connect(miGrafik, &QAction::triggered, this, &TFrameStatistikEinzelrunden::miGrafikClick);

    // The tree goes left of the list.
    tv = BaumLinksVonListe(this, lv);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    m_BaumAnsicht = tv;

    pmTreeView = new QMenu(this);
    miTreeViewLoeschen = pmTreeView->addAction(Symbol(7, 16), QStringLiteral("Löschen"));
    connect(miTreeViewLoeschen, &QAction::triggered, this,
            &TFrameStatistikEinzelrunden::miTreeViewLoeschenClick);
    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvClick(item); });
    connect(tv, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Treats the right click like a left one first, so that the menu's delete applies to the
        // node under the pointer.
        if (QTreeWidgetItem* item = tv->itemAt(p)) {
            tv->setCurrentItem(item);
            tvClick(item);
        }
        pmTreeView->popup(tv->viewport()->mapToGlobal(p));
    });
    // Must come after tv has been set, since Fuelle clears and fills it.
    Fuelle();
}

TFrameStatistikEinzelrunden::~TFrameStatistikEinzelrunden() = default;

void TFrameStatistikEinzelrunden::LeereListe()
{
    Verwirf(kListe);
    m_Runden.clear();
    ZeigeListe(EinzelrundenListe(m_Runden, false, Art() == 33));
}

void TFrameStatistikEinzelrunden::Fuelle()
{
    // clear() destroys the items, so the pointer to the clicked one is dropped first.
    m_Geklickt = nullptr;
    tv->clear();
    LeereListe();
    // Kind and track are captured by value, so the reading function needs no access to the page.
    Lies<std::vector<TEinzelrundenTag>>(
        kBaum,
        [art = Art(), bahn = Rennbahn()](std::vector<TEinzelrundenTag>& tage, QString* fehler) {
            return LeseEinzelrundenTage(art, bahn, tage, fehler);
        },
        [this](std::vector<TEinzelrundenTag>& tage) {
            // The result arrives later, so the tree is cleared once more: what it holds by then is
            // replaced, not added to.
            m_Geklickt = nullptr;
            tv->clear();
            for (const TEinzelrundenTag& tag : tage) {
                // A day node carries only its text and no item data. Its missing session ID marks
                // it as a day, and the delete turns the text back into the database date.
                auto* tagKnoten = new QTreeWidgetItem(tv, {TDataModul2::DBDatumZuText(tag.Datum)});
                for (const TEinzelrundenSitzung& s : tag.Sitzungen) {
                    auto* k = new QTreeWidgetItem(tagKnoten, {EinzelrundenSitzungText(s)});
                    k->setData(0, SitzungRolle, s.ID);
                    k->setData(0, AnalogRolle, s.Analog);
                    k->setData(0, TitelRolle, EinzelrundenTitel(Art(), tag.Datum, s.Uhrzeit));
                }
            }
        });
}

namespace {
// The laps of a session and their list, both made on the reader thread.
struct TSitzungsRunden
{
    std::vector<TRoundData> Runden;
    TStatistikListe Liste;
};
} // namespace

void TFrameStatistikEinzelrunden::tvClick(QTreeWidgetItem* item)
{
    // Remembered before the check, so that a day, which loads no laps, can still be the target of
    // a delete.
    m_Geklickt = item;
    if (!item || !item->data(0, SitzungRolle).isValid())
        return;
    sInfo->setText(item->data(0, TitelRolle).toString());
    // ID and flag are read from the item now; the node may be gone by the time the job runs.
    Lies<TSitzungsRunden>(
        kListe,
        [sitzung = item->data(0, SitzungRolle).toLongLong(),
         analog = item->data(0, AnalogRolle).toBool(),
         rennen = Art() == 33](TSitzungsRunden& s, QString* fehler) {
            // A failed read ends the job here, before a list is built.
            if (!LeseEinzelrunden(sitzung, s.Runden, fehler))
                return false;
            s.Liste = EinzelrundenListe(s.Runden, analog, rennen);
            // Sorting is done in the job, by the same column and direction that the page's
            // Sortiere call names afterwards.
            SortiereStatistikZeilen(s.Liste.Zeilen, 0, Qt::AscendingOrder);
            return true;
        },
        [this](TSitzungsRunden& s) {
            m_Runden = std::move(s.Runden);
            ZeigeListe(std::move(s.Liste));
            Sortiere(0, Qt::AscendingOrder, false);
        });
}

void TFrameStatistikEinzelrunden::miTreeViewLoeschenClick()
{
    QTreeWidgetItem* item = m_Geklickt;
    // Nothing happens without a clicked node or while another delete is running.
    if (!item || Loescht())
        return;
    if (!item->data(0, SitzungRolle).isValid()) {
        const QString tagText = item->text(0);
        if (!FrageJaNein(QStringLiteral("Soll der komplette Renntag: ") + tagText +
                         QStringLiteral(" gelöscht werden ?")))
            return;
        // Takes the date as a value and, for afterwards, the day's text. If the delete fails, the
        // tree stays as it is.
        Loesche(
            tv,
            [art = Art(), bahn = Rennbahn(), datum = TDataModul2::TextZuDBDatum(tagText)](
                QString* fehler) { return LoescheEinzelrundenTag(art, bahn, datum, fehler); },
            [this, tagText](bool ok) {
                if (ok)
                    EntferneKnoten(TagKnoten(tagText));
            });
    } else {
        if (!FrageJaNein(QStringLiteral("Soll diese Einzelrunde wirklich gelöscht werden ?")))
            return;
        const qint64 sitzung = item->data(0, SitzungRolle).toLongLong();
        Loesche(
            tv, [sitzung](QString* fehler) { return LoescheEinzelrundenSitzung(sitzung, fehler); },
            [this, sitzung](bool ok) {
                QTreeWidgetItem* knoten = ok ? SitzungsKnoten(sitzung) : nullptr;
                // A day whose last session went has nothing left to show.
                QTreeWidgetItem* tag = knoten ? knoten->parent() : nullptr;
                // Counted while the session's node is still in the tree, so 1 means it is the
                // last. A day with three sessions loses one node; a day with one goes as a whole.
                if (tag && tag->childCount() == 1)
                    knoten = tag;
                EntferneKnoten(knoten);
            });
    }
}

// The tree is looked up when the delete is done: it may have been filled anew meanwhile.
QTreeWidgetItem* TFrameStatistikEinzelrunden::TagKnoten(const QString& text) const
{
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (tv->topLevelItem(i)->text(0) == text)
            return tv->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* TFrameStatistikEinzelrunden::SitzungsKnoten(qint64 sitzung) const
{
    for (int i = 0; i < tv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* tag = tv->topLevelItem(i);
        for (int k = 0; k < tag->childCount(); ++k) {
            const QVariant id = tag->child(k)->data(0, SitzungRolle);
            // Compares session IDs, not node texts, so the right node is found even after the tree
            // was rebuilt.
            if (id.isValid() && id.toLongLong() == sitzung)
                return tag->child(k);
        }
    }
    return nullptr;
}

void TFrameStatistikEinzelrunden::EntferneKnoten(QTreeWidgetItem* knoten)
{
    // Null when the delete failed or when the tree no longer has the node.
    if (!knoten)
        return;
    // Deleting a day also destroys its sessions, so a clicked session below it would be left
    // dangling; hence the look at the parent.
    if (m_Geklickt && (m_Geklickt == knoten || m_Geklickt->parent() == knoten))
        m_Geklickt = nullptr;
    // Deleting an item also takes it out of the tree.
    delete knoten;
    LeereListe();
    sInfo->setText(Titel());
    // The current item is now a remaining node or null. A session gets its laps loaded, while a
    // day or null leaves the list empty and the page title in place.
    tvClick(tv->currentItem());
}

void TFrameStatistikEinzelrunden::LoeschenFreigeben(bool frei)
{
    TFrameBaseStatistik::LoeschenFreigeben(frei);
    // Keeps the tree's own delete action in step with the state passed to the base class.
    miTreeViewLoeschen->setEnabled(frei);
}

void TFrameStatistikEinzelrunden::miGrafikClick()
{
    if (AnzahlZeilen() == 0)
        return;
    // Lives on the stack, which works because exec returns only when the window is closed. The
    // heading is the info line, set to the session's title by tvClick.
    TFormGrafStatistik grafik(this);
    grafik.Prepare(sInfo->text(), lv);
    grafik.raise();
    grafik.exec();
}
