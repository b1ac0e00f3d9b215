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
        if (QTreeWidgetItem* item = tv->itemAt(p)) {
            tv->setCurrentItem(item);
            tvClick(item);
        }
        pmTreeView->popup(tv->viewport()->mapToGlobal(p));
    });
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
    m_Geklickt = nullptr;
    tv->clear();
    LeereListe();
    Lies<std::vector<TEinzelrundenTag>>(
        kBaum,
        [art = Art(), bahn = Rennbahn()](std::vector<TEinzelrundenTag>& tage, QString* fehler) {
            return LeseEinzelrundenTage(art, bahn, tage, fehler);
        },
        [this](std::vector<TEinzelrundenTag>& tage) {
            m_Geklickt = nullptr;
            tv->clear();
            for (const TEinzelrundenTag& tag : tage) {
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
    m_Geklickt = item;
    if (!item || !item->data(0, SitzungRolle).isValid())
        return;
    sInfo->setText(item->data(0, TitelRolle).toString());
    Lies<TSitzungsRunden>(
        kListe,
        [sitzung = item->data(0, SitzungRolle).toLongLong(),
         analog = item->data(0, AnalogRolle).toBool(),
         rennen = Art() == 33](TSitzungsRunden& s, QString* fehler) {
            if (!LeseEinzelrunden(sitzung, s.Runden, fehler))
                return false;
            s.Liste = EinzelrundenListe(s.Runden, analog, rennen);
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
    if (!item)
        return;
    QString fehler;
    if (!item->data(0, SitzungRolle).isValid()) {
        if (!FrageJaNein(QStringLiteral("Soll der komplette Renntag: ") + item->text(0) +
                         QStringLiteral(" gelöscht werden ?")))
            return;
        if (!LoescheEinzelrundenTag(Art(), Rennbahn(), TDataModul2::TextZuDBDatum(item->text(0)),
                                    &fehler)) {
            ZeigeFehler(fehler);
            return;
        }
    } else {
        if (!FrageJaNein(QStringLiteral("Soll diese Einzelrunde wirklich gelöscht werden ?")))
            return;
        if (!LoescheEinzelrundenSitzung(item->data(0, SitzungRolle).toLongLong(), &fehler)) {
            ZeigeFehler(fehler);
            return;
        }
        // A day whose last session went has nothing left to show.
        QTreeWidgetItem* tag = item->parent();
        if (tag && tag->childCount() == 1)
            item = tag;
    }
    m_Geklickt = nullptr;
    delete item;
    LeereListe();
    sInfo->setText(Titel());
    tvClick(tv->currentItem());
}

void TFrameStatistikEinzelrunden::miGrafikClick()
{
    if (AnzahlZeilen() == 0)
        return;
    TFormGrafStatistik grafik(this);
    grafik.Prepare(sInfo->text(), lv);
    grafik.raise();
    grafik.exec();
}
