#include "race/ui/FrColorFahrerFahrzeug.h"

#include "core/ULkData.h"
#include "core/ULkFarbe.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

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
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("Fahrer/Fahrzeug"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblSlot, 0, 0);
    layout->addWidget(ComboBox1, 0, 1);
    layout->addWidget(btnHintergrund, 1, 0);
    layout->addWidget(btnSchriftart, 1, 1);

    QFont font = ComboBox1->font();
    font.setBold(true);
    m_StandardFont = font;
    m_StandardText = ComboBox1->palette().color(QPalette::Text);
    m_StandardHintergrund = ComboBox1->palette().color(QPalette::Base);
    ZeigeVorschau(m_StandardFont, m_StandardText, m_StandardHintergrund);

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

void TFrameColorFahrerFahrzeug::ZeigeVorschau(const QFont& font, const QColor& text,
                                              const QColor& hintergrund)
{
    m_Font = font;
    m_Textfarbe = text;
    m_Hintergrund = hintergrund;
    ComboBox1->setFont(font);
    QPalette p = ComboBox1->palette();
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    p.setColor(QPalette::Base, hintergrund);
    p.setColor(QPalette::Button, hintergrund);
    ComboBox1->setPalette(p);
}

void TFrameColorFahrerFahrzeug::Anzeigen()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    if (e && e->IsColorSet) {
        QFont font = e->Font;
        font.setBold(true);
        ZeigeVorschau(font, TColorZuQColor(e->FontColor), TColorZuQColor(e->SlotBackgroundColor));
    } else {
        ZeigeVorschau(m_StandardFont, m_StandardText, m_StandardHintergrund);
    }
}

void TFrameColorFahrerFahrzeug::Uebernehmen()
{
    tSlotFarbe* e = Eintrag(m_Slot);
    if (!e)
        return;
    e->Font = m_Font;
    e->FontColor = QColorZuTColor(m_Textfarbe);
    e->SlotBackgroundColor = QColorZuTColor(m_Hintergrund);
    e->IsColorSet = true;
    GlobalData->FahrerZeilenGeaendert = true;
}

void TFrameColorFahrerFahrzeug::HintergrundClick()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    const QColor start = e ? TColorZuQColor(e->SlotBackgroundColor) : m_Hintergrund;
    const QColor farbe = WaehleFarbe ? WaehleFarbe(start) : QColor();
    if (!farbe.isValid())
        return;
    ZeigeVorschau(m_Font, m_Textfarbe, farbe);
    Uebernehmen();
}

void TFrameColorFahrerFahrzeug::SchriftartClick()
{
    const tSlotFarbe* e = Eintrag(m_Slot);
    const QColor start = e ? TColorZuQColor(e->FontColor) : m_Textfarbe;
    const QColor farbe = WaehleFarbe ? WaehleFarbe(start) : QColor();
    if (!farbe.isValid())
        return;
    ZeigeVorschau(m_Font, farbe, m_Hintergrund);
    Uebernehmen();
}
