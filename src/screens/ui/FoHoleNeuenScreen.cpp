/*
 * Lets the user pick a design folder in two steps, a category in the tree and then a thumbnail in
 * the list. The tree is built in the constructor and stores in each node the path relative to the
 * base folder. Clicking a node, or selecting it through WaehleKategorie(), remembers that path in
 * the settings and refills the list. Each fresh showing drops the old result and restores the
 * remembered category. Only Uebernehmen() fills the result, so every other way out leaves it
 * empty.
 */
#include "screens/ui/FoHoleNeuenScreen.h"

#include "core/UBilder.h"
#include "core/UFensterPlatz.h"
#include "core/ULkData.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "scripting/UAddOnRBSManager.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

TFormHoleNeuenScreen* FormHoleNeuenScreen = nullptr;

namespace {

constexpr int RollePfad = Qt::UserRole;
const QString BreiteWert = QStringLiteral("RBSDirWidth");
const QString AuswahlWert = QStringLiteral("RBSTreeSelected");

// The same test decides both sides: a folder that passes is left out of the tree and offered in
// the list, one that fails is treated as a category.
bool IstDesign(const QString& ordner)
{
    return QFileInfo::exists(ordner + QStringLiteral("/Vorschau.jpg"));
}

QImage LeseBild(const QString& datei)
{
    return LeseBildDatei(
        datei, QSize(TFormHoleNeuenScreen::VorschauGroesse, TFormHoleNeuenScreen::VorschauGroesse));
}

} // namespace

TFormHoleNeuenScreen::TFormHoleNeuenScreen(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FormHoleNeuenScreen"));
    setWindowTitle(QStringLiteral("Auswahl Rennbildschirm"));

    tvOrdner = new QTreeWidget;
    tvOrdner->setObjectName(QStringLiteral("tvOrdner"));
    tvOrdner->setHeaderHidden(true);
    lvScreens = new QListWidget;
    lvScreens->setObjectName(QStringLiteral("lvScreens"));
    lvScreens->setViewMode(QListView::IconMode);
    lvScreens->setIconSize(QSize(VorschauGroesse, VorschauGroesse));
    lvScreens->setResizeMode(QListView::Adjust);
    lvScreens->setMovement(QListView::Static);
    lvScreens->setSpacing(6);
    sSplitter1 = new QSplitter(Qt::Horizontal, Inhalt);
    sSplitter1->addWidget(tvOrdner);
    sSplitter1->addWidget(lvScreens);
    sSplitter1->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(Inhalt);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(sSplitter1);

    btnSave->setText(QStringLiteral("Übernehmen"));
    cbaktiviert->hide();
    // Both calls must precede the connects below, because they cut every connection from these
    // buttons to this dialog, including any made here.
    disconnect(btnSave, nullptr, this, nullptr);
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnSave, &QPushButton::clicked, this, &TFormHoleNeuenScreen::Uebernehmen);
    connect(btnCancel, &QPushButton::clicked, this, &TFormHoleNeuenScreen::Abbrechen);
    connect(lvScreens, &QListWidget::itemDoubleClicked, this, &TFormHoleNeuenScreen::Uebernehmen);
    connect(tvOrdner, &QTreeWidget::itemClicked, this, &TFormHoleNeuenScreen::KategorieGeklickt);

    bool gespeichert = false;
    LadeFensterPlatz(objectName(), size(), AktuelleMonitore(), &gespeichert);
    if (!gespeichert)
        resize(674, 540);
    // A stored width below 150 is raised to 150. If the window itself is narrower than that, 30
    // pixels are left for the list: a window of 674 gives 150 and 524, one of 140 gives 110 and
    // 30.
    int breite = std::max(150, RegLeseInteger(RegKeyEinstellungen, BreiteWert, 150));
    if (width() < breite)
        breite = width() - 30;
    sSplitter1->setSizes({breite, std::max(1, width() - breite)});

    AktualisiereBaum();
}

QString TFormHoleNeuenScreen::RennBildschirmOrdner()
{
    return (GlobalData ? GlobalData->DatenPfad : QString()) + QStringLiteral("RennBildschirm");
}

void TFormHoleNeuenScreen::AktualisiereBaum()
{
    tvOrdner->clear();
    const QString basis = RennBildschirmOrdner();
    // A std::function rather than a plain lambda with auto, because the body calls itself by name.
    // A null parent means a top-level node.
    std::function<void(QTreeWidgetItem*, const QString&)> fuege = [&](QTreeWidgetItem* eltern,
                                                                      const QString& ordner) {
        const QStringList namen =
            QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : namen) {
            const QString pfad = ordner + QLatin1Char('/') + name;
            // The continue skips the whole subtree: the two named folders are left out at any
            // depth, and folders inside a design don't become categories.
            if (name.compare(QLatin1String("ConvertRBS"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Lw Defaults"), Qt::CaseInsensitive) == 0 ||
                IstDesign(pfad))
                continue;
            auto* item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(tvOrdner);
            item->setText(0, name);
            item->setIcon(0, Symbol(6, 16));
            // Relative to the base folder and not to the parent, so "A/B" identifies a nested node
            // on its own. WaehleKategorie() and the stored setting compare exactly this string.
            item->setData(0, RollePfad, QDir(basis).relativeFilePath(pfad));
            fuege(item, pfad);
        }
    };
    // Designs directly below "RennBildschirm" (a conversion made where there was no
    // "Anwender" folder, an unpacked package) are offered under a node of that name.
    const QStringList oben = QDir(basis).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const bool designsOben = std::any_of(oben.begin(), oben.end(), [&](const QString& name) {
        return IstDesign(basis + QLatin1Char('/') + name);
    });
    if (designsOben) {
        auto* item = new QTreeWidgetItem(tvOrdner);
        item->setText(0, QStringLiteral("RennBildschirm"));
        item->setIcon(0, Symbol(6, 16));
        // The empty path stands for the base folder itself; Uebernehmen() then returns the design
        // name without a category in front.
        item->setData(0, RollePfad, QString());
    }
    fuege(nullptr, basis);
    tvOrdner->expandAll();
}

bool TFormHoleNeuenScreen::WaehleKategorie(const QString& relativerPfad)
{
    for (QTreeWidgetItemIterator it(tvOrdner); *it; ++it)
        if ((*it)->data(0, RollePfad).toString() == relativerPfad) {
            tvOrdner->setCurrentItem(*it);
            // setCurrentItem() doesn't emit itemClicked, so the list has to be filled by a direct
            // call.
            KategorieGeklickt(*it);
            return true;
        }
    return false;
}

void TFormHoleNeuenScreen::KategorieGeklickt(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Taken from the node and kept for Uebernehmen(), which puts it in front of the design name.
    m_Kategorie = item->data(0, RollePfad).toString();
    RegSchreibeString(RegKeyEinstellungen, AuswahlWert, m_Kategorie);
    lvScreens->clear();
    const QString ordner = RennBildschirmOrdner() + QLatin1Char('/') + m_Kategorie;
    const QStringList designs =
        QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& design : designs) {
        const QString pfad = ordner + QLatin1Char('/') + design;
        // Subfolders without a preview are categories of their own in the tree; deactivated
        // designs are left out of the list as well.
        if (!IstDesign(pfad) || IstRBSDeAktiv(pfad))
            continue;
        auto* eintrag = new QListWidgetItem(
            QIcon(QPixmap::fromImage(ErzeugeVorschau(pfad + QStringLiteral("/Vorschau.jpg")))),
            design);
        lvScreens->addItem(eintrag);
    }
}

// The longer side fills the square and the shorter one follows the ratio. A 400 x 300 picture has
// r = 1.33, so h = 150 and the top is (200 - 150) / 2 = 25; 300 x 400 gives w = 150 and left 25. A
// square picture takes the second branch with w = 200. An empty size yields the full square, which
// also avoids dividing by zero.
QRect TFormHoleNeuenScreen::VorschauRechteck(const QSize& bild)
{
    const int g = VorschauGroesse;
    if (bild.isEmpty())
        return QRect(0, 0, g, g);
    const double r = double(bild.width()) / double(bild.height());
    // std::nearbyint rounds halves to even in the default rounding mode.
    if (r > 1) {
        const int h = int(std::nearbyint(g / r));
        return QRect(0, (g - h) / 2, g, h);
    }
    const int w = int(std::nearbyint(g * r));
    return QRect((g - w) / 2, 0, w, g);
}

QImage TFormHoleNeuenScreen::ErzeugeVorschau(const QString& vorschauDatei)
{
    const QFileInfo info(vorschauDatei);
    QImage bild = LeseBild(info.path() + QStringLiteral("/tn_") + info.fileName());
    if (bild.isNull())
        bild = LeseBild(vorschauDatei);
    QImage vorschau(VorschauGroesse, VorschauGroesse, QImage::Format_RGB32);
    // The bars beside or above a picture that isn't square keep this white, as does the whole
    // square when no picture could be read.
    vorschau.fill(Qt::white);
    if (bild.isNull())
        return vorschau;
    QPainter p(&vorschau);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(VorschauRechteck(bild.size()), bild);
    return vorschau;
}

void TFormHoleNeuenScreen::showEvent(QShowEvent* e)
{
    TFrmBase::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. The current list and selection must survive those.
    if (e->spontaneous())
        return;
    // The instance is reused, so the result of the previous use has to go before the user can
    // close the dialog in some other way.
    m_Ergebnis.clear();
    lvScreens->clear();
    const QString letzte = RegLeseString(RegKeyEinstellungen, AuswahlWert);
    if (!letzte.isEmpty())
        WaehleKategorie(letzte);
}

void TFormHoleNeuenScreen::closeEvent(QCloseEvent* e)
{
    SpeichereBaumBreite();
    TFrmBase::closeEvent(e);
}

void TFormHoleNeuenScreen::Uebernehmen()
{
    const QListWidgetItem* item = lvScreens->currentItem();
    // With nothing selected the dialog stays open.
    if (!item)
        return;
    m_Ergebnis =
        m_Kategorie.isEmpty() ? item->text() : m_Kategorie + QLatin1Char('/') + item->text();
    SpeichereBaumBreite();
    accept();
}

void TFormHoleNeuenScreen::Abbrechen()
{
    m_Ergebnis.clear();
    SpeichereBaumBreite();
    reject();
}

void TFormHoleNeuenScreen::SpeichereBaumBreite()
{
    const QList<int> groessen = sSplitter1->sizes();
    // A width of 0 means the tree is collapsed; it isn't stored, so the last usable width remains.
    if (!groessen.isEmpty() && groessen.first() > 0)
        RegSchreibeString(RegKeyEinstellungen, BreiteWert, QString::number(groessen.first()));
}
