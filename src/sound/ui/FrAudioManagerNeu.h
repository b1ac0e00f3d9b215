// TFrameAudioManagerNeu: one row of the audio editor, editing one TAudioItem of one event in
// place - a sound row (kind 0: "Sounddatei", "Sound laden", volume box for MP3 files) or a
// speech row (kind 1: "Sprachtext" typed in, "Nks"). Every change is written into the item at
// once; OnGeaendert tells the editor (tree icons).
//
// Window thread only. After "Löschen" the item is freed and the row is hidden; it no longer
// touches the item.
#pragma once

#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class TAudioEventItem;
struct TAudioItem;

class TFrameAudioManagerNeu : public QFrame
{
    Q_OBJECT
public:
    enum TArt : int { Sound = 0, Sprache = 1 };

    TFrameAudioManagerNeu(QWidget* owner, int art, TAudioItem* item, TAudioEventItem* event);

    // Takes a sound file into "Sounds" (the open dialog ends here); false, with the error shown
    // and the row and item as they were, when it could not be taken.
    bool SoundLaden(const QString& datei);
    // Plays the sound or speaks the text as it stands.
    void Hoeren();
    void Loeschen();
    // Opens the activation window on the item, then updates the button's caption.
    void AktivierungBearbeiten();

    int Art() const { return m_Art; }
    TAudioItem* Item() const { return m_Item; }

    std::function<void()> OnGeaendert;

    QLabel* lblText = nullptr;
    QLineEdit* edText = nullptr;
    QPushButton* btnSoundLaden = nullptr;
    QToolButton* btnLoeschen = nullptr;
    QPushButton* btnHoeren = nullptr;
    QLabel* lblRennModus = nullptr;
    QComboBox* cbRennModus = nullptr;
    QLabel* lblNks = nullptr;
    QComboBox* cbNks = nullptr;
    QCheckBox* cbImmerAktiv = nullptr;
    QPushButton* btnAktivierung = nullptr;
    QGroupBox* gbLautstaerke = nullptr;
    QSlider* tbLautstaerke = nullptr;

private:
    void Fuellen();
    void Speichern();
    void ImmerAktivGeaendert();
    void ZeigeAktivierungsText();
    void Geaendert();
    static bool IstMp3(const QString& datei);

    int m_Art;
    TAudioItem* m_Item;
    TAudioEventItem* m_Event;
    bool m_Laden = false;
};
