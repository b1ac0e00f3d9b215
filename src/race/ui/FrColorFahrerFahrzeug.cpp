/*
 * Previews the font and colours of one slot and lets the user change the two colours. Anzeigen
 * loads the slot's entry from GlobalData into the preview; a button asks WaehleFarbe for a colour,
 * updates the preview and stores it at once through Uebernehmen. SetzeSlot changes only the slot
 * number, so Anzeigen has to follow it, or the next colour choice would store the previous slot's
 * font and other colour in the new slot.
 */
#include "race/ui/FrColorFahrerFahrzeug.h"

#include "core/ULkData.h"
#include "core/ULkFarbe.h"
#include "core/ui/LwPictureComboBox.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Slots count from 1 and index the array directly, so 1..8 are valid, while 0 and 9 give nullptr,
// as does a missing GlobalData. The pointer leads into the shared session data, so writing through
// it changes the session.
tSlotFarbe* Eintrag(int slot)
{
    if (!GlobalData || slot < 1 || slot > 8)
        return nullptr;
    return &GlobalData->Session.SlotFarben[slot];
}

} // namespace

TFrameColorFahrerFahrzeug::TFrameColorFahrerFahrzeug(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameColorFahrerFahrzeug"));
    lblSlot = new QLabel(QStringLiteral("Slot 1"), this);
    btnHintergrund = new QPushButton(QStringLiteral("Farbe Hintegrund"), this);
    btnSchriftart = new QPushButton(QStringLiteral("Farbe Schriftart"), this);
    ComboBox1 = new TLwPictureComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("Fahrer/Fahrzeug"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblSlot, 0, 0);
    layout->addWidget(ComboBox1, 0, 1);
    layout->addWidget(btnHintergrund, 1, 0);
    layout->addWidget(btnSchriftart, 1, 1);

    QFont font = ComboBox1->font();
    font.setBold(true);
    // Kept as the look of slots that have no colours of their own.
    m_StandardFont = font;
    ZeigeVorschau(m_StandardFont, QColor(), QColor());

    // Held as a replaceable function, so a caller can put another colour choice in place of the
    // dialog. An invalid colour means cancelled.
    WaehleFarbe = [this](const QColor& start) { return QColorDialog::getColor(start, this); };
    connect(btnHintergrund, &QPushButton::clicked, this,
            &TFrameColorFahrerFahrzeug::HintergrundClick);
    connect(btnSchriftart, &QPushButton::clicked, this,
            &TFrameColorFahrerFahrzeug::SchriftartClick);
}

void TFrameColorFahrerFahrzeug::SetzeSlot(int slot)
{
    m_Slot = slot;
    lblSlot->setText(QStringLiteral("Slot %1").arg(slot));
}

// The members keep what the box was given, and Uebernehmen stores from them. An invalid colour
// stands for "not chosen" and leaves the box to its own colour.
void TFrameColorFahrerFahrzeug::ZeigeVorschau(const QFont& font, const QColor& text,
                                              const QColor& hintergrund)
{
    m_Font = font;
    m_Textfarbe = text;
    m_Hintergrund = hintergrund;
    ComboBox1->setFont(font);
    // Drawn by the box itself, not through the palette: a skin's style sheet replaces the
    // palette's colours.
    ComboBox1->SetzeTextColour(text);
    ComboBox1->SetzeBackgroundColour(hintergrund);
}

void TFrameColorFahrerFahrzeug::Anzeigen()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    if (e && e->IsColorSet) {
        QFont font = e->Font;
        // The preview is bold even if the stored font is not, and Uebernehmen stores it that way.
        font.setBold(true);
        ZeigeVorschau(font, TColorZuQColor(e->FontColor), TColorZuQColor(e->SlotBackgroundColor));
    } else {
        ZeigeVorschau(m_StandardFont, QColor(), QColor());
    }
}

void TFrameColorFahrerFahrzeug::Uebernehmen()
{
    tSlotFarbe* e = Eintrag(m_Slot);
    if (!e)
        return;
    // A colour not chosen yet is stored as the preview shows it.
    e->Font = m_Font;
    // If only a background was picked for a fresh slot, m_Textfarbe is still invalid, and the
    // colour the box draws its text with is stored instead. Both colours have to be real ones,
    // because IsColorSet covers them together.
    e->FontColor = QColorZuTColor(m_Textfarbe.isValid() ? m_Textfarbe : ComboBox1->Schriftfarbe());
    e->SlotBackgroundColor =
        QColorZuTColor(m_Hintergrund.isValid() ? m_Hintergrund : ComboBox1->Fuellfarbe());
    e->IsColorSet = true;
    // Marks the driver rows as changed for the code that reads this flag.
    GlobalData->FahrerZeilenGeaendert = true;
}

void TFrameColorFahrerFahrzeug::HintergrundClick()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    const QColor start = e ? TColorZuQColor(e->SlotBackgroundColor) : ComboBox1->Fuellfarbe();
    const QColor farbe = WaehleFarbe ? WaehleFarbe(start) : QColor();
    // A cancelled dialog or an unset WaehleFarbe ends here, with preview and session unchanged.
    if (!farbe.isValid())
        return;
    ZeigeVorschau(m_Font, m_Textfarbe, farbe);
    Uebernehmen();
}

void TFrameColorFahrerFahrzeug::SchriftartClick()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    const QColor start = e ? TColorZuQColor(e->FontColor) : ComboBox1->Schriftfarbe();
    const QColor farbe = WaehleFarbe ? WaehleFarbe(start) : QColor();
    if (!farbe.isValid())
        return;
    // Only the text colour changes; font and background are passed on as the preview holds them,
    // since Uebernehmen stores all three.
    ZeigeVorschau(m_Font, farbe, m_Hintergrund);
    Uebernehmen();
}
