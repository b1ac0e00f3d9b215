// TFrameColorFahrerFahrzeug: the text and background colour of one lane, with which the start
// centre colours that lane's driver and car lists. A preview list shows "Fahrer/Fahrzeug" in
// the chosen colours, drawn the way the driver selection draws its rows (TLwPictureComboBox),
// so that it shows what the rows will show under every skin; every change goes straight into
// the session's lane entry.
//
// Threading: main thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class TLwPictureComboBox;

class TFrameColorFahrerFahrzeug : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameColorFahrerFahrzeug(QWidget* parent = nullptr);

    // The lane 1..8 the frame edits (the label shows "Slot " + lane).
    void SetzeSlot(int slot);
    int Slot() const { return m_Slot; }
    // The preview from the lane's entry when its colours are set, else the defaults.
    void Anzeigen();
    // The preview into the lane's entry (IsColorSet on) and FahrerZeilenGeaendert set.
    void Uebernehmen();

    // The colour dialog: the starting colour in, the chosen colour out (invalid = cancelled).
    // Tests put their own choice here.
    std::function<QColor(const QColor&)> WaehleFarbe;

    QLabel* lblSlot = nullptr;
    QPushButton* btnHintergrund = nullptr;
    QPushButton* btnSchriftart = nullptr;
    TLwPictureComboBox* ComboBox1 = nullptr;

private:
    void HintergrundClick();
    void SchriftartClick();
    // Invalid colours: those of the skin's boxes (the defaults).
    void ZeigeVorschau(const QFont& font, const QColor& text, const QColor& hintergrund);

    int m_Slot = 1;
    QFont m_Font;
    QColor m_Textfarbe;
    QColor m_Hintergrund;
    QFont m_StandardFont;
};
