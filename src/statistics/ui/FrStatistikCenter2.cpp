/*
 * Turns a static table into a tree of statistics pages: a click on a leaf takes kind and title
 * from the item, and a factory maps the kind to the page widget that replaces the one shown. Kind
 * and title stay in members, so a change of track can recreate the same page. The constructor only
 * lays out the frame; ErzeugeBaum must run before there is anything to choose. The left panel's
 * width is tried after building the tree and on resizes, until the wanted width has fitted once.
 */
#include "statistics/ui/FrStatistikCenter2.h"

#include "core/UDatabase2.h"
#include "core/URegHelper.h"
#include "core/ui/FMainSymbole.h"
#include "statistics/ui/FrStatistikEinzelrunden.h"
#include "statistics/ui/FrStatistikEwigeSiege.h"
#include "statistics/ui/FrStatistikEwigeZaehler.h"
#include "statistics/ui/FrStatistikRennergebnisse.h"
#include "statistics/ui/FrStatistikRundenRekorde.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
const QString SplitterWert = QStringLiteral("StatistikCenterSplitter");
const QString DarstellungWert = QStringLiteral("StatistikCenterDarstellung");
const QString RennbahnWert = QStringLiteral("StatistikRennbahn");

// One node of the tree: its parent (index into the table, -1 for a root), the page kind (0 for
// inner nodes), the page title (empty: the node text), bold, and whether the selected node
// keeps symbol 91 instead of 28.
struct TKnoten
{
    const char* Text;
    // Must be the index of an earlier row, because ErzeugeBaum looks the parent up among the nodes
    // already made. Inserting a row shifts the indices after it, both in this column and in the
    // list of nodes that ErzeugeBaum expands.
    int Eltern;
    int Art;
    // Read only for rows with a kind. Node texts such as "Training" occur under several parents,
    // so the title names the branch as well.
    const char* Titel;
    bool Fett;
    bool OhneAuswahlSymbol;
};

// clang-format off
const TKnoten Baum[] = {
    {"Hall of Fame", -1, 0, "", true, false},                                          // 0
    {"Rekorde", 0, 0, "", true, true},                                                 // 1
    {"Übersicht Rundenrekorde", 1, 1, "", false, false},
    {"Die schnellsten Fahrer", 1, 2, "", false, false},
    {"Die schnellsten Slotzeiten", 1, 3, "", false, false},
    {"Die schnellsten Fahrzeuge", 1, 4, "", false, false},
    {"Die besten TopSpeeds", 1, 5, "", false, false},
    {"Die besten Sektorzeiten", 1, 6, "", false, false},
    {"Siege", 0, 0, "", true, false},                                                  // 8
    {"Einfaches Rennen", 8, 11, "Siege Einfaches Rennen", false, false},
    {"Ewige Zähler", 0, 0, "", true, false},                                           // 10
    {"Fahrer", 10, 21, "Ewige Zähler: Fahrer", false, false},
    {"Fahrzeuge", 10, 22, "Ewige Zähler: Fahrzeuge", false, false},
    {"Einzelrunden", -1, 0, "", true, false},                                          // 13
    {"Training", 13, 31, "Einzelrunden: Training", false, false},
    {"Qualifikation", 13, 32, "Einzelrunden: Qualifikation", false, false},
    {"Rennen", 13, 33, "Einzelrunden: Rennen", false, false},
    {"Rennergebnisse", -1, 0, "", true, false},                                        // 17
    {"Einzelergebnisse", 17, 0, "", false, true},                                      // 18
    {"Training", 18, 41, "Einzelergebnisse: Training", false, false},
    {"Qualifikation", 18, 42, "Einzelergebnisse: Qualifikation", false, false},
    {"Rennen", 18, 43, "Einzelergebnisse: Rennen", false, false},
    {"Aufsummierte Ergebnisse", 17, 0, "", false, true},                               // 22
    {"Training", 22, 44, "Aufsummierte Ergebnisse: Training", false, false},
    {"Qualifikation", 22, 45, "Aufsummierte Ergebnisse: Qualifikation", false, false},
    {"Rennen", 22, 46, "Aufsummierte Ergebnisse: Rennen", false, false},
};
// clang-format on

// Symbol n in both list sizes, so the tree's icon size picks it; `ausgewaehlt` when selected.
QIcon KnotenSymbol(int n, int ausgewaehlt)
{
    QIcon icon;
    for (int groesse : {16, 24}) {
        icon.addPixmap(Symbol(n, groesse).pixmap(groesse, groesse), QIcon::Normal);
        // Item views ask for the Selected mode on a selected row, so the symbol changes without
        // any code reacting to the selection.
        icon.addPixmap(Symbol(ausgewaehlt, groesse).pixmap(groesse, groesse), QIcon::Selected);
    }
    return icon;
}
} // namespace

TFrameStatistikCenter2::TFrameStatistikCenter2(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FrameStatistikCenter2"));

    sCoolBar1 = new QFrame(this);
    sCoolBar1->setObjectName(QStringLiteral("Titel"));
    btnInfo = new QToolButton(sCoolBar1);
    btnInfo->setObjectName(QStringLiteral("btnInfo"));
    btnInfo->setIcon(Symbol(28, 32));
    btnInfo->setIconSize(QSize(32, 32));
    btnInfo->setAutoRaise(true);
    btnInfo->setPopupMode(QToolButton::InstantPopup);
    auto* symbolMenue = new QMenu(btnInfo);
    miKleineSymbole = symbolMenue->addAction(QStringLiteral("Kleine Symbole"));
    miGrosseSymbole = symbolMenue->addAction(QStringLiteral("Große Symbole"));
    // An action group is exclusive by default: ticking one size unticks the other.
    auto* gruppe = new QActionGroup(symbolMenue);
    for (QAction* a : {miKleineSymbole, miGrosseSymbole}) {
        a->setCheckable(true);
        gruppe->addAction(a);
    }
    btnInfo->setMenu(symbolMenue);
    sLabel1 = new QLabel(QStringLiteral("StatistikCenter"), sCoolBar1);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    auto* titel = new QHBoxLayout(sCoolBar1);
    titel->setContentsMargins(4, 2, 4, 2);
    titel->addWidget(btnInfo);
    titel->addWidget(sLabel1);
    titel->addStretch();

    // Created without a parent, like the page panel below; the splitter takes ownership of both in
    // addWidget.
    auto* links = new QWidget;
    cbRennbahn = new QComboBox(links);
    cbRennbahn->setObjectName(QStringLiteral("cbRennbahn"));
    tv = new QTreeWidget(links);
    tv->setObjectName(QStringLiteral("tv"));
    tv->setHeaderHidden(true);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->addWidget(cbRennbahn);
    linksLayout->addWidget(tv, 1);

    m_SeitenBereich = new QWidget;
    m_SeitenBereich->setObjectName(QStringLiteral("sPanelStat"));
    new QVBoxLayout(m_SeitenBereich);
    m_SeitenBereich->layout()->setContentsMargins(0, 0, 0, 0);

    sSplitter1 = new QSplitter(Qt::Horizontal, this);
    sSplitter1->addWidget(links);
    sSplitter1->addWidget(m_SeitenBereich);
    // Index 1 is the page panel. It takes the extra width when the frame grows, while the tree
    // panel keeps its own.
    sSplitter1->setStretchFactor(1, 1);
    // A first value only: the frame has no final size yet, and SetzeBaumBreite sets the width
    // again once it can measure.
    const int breite = RegLeseInteger(RegKeyEinstellungen, SplitterWert, 200);
    sSplitter1->setSizes({breite, 800});
    // Emitted when the handle is dragged, not by setSizes, so widths set from code are not written
    // back through this connection.
    connect(sSplitter1, &QSplitter::splitterMoved, this, &TFrameStatistikCenter2::SplitterBewegt);

    QString darstellung = RegLeseString(RegKeyEinstellungen, DarstellungWert);
    if (darstellung.isEmpty())
        darstellung = QStringLiteral("1");
    // Only "1" means small. A missing setting was turned into "1" above, and any other text gives
    // large symbols.
    m_KleineSymbole = darstellung == QLatin1String("1");
    const int groesse = m_KleineSymbole ? 16 : 24;
    tv->setIconSize(QSize(groesse, groesse));
    (m_KleineSymbole ? miKleineSymbole : miGrosseSymbole)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sCoolBar1);
    layout->addWidget(sSplitter1, 1);

    // activated reports choices made by the user, not setCurrentIndex, so filling the chooser in
    // ErzeugeBaum neither stores a track nor creates a page.
    connect(cbRennbahn, &QComboBox::activated, this, &TFrameStatistikCenter2::ZeigeStatistik);
    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvClick(item); });
    connect(tv, &QWidget::customContextMenuRequested, this, &TFrameStatistikCenter2::RechtsKlick);
    // triggered is not emitted by setChecked, so the ticking done in SetzeSymbolGroesse does not
    // call it again.
    connect(miKleineSymbole, &QAction::triggered, this, [this] { SetzeSymbolGroesse(true); });
    connect(miGrosseSymbole, &QAction::triggered, this, [this] { SetzeSymbolGroesse(false); });
}

TFrameStatistikCenter2::~TFrameStatistikCenter2()
{
    // The splitter can still be read here, since child widgets are destroyed only after this body
    // has run.
    SplitterBewegt();
    delete Seite;
    Seite = nullptr;
    tv->clear();
}

void TFrameStatistikCenter2::ErzeugeBaum()
{
    if (m_BaumErzeugt)
        return;
    // Set before the end of the method, because SetzeBaumBreite, called last, returns early while
    // the flag is false.
    m_BaumErzeugt = true;

    cbRennbahn->clear();
    // The blank entry for all tracks always has index 0, which makes 0 a valid fallback for the
    // selection below.
    cbRennbahn->addItem(QStringLiteral(" "));
    if (DataModul2 && DataModul2->IstVerbunden()) {
        QSqlQuery& q = DataModul2->OpenStamm(
            QStringLiteral("Select Course from CourseItems where Activ=1 order by Course"));
        // Reads before the first next(), so it relies on OpenStamm leaving the query on its first
        // row. With no rows isValid is false at once and only the blank entry remains.
        for (; q.isValid(); q.next())
            cbRennbahn->addItem(q.value(0).toString());
    }
    const QString letzte = RegLeseString(RegKeyEinstellungen, RennbahnWert);
    // findText gives -1 for a stored track that is no longer in the list, for example one that is
    // not active now; max turns that into 0, the blank.
    const int index = cbRennbahn->findText(letzte.isEmpty() ? QStringLiteral(" ") : letzte);
    cbRennbahn->setCurrentIndex(std::max(0, index));

    tv->clear();
    QList<QTreeWidgetItem*> knoten;
    for (const TKnoten& k : Baum) {
        auto* item =
            k.Eltern < 0 ? new QTreeWidgetItem(tv) : new QTreeWidgetItem(knoten.at(k.Eltern));
        const QString text = QString::fromUtf8(k.Text);
        item->setText(0, text);
        if (k.Fett) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
        // Inner nodes get no data at all. tvClick tells them from leaves by the invalid variant,
        // so a kind of 0 must not be stored here.
        if (k.Art != 0) {
            item->setData(0, KindRolle, k.Art);
            // An empty title falls back to the node text: "Übersicht Rundenrekorde" keeps its own,
            // while the "Training" row below node 13 becomes "Einzelrunden: Training".
            item->setData(0, TitelRolle, *k.Titel ? QString::fromUtf8(k.Titel) : text);
        }
        // The list is empty only for the first row, which alone gets symbol 90.
        const bool halle = knoten.isEmpty();
        item->setIcon(0, halle ? KnotenSymbol(90, 90)
                               : KnotenSymbol(91, k.OhneAuswahlSymbol ? 91 : 28));
        knoten << item;
    }
    // Indices into Baum: the three roots are opened, the branches below them stay closed.
    for (int i : {13, 17, 0})
        knoten.at(i)->setExpanded(true);
    SetzeBaumBreite();
}

int TFrameStatistikCenter2::BaumBreiteNoetig() const
{
    // What the item delegate needs for a row: the indentation of its depth (and the branch
    // arrow's), the symbol and the text with the style's margins on either side.
    const int rand = tv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tv) + 1;
    const int stufe = tv->indentation();
    int breite = 0;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(QTreeWidgetItem*, int)> miss = [&](QTreeWidgetItem* item, int tiefe) {
        // Only the bold flag comes from the item. An item without a font of its own returns a
        // default font, whose family and size need not be those of the tree.
        QFont f = tv->font();
        f.setBold(item->font(0).bold());
        const int text = QFontMetrics(f).horizontalAdvance(item->text(0));
        // With an indentation of 20, decorated roots, symbols of 16 and a margin of 3, a label 150
        // wide at depth 2 needs 20 * (2 + 1) + 16 + 4 * 3 + 150 = 238.
        breite = std::max(breite, stufe * (tiefe + (tv->rootIsDecorated() ? 1 : 0)) +
                                      tv->iconSize().width() + 4 * rand + text);
        for (int i = 0; i < item->childCount(); ++i)
            miss(item->child(i), tiefe + 1);
    };
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        miss(tv->topLevelItem(i), 0);
    // The scroll bar's width is always counted, as opening a branch can make it appear later.
    breite += 2 * tv->frameWidth() + tv->verticalScrollBar()->sizeHint().width() + 4;
    return std::max(breite, cbRennbahn->sizeHint().width());
}

void TFrameStatistikCenter2::SetzeBaumBreite()
{
    // Once the wanted width has been reached, later resizes leave the panel alone and do not undo
    // what the user dragged.
    if (m_BaumBreiteGesetzt || !m_BaumErzeugt || !isVisible())
        return;
    const int gesamt = sSplitter1->width() - sSplitter1->handleWidth();
    // Too narrow to divide sensibly; the flag stays false, so a later resize tries again.
    if (gesamt < 200)
        return;
    // Earlier versions stored a panel cut down to about 95 pixels: never narrower than the
    // labels need.
    const int gespeichert = RegLeseInteger(RegKeyEinstellungen, SplitterWert, 200);
    const int gewuenscht = std::max(gespeichert, BaumBreiteNoetig());
    // With 300 wanted and 500 available the panel gets 250 and the flag stays false; when 700 are
    // available, min(300, 350) gives the full 300 and the matter is settled.
    const int breite = std::min(gewuenscht, gesamt / 2);
    sSplitter1->setSizes({breite, gesamt - breite});
    // A frame first shown small gets the full width when it grows.
    m_BaumBreiteGesetzt = breite == gewuenscht;
}

void TFrameStatistikCenter2::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    SetzeBaumBreite();
}

QString TFrameStatistikCenter2::Rennbahn() const
{
    // The chooser has no entries before ErzeugeBaum, so its text is empty then; callers get the
    // blank for all tracks instead.
    const QString text = cbRennbahn->currentText();
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QWidget* TFrameStatistikCenter2::ErzeugeSeite(QWidget* panel, const QString& rennbahn, int art,
                                              const QString& titel)
{
    // The ranges are wider than what the tree uses, for instance 1 to 6 here. The kind is passed
    // on, so one page class serves several kinds.
    if (art >= 1 && art <= 10)
        return new TFrameStatistikRundenRekorde(panel, rennbahn, art, titel);
    if (art >= 11 && art <= 20)
        return new TFrameStatistikEwigeSiege(panel, rennbahn, art, titel);
    if (art >= 21 && art <= 30)
        return new TFrameStatistikEwigeZaehler(panel, rennbahn, art, titel);
    if (art >= 31 && art <= 33)
        return new TFrameStatistikEinzelrunden(panel, rennbahn, art, titel);
    if (art >= 41 && art <= 46)
        return new TFrameStatistikRennergebnisse(panel, rennbahn, art, titel);
    // Opens the page of kind 43 but keeps the caller's title. The tree has no node of kind 51.
    if (art == 51)
        return new TFrameStatistikRennergebnisse(panel, rennbahn, 43, titel);
    return nullptr;
}

void TFrameStatistikCenter2::ZeigeStatistik()
{
    // Before the tree is built the chooser is empty, and storing its text would replace the last
    // choice with a blank.
    if (m_BaumErzeugt)
        RegSchreibeString(RegKeyEinstellungen, RennbahnWert, Rennbahn());
    if (m_Art == 0)
        return;
    // The old page goes before the new one is created, and the pointer is cleared in between so
    // that nothing running during the construction finds the freed page.
    delete Seite;
    Seite = nullptr;
    Seite = ErzeugeSeite(m_SeitenBereich, Rennbahn(), m_Art, m_Titel);
}

void TFrameStatistikCenter2::tvClick(QTreeWidgetItem* item)
{
    // An inner node returns here before the members change, so the page shown and its kind stay as
    // they were.
    if (!item || !item->data(0, KindRolle).isValid())
        return;
    m_Art = item->data(0, KindRolle).toInt();
    m_Titel = item->data(0, TitelRolle).toString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so each set needs its restore; the guard does it on every way
    // out of the method.
    const auto zurueck = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    ZeigeStatistik();
}

void TFrameStatistikCenter2::RechtsKlick(const QPoint& punkt)
{
    QTreeWidgetItem* item = tv->itemAt(punkt);
    // Empty space and the three roots are ignored.
    if (!item || !item->parent())
        return;
    // setCurrentItem does not emit itemClicked, hence the explicit tvClick after it.
    tv->setCurrentItem(item);
    tvClick(item);
}

void TFrameStatistikCenter2::SetzeSymbolGroesse(bool klein)
{
    m_KleineSymbole = klein;
    // The sizes must match those in the constructor and in KnotenSymbol. As the icons hold both,
    // changing the tree's icon size is enough.
    const int groesse = klein ? 16 : 24;
    tv->setIconSize(QSize(groesse, groesse));
    (klein ? miKleineSymbole : miGrosseSymbole)->setChecked(true);
    RegSchreibeString(RegKeyEinstellungen, DarstellungWert,
                      klein ? QStringLiteral("1") : QStringLiteral("2"));
}

void TFrameStatistikCenter2::SplitterBewegt()
{
    // A splitter that was never laid out reports no width; the stored one stays then.
    const QList<int> groessen = sSplitter1->sizes();
    // A left panel dragged shut also has width 0 and is not stored, so the last positive width is
    // kept.
    if (!groessen.isEmpty() && groessen.first() > 0)
        RegSchreibeString(RegKeyEinstellungen, SplitterWert, QString::number(groessen.first()));
}
