/*
 * Builds one editing row and keeps its controls and the TAudioItem in step. Fuellen copies the
 * item into the controls; after that the control signals lead to Speichern, which copies the row
 * back as a whole and ends in Geaendert, the call to the owner. m_Laden blocks that way back while
 * code, not the user, sets the controls. The item is borrowed: Loeschen has the event free it and
 * clears m_Item, which the slots test before they touch the item.
 */
#include "sound/ui/FrAudioManagerNeu.h"

#include "core/Meldungen.h"
#include "sound/UAudioEventItems.h"
#include "sound/UAudioTools.h"
#include "sound/USoundImport.h"
#include "sound/ui/FoAudioManagerVonBis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFrameAudioManagerNeu::TFrameAudioManagerNeu(QWidget* owner, int art, TAudioItem* item,
                                             TAudioEventItem* event)
    : QFrame(owner), m_Art(art), m_Item(item), m_Event(event)
{
    setFrameShape(QFrame::StyledPanel);
    const bool sound = art == Sound;
    lblText = new QLabel(sound ? QStringLiteral("Sounddatei") : QStringLiteral("Sprachtext"), this);
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setReadOnly(sound);
    btnSoundLaden = new QPushButton(QStringLiteral("Sound laden"), this);
    btnSoundLaden->setObjectName(QStringLiteral("btnSoundLaden"));
    btnSoundLaden->setVisible(sound);
    btnLoeschen = new QToolButton(this);
    btnLoeschen->setObjectName(QStringLiteral("btnLoeschen"));
    btnLoeschen->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnLoeschen->setToolTip(QStringLiteral("Löschen"));
    btnHoeren = new QPushButton(QStringLiteral("Hören"), this);
    btnHoeren->setObjectName(QStringLiteral("btnHoeren"));
    lblRennModus = new QLabel(QStringLiteral("Rennmodus"), this);
    cbRennModus = new QComboBox(this);
    cbRennModus->setObjectName(QStringLiteral("cbRennModus"));
    cbRennModus->addItems({QStringLiteral("Alle"), QStringLiteral("Training"),
                           QStringLiteral("Quali"), QStringLiteral("Rennen")});
    lblNks = new QLabel(QStringLiteral("Nks"), this);
    cbNks = new QComboBox(this);
    cbNks->setObjectName(QStringLiteral("cbNks"));
    cbNks->addItems(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    lblNks->setVisible(!sound);
    cbNks->setVisible(!sound);
    cbImmerAktiv = new QCheckBox(QStringLiteral("Immer aktiv"), this);
    cbImmerAktiv->setObjectName(QStringLiteral("cbImmerAktiv"));
    btnAktivierung = new QPushButton(this);
    btnAktivierung->setObjectName(QStringLiteral("btnAktivierung"));
    gbLautstaerke = new QGroupBox(QStringLiteral("Lautstärke"), this);
    gbLautstaerke->setObjectName(QStringLiteral("gbLautstaerke"));
    tbLautstaerke = new QSlider(Qt::Horizontal, gbLautstaerke);
    tbLautstaerke->setObjectName(QStringLiteral("tbLautstaerke"));
    // The slider uses the scale of AudioLevel itself, so values pass both ways unconverted.
    tbLautstaerke->setRange(0, 1000);
    tbLautstaerke->setTickInterval(50);
    tbLautstaerke->setTickPosition(QSlider::TicksBelow);
    (new QVBoxLayout(gbLautstaerke))->addWidget(tbLautstaerke);
    gbLautstaerke->setVisible(false);

    // The condition controls are hidden, not removed: Fuellen still fills them and Speichern still
    // writes their values back into the item.
    if (m_Event && m_Event->OhneBedingung != 0) {
        lblRennModus->hide();
        cbRennModus->hide();
        cbImmerAktiv->hide();
        btnAktivierung->hide();
    }

    auto* oben = new QHBoxLayout;
    oben->addWidget(lblText);
    oben->addWidget(edText, 1); // a speech row's text takes the place of "Sound laden"
    oben->addWidget(btnSoundLaden);
    oben->addWidget(btnHoeren);
    oben->addWidget(btnLoeschen);
    auto* unten = new QHBoxLayout;
    unten->addWidget(lblRennModus);
    unten->addWidget(cbRennModus);
    unten->addWidget(lblNks);
    unten->addWidget(cbNks);
    unten->addWidget(cbImmerAktiv);
    unten->addWidget(btnAktivierung);
    unten->addWidget(gbLautstaerke, 1);
    unten->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(unten);

    // Filling comes before the connects, so the first values reach no slot, and building a row
    // neither changes the item nor calls OnGeaendert.
    Fuellen();

    connect(cbImmerAktiv, &QCheckBox::toggled, this, &TFrameAudioManagerNeu::ImmerAktivGeaendert);
    connect(cbRennModus, &QComboBox::currentIndexChanged, this, &TFrameAudioManagerNeu::Speichern);
    connect(cbNks, &QComboBox::currentIndexChanged, this, &TFrameAudioManagerNeu::Speichern);
    connect(tbLautstaerke, &QSlider::valueChanged, this, &TFrameAudioManagerNeu::Speichern);
    // textEdited comes from typing and not from setText, so filling the row does not land here.
    // Clearing SoundFile matters because the editor picks a row's kind by whether SoundFile is
    // empty.
    connect(edText, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_Laden || !m_Item || m_Art != Sprache)
            return;
        m_Item->SprachText = text;
        m_Item->SoundFile.clear();
        Geaendert();
    });
    connect(btnSoundLaden, &QPushButton::clicked, this, [this] {
        const QString datei =
            QFileDialog::getOpenFileName(this, QStringLiteral("Sound laden"), QString(),
                                         QStringLiteral("Music files (*.MP3 *.mp3 *.WAV *.wav)"));
        if (!datei.isEmpty())
            SoundLaden(datei);
    });
    connect(btnHoeren, &QPushButton::clicked, this, &TFrameAudioManagerNeu::Hoeren);
    connect(btnLoeschen, &QToolButton::clicked, this, &TFrameAudioManagerNeu::Loeschen);
    connect(btnAktivierung, &QPushButton::clicked, this,
            &TFrameAudioManagerNeu::AktivierungBearbeiten);
}

// Looks at the ending of the name, not into the file. Case is ignored, so "a.mp3" counts as well
// as "A.MP3".
bool TFrameAudioManagerNeu::IstMp3(const QString& datei)
{
    return datei.endsWith(QStringLiteral(".MP3"), Qt::CaseInsensitive);
}

void TFrameAudioManagerNeu::Fuellen()
{
    if (!m_Item)
        return;
    // Once the signals are connected, the setters below would raise them; without the flag
    // Speichern would write a half-filled row over the item.
    m_Laden = true;
    const TAudioItem& i = *m_Item;
    cbImmerAktiv->setChecked(i.cbImmerAktiviert);
    // An index outside 0 to 3 is shown as entry 0: a stored cbNks of 7 shows "0". The item keeps
    // its 7 until the next Speichern writes the shown index.
    cbRennModus->setCurrentIndex(i.cbRennModus >= 0 && i.cbRennModus <= 3 ? i.cbRennModus : 0);
    cbNks->setCurrentIndex(i.cbNks >= 0 && i.cbNks <= 3 ? i.cbNks : 0);
    if (m_Art == Sprache) {
        edText->setText(i.SprachText);
        btnHoeren->setEnabled(true);
    } else {
        edText->setText(i.SoundFile);
        btnHoeren->setEnabled(!i.SoundFile.isEmpty());
        gbLautstaerke->setVisible(IstMp3(i.SoundFile));
        tbLautstaerke->setValue(i.AudioLevel);
    }
    ZeigeAktivierungsText();
    m_Laden = false;
}

// Writes the row as a whole, whichever control changed, and empties the field of the other kind,
// so that the item holds either a sound file or a speech text.
void TFrameAudioManagerNeu::Speichern()
{
    if (m_Laden || !m_Item)
        return;
    TAudioItem& i = *m_Item;
    i.cbImmerAktiviert = cbImmerAktiv->isChecked();
    i.cbRennModus = cbRennModus->currentIndex();
    i.cbNks = cbNks->currentIndex();
    if (m_Art == Sprache) {
        i.SprachText = edText->text();
        i.SoundFile.clear();
    } else {
        // The level below is chosen with isVisibleTo(this), which does not depend on the window
        // being on screen. isVisible would be false in a hidden window and turn an MP3's level of
        // 400 into 1000.
        i.SoundFile = edText->text();
        i.SprachText.clear();
        // Only MP3 files have a volume the player obeys through the slider; for any other file
        // the hidden slider's position would silence the sound, so it plays at full volume.
        i.AudioLevel = gbLautstaerke->isVisibleTo(this) ? tbLautstaerke->value() : 1000;
    }
    ZeigeAktivierungsText();
    Geaendert();
}

void TFrameAudioManagerNeu::ImmerAktivGeaendert()
{
    if (m_Laden || !m_Item)
        return;
    // Switching the box off opens the activation window before the row is saved; the window's
    // result code is not used. Speichern then takes cbImmerAktiviert from the box.
    if (!cbImmerAktiv->isChecked()) {
        TFormAudioManagerVonBis dialog(this, *m_Item);
        dialog.exec();
    }
    Speichern();
}

void TFrameAudioManagerNeu::AktivierungBearbeiten()
{
    if (!m_Item)
        return;
    {
        // No control of the row changes here, so Speichern is not called. The inner block destroys
        // the window before the caption and the callback follow.
        TFormAudioManagerVonBis dialog(this, *m_Item);
        dialog.exec();
    }
    ZeigeAktivierungsText();
    Geaendert();
}

// The caption follows the checkbox, not the limits stored in the item.
void TFrameAudioManagerNeu::ZeigeAktivierungsText()
{
    btnAktivierung->setText(cbImmerAktiv->isChecked()
                                ? QStringLiteral("Start bis Ende")
                                : QStringLiteral("Aktivierung ist eingeschränkt"));
}

bool TFrameAudioManagerNeu::SoundLaden(const QString& datei)
{
    if (!m_Item)
        return false;
    const TSoundImport import = ImportiereSound(datei);
    if (!import.Ok) {
        ZeigeFehler(import.Fehler);
        return false;
    }
    // The controls are set under m_Laden so that the slider does not save halfway; the one
    // Speichern at the end stores name and volume together and fires the callback once.
    m_Laden = true;
    edText->setText(import.Name);
    btnHoeren->setEnabled(true);
    const bool mp3 = IstMp3(import.Name);
    // Has to happen before Speichern, which reads this visibility: a WAV loaded into a row that
    // had an MP3 at 300 ends with level 1000.
    gbLautstaerke->setVisible(mp3);
    if (mp3 && AudioTools)
        tbLautstaerke->setValue(AudioTools->SoundVolumeOf(import.Name));
    m_Laden = false;
    m_Item->SoundFile = import.Name;
    Speichern();
    return true;
}

// Plays from the item, not from the controls. Without AudioTools, or in a sound row with no file
// yet, nothing happens.
void TFrameAudioManagerNeu::Hoeren()
{
    if (!m_Item || !AudioTools)
        return;
    if (m_Art == Sprache)
        AudioTools->SpeakText(m_Item->SprachText);
    else if (!m_Item->SoundFile.isEmpty())
        AudioTools->PlaySound(m_Item->SoundFile, m_Item->AudioLevel);
}

void TFrameAudioManagerNeu::Loeschen()
{
    if (!m_Item)
        return;
    if (m_Event)
        m_Event->DeleteItem(m_Item);
    // Cleared before Geaendert, so that nothing the callback sets off can reach the freed item
    // through this row.
    m_Item = nullptr;
    // Hidden, not deleted: the call can come from the row's own button, which would be destroyed
    // while its click is still being handled. The editor deletes the row when it next clears its
    // rows.
    hide();
    Geaendert();
}

void TFrameAudioManagerNeu::Geaendert()
{
    // A row may have no listener, and calling an empty std::function throws.
    if (OnGeaendert)
        OnGeaendert();
}
