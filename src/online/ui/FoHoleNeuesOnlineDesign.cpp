/*
 * Lets the user pick a design in two steps: the tree on the left offers the folders below
 * "Online", and tvClick fills the list on the right with the designs of the clicked one. tvClick
 * keeps the category in m_Gewaehlt and in the settings, and btnSaveClick joins it with the
 * selected list entry into Ergebnis. On each showing the stored category is looked up and opened
 * again, so the list is filled without a click.
 */
#include "online/ui/FoHoleNeuesOnlineDesign.h"

#include "core/UBilder.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "scripting/ui/URennScreensBaum.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

namespace {

constexpr int kVorschau = 200;

// DatenPfad is joined without a separator, so it has to end with one. Without GlobalData the
// result is the relative path "Online".
QString OnlineOrdner()
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("Online");
}

} // namespace

TFormHoleNeuesOnlineDesign::TFormHoleNeuesOnlineDesign(QWidget* parent)
    : TFrmBase(parent), tv(new QTreeWidget), lv(new QListWidget), Splitter(new QSplitter)
{
    setObjectName(QStringLiteral("FormHoleNeuesOnlineDesign"));
    setWindowTitle(QStringLiteral("Auswahl Online Design"));
    cbaktiviert->hide();
    // The key is built from the object name, so the name must be set first. -1 means that no width
    // is stored, and just then the default size is set.
    if (RegLeseInteger(RegKeyEinstellungen, objectName() + QLatin1Char('W'), -1) < 0)
        resize(674, 540);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    lv->setObjectName(QStringLiteral("lv"));
    lv->setViewMode(QListView::IconMode);
    lv->setIconSize(QSize(kVorschau, kVorschau));
    lv->setResizeMode(QListView::Adjust);
    Splitter->addWidget(tv);
    Splitter->addWidget(lv);
    auto* layout = new QHBoxLayout(Inhalt);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);
    int breite =
        qMax(150, RegLeseInteger(RegKeyEinstellungen, QStringLiteral("OnlineDirWidth"), 150));
    // A stored width of 800 in a window 674 wide is cut to 644, which leaves 30 for the list.
    if (breite > width())
        breite = width() - 30;
    Splitter->setSizes({breite, qMax(1, width() - breite)});

    AddFolders(tv, nullptr, OnlineOrdner(), OnlineOrdner());
    tv->expandAll();

    btnSave->setText(QStringLiteral("Übernehmen"));
    disconnect(btnSave, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormHoleNeuesOnlineDesign::btnSaveClick);
    connect(tv, &QTreeWidget::itemClicked, this, &TFormHoleNeuesOnlineDesign::tvClick);
    connect(lv, &QListWidget::itemDoubleClicked, this, &TFormHoleNeuesOnlineDesign::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { Ergebnis.clear(); });
}

TFormHoleNeuesOnlineDesign::~TFormHoleNeuesOnlineDesign()
{
    // tv still exists here: child widgets are deleted by the base class destructor, after this
    // body.
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("OnlineDirWidth"),
                      QString::number(tv->width()));
}

void TFormHoleNeuesOnlineDesign::showEvent(QShowEvent* event)
{
    TFrmBase::showEvent(event);
    lv->clear();
    const QString gespeichert =
        RegLeseString(RegKeyEinstellungen, QStringLiteral("OnlineTreeSelected"));
    if (gespeichert.isEmpty())
        return;
    if (QTreeWidgetItem* node = FindeNode(tv, gespeichert)) {
        // setCurrentItem raises no itemClicked, so tvClick is called by hand. It reads the current
        // item, which therefore has to be set before.
        tv->setCurrentItem(node);
        tvClick();
    }
}

QImage TFormHoleNeuesOnlineDesign::LadeVorschau(const QString& ordner)
{
    const QSize platz(kVorschau, kVorschau);
    QImage quelle = LeseBildDatei(ordner + QStringLiteral("/tn_Vorschau.jpg"), platz);
    if (quelle.isNull())
        quelle = LeseBildDatei(ordner + QStringLiteral("/Vorschau.jpg"), platz);
    QImage bild(kVorschau, kVorschau, QImage::Format_RGB32);
    bild.fill(Qt::white);
    if (quelle.isNull() || quelle.height() == 0)
        return bild;
    // The longer side fills the square: 400 x 300 gives h = 150 at y = 25, 300 x 400 gives w = 150
    // at x = 25. A square image takes the second branch with w = 200.
    const double verhaeltnis = double(quelle.width()) / quelle.height();
    QRect ziel;
    if (quelle.width() > quelle.height()) {
        const int h = qRound(kVorschau / verhaeltnis);
        ziel = QRect(0, (kVorschau - h) / 2, kVorschau, h);
    } else {
        const int w = qRound(kVorschau * verhaeltnis);
        ziel = QRect((kVorschau - w) / 2, 0, w, kVorschau);
    }
    QPainter p(&bild);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(ziel, quelle);
    return bild;
}

void TFormHoleNeuesOnlineDesign::tvClick()
{
    const TRennScreenPath pfad = NodePfad(tv->currentItem());
    if (pfad.Pfad.isEmpty())
        return;
    m_Gewaehlt = pfad.RelPfad;
    RegSchreibeString(RegKeyEinstellungen, QStringLiteral("OnlineTreeSelected"), m_Gewaehlt);
    lv->clear();
    const QFileInfoList ordner = QDir(pfad.Pfad).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                               QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& o : ordner) {
        if (!QFileInfo::exists(o.filePath() + QStringLiteral("/Vorschau.jpg")))
            continue;
        // The list given as parent takes the item over. Its text must stay the bare folder name,
        // because btnSaveClick uses it as the last part of the path.
        new QListWidgetItem(QIcon(QPixmap::fromImage(LadeVorschau(o.filePath()))), o.fileName(),
                            lv);
    }
}

void TFormHoleNeuesOnlineDesign::btnSaveClick()
{
    // Without a selected design the dialog stays open and Ergebnis keeps its value.
    QListWidgetItem* item = lv->currentItem();
    if (!item)
        return;
    Ergebnis = m_Gewaehlt + QLatin1Char('/') + item->text();
    accept();
}
