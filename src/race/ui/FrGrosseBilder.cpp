#include "race/ui/FrGrosseBilder.h"

#include "core/UDBCache.h"
#include "core/ULkData.h"
#include "race/UStarterFeldWizard.h"
#include "race/ui/FrWizardOneFahrer.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QVBoxLayout>

QMimeData* TGrosseBilderListe::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* daten = new QMimeData;
    const QListWidgetItem* item = items.first();
    daten->setData(QString::fromLatin1(WizardMimeTyp),
                   (QString::number(item->data(TFrameGrosseBilder::RolleArt).toInt()) +
                    QLatin1Char('\n') + item->text())
                       .toUtf8());
    return daten;
}

TFrameGrosseBilder::TFrameGrosseBilder(QWidget* parent) : QFrame(parent)
{
    lv = new TGrosseBilderListe(this);
    lvCopy = new QListWidget(this);
    lvCopy->hide();
    for (QListWidget* liste : {static_cast<QListWidget*>(lv), lvCopy}) {
        liste->setViewMode(QListView::IconMode);
        liste->setIconSize(QSize(BildGroesse, BildGroesse));
        liste->setResizeMode(QListView::Adjust);
        liste->setMovement(QListView::Static);
    }
    lv->setObjectName(QStringLiteral("lv"));
    lvCopy->setObjectName(QStringLiteral("lvCopy"));
    lv->setDragEnabled(true);
    lv->setDragDropMode(QAbstractItemView::DragOnly);
    pmZiele = new QMenu(this);
    lv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lv, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && Doppelklick)
            Doppelklick(item->data(RolleArt).toInt(), item->text());
    });
    connect(lv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmZiele->popup(lv->viewport()->mapToGlobal(p)); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lv);
}

void TFrameGrosseBilder::Fuelle(const QStringList& namen, const QList<QImage>& bilder, int art)
{
    lv->clear();
    lvCopy->clear();
    // Entry 0 of the cache's lists is the blank.
    for (int n = 1; n < namen.size(); ++n) {
        const QImage bild = bilder.value(n - 1);
        const QIcon icon(QPixmap::fromImage(bild));
        for (QListWidget* liste : {static_cast<QListWidget*>(lv), lvCopy}) {
            auto* item = new QListWidgetItem(icon, namen.at(n), liste);
            item->setData(RolleArt, art);
        }
    }
}

void TFrameGrosseBilder::LadeFahrer()
{
    // A cache of its own at the wizard's picture size; the program's cache keeps its pictures.
    const qint32 breite = DBCacheBildBreite;
    const qint32 hoehe = DBCacheBildHoehe;
    TDBCache cache(BildGroesse, BildGroesse);
    DBCacheBildBreite = breite;
    DBCacheBildHoehe = hoehe;
    cache.LadeFahrerListe(GlobalData && GlobalData->SerieDaten.SerieAktiv);
    cache.LadeAlleBilder();
    Fuelle(cache.FahrerNamen, cache.FahrerBilder, 1);
}

void TFrameGrosseBilder::LadeFahrzeuge()
{
    const qint32 breite = DBCacheBildBreite;
    const qint32 hoehe = DBCacheBildHoehe;
    TDBCache cache(BildGroesse, BildGroesse);
    DBCacheBildBreite = breite;
    DBCacheBildHoehe = hoehe;
    cache.LadeFahrzeugListe();
    cache.LadeAlleBilder();
    Fuelle(cache.FahrzeugNamen, cache.FahrzeugBilder, 2);
}

void TFrameGrosseBilder::BaueMenue(const QList<QPair<QString, int>>& ziele)
{
    pmZiele->clear();
    for (const auto& [text, zeile] : ziele)
        pmZiele->addAction(text, this, [this, zeile = zeile] { WaehleZiel(zeile); });
}

void TFrameGrosseBilder::WaehleZiel(int zeile)
{
    const QListWidgetItem* item = lv->currentItem();
    if (!item || !item->isSelected())
        return;
    const auto& zuweisen = item->data(RolleArt).toInt() == 1 ? FahrerZuweisen : FahrzeugZuweisen;
    if (zuweisen)
        zuweisen(zeile, item->text());
}

void TFrameGrosseBilder::Filtere(const QString& text)
{
    if (text.isEmpty() && lv->count() == lvCopy->count())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList alle;
    for (int i = 0; i < lvCopy->count(); ++i)
        alle << lvCopy->item(i)->text();
    const QStringList treffer = FiltereNamen(alle, text);
    lv->clear();
    for (int i = 0, t = 0; i < lvCopy->count() && t < treffer.size(); ++i) {
        if (lvCopy->item(i)->text() != treffer.at(t))
            continue;
        lv->addItem(lvCopy->item(i)->clone());
        ++t;
    }
    QApplication::restoreOverrideCursor();
}
