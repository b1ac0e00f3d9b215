/*
 * Lets lanes be marked by button or key and applies one penalty to the marked ones. LadeWerte
 * copies the lanes from the timer data, has the rows rebuilt and reduced to the driver column,
 * then clears, shows and places the buttons. A mark lives nowhere but in its button's text, which
 * IstMarkiert reads back. Verhaengen takes the penalty from the shared run-time record, not from
 * the settings frame, so SpeichereWerte has to run first for edits in the frame to count.
 */
#include "race/ui/FrDirekteBestrafung.h"

#include "core/ULkData.h"
#include "core/ui/LwPictureComboBox.h"
#include "core/ui/UNurText.h"
#include "devices/URealTimeStrafen.h"
#include "race/UBestrafungEinstellung.h"
#include "race/ui/FrAuswahlFahrer.h"
#include "race/ui/FrAuswahlOneFahrer.h"
#include "race/ui/FrBestrafung.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace {

const QString RegChaosBestrafung = QStringLiteral("ChaosBestrafung");
const QString Markierung = QStringLiteral("X");
const QString KeineMarkierung = QStringLiteral(" ");
constexpr int TasteEins = 49; // '1'; '8' is 56

// Hands out a reference, so whatever is written through it changes the shared record itself.
// GlobalData must exist when this is called.
tBestrafung& DirekteStrafe()
{
    return GlobalData->RunTime.ChaosBestrafung;
}

} // namespace

TFrameDirekteBestrafung::TFrameDirekteBestrafung(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameDirekteBestrafung"));
    // The page itself must be able to take the focus, or keyPressEvent would not receive the
    // digits.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);

    gbBestrafung = new QGroupBox(QStringLiteral("Bestrafung"), this);
    gbBestrafung->setObjectName(QStringLiteral("gbBestrafung"));
    gbBestrafung->setToolTip(QStringLiteral("Bestrafung ist auch mit Tasten 1-8 möglich"));
    gbBestrafung->setFixedWidth(90);
    // No layout: each button stands beside its driver's row (PlatziereKnoepfe).
    for (int i = 1; i <= 8; ++i) {
        auto* b = new QPushButton(KeineMarkierung, gbBestrafung);
        b->setObjectName(QStringLiteral("sBtn%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus); // the keys 1..8 belong to the page
        connect(b, &QPushButton::clicked, this, [this, i] { Umschalten(i); });
        sBtn[std::size_t(i)] = b;
    }
    layout->addWidget(gbBestrafung);

    FrameAuswahlFahrerWechsel = new TFrameAuswahlFahrer(this);
    FrameAuswahlFahrerWechsel->setObjectName(QStringLiteral("FrameAuswahlFahrerWechsel"));
    layout->addWidget(FrameAuswahlFahrerWechsel, 1, Qt::AlignTop);

    FrameBestrafungFoChaos = new TFrameBestrafung(this);
    FrameBestrafungFoChaos->setObjectName(QStringLiteral("FrameBestrafungFoChaos"));
    layout->addWidget(FrameBestrafungFoChaos);

    // The check of GlobalData comes first because DirekteStrafe dereferences it. Without it, or
    // when the stored setting cannot be read, the frame starts with its standard values.
    if (GlobalData && LeseBestrafungEinstellung(RegChaosBestrafung, DirekteStrafe()))
        FrameBestrafungFoChaos->SetzeWerte(DirekteStrafe());
    else
        FrameBestrafungFoChaos->SetzeStandardwerte();
    // Comes last because it works on the buttons and the driver selection created above.
    LadeWerte();
}

// Reduces the selection to driver names. Needs SpurEintrag filled and the rows initialised, as
// LadeWerte does before calling it; the colours at the end depend on AnordneZeilen having run.
void TFrameDirekteBestrafung::ZeigeRennfahrer()
{
    TFrameAuswahlFahrer& a = *FrameAuswahlFahrerWechsel;
    // Driver column only: the car, code, binding and the starting-field wizard belong to the
    // start, not to a penalty.
    for (QWidget* w :
         {static_cast<QWidget*>(a.cbKeineBindung), static_cast<QWidget*>(a.cbFahrzeugFahrerBinden),
          static_cast<QWidget*>(a.cbFahrzeugSlotBinden), static_cast<QWidget*>(a.panelFahrzeug),
          static_cast<QWidget*>(a.panelSlot), static_cast<QWidget*>(a.btnWizard)})
        w->hide();
    const int breite =
        GlobalData ? GlobalData->Session.AllgemeineEinstellungen.AuswahlFahrerLen : 210;
    for (int n = 1; n <= 8; ++n) {
        TFrameAuswahlOneFahrer* z = a.Zeilen[std::size_t(n)];
        for (QWidget* w :
             {static_cast<QWidget*>(z->cbFahrzeug), static_cast<QWidget*>(z->cbSlot),
              static_cast<QWidget*>(z->anaSlot), static_cast<QWidget*>(z->seAnzahlGhost),
              static_cast<QWidget*>(z->sbTanken)})
            w->hide();
        z->cbFahrer->setFixedWidth(breite);
        z->cbFahrer->setFocusPolicy(Qt::NoFocus); // the keys 1..8 belong to the page
        // Zero or less means that the lane is not in the race; its row gets no name here.
        const int spur = a.SpurEintrag[std::size_t(n)];
        if (spur <= 0)
            continue;
        QString name;
        {
            // The lock covers just the copy of the name, so the work on the combo box does not
            // hold it.
            std::lock_guard sperre(*RealTimeCriticalSection);
            name = FahrerData[spur].FahrerName;
        }
        // Only the race's driver: choosing here must not touch the favourites.
        const QSignalBlocker sperre(z->cbFahrer);
        z->cbFahrer->clear();
        z->cbFahrer->addItem(name);
        z->cbFahrer->setCurrentIndex(0);
    }
    // The rows shrink to the one column left, and its head stands over it again.
    a.AnordneZeilen();
    // The lane colours AnordneZeilen gave each name (black on white without), fixed in a style
    // sheet of the list's own, so that a skin's text colour cannot turn them pale.
    for (int n = 1; n <= 8; ++n) {
        TLwPictureComboBox* c = a.Zeilen[std::size_t(n)]->cbFahrer;
        if (!c->BackgroundColour().isValid())
            c->SetzeBackgroundColour(Qt::white);
        if (!c->TextColour().isValid())
            c->SetzeTextColour(Qt::black);
        c->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; }")
                             .arg(c->Schriftfarbe().name(), c->Fuellfarbe().name()));
    }
}

void TFrameDirekteBestrafung::PlatziereKnoepfe()
{
    // Beside the rows: the button of lane i at the height of row i, one row high less 5.
    const TFrameAuswahlFahrer& a = *FrameAuswahlFahrerWechsel;
    const int hoehe = a.ZeilenHoehe();
    int unten = 0;
    for (int i = 1; i <= 8; ++i) {
        const QWidget* z = a.Zeilen[std::size_t(i)];
        // The row's position is relative to the selection and the button's to the group box, so
        // the point is converted by way of the page, which contains both.
        const QPoint oben = gbBestrafung->mapFrom(this, a.mapTo(this, z->geometry().topLeft()));
        QPushButton* b = sBtn[std::size_t(i)];
        // In a group box 90 wide with rows 30 high, a button is 58 wide and 25 high and begins 2
        // below the top of its row.
        b->setGeometry(16, oben.y() + 2, gbBestrafung->width() - 32, hoehe - 5);
        // isHidden tells whether the button was hidden on purpose. isVisible would also be false
        // while the page itself is not yet shown, and the height would then come out too small.
        if (!b->isHidden())
            unten = std::max(unten, b->geometry().bottom());
    }
    // Keeps 8 pixels beyond the lowest shown button: a bottom edge at 200 gives a minimum height
    // of 208.
    gbBestrafung->setMinimumHeight(unten + 8);
}

void TFrameDirekteBestrafung::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlatziereKnoepfe();
}

void TFrameDirekteBestrafung::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Settles the pending layout first, because the buttons are placed from the rows' actual
    // geometry.
    if (layout())
        layout()->activate();
    PlatziereKnoepfe();
}

void TFrameDirekteBestrafung::LadeWerte()
{
    // Reset on each load, so a caller that opens the page for the chaos key has to set the flag
    // after this call.
    Chaos = false;
    TFrameAuswahlFahrer& a = *FrameAuswahlFahrerWechsel;
    std::array<QString, 9> namen;
    {
        // Lanes and names are copied under one lock, so they belong to the same state; the widgets
        // are updated after it is released.
        std::lock_guard sperre(*RealTimeCriticalSection);
        for (int n = 1; n <= 8; ++n) {
            a.SpurEintrag[std::size_t(n)] = TimerData->Spuren[n];
            namen[std::size_t(n)] = FahrerData[n].FullName;
        }
    }
    a.InitZeilen();
    ZeigeRennfahrer();
    for (int n = 1; n <= 8; ++n) {
        QPushButton* b = sBtn[std::size_t(n)];
        b->setText(KeineMarkierung);
        b->setVisible(a.SpurEintrag[std::size_t(n)] > 0);
        b->setToolTip(NurText(namen[std::size_t(n)]));
    }
    if (layout())
        layout()->activate();
    PlatziereKnoepfe();
}

void TFrameDirekteBestrafung::SpeichereWerte()
{
    // The record is updated before it is written, so Verhaengen and the stored setting use the
    // same values.
    FrameBestrafungFoChaos->HoleWerte(DirekteStrafe());
    SchreibeBestrafungEinstellung(RegChaosBestrafung, DirekteStrafe());
}

bool TFrameDirekteBestrafung::IstMarkiert(int slot) const
{
    return slot >= 1 && slot <= 8 && sBtn[std::size_t(slot)]->text() == Markierung;
}

void TFrameDirekteBestrafung::Markiere(int slot)
{
    if (slot >= 1 && slot <= 8)
        sBtn[std::size_t(slot)]->setText(Markierung);
}

void TFrameDirekteBestrafung::Umschalten(int slot)
{
    // The slot is not checked here: the button handlers and TasteGedrueckt pass nothing outside 1
    // to 8.
    QPushButton* b = sBtn[std::size_t(slot)];
    b->setText(b->text() == Markierung ? KeineMarkierung : Markierung);
}

bool TFrameDirekteBestrafung::TasteGedrueckt(int taste)
{
    // Key "3" has code 51 and gives 51 - 49 + 1 = 3; "9" has code 57, gives 9 and is refused.
    const int slot = taste - TasteEins + 1;
    if (slot < 1 || slot > 8)
        return false;
    // A lane that is not in the race has no button to mark.
    if (!sBtn[std::size_t(slot)]->isHidden())
        Umschalten(slot);
    // The key counts as handled even when its lane has no button, so it is not passed on to the
    // parent widget.
    return true;
}

void TFrameDirekteBestrafung::keyPressEvent(QKeyEvent* event)
{
    // Goes by the typed character, not the key code. Keys without text, such as Shift alone, go to
    // the base class.
    if (!event->text().isEmpty() && TasteGedrueckt(event->text().at(0).unicode()))
        return;
    QWidget::keyPressEvent(event);
}

void TFrameDirekteBestrafung::Verhaengen()
{
    // Penalty and marks are copied before the lock is taken, which keeps the reading of widgets
    // out of the locked section.
    const tBestrafung strafe = DirekteStrafe();
    std::array<bool, 9> markiert{};
    for (int s = 1; s <= 8; ++s)
        markiert[std::size_t(s)] = IstMarkiert(s);
    // Held over the whole loop, so no other holder of the lock sees the penalty on some of the
    // marked lanes and not yet on the rest. The marks stay set afterwards; LadeWerte clears them.
    std::lock_guard sperre(*RealTimeCriticalSection);
    for (int s = 1; s <= 8; ++s) {
        if (!markiert[std::size_t(s)])
            continue;
        VerhaengeStrafe(s, strafe);
        if (Chaos)
            TimerData->Slot[s].FruehstartAusgang = 1;
    }
}
