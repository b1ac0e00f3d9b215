/*
 * Shows up to eight rows that pair a driver with a car and a lane or car code, and carries that
 * selection between the widgets, the stored session, the live race data and the race lists of a
 * series. SpurEintrag is the shared map from row to lane: an entry of 0 hides the row and keeps
 * most transfers away from it. The Zeige methods fill the rows from a TRennList under SerieLock,
 * and UebernehmeAuswahl takes the opposite way into DBCache, FahrerData and FahrzeugData. Layout
 * runs in a fixed order, binding buttons first and then rows and heads, because wrapped buttons
 * push everything below them down by m_BindungVersatz.
 */
#include "race/ui/FrAuswahlFahrer.h"

#include "core/Meldungen.h"
#include "core/UDBCache.h"
#include "core/UDBCacheFavoriten.h"
#include "core/ULkData.h"
#include "core/ULkTimerData.h"
#include "core/ui/LwPictureComboBox.h"
#include "core/ui/USystemFenster.h"
#include "race/UAuswahlFahrer.h"
#include "race/ui/FoStarterFeldWizard.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "series/URennList.h"
#include "series/USerieLock.h"
#include "series/UTeamMembers.h"
#include "statistics/UStatistikModul.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <mutex>

namespace {

// Above the rows: the binding buttons, then the column heads.
constexpr int ZeilenLinks = 8;
// Heads end at 22 + 18 = 40, so the rows start one pixel below them. Change the three values
// together; m_BindungVersatz is added to heads and rows alike.
constexpr int ZeilenOben = 41;
constexpr int KopfOben = 22;
constexpr int KopfHoehe = 18;
// One line of binding buttons.
constexpr int BindungZeile = 22;
// The driver and car columns give way down to this width when the frame has less room than
// their set widths (a small window): narrower names, but every column and button in sight.
constexpr int MindestNamenBreite = 100;

// A width of 0 or less counts as not set and gives 210.
int SpaltenBreiteOderStandard(int wert)
{
    return wert > 0 ? wert : 210;
}

} // namespace

// The order matters here: the binding buttons are placed before the rows exist, which
// PlatziereBindung allows for, while SetzeBreiten dereferences all eight rows and so has to come
// after the loop that makes them.
TFrameAuswahlFahrer::TFrameAuswahlFahrer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameAuswahlFahrer"));
    btnWizard = new QPushButton(QStringLiteral("Start Wizard"), this);
    btnWizard->setObjectName(QStringLiteral("btnWizard"));
    btnWizard->setGeometry(ZeilenLinks, 0, 112, 20);
    cbKeineBindung = new QRadioButton(QStringLiteral("Keine Bindung"), this);
    cbFahrzeugFahrerBinden = new QRadioButton(this);
    cbFahrzeugSlotBinden = new QRadioButton(this);
    // The three buttons are handled together: they lie in one parent and exclude each other.
    // Captioned before any track is chosen; InitZeilen sets them for the track's kind.
    cbFahrzeugFahrerBinden->setText(AuswahlBindungsText(Kurs(), fbFahrerBinden));
    cbFahrzeugSlotBinden->setText(AuswahlBindungsText(Kurs(), fbSlotBinden));
    PlatziereBindung();
    PanelFahrer = new QLabel(QStringLiteral("Fahrer"), this);
    panelFahrzeug = new QLabel(QStringLiteral("Fahrzeug"), this);
    panelSlot = new QLabel(QStringLiteral("Spur"), this);
    for (QLabel* kopf : {PanelFahrer, panelFahrzeug, panelSlot}) {
        kopf->setAlignment(Qt::AlignCenter);
        kopf->setFrameShape(QFrame::Panel);
    }
    for (int n = 1; n <= 8; ++n) {
        auto* zeile = new TFrameAuswahlOneFahrer(n, this);
        zeile->hide();
        // A changed code can clash with another row or end a clash there, so the check runs over
        // all rows and not just the one that changed.
        zeile->KodeGeaendert = [this] { PruefeDoppelteKodes(); };
        // A name chosen may need room the other column can give.
        for (QComboBox* namen :
             {static_cast<QComboBox*>(zeile->cbFahrer), static_cast<QComboBox*>(zeile->cbFahrzeug)})
            connect(namen, &QComboBox::currentIndexChanged, this, [this] { AnordneZeilen(); });
        Zeilen[static_cast<std::size_t>(n)] = zeile;
        // Until a series supplies its own lanes, row n stands for lane n, and all eight rows count
        // as used.
        SpurEintrag[static_cast<std::size_t>(n)] = n;
    }
    const tAllgemeineEinstellungen* a =
        GlobalData ? &GlobalData->Session.AllgemeineEinstellungen : nullptr;
    SetzeBreiten(a ? a->AuswahlFahrerLen : 0, a ? a->AuswahlFahrzeugLen : 0);
    // Connected to clicked, which Qt does not emit for setChecked. InitZeilen can therefore show
    // the stored binding without BindungClick writing it back and recording favourites.
    for (QRadioButton* b : {cbKeineBindung, cbFahrzeugFahrerBinden, cbFahrzeugSlotBinden})
        connect(b, &QRadioButton::clicked, this, &TFrameAuswahlFahrer::BindungClick);
    connect(btnWizard, &QPushButton::clicked, this, &TFrameAuswahlFahrer::WizardClick);
}

// Picture height plus 6 pixels of margin; without a picture height the base is 25, which makes a
// row 31 high.
int TFrameAuswahlFahrer::ZeilenHoehe() const
{
    return (DBCacheBildHoehe > 0 ? DBCacheBildHoehe : 25) + 6;
}

// Stores the wanted widths, which stay the reference for every later layout. The widths the rows
// really get are worked out from them by AnordneZeilen and may be smaller or larger.
void TFrameAuswahlFahrer::SetzeBreiten(int fahrerBreite, int fahrzeugBreite)
{
    m_FahrerBreite = SpaltenBreiteOderStandard(fahrerBreite);
    m_FahrzeugBreite = SpaltenBreiteOderStandard(fahrzeugBreite);
    for (int n = 1; n <= 8; ++n)
        Zeile(n)->SetzeBreiten(m_FahrerBreite, m_FahrzeugBreite, ZeilenHoehe());
    AnordneZeilen();
}

// Reads the column positions from the layout of row 1, so that row must have been laid out with
// its present widths first; AnordneZeilen calls this after its row loop for that reason.
void TFrameAuswahlFahrer::PlatziereKoepfe()
{
    // The heads stand over the columns of the first row (all rows are alike).
    const TFrameAuswahlOneFahrer* z = Zeile(1);
    const auto kopf = [&](QLabel* label, const QWidget* spalte) {
        label->setGeometry(ZeilenLinks + z->SpaltenLinks(spalte), KopfOben + m_BindungVersatz,
                           spalte == z->cbSlot ? z->SlotBreite() : spalte->minimumWidth(),
                           KopfHoehe);
    };
    kopf(PanelFahrer, z->cbFahrer);
    kopf(panelFahrzeug, z->cbFahrzeug);
    kopf(panelSlot, z->cbSlot);
}

int TFrameAuswahlFahrer::FesteZeilenBreite() const
{
    // A row without its two name columns: lane, ghost count, refuelling button and spacing.
    const TFrameAuswahlOneFahrer* z = Zeile(1);
    // The size hint contains both name columns at their current minimum width, so subtracting them
    // gives the same rest whatever widths are set now. A hint of 560 with both columns at 210
    // leaves 140.
    return z->sizeHint().width() - z->cbFahrer->minimumWidth() - z->cbFahrzeug->minimumWidth();
}

// Returns the number of the last shown row, not a count: with only rows 1 and 4 shown the result
// is 4. isHidden is used because isVisible would also be false while the frame itself is not on
// screen yet.
int TFrameAuswahlFahrer::SichtbareZeilen() const
{
    // Rows keep their places (a hidden row leaves its gap): up to the last one shown.
    int n = 0;
    for (int i = 1; i <= 8; ++i)
        if (!Zeile(i)->isHidden())
            n = i;
    return n;
}

// The member pointer picks the driver or the car column. The result is the widest need among the
// names now chosen in the shown rows, and 0 when no row is shown.
int TFrameAuswahlFahrer::NamenBedarf(TLwPictureComboBox* TFrameAuswahlOneFahrer::*spalte) const
{
    int bedarf = 0;
    for (int n = 1; n <= 8; ++n)
        if (const TFrameAuswahlOneFahrer* z = Zeile(n); !z->isHidden()) {
            const TLwPictureComboBox* combo = z->*spalte;
            bedarf = std::max(bedarf, combo->NoetigeBreite(combo->currentIndex()));
        }
    return bedarf;
}

// The frame width at which no chosen name is cut. A column set to 210 whose widest name needs 150
// counts as 150; if it needs only 60 it counts as 100, and a column set below 100 has its own set
// width as the floor.
int TFrameAuswahlFahrer::GanzeNamenBreite() const
{
    const int fahrerMin = std::min(m_FahrerBreite, MindestNamenBreite);
    const int fahrzeugMin = std::min(m_FahrzeugBreite, MindestNamenBreite);
    return 2 * ZeilenLinks + FesteZeilenBreite() +
           std::max(fahrerMin, NamenBedarf(&TFrameAuswahlOneFahrer::cbFahrer)) +
           std::max(fahrzeugMin, NamenBedarf(&TFrameAuswahlOneFahrer::cbFahrzeug));
}

QSize TFrameAuswahlFahrer::sizeHint() const
{
    // The set column widths and the binding buttons in one line; independent of the present
    // geometry, so that the frame's layout settles.
    const int zeilen = 2 * ZeilenLinks + FesteZeilenBreite() + m_FahrerBreite + m_FahrzeugBreite;
    // With QWIDGETSIZE_MAX as the right edge no button wraps, so this is the width of the single
    // line.
    const int bindung = BindungsBreite(QWIDGETSIZE_MAX) + ZeilenLinks;
    // Four rows of height 31 give 41 + 4 * 31 + 4 = 169. Wrapped button lines are not counted
    // here, since at the hinted width there are none.
    return {std::max(zeilen, bindung), ZeilenOben + SichtbareZeilen() * ZeilenHoehe() + 4};
}

QSize TFrameAuswahlFahrer::minimumSizeHint() const
{
    // The name columns at their least width; the binding buttons wrapped onto further lines as
    // far as that needs.
    const int breite = 2 * ZeilenLinks + FesteZeilenBreite() +
                       std::min(m_FahrerBreite, MindestNamenBreite) +
                       std::min(m_FahrzeugBreite, MindestNamenBreite);
    int zeilen = 1;
    // The width can still exceed the columns' minimum when one caption alone is wider than the
    // line. Each further line adds 22 to the height below.
    const int bindung = BindungsBreite(breite - ZeilenLinks, &zeilen) + ZeilenLinks;
    return {std::max(breite, bindung),
            ZeilenOben + (zeilen - 1) * BindungZeile + SichtbareZeilen() * ZeilenHoehe() + 4};
}

// The order is the order of placing. PlatziereBindung matches this list by index with the
// rectangles from BindungsBreite, so both calls must see the same track kind.
std::vector<std::pair<QRadioButton*, int>> TFrameAuswahlFahrer::BindungsKnoepfe() const
{
    // At the lefts 128, 240 and 416 as designed. On analogue tracks "Keine Bindung" is hidden
    // and the other two move up by its place.
    const bool digital = Kurs() != 0;
    // On an analogue track the shift is 112, which puts the slot button at 128 and the driver
    // button at 304.
    const int versatz = digital ? 0 : 240 - 128;
    std::vector<std::pair<QRadioButton*, int>> knoepfe;
    if (digital)
        knoepfe.emplace_back(cbKeineBindung, 128);
    knoepfe.emplace_back(cbFahrzeugSlotBinden, 240 - versatz);
    knoepfe.emplace_back(cbFahrzeugFahrerBinden, 416 - versatz);
    return knoepfe;
}

// Serves both measuring and placing: the size hints pass no plaetze and take only the width and
// number of lines, while PlatziereBindung also collects the rectangles. The result is the right
// end of the widest line, including the wizard button.
int TFrameAuswahlFahrer::BindungsBreite(int rechterRand, int* zeilen,
                                        std::vector<QRect>* plaetze) const
{
    // Each button as wide as its caption needs in the font and skin in use; a caption that
    // needs more room moves the next button to the right; a button that would reach beyond
    // rechterRand starts a new line at the left edge.
    int frei = btnWizard->geometry().right() + 1;
    int zeile = 0, rechts = frei;
    for (const auto& [knopf, links] : BindungsKnoepfe()) {
        const QSize groesse = knopf->sizeHint();
        // The designed left is a lower limit. A first button at 128 that is 100 wide ends at 228,
        // so the next stays at 240; if it is 130 wide it ends at 258 and the next moves to 262,
        // after the gap of 4. The designed lefts also hold for buttons that follow on a wrapped
        // line.
        int x = std::max(links, frei);
        if (x + groesse.width() > rechterRand && frei > ZeilenLinks) {
            ++zeile;
            x = ZeilenLinks;
        }
        // The height is held between 20 and 22, so a tall style cannot make a button reach into
        // the next line or the heads.
        if (plaetze)
            plaetze->push_back(QRect(x, zeile * BindungZeile, groesse.width(),
                                     std::clamp(groesse.height(), 20, KopfOben)));
        frei = x + groesse.width() + 4;
        rechts = std::max(rechts, x + groesse.width());
    }
    if (zeilen)
        *zeilen = zeile + 1;
    return rechts;
}

void TFrameAuswahlFahrer::PlatziereBindung()
{
    const bool digital = Kurs() != 0;
    cbKeineBindung->setVisible(digital);
    int zeilen = 1;
    std::vector<QRect> plaetze;
    BindungsBreite(width() - ZeilenLinks, &zeilen, &plaetze);
    const auto knoepfe = BindungsKnoepfe();
    for (std::size_t i = 0; i < knoepfe.size(); ++i)
        knoepfe[i].first->setGeometry(plaetze[i]);
    // Two lines of buttons give an offset of 22, three give 44. The rows are arranged again only
    // when this changes, as their positions do not depend on the buttons in any other way.
    const int versatz = (zeilen - 1) * BindungZeile;
    if (versatz != m_BindungVersatz) {
        m_BindungVersatz = versatz;
        if (Zeile(1)) // not while the constructor has not made the rows yet
            AnordneZeilen();
    }
}

// The buttons go first because the rows use the offset they produce. The rows are then arranged
// even if the offset stayed the same, since their column widths depend on the new frame width.
void TFrameAuswahlFahrer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    PlatziereBindung();
    AnordneZeilen();
}

void TFrameAuswahlFahrer::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Both changes alter the size hints of the buttons, so captions that fitted on one line may
    // now wrap, or the other way round.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        PlatziereBindung();
}

void TFrameAuswahlFahrer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The skin's style sheet reaches the buttons when they are first shown.
    PlatziereBindung();
    const int zeilen =
        GlobalData ? GlobalData->Session.AllgemeineEinstellungen.AuswahlAnzahlEintraege : 0;
    // Without a positive setting the boxes keep the list length they have.
    if (zeilen > 0)
        for (int n = 1; n <= 8; ++n) {
            Zeile(n)->cbFahrer->setMaxVisibleItems(zeilen);
            Zeile(n)->cbFahrzeug->setMaxVisibleItems(zeilen);
        }
}

void TFrameAuswahlFahrer::WizardClick()
{
    if (!WizardOeffnen) {
        // The wizard takes the selection over itself before it shows.
        StarteStarterFeldWizard(this, this);
        return;
    }
    // A handler set in WizardOeffnen finds the rows already written to the cache and the live
    // data, because this runs before the call.
    UebernehmeAuswahl();
    WizardOeffnen(*this);
}

// Positions count from 1 and element 0 of Zeilen is not used. Numbers outside 1 to 8 give null, so
// callers that pass a position from a race record must test the result; the fixed loops over 1 to
// 8 need not.
TFrameAuswahlOneFahrer* TFrameAuswahlFahrer::Zeile(int steckplatz) const
{
    return steckplatz >= 1 && steckplatz <= 8 ? Zeilen[static_cast<std::size_t>(steckplatz)]
                                              : nullptr;
}

// 0 means analogue, and is also the answer while there is no TimerData. Any other value is treated
// as digital.
int TFrameAuswahlFahrer::Kurs() const
{
    return TimerData ? TimerData->CourseTyp : 0;
}

int TFrameAuswahlFahrer::Bindung() const
{
    if (cbFahrzeugSlotBinden->isChecked())
        return fbSlotBinden;
    if (cbFahrzeugFahrerBinden->isChecked())
        return fbFahrerBinden;
    return fbKeine;
}

// Brings buttons, captions and rows in line with the track kind and with SpurEintrag. Anyone who
// changes SpurEintrag has to call this afterwards, or the wrong rows stay visible.
void TFrameAuswahlFahrer::InitZeilen()
{
    const int kurs = Kurs();
    const bool digital = kurs != 0;
    switch (LeseFahrzeugBindung(kurs)) {
    case fbKeine:
        cbKeineBindung->setChecked(true);
        break;
    case fbFahrerBinden:
        cbFahrzeugFahrerBinden->setChecked(true);
        break;
    case fbSlotBinden:
        cbFahrzeugSlotBinden->setChecked(true);
        break;
    default:
        break;
    }
    // Bindung() reads the buttons, so this has to follow the switch that checks them.
    if (GlobalData && GlobalData->FahrzeugFavoFahrer) {
        GlobalData->FahrzeugFavoFahrer->FavoMode = Bindung();
        GlobalData->FahrzeugFavoFahrer->RennbahnTyp = quint8(kurs);
    }
    cbKeineBindung->setVisible(digital);
    cbFahrzeugFahrerBinden->setText(AuswahlBindungsText(kurs, fbFahrerBinden));
    cbFahrzeugSlotBinden->setText(AuswahlBindungsText(kurs, fbSlotBinden));
    // Placed after the captions are set, because the button widths come from the texts.
    PlatziereBindung();
    panelSlot->setText(AuswahlSlotKopf(kurs));
    for (int n = 1; n <= 8; ++n) {
        const int spur = SpurEintrag[static_cast<std::size_t>(n)];
        TFrameAuswahlOneFahrer* zeile = Zeilen[static_cast<std::size_t>(n)];
        zeile->setVisible(spur > 0);
        zeile->Bindung = Bindung();
        if (spur > 0)
            zeile->InitZeile(kurs, spur, Serie);
    }
}

// Hidden rows are loaded as well, so a row that is shown later already has its names. Without a
// cache the lists stay as they are.
void TFrameAuswahlFahrer::LadeFahrerListe(bool behalten)
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->LadeFahrerListe(
            DBCache->FahrerNamen, DBCache->FahrerIndizes, &DBCache->FahrerBilder, behalten);
}

void TFrameAuswahlFahrer::LadeFahrzeugListe(bool behalten)
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->LadeFahrzeugListe(
            DBCache->FahrzeugNamen, DBCache->FahrzeugIndizes, &DBCache->FahrzeugBilder, behalten);
}

void TFrameAuswahlFahrer::AnordneZeilen()
{
    // The name columns share the room the frame has for them in proportion to their set
    // widths: given way when it is narrower than that (never below MindestNamenBreite), and
    // grown into it when it is wider (up to twice the set widths), so that long names are not
    // cut beside empty room.
    int fahrer = m_FahrerBreite, fahrzeug = m_FahrzeugBreite;
    const int summe = fahrer + fahrzeug;
    // Growth stops at twice the set widths. With 210 + 210 set, a fixed part of 140 and a frame
    // 700 wide, 700 - 16 - 140 = 544 is free and below the limit of 840.
    const int frei = std::min(width() - 2 * ZeilenLinks - FesteZeilenBreite(), 2 * summe);
    const int fahrerMin = std::min(m_FahrerBreite, MindestNamenBreite);
    const int fahrzeugMin = std::min(m_FahrzeugBreite, MindestNamenBreite);
    // From 544 free pixels the driver column gets 210 * 544 / 420 = 272 and the car column the
    // remaining 272; taking the remainder loses no pixel to rounding. With 150 free, or even a
    // negative value, both end at 100 and the rows become wider than the frame.
    if (frei != summe) {
        fahrer = std::max(fahrerMin, fahrer * frei / summe);
        fahrzeug = std::max(fahrzeugMin, frei - fahrer);
    }
    // A column whose chosen names are cut takes what the other does not need for its own.
    const int fahrerBedarf = NamenBedarf(&TFrameAuswahlOneFahrer::cbFahrer);
    const int fahrzeugBedarf = NamenBedarf(&TFrameAuswahlOneFahrer::cbFahrzeug);
    // The giver keeps whichever is larger, its own need or its minimum. If the driver column has
    // 272 but needs 320, and the car column has 272 and needs 180, then min(48, 92) = 48 moves
    // across and gives 320 and 224. A result of 0 or less changes nothing.
    const auto gib = [](int& nehmer, int nehmerBedarf, int& geber, int geberBedarf, int geberMin) {
        const int abgabe = std::min(nehmerBedarf - nehmer, geber - std::max(geberBedarf, geberMin));
        if (abgabe > 0) {
            nehmer += abgabe;
            geber -= abgabe;
        }
    };
    gib(fahrer, fahrerBedarf, fahrzeug, fahrzeugBedarf, fahrzeugMin);
    // This cannot undo the first call: a column that has just given still covers its own need and
    // so asks for nothing back.
    gib(fahrzeug, fahrzeugBedarf, fahrer, fahrerBedarf, fahrerMin);
    const int hoehe = ZeilenHoehe();
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* z = Zeile(n);
        // The widths are set before the geometry because the row's size hint, used for its width,
        // follows from them. Rows that already have these widths are left alone.
        if (z->cbFahrer->minimumWidth() != fahrer || z->cbFahrzeug->minimumWidth() != fahrzeug)
            z->SetzeBreiten(fahrer, fahrzeug, hoehe);
        z->setGeometry(ZeilenLinks, (n - 1) * hoehe + ZeilenOben + m_BindungVersatz,
                       z->sizeHint().width(), hoehe);
        // Laid out now, also while hidden: the heads are placed from the row's columns.
        z->layout()->setGeometry(z->rect());
    }
    PlatziereKoepfe();
    updateGeometry();
    if (!GlobalData)
        return;
    const tSession& s = GlobalData->Session;
    const bool digital = Kurs() != 0;
    for (int n = 1; n <= 8; ++n) {
        const int spur = SpurEintrag[static_cast<std::size_t>(n)];
        // Analogue rows take the colour of their lane, digital rows that of their position, and
        // the latter only if the option is on. A row without a lane on an analogue track gets no
        // colour.
        const int eintrag = digital ? n : spur;
        const tSlotFarbe* farbe =
            (!digital || s.OptionenRennen.cbColorDigRennbahn) && eintrag >= 1 && eintrag <= 8
                ? &s.SlotFarben[eintrag]
                : nullptr;
        Zeile(n)->SetzeFarben(farbe, GlobalData->SkinsAktiv);
    }
}

// Stores the mode for the current track kind, hands it to the rows and then records the present
// pairings as favourites. FavoMode must be switched before SetzeFavorit is called, so that the
// pairings are entered with the new mode in force.
void TFrameAuswahlFahrer::BindungClick()
{
    const int modus = Bindung();
    SchreibeFahrzeugBindung(Kurs(), modus);
    for (int n = 1; n <= 8; ++n)
        Zeilen[static_cast<std::size_t>(n)]->Bindung = modus;
    TFahrzeugFavoFahrer* favo = GlobalData ? GlobalData->FahrzeugFavoFahrer : nullptr;
    if (!favo)
        return;
    favo->FavoMode = modus;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        favo->SetzeFavorit(z->FahrerText(), z->FahrzeugText(), n, z->Kode());
    }
}

bool TFrameAuswahlFahrer::PruefeDoppelteKodes()
{
    std::array<QWidget*, 8> spuren{};
    for (int n = 1; n <= 8; ++n)
        spuren[static_cast<std::size_t>(n - 1)] = Zeilen[static_cast<std::size_t>(n)]->cbSlot;
    return PruefeDoppelteAuswahl(spuren);
}

// True when at least one shown row has a driver and, on digital tracks, every such row has a code.
// The first row that fails ends the check, so the user sees one message at a time: a driver in row
// 3 with code 0 is reported with the name and the 3.
bool TFrameAuswahlFahrer::PruefeSitze()
{
    const bool digital = Kurs() != 0;
    bool einer = false;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = Zeile(n);
        // Trimming turns the blank " " that stands for nobody into an empty text, so such rows are
        // skipped like empty ones.
        const QString fahrer = z->FahrerText().trimmed();
        if (z->isHidden() || fahrer.isEmpty() || fahrer == QLatin1String("---"))
            continue;
        if (digital && z->Kode() == 0) {
            ZeigeFehler(AuswahlTextOhneKodierung.arg(fahrer).arg(n));
            return false;
        }
        einer = true;
    }
    if (!einer)
        ZeigeFehler(AuswahlTextKeinFahrer);
    return einer;
}

// Counterpart of SpeichereWerte; both cover all eight rows, hidden ones included, and neither
// touches the live race data. A stored ghost count below 1 is raised to 1.
void TFrameAuswahlFahrer::LadeWerte()
{
    if (!GlobalData)
        return;
    const tsessionAuswahlFahrer& a = GlobalData->Session.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        z->SetzeFahrer(a.Fahrer[n]);
        z->SetzeFahrzeug(a.Fahrzeug[n]);
        z->SetzeSpur(a.Slot[n]);
        z->seAnzahlGhost->setValue(std::max(1, a.AnzahlGhost[n]));
    }
}

void TFrameAuswahlFahrer::SpeichereWerte()
{
    if (!GlobalData)
        return;
    tsessionAuswahlFahrer& a = GlobalData->Session.AuswahlFahrer;
    for (int n = 1; n <= 8; ++n) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        a.Fahrer[n] = z->FahrerText();
        a.Fahrzeug[n] = z->FahrzeugText();
        a.Slot[n] = AuswahlKodeAusText(z->cbSlot->currentText());
        a.AnzahlGhost[n] = z->seAnzahlGhost->value();
    }
}

// Makes the rows the current seating. The slots are emptied first so that nobody from the previous
// seating remains. Does nothing unless both the cache and TimerData exist.
void TFrameAuswahlFahrer::UebernehmeAuswahl()
{
    if (!DBCache || !TimerData)
        return;
    DBCache->LeereSlots();
    const int kurs = Kurs();
    for (int s = 1; s <= AnzahlSlots(); ++s) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        // Code 0 means the row does not take part: driver and car are entered as a blank even if
        // names are chosen in it.
        const bool ohne = z->Kode() == 0;
        DBCache->SetzeFahrer(z->TeamName, ohne ? QStringLiteral(" ") : z->FahrerText(), s,
                             z->Kode(), false);
        DBCache->SetzeFahrzeug(ohne ? QStringLiteral(" ") : z->FahrzeugText(), s, false);
    }
    // The lock covers the direct access to FahrerData and FahrzeugData and is held to the end of
    // the function, so VergibSlotKodierungen runs under it too.
    std::lock_guard lock(*RealTimeCriticalSection);
    for (int s = 1; s <= AnzahlSlots(); ++s) {
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        if (FahrerData[s].InBenutzung)
            FahrzeugData[s].InBenutzung = true;
        FahrzeugData[s].AnzahlGhost = z->seAnzahlGhost->value();
        // On track kind 1 the ghost and pace car codes occupy a slot without their driver taking
        // part.
        if (kurs == 1 && (z->Kode() == AuswahlKodeGhost || z->Kode() == AuswahlKodePace))
            FahrerData[s].NichtDabei = true;
    }
    VergibSlotKodierungen(SpurEintrag);
}

// Writes the chosen cars into the starts of the race and then seats the rows. Starts are matched
// by race number and driver name, so a start whose driver is in no row keeps its car.
void TFrameAuswahlFahrer::UebernehmeRennen(TRennList& liste, int rennen)
{
    {
        // The inner block releases the series lock before UebernehmeAuswahl takes the realtime
        // lock, so the two are not held together here.
        const TSerieSperre sperre(SerieLock());
        for (int s = 1; s <= AnzahlSlots(); ++s) {
            const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
            const QString fahrer = z->FahrerText();
            // A waiting start keeps its stored car.
            for (const auto& e : liste.Starts)
                if (e.Objekt->RennNummer == rennen && e.Objekt->FahrerName == fahrer &&
                    !liste.IstWartenderStart(*e.Objekt))
                    e.Objekt->FahrzeugName = z->FahrzeugText();
        }
    }
    // The records are loaded last, once the new drivers and cars are seated.
    UebernehmeAuswahl();
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
}

// Seats a blank driver and a blank car with the row's code in every used row and marks the car as
// in use, so that a run can go on without names. Unlike UebernehmeAuswahl it does not empty the
// slots first.
void TFrameAuswahlFahrer::UebernehmePlatzhalter()
{
    if (!DBCache)
        return;
    for (int n = 1; n <= 8; ++n) {
        if (SpurEintrag[static_cast<std::size_t>(n)] <= 0)
            continue;
        const TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(n)];
        DBCache->SetzeFahrer(QString(), QStringLiteral(" "), n, z->Kode(), true);
        DBCache->SetzeFahrzeug(QStringLiteral(" "), n, true);
        // Locked per row: the guard ends with the loop pass, so the cache calls of the next row
        // run without it.
        std::lock_guard lock(*RealTimeCriticalSection);
        FahrzeugData[n].InBenutzung = true;
        FahrzeugData[n].AnzahlGhost = z->seAnzahlGhost->value();
    }
    if (StatistikHelper)
        StatistikHelper->LadeRekorde();
}

void TFrameAuswahlFahrer::LadeAusSession()
{
    for (int s = 1; s <= AnzahlSlots(); ++s) {
        if (SpurEintrag[static_cast<std::size_t>(s)] <= 0)
            continue;
        QString fahrer;
        QString fahrzeug;
        int kode = 0;
        int ghost = 1;
        {
            // The values are copied under the lock and the widgets set after it is released, so
            // that slow user interface work does not hold up the realtime side.
            std::lock_guard lock(*RealTimeCriticalSection);
            fahrer = FahrerData[s].FahrerName;
            fahrzeug = FahrzeugData[s].FahrzeugName;
            kode = FahrerData[s].FahrerID;
            ghost = FahrzeugData[s].AnzahlGhost;
        }
        TFrameAuswahlOneFahrer* z = Zeilen[static_cast<std::size_t>(s)];
        z->SetzeFahrer(fahrer);
        z->SetzeFahrzeug(fahrzeug);
        z->SetzeSpur(kode);
        z->seAnzahlGhost->setValue(std::max(1, ghost));
    }
}

void TFrameAuswahlFahrer::MarkiereLeereSpuren()
{
    // Element 0 stays empty, since the texts are indexed by position from 1. The leading :: in the
    // call below is needed because this method hides the free function of the same name.
    std::array<QString, 9> texte;
    for (int n = 1; n <= 8; ++n)
        texte[static_cast<std::size_t>(n)] = Zeilen[static_cast<std::size_t>(n)]->FahrerText();
    ::MarkiereLeereSpuren(texte);
}

namespace {

// Null unless a team race is on and the name is a known team; the caller then treats the name as
// that of a single driver.
TTeamMember* TeamImSerienrennen(const QString& name)
{
    if (!GlobalData || !GlobalData->SerieDaten.TeamRennen || !GlobalData->SerieDaten.TeamMembers)
        return nullptr;
    return GlobalData->SerieDaten.TeamMembers->FindeTeam(name);
}

} // namespace

// In a team race a team's name is replaced by its members in the list, and the team is remembered
// in TeamName, which UebernehmeAuswahl later passes on with the chosen driver.
void TFrameAuswahlFahrer::AddFahrer(int steckplatz, const QString& name)
{
    TFrameAuswahlOneFahrer* z = Zeile(steckplatz);
    if (!z)
        return;
    if (const TTeamMember* team = TeamImSerienrennen(name)) {
        for (const QString& mitglied : team->Fahrer)
            z->AddFahrer(mitglied);
        z->TeamName = name;
        return;
    }
    z->AddFahrer(name);
}

void TFrameAuswahlFahrer::SetzeFahrer(int steckplatz, const QString& name)
{
    if (TFrameAuswahlOneFahrer* z = Zeile(steckplatz))
        z->SetzeFahrer(name);
}

void TFrameAuswahlFahrer::SetzeFahrzeug(int steckplatz, const QString& name)
{
    if (TFrameAuswahlOneFahrer* z = Zeile(steckplatz))
        z->SetzeFahrzeug(name);
}

// A hidden or non-existing row answers with the same blank that UebernehmeAuswahl uses for an
// empty seat.
QString TFrameAuswahlFahrer::Fahrer(int steckplatz) const
{
    const TFrameAuswahlOneFahrer* z = Zeile(steckplatz);
    return z && !z->isHidden() ? z->FahrerText() : QStringLiteral(" ");
}

void TFrameAuswahlFahrer::LeereFahrerListen()
{
    // Emptying the lists is no choice of the user's: nothing goes into the favourites.
    TFahrzeugFavoFahrer* favo = GlobalData ? GlobalData->FahrzeugFavoFahrer : nullptr;
    // The previous value is put back at the end instead of 0, so a block set by the caller
    // outlasts this call.
    const quint8 vorher = favo ? favo->Gesperrt : 0;
    if (favo)
        favo->Gesperrt = 1;
    for (int n = 1; n <= 8; ++n)
        Zeile(n)->LeereFahrerListe();
    if (favo)
        favo->Gesperrt = vorher;
}

void TFrameAuswahlFahrer::LeereFahrzeugListen()
{
    for (int n = 1; n <= 8; ++n)
        Zeile(n)->LeereFahrzeugListe();
}

// Only the choice is cleared; the names stay in the lists for the user to pick from.
void TFrameAuswahlFahrer::LeereAuswahl()
{
    for (int n = 1; n <= 8; ++n)
        if (SpurEintrag[static_cast<std::size_t>(n)] > 0)
            Zeile(n)->SetzeFahrer(QString());
}

// Common start of the series displays, called with the series lock held. It leaves the driver
// lists empty, so callers must add names before choosing them. The car lists are reloaded only
// with neuInit.
void TFrameAuswahlFahrer::BeginneSerienAnzeige(const TRennList& liste, bool neuInit, bool rennen)
{
    if (neuInit) {
        // The lanes must be in place before InitZeilen, which shows or hides the rows by them;
        // AnordneZeilen then measures only the rows that are shown.
        for (int n = 1; n <= 8; ++n)
            SpurEintrag[static_cast<std::size_t>(n)] = liste.AktiveSlots[n];
        InitZeilen();
        AnordneZeilen();
        LadeFahrzeugListe(false);
    }
    // A race on a digital track seats on each lane position the car of its code, as the start
    // centre seats it and as its result is taken.
    const bool codes = rennen && Kurs() != 0;
    // Passing 0 on analogue tracks and in qualifying removes a series code left by an earlier race
    // display.
    for (int n = 1; n <= 8; ++n)
        Zeile(n)->SetzeSerienKode(codes ? liste.SpurAufSteckplatz(n) : 0);
    LeereFahrerListen();
}

void TFrameAuswahlFahrer::LeereFahrzeugeDerSpuren()
{
    for (int n = 1; n <= 8; ++n)
        if (SpurEintrag[static_cast<std::size_t>(n)] > 0)
            Zeile(n)->SetzeFahrzeug(QString());
}

// Without `rennen` the starts are qualifying runs: rows are found by lane first, and neither
// waiting starts nor stored cars are considered. With it, waiting starts are skipped and each
// start is placed by its position.
void TFrameAuswahlFahrer::WaehleStarts(const TSerienListe<TRennSet>& starts, int nummer,
                                       const TRennList* rennen)
{
    for (const auto& e : starts) {
        if (e.Objekt->RennNummer != nummer || (rennen && rennen->IstWartenderStart(*e.Objekt)))
            continue;
        if (TFrameAuswahlOneFahrer* z =
                rennen ? ZeileFuerRennStart(*e.Objekt)
                       : ZeileFuerStart(e.Objekt->Slot, e.Objekt->SteckPlatz)) {
            // Added before it is chosen, because BeginneSerienAnzeige has emptied the list.
            z->AddFahrer(e.Objekt->FahrerName);
            z->SetzeFahrer(e.Objekt->FahrerName);
            // A race's start drives the car stored with it, as the start centre seats it.
            if (rennen && !e.Objekt->FahrzeugName.trimmed().isEmpty())
                z->SetzeFahrzeug(e.Objekt->FahrzeugName);
        }
    }
}

// The lane decides first: if row 1 holds lane 3, a start on lane 3 goes to row 1 whatever its
// position says. Lane 0 is excluded because it would match the unused rows, whose entry is also 0.
// The result is null if neither lane nor position fits.
TFrameAuswahlOneFahrer* TFrameAuswahlFahrer::ZeileFuerStart(qint32 spur, qint32 steckPlatz) const
{
    for (int n = 1; n <= 8; ++n)
        if (spur > 0 && SpurEintrag[static_cast<std::size_t>(n)] == spur)
            return Zeile(n);
    return Zeile(steckPlatz);
}

// For races the position comes first: a start with position 2 and lane 5 goes to row 2 even if
// another row holds lane 5. The lane is used only when the position is outside 1 to 8.
TFrameAuswahlOneFahrer* TFrameAuswahlFahrer::ZeileFuerRennStart(const TRennSet& start) const
{
    if (start.SteckPlatz >= 1 && start.SteckPlatz <= 8)
        return Zeile(start.SteckPlatz);
    return ZeileFuerStart(start.Slot, start.SteckPlatz);
}

// Offers every driver whose qualifying result has no lane yet in all rows, clears the choices and
// then selects the drivers planned for this run. Those are only selected, not added to the lists.
void TFrameAuswahlFahrer::ZeigeQualiFahrerOhneSpur(const TRennList& liste, int lauf)
{
    QStringList ohneSpur;
    for (const auto& e : liste.QualiErgebnisse)
        if (e.Objekt->Spur == 0)
            ohneSpur << e.Objekt->FahrerName;
    for (int n = 1; n <= 8; ++n) {
        for (const QString& name : ohneSpur)
            Zeile(n)->AddFahrer(name);
        Zeile(n)->SetzeFahrer(QString());
    }
    // The run's planned drivers: its runs on all lanes, else (one lane, no lane option) its
    // starts.
    const TSerienListe<TRennSet>& laeufe =
        liste.QualiLaeufe.Count() > 0 ? liste.QualiLaeufe : liste.Starts;
    for (const auto& l : laeufe)
        if (l.Objekt->RennNummer == lauf)
            if (TFrameAuswahlOneFahrer* z = ZeileFuerStart(l.Objekt->Slot, l.Objekt->SteckPlatz))
                z->SetzeFahrer(l.Objekt->FahrerName);
}

// Run 0 clears the cars only when qualifying is complete. Before that it is handled like any other
// number, so the drivers without a lane are still offered where that display applies.
void TFrameAuswahlFahrer::ZeigeQualiLauf(TRennList& liste, int lauf, bool neuInit)
{
    const TSerieSperre sperre(SerieLock());
    BeginneSerienAnzeige(liste, neuInit, false);
    if (lauf == 0 && liste.IstQualiKomplett())
        LeereFahrzeugeDerSpuren();
    else if (Kurs() != 0 || !liste.QualiEinstellungen.QualiAufAllenSpuren)
        ZeigeQualiFahrerOhneSpur(liste, lauf);
    else // qualifying on all lanes of an analogue track: only the run's drivers
        WaehleStarts(liste.QualiLaeufe, lauf);
}

// Differs from ZeigeQualiLauf in two ways: run 0 clears the cars whether or not qualifying is
// complete, and the all-lanes setting plays no part.
void TFrameAuswahlFahrer::ZeigeQualiLaufTeam(TRennList& liste, int lauf, bool neuInit)
{
    const TSerieSperre sperre(SerieLock());
    BeginneSerienAnzeige(liste, neuInit, false);
    if (lauf == 0)
        LeereFahrzeugeDerSpuren();
    else
        ZeigeQualiFahrerOhneSpur(liste, lauf);
}

// Race 0 stands for no race: the driver lists stay empty and the chosen cars are cleared.
void TFrameAuswahlFahrer::ZeigeRennen(TRennList& liste, int rennen, bool neuInit)
{
    const TSerieSperre sperre(SerieLock());
    BeginneSerienAnzeige(liste, neuInit, true);
    if (rennen == 0)
        LeereFahrzeugeDerSpuren();
    else
        WaehleStarts(liste.Starts, rennen, &liste);
}

void TFrameAuswahlFahrer::ZeigeRennenTeam(TRennList& liste, int rennen, bool neuInit)
{
    const bool teams = GlobalData && GlobalData->SerieDaten.TeamRennen;
    // Handed on before the lock is taken, as ZeigeRennen takes it itself.
    if (!teams) {
        ZeigeRennen(liste, rennen, neuInit);
        return;
    }
    const TSerieSperre sperre(SerieLock());
    BeginneSerienAnzeige(liste, neuInit, true);
    if (rennen == 0) {
        // Here the car lists themselves are emptied, not just the choices, so they stay empty
        // until a later call with neuInit loads them again.
        LeereFahrzeugListen();
        return;
    }
    for (const auto& e : liste.Starts) {
        if (e.Objekt->RennNummer != rennen || liste.IstWartenderStart(*e.Objekt))
            continue;
        // Goes through this class's AddFahrer and not the row's own, because the start holds a
        // team name that must first be resolved into its members.
        if (TFrameAuswahlOneFahrer* z = ZeileFuerRennStart(*e.Objekt))
            AddFahrer(z->Steckplatz(), e.Objekt->FahrerName);
    }
    // Which member of a team drives is the user's choice.
    LeereAuswahl();
}
