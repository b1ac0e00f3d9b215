// The audio editors: the event tree, options and rows editing a level in place, the activation
// window, sound files taken into "Sounds", type-11 templates and the printout.
#include "SoundTestUmgebung.h"
#include "common/Meldungstexte.h"
#include "common/TestWav.h"
#include "common/WarteBis.h"
#include "core/ProgrammUmgebung.h"
#include "core/UXMLHelper.h"
#include "core/ui/FrObjectSaveDialog.h"
#include "sound/UAudioReport.h"
#include "sound/UAudioVorlage.h"
#include "sound/USoundImport.h"
#include "sound/ui/FoAudioManagerVonBis.h"
#include "sound/ui/FrAudioManagerNeu.h"
#include "sound/ui/FrAudiomanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QMouseEvent>
#include <QWheelEvent>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A short WAV the sound gate takes, marked by the bytes behind its data so a test can tell
// which file ended where.
QByteArray Ton(const char* kennung = "")
{
    // Without a marker this is the bare WAV; files with different markers differ only in their
    // last bytes.
    return TestWav(10) + kennung;
}

// Saving the whole level to text lets one comparison cover everything the level stores, across all
// its events.
QString EbenenXML(const TAudioEventItems& ebene)
{
    TXMLHelper xml;
    xml.NewXML(QStringLiteral("items"));
    ebene.SaveToXML(xml);
    return xml.GetXMLText();
}

// The program's data folder and master database, the audio levels and recording sound tools
// installed as the program-wide AudioTools.
class AudioEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Everything below works on the data folder and database of this environment, so a failed
        // start ends the test here with its reason.
        ASSERT_TRUE(m_U.IstBereit()) << qPrintable(m_U.Daten.Fehler());
        ErzeugeAudioEventListen();
        // Every player the factory makes writes to the same m_Player record, so a test sees what
        // was played whichever player did it.
        m_Tools.SetzePlayerFabrik([this] { return std::make_unique<TProtokollPlayer>(m_Player); });
        m_Tools.SetzeSprachAusgabe(&m_Sprache);
        // The earlier pointer is kept for TearDown. Without putting it back, AudioTools would
        // point to a destroyed member once the fixture is gone.
        m_AltTools = AudioTools;
        AudioTools = &m_Tools;
        ASSERT_TRUE(QDir().mkpath(m_Quelle.path()));
    }
    void TearDown() override
    {
        AudioTools = m_AltTools;
        FreigebeAudioEventListen();
    }

    // The folder name is appended without a slash, so DatenPfad has to end in one.
    QString Sounds() const { return GlobalData->DatenPfad + QStringLiteral("Sounds"); }
    // The file is written outside "Sounds", as a user's own file would be. The QFile closes on
    // return, so the content is complete before the path is used.
    QString QuellDatei(const QString& name, const QByteArray& inhalt = Ton())
    {
        const QString pfad = m_Quelle.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }

    TProgrammUmgebung m_U{true};
    QTemporaryDir m_Quelle;
    // The player record and the speech recorder are declared before m_Tools, so they are destroyed
    // after it and the tools never outlive what they refer to.
    TPlayerProtokoll m_Player;
    TProtokollSprache m_Sprache;
    TAudioTools m_Tools;
    TAudioTools* m_AltTools = nullptr;
};

TEST_F(AudioEditor, PrintoutListsConfiguredEventsWithTheirWindows)
{
    // The program-wide level already holds default items. Only its first block is compared: a
    // heading marked "/B", the race mode, the sound file and an empty closing line.
    const QStringList global = AudioReportZeilen(*AudioEventItems);
    ASSERT_GE(global.size(), 4);
    EXPECT_EQ(
        global.mid(0, 4),
        (QStringList{QStringLiteral("/BDurchfahrt Start/Ziel"), QStringLiteral("Rennmodus: Alle"),
                     QStringLiteral("Sounddatei: LwRundensound.wav"), QString()}));

    // A new "Fa" level starts empty, whereas "Global" brings defaults; that is why the level below
    // is cleared before it is filled.
    TAudioEventItems fa(QStringLiteral("Fa"));
    EXPECT_TRUE(AudioReportZeilen(fa).isEmpty()) << "a level without items prints nothing";

    // A hidden event (group 0) is not printed; window lines follow rbProzentAus.
    TAudioEventItems ebene(QStringLiteral("Global"));
    ebene.Clear();
    // The hidden event gets a text, so its absence from the printout is due to the group and not
    // to an empty item.
    ebene.FindByNumber(88)->NewItem()->SprachText = QStringLiteral("versteckt");
    TAudioItem* runden = ebene.FindByNumber(1)->NewItem();
    runden->SprachText = QStringLiteral("Runde");
    runden->cbImmerAktiviert = false;
    // The number selects the printed mode: 3 gives "Rennen" and 1 below gives "Training".
    runden->cbRennModus = 3;
    // The kinds are separate flags, so choosing another one in code means clearing the default by
    // hand; the dialog's radio buttons do this for the user.
    runden->rbRundenVonStart = false;
    runden->rbRundenZwischen = true;
    // "Between" uses two values: 2 and 5 become "2 Runden nach Start bis 5 Runden vor Ende". The
    // time kind chosen below takes its 30 seconds from Value[6].
    runden->Value[3] = 2;
    runden->Value[4] = 5;
    runden->rbZeitVonStart = false;
    runden->rbZeitVorZiel = true;
    runden->Value[6] = 30;
    // A second item of the same event: the heading is printed once, and each item's block ends
    // with an empty line.
    TAudioItem* prozent = ebene.FindByNumber(1)->NewItem();
    prozent->SoundFile = QStringLiteral("a.wav");
    prozent->cbImmerAktiviert = false;
    prozent->cbRennModus = 1;
    // With this flag off the percent line replaces the lap and time lines, so this item prints
    // only its 95 % window.
    prozent->rbProzentAus = false;
    prozent->rbProzVorZiel = true;
    prozent->Value[10] = 95;
    EXPECT_EQ(
        AudioReportZeilen(ebene),
        (QStringList{QStringLiteral("/BDurchfahrt Start/Ziel"), QStringLiteral("Rennmodus: Rennen"),
                     QStringLiteral("Aktiviert: 2 Runden nach Start bis 5 Runden vor Ende"),
                     QStringLiteral("Aktiviert: ab 30 Sek. vor dem Ende"),
                     QStringLiteral("Sprachtext: Runde"), QString(),
                     QStringLiteral("Rennmodus: Training"),
                     QStringLiteral("Aktiviert: ab 95 % vor dem Ende"),
                     QStringLiteral("Sounddatei: a.wav"), QString()}));
}

TEST_F(AudioEditor, ActivationWindowStoresOnlyTheCheckedKinds)
{
    // No lap flag is set here, so the checks below also show that a new item starts with the "from
    // the start" lap kind, whose value is Value[1].
    TAudioItem item;
    item.Value[1] = 7;
    item.Value[2] = 1;
    item.Value[5] = 9;
    item.rbZeitVonStart = true;
    {
        TFormAudioManagerVonBis dialog(nullptr, item);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bedingung für Aktivierung"));
        EXPECT_TRUE(dialog.rbArt[0]->isChecked());
        EXPECT_EQ(dialog.seValue[1]->value(), 7);
        // Radio and value indexes differ because a "between" kind takes two values: rbArt[1]
        // belongs to seValue[2], and rbArt[7] to seValue[10].
        dialog.rbArt[1]->setChecked(true); // "ab"
        dialog.seValue[2]->setValue(3);
        dialog.seValue[1]->setValue(40);   // beside an unchecked radio: not stored
        dialog.seValue[5]->setValue(11);   // time "Vom Start bis zur" stays checked
        dialog.rbArt[7]->setChecked(true); // percent "ab"
        dialog.seValue[10]->setValue(80);
        dialog.btnSave->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Exactly one of the three lap flags may remain set after saving; the one that was set before
    // has to be cleared.
    EXPECT_FALSE(item.rbRundenVonStart);
    EXPECT_TRUE(item.rbRundenVorZiel);
    EXPECT_FALSE(item.rbRundenZwischen);
    EXPECT_EQ(item.Value[2], 3);
    EXPECT_EQ(item.Value[1], 7) << "the unchecked radio's value keeps its earlier content";
    EXPECT_TRUE(item.rbZeitVonStart);
    EXPECT_EQ(item.Value[5], 11);
    EXPECT_TRUE(item.rbProzVorZiel);
    EXPECT_EQ(item.Value[10], 80);
    EXPECT_FALSE(item.rbProzentAus) << "a percent kind replaces 'Prozentuale Einstellung aus'";

    TFormAudioManagerVonBis abbrechen(nullptr, item);
    abbrechen.rbArt[0]->setChecked(true);
    abbrechen.rbProzentAus->setChecked(true);
    // Both radios were changed in the dialog, but cancelling must leave the item as the save above
    // left it.
    abbrechen.btnCancel->click();
    EXPECT_TRUE(item.rbRundenVorZiel);
    EXPECT_FALSE(item.rbProzentAus);
}

TEST_F(AudioEditor, SoundFilesAreTakenIntoSoundsWithoutUmlauts)
{
    const TSoundImport umlaute = ImportiereSound(QuellDatei(QStringLiteral("Grüße.wav"), Ton("G")));
    ASSERT_TRUE(umlaute.Ok) << qPrintable(umlaute.Fehler);
    // The ü becomes "ue" and the ß becomes "ss", and the import returns the new name for the
    // caller to store.
    EXPECT_EQ(umlaute.Name, QStringLiteral("Gruesse.wav"));
    EXPECT_TRUE(QFile::exists(Sounds() + QStringLiteral("/Gruesse.wav")));
    EXPECT_FALSE(QFile::exists(Sounds() + QStringLiteral("/Grüße.wav")));

    // A file chosen from "Sounds" itself, also by another spelling of its path, stays whole.
    for (const QString& pfad : {Sounds() + QStringLiteral("/Gruesse.wav"),
                                Sounds() + QStringLiteral("/../Sounds/./Gruesse.wav")}) {
        // Source and target are the same file here. Removing or emptying the target before copying
        // would destroy the sound, so the content is compared and not just the existence.
        const TSoundImport selbst = ImportiereSound(pfad);
        ASSERT_TRUE(selbst.Ok) << qPrintable(pfad);
        QFile f(Sounds() + QStringLiteral("/Gruesse.wav"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), Ton("G")) << qPrintable(pfad);
    }

    // A missing source is reported through Ok and a German reason in Fehler, with no exception to
    // catch.
    const TSoundImport fehlt = ImportiereSound(m_Quelle.filePath(QStringLiteral("fehlt.wav")));
    EXPECT_FALSE(fehlt.Ok);
    EXPECT_TRUE(fehlt.Fehler.contains(QStringLiteral("kann nicht gelesen werden")));
}

namespace {

// Marks a file immutable for one scope (the file system's flag, which needs the right to set
// it): neither renaming nor deleting it works meanwhile.
class TUnveraenderlich
{
public:
    // A failed open, a missing right or a file system without this flag leaves m_Gesetzt false, so
    // a caller must ask Gesetzt() before relying on the protection.
    explicit TUnveraenderlich(const QString& datei)
        : m_Fd(::open(QFile::encodeName(datei).constData(), O_RDONLY))
    {
        int flags = 0;
        if (m_Fd >= 0 && ::ioctl(m_Fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags are read first and one bit is added, because the set call replaces the
            // whole set.
            flags |= FS_IMMUTABLE_FL;
            m_Gesetzt = ::ioctl(m_Fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // The bit is cleared only if this object set it, and before the descriptor that the call needs
    // is closed. A file left immutable could not be removed with the test's folder.
    ~TUnveraenderlich()
    {
        int flags = 0;
        if (m_Gesetzt && ::ioctl(m_Fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(m_Fd, FS_IOC_SETFLAGS, &flags);
        }
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    // A copy would clear the flag and close the same descriptor a second time.
    TUnveraenderlich(const TUnveraenderlich&) = delete;
    TUnveraenderlich& operator=(const TUnveraenderlich&) = delete;
    bool Gesetzt() const { return m_Gesetzt; }

private:
    int m_Fd;
    bool m_Gesetzt = false;
};

// The marker text tells a missing or unreadable file apart from an empty one.
QByteArray SoundInhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

// A file of the name without umlauts is replaced by the renamed copy only once that is in
// place: a rename that fails leaves it as it was.
TEST_F(AudioEditor, SoundImportKeepsTheOldFileOfTheNewNameUntilTheRenameIsDone)
{
    // No import has run yet in this test, so the folder may not exist; mkpath also succeeds when
    // it does.
    QDir().mkpath(Sounds());
    const QString alt = Sounds() + QStringLiteral("/Gruesse.wav");
    const QString umlaut = Sounds() + QStringLiteral("/Grüße.wav");
    QFile vorher(alt);
    ASSERT_TRUE(vorher.open(QIODevice::WriteOnly));
    vorher.write(Ton("alt"));
    // Closing writes out buffered bytes, so the import finds the complete old file.
    vorher.close();

    // The rename cannot be done: the chosen file in "Sounds" may not be renamed.
    QFile gewaehlt(umlaut);
    ASSERT_TRUE(gewaehlt.open(QIODevice::WriteOnly));
    gewaehlt.write(Ton("neu"));
    gewaehlt.close();
    {
        // The protection ends with this block, which makes the same file renamable for the second
        // half of the test.
        TUnveraenderlich fest(umlaut);
        // Without the right to set the flag the rename would succeed and use up the file, so this
        // part is left out there.
        if (fest.Gesetzt()) {
            const TSoundImport e = ImportiereSound(umlaut);
            EXPECT_FALSE(e.Ok);
            EXPECT_EQ(e.Fehler, QStringLiteral(
                                    "Soundfile hat Umlaute und kann nicht automatisch umbenannt "
                                    "werden !"));
            EXPECT_EQ(SoundInhalt(alt), Ton("alt")) << "the old file stays";
        }
    }

    // It can: the old file is replaced, the umlaut name is gone.
    const TSoundImport e = ImportiereSound(umlaut);
    ASSERT_TRUE(e.Ok) << qPrintable(e.Fehler);
    EXPECT_EQ(e.Name, QStringLiteral("Gruesse.wav"));
    // The marker shows which file survived: "neu" came from the umlaut file and has replaced
    // "alt".
    EXPECT_EQ(SoundInhalt(alt), Ton("neu"));
    EXPECT_FALSE(QFile::exists(umlaut));
    // A file from another folder takes the same path to the name: it also replaces what is there,
    // now with marker "3".
    const TSoundImport vonAussen =
        ImportiereSound(QuellDatei(QStringLiteral("Grüße.wav"), Ton("3")));
    ASSERT_TRUE(vonAussen.Ok) << qPrintable(vonAussen.Fehler);
    EXPECT_EQ(SoundInhalt(alt), Ton("3"));
    // The pattern matches both spellings, so a leftover "Grüße.wav" would show up in the list.
    EXPECT_EQ(QDir(Sounds()).entryList({QStringLiteral("Gr*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Gruesse.wav")})
        << "nothing left beside it";
}

TEST_F(AudioEditor, SoundRowStoresFileAndVolume)
{
    TAudioEventItems ebene(QStringLiteral("Fa"));
    TAudioEventItem* event = ebene.FindByNumber(1);
    TAudioItem* item = event->NewItem();
    // Starting at 0 makes the later 1000 prove that loading a file sets the volume.
    item->AudioLevel = 0;
    // The row works directly on this item: the checks read the item after each action without any
    // save step.
    TFrameAudioManagerNeu zeile(nullptr, TFrameAudioManagerNeu::Sound, item, event);
    EXPECT_FALSE(zeile.btnHoeren->isEnabled());
    // In a sound row the name comes only from loading a file, so it cannot be typed.
    EXPECT_TRUE(zeile.edText->isReadOnly());

    // A WAV file has no volume box and plays at full volume (the hidden slider would silence it).
    ASSERT_TRUE(zeile.SoundLaden(QuellDatei(QStringLiteral("Grüße.wav"))));
    EXPECT_EQ(item->SoundFile, QStringLiteral("Gruesse.wav"));
    EXPECT_EQ(zeile.edText->text(), QStringLiteral("Gruesse.wav"));
    EXPECT_TRUE(item->SprachText.isEmpty());
    EXPECT_EQ(item->AudioLevel, 1000);
    EXPECT_FALSE(zeile.gbLautstaerke->isVisibleTo(&zeile));
    EXPECT_TRUE(zeile.btnHoeren->isEnabled());
    zeile.cbRennModus->setCurrentIndex(2);
    EXPECT_EQ(item->cbRennModus, 2);
    // Changing another field must not write the hidden slider's position back into the item.
    EXPECT_EQ(item->AudioLevel, 1000);
    zeile.Hoeren();
    EXPECT_EQ(m_Player.GespieltKopie(), QStringList{QStringLiteral("Gruesse.wav")});
    EXPECT_EQ(m_Player.Lautstaerke, 1000);

    // An MP3 file shows the volume box with the file's volume; the slider is stored.
    ASSERT_TRUE(zeile.SoundLaden(QuellDatei(QStringLiteral("lied.MP3"))));
    // The upper-case ending shows that the file type is recognised regardless of case. The content
    // is the same test WAV, so the name alone decides about the volume box.
    EXPECT_TRUE(zeile.gbLautstaerke->isVisibleTo(&zeile));
    EXPECT_EQ(zeile.tbLautstaerke->value(), 1000);
    zeile.tbLautstaerke->setValue(350);
    // Moving the slider writes to the item at once: 350 replaces the 1000 that loading had set.
    EXPECT_EQ(item->AudioLevel, 350);
    EXPECT_EQ(item->SoundFile, QStringLiteral("lied.MP3"));

    // An unreadable file: a German message, row and item as they were.
    LoescheAufgezeichneteMeldungen();
    // The file was never written. A failed load must change neither name nor volume, so the row
    // goes on showing what the item holds.
    EXPECT_FALSE(zeile.SoundLaden(m_Quelle.filePath(QStringLiteral("weg.wav"))));
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte().first().contains(QStringLiteral("kann nicht gelesen werden")));
    EXPECT_EQ(item->SoundFile, QStringLiteral("lied.MP3"));
    EXPECT_EQ(zeile.edText->text(), QStringLiteral("lied.MP3"));
    EXPECT_EQ(item->AudioLevel, 350);
}

TEST_F(AudioEditor, SpeechRowStoresTypedTextAndSpeaksItUnreplaced)
{
    TAudioEventItems ebene(QStringLiteral("Fa"));
    TAudioEventItem* event = ebene.FindByNumber(2); // without conditions
    TAudioItem* item = event->NewItem();
    item->cbNks = 9; // invalid: shows the first entry
    TFrameAudioManagerNeu zeile(nullptr, TFrameAudioManagerNeu::Sprache, item, event);
    EXPECT_EQ(zeile.cbNks->currentIndex(), 0);
    EXPECT_FALSE(zeile.btnSoundLaden->isVisibleTo(&zeile));
    EXPECT_FALSE(zeile.cbRennModus->isVisibleTo(&zeile)) << "event 2 takes no conditions";
    EXPECT_FALSE(zeile.btnAktivierung->isVisibleTo(&zeile));
    zeile.edText->setFocus();
    // setText would raise only textChanged; the row stores what arrives as an edit by the user.
    zeile.edText->insert(QStringLiteral("%fahrer% hallo")); // as typed: textEdited
    EXPECT_EQ(item->SprachText, QStringLiteral("%fahrer% hallo"));
    EXPECT_TRUE(item->SoundFile.isEmpty());
    // The first entry was shown in place of the invalid 9; only a choice made in the box writes a
    // new value to the item.
    zeile.cbNks->setCurrentIndex(3);
    EXPECT_EQ(item->cbNks, 3);
    zeile.Hoeren();
    // The test button speaks the placeholder "%fahrer%" as it was typed, since no race supplies a
    // driver here.
    EXPECT_EQ(m_Sprache.Texte(), QStringList{QStringLiteral("%fahrer% hallo")});

    // Deleting removes the item from its event, so the row has to give up its pointer. The row
    // object itself lives on, hidden, and can still be asked.
    zeile.Loeschen();
    EXPECT_EQ(event->ItemCount(), 0);
    EXPECT_EQ(zeile.Item(), nullptr);
    EXPECT_TRUE(zeile.isHidden());
}

TEST_F(AudioEditor, UncheckingAlwaysActiveOpensTheActivationWindow)
{
    TAudioEventItems ebene(QStringLiteral("Fa"));
    TAudioEventItem* event = ebene.FindByNumber(1);
    TAudioItem* item = event->NewItem();
    item->SprachText = QStringLiteral("x");
    TFrameAudioManagerNeu zeile(nullptr, TFrameAudioManagerNeu::Sprache, item, event);
    // An item that is always active has no window, and the button says so; the text changes once a
    // restriction is stored.
    EXPECT_EQ(zeile.btnAktivierung->text(), QStringLiteral("Start bis Ende"));
    bool gesehen = false;
    // The window is modal and holds up the code that opens it. The timer is therefore queued first
    // and fires inside the window's own event loop, where it fills in and saves the dialog.
    QTimer::singleShot(0, [&gesehen] {
        auto* dialog = qobject_cast<TFormAudioManagerVonBis*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        gesehen = true;
        dialog->rbArt[1]->setChecked(true);
        dialog->seValue[2]->setValue(3);
        dialog->btnSave->click();
    });
    // This call returns only after the dialog has closed, so the captured local is still alive
    // when the timer uses it.
    zeile.cbImmerAktiv->setChecked(false);
    EXPECT_TRUE(gesehen);
    EXPECT_FALSE(item->cbImmerAktiviert);
    EXPECT_TRUE(item->rbRundenVorZiel);
    EXPECT_EQ(item->Value[2], 3);
    EXPECT_EQ(zeile.btnAktivierung->text(), QStringLiteral("Aktivierung ist eingeschränkt"));
}

TEST_F(AudioEditor, EventTreeOptionsAndRows)
{
    TAudioEventItems ebene(QStringLiteral("Global"));
    // The frame edits the level it is given in place, so the checks look at the level itself.
    TFrameAudioManager frame(nullptr, &ebene);
    EXPECT_FALSE(frame.WaehleEvent(88)) << "group 0 has no node";
    EXPECT_EQ(frame.FrameVorlage->objectName(), QStringLiteral("FrameAudioManagerVorlageDialog1"));
    EXPECT_EQ(frame.Modell->item(0)->text(), QStringLiteral("Rennbahn"));
    // Until an event is chosen there is nothing to edit, so the panel stays hidden.
    EXPECT_TRUE(frame.pnEdit->isHidden());

    ASSERT_TRUE(frame.WaehleEvent(9));
    EXPECT_FALSE(frame.pnReporter->isHidden()) << "reporter interval only for event 9";
    // A new "Global" level brings nine default items for event 9 and one for event 1, and each
    // item gets its own row.
    EXPECT_EQ(frame.Zeilen().size(), 9u);
    ASSERT_TRUE(frame.WaehleEvent(1));
    EXPECT_TRUE(frame.pnReporter->isHidden());
    EXPECT_FALSE(frame.pnEdit->isHidden());
    EXPECT_EQ(frame.lblEvent->text(), QStringLiteral("Der Start/Ziel Sensor wurde überfahren"));
    ASSERT_EQ(frame.Zeilen().size(), 1u);
    EXPECT_EQ(frame.Zeilen()[0]->objectName(), QStringLiteral("FrameAudioManagerNeu1"));
    // The kind of a row follows its item: the default of event 1 holds a sound file, so a sound
    // row is built.
    EXPECT_EQ(frame.Zeilen()[0]->Art(), int(TFrameAudioManagerNeu::Sound));

    TAudioEventItem* event = ebene.FindByNumber(1);
    // The two order options exclude each other: checking this one must also clear rbZufall in the
    // event.
    frame.rbReihenfolge->setChecked(true);
    frame.cbVorrang->setChecked(true);
    EXPECT_TRUE(event->rbReihenfolge);
    EXPECT_FALSE(event->rbZufall);
    EXPECT_TRUE(event->cbVorrang);

    // The new item is appended, so it is the event's second one at index 1, while the row names
    // count from 1.
    TFrameAudioManagerNeu* neu = frame.NeuerSprachtext();
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->objectName(), QStringLiteral("FrameAudioManagerNeu2"));
    EXPECT_EQ(event->ItemCount(), 2);
    EXPECT_EQ(neu->Item(), event->Item(1));

    // An event gains and loses its icon with its items.
    ASSERT_TRUE(frame.WaehleEvent(4));
    EXPECT_FALSE(frame.EventIconGesetzt(4));
    frame.NeuerSound();
    EXPECT_TRUE(frame.EventIconGesetzt(4));
    // Deleting through the row has to reach the frame as well: the last item is gone, so the icon
    // goes too.
    frame.Zeilen()[0]->Loeschen();
    EXPECT_FALSE(frame.EventIconGesetzt(4));
    EXPECT_EQ(ebene.FindByNumber(4)->ItemCount(), 0);
}

TEST_F(AudioEditor, TemplateStoresAndLoadsTheSameItems)
{
    TAudioEventItems quelle(QStringLiteral("Global"));
    // These values differ from the defaults, so a load that merely restored the defaults would not
    // pass the comparison.
    quelle.FindByNumber(1)->Item(0)->AudioLevel = 420;
    quelle.FindByNumber(9)->MinTimeRep = 33;
    TAudioItem* extra = quelle.FindByNumber(4)->NewItem();
    extra->SprachText = QStringLiteral("Vorlage");
    extra->cbImmerAktiviert = false;

    TXMLHelper dokument;
    QString text, fehler;
    ASSERT_TRUE(AudioVorlageXML(quelle, QStringLiteral("Vorlage"), text, fehler))
        << fehler.toStdString();
    ASSERT_TRUE(dokument.LoadXML(text));
    QString typ;
    // GetAttribute names no element, so "Info" has to be found first.
    ASSERT_TRUE(dokument.GetValue(QStringLiteral("Info"), typ));
    EXPECT_TRUE(dokument.GetAttribute(QStringLiteral("typ"), typ));
    EXPECT_EQ(typ, QStringLiteral("otAudioItems"));

    TFrameAudioManager frame(nullptr, &quelle);
    ASSERT_TRUE(frame.VorlageSpeichern(QStringLiteral("Meine")));

    TAudioEventItems ziel(QStringLiteral("Global"));
    // The target starts empty, so everything found in it later came from the template.
    ziel.Clear();
    TFrameAudioManager zielFrame(nullptr, &ziel);
    // The event is opened before loading, with no rows, to show that loading also rebuilds the
    // rows already on display.
    ASSERT_TRUE(zielFrame.WaehleEvent(4));
    EXPECT_TRUE(zielFrame.Zeilen().empty());
    ASSERT_TRUE(zielFrame.VorlageLaden(QStringLiteral("meine"))) << "names compare in upper case";
    EXPECT_EQ(EbenenXML(ziel), EbenenXML(quelle));
    EXPECT_EQ(zielFrame.FrameVorlage->gbTitel->title(),
              QStringLiteral("AudioManager: meine geladen"));
    ASSERT_EQ(zielFrame.Zeilen().size(), 1u) << "rows rebuilt from the loaded items";
    // The row must point to the target's newly loaded item; a pointer to an item from before the
    // load would no longer be valid.
    EXPECT_EQ(zielFrame.Zeilen()[0]->Item(), ziel.FindByNumber(4)->Item(0));
    EXPECT_TRUE(zielFrame.EventIconGesetzt(1));

    // A document without the version element leaves the level as it was.
    ASSERT_TRUE(LeseAudioVorlage(ziel, QStringLiteral("<items><Info typid=\"11\"/></items>")));
    EXPECT_EQ(EbenenXML(ziel), EbenenXML(quelle));
    EXPECT_FALSE(LeseAudioVorlage(ziel, QStringLiteral("<items>")));

    LoescheAufgezeichneteMeldungen();
    // An unknown name gives one message and must not clear the level first.
    EXPECT_FALSE(zielFrame.VorlageLaden(QStringLiteral("gibtsnicht")));
    EXPECT_EQ(Meldungstexte().size(), 1);
    EXPECT_EQ(EbenenXML(ziel), EbenenXML(quelle));
}

} // namespace

// At 600 px the nine rows of the reporter event keep their height and the row area scrolls.
TEST_F(AudioEditor, RowsKeepTheirHeightAndScrollInASmallWindow)
{
    TAudioEventItems ebene(QStringLiteral("Global"));
    TFrameAudioManager frame(nullptr, &ebene);
    frame.resize(1000, 600);
    frame.show();
    QApplication::processEvents();
    // An item inside a closed branch has no rectangle to click on.
    frame.AlleNodesOeffnen();

    // The user clicks the reporter's node.
    const QString name = ebene.FindByNumber(9)->Name;
    // The events lie below group nodes, so the search has to be recursive; a name found twice
    // could send the click to the wrong event.
    const QList<QStandardItem*> knoten =
        frame.Modell->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(knoten.size(), 1) << name.toStdString();
    const QModelIndex index = knoten.first()->index();
    // Scrolling comes before the rectangle is taken, because visualRect depends on the scroll
    // position.
    frame.tvEvents->scrollTo(index);
    const QPointF punkt = frame.tvEvents->visualRect(index).center();
    for (const QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last button argument is the state after the event: the left button is held at the
        // press and none at the release.
        QMouseEvent maus(art, punkt, frame.tvEvents->viewport()->mapToGlobal(punkt),
                         Qt::LeftButton,
                         art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(frame.tvEvents->viewport(), &maus);
    }
    ASSERT_EQ(frame.Zeilen().size(), 9u);
    // New rows of a shown window are shown and laid out by queued events.
    WarteBis(
        [&] {
            // A changed layout only posts a request; sending it here lets the rows reach their
            // final height while waiting.
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Ready means that every row is visible at its preferred height. If that never happens
            // the wait ends, and the checks below report it.
            for (const TFrameAudioManagerNeu* zeile : frame.Zeilen())
                if (!zeile->isVisible() || zeile->height() != zeile->sizeHint().height())
                    return false;
            return true;
        },
        5000);

    // The value holds the last pixel line of the row before. It starts at -1 so that a first row
    // at 0 passes; a row at 0 with height 40 ends at 39, so the next must start at 40 or lower
    // down.
    int oben = -1;
    for (const TFrameAudioManagerNeu* zeile : frame.Zeilen()) {
        EXPECT_EQ(zeile->height(), zeile->sizeHint().height()) << zeile->objectName().toStdString();
        EXPECT_GE(zeile->height(), zeile->minimumSizeHint().height());
        EXPECT_GT(zeile->y(), oben) << "rows stack without overlapping";
        oben = zeile->y() + zeile->height() - 1;
    }
    QScrollBar* leiste = frame.sbZeilen->verticalScrollBar();
    EXPECT_GT(leiste->maximum(), 0) << "the rows do not fit: the area scrolls";
    EXPECT_TRUE(leiste->isVisible());
    // A picture of the window for whoever asks for one (LW_BILDER_ORDNER).
    const QString bilder = qEnvironmentVariable("LW_BILDER_ORDNER");
    if (!bilder.isEmpty())
        frame.grab().save(bilder + QStringLiteral("/audioeditor-600px.png"));

    // Scrolling with the wheel over the rows brings the last one into view.
    const TFrameAudioManagerNeu* letzte = frame.Zeilen().back();
    // The limit of 40 keeps the loop from running forever if the wheel has no effect; each turn
    // sends one notch downwards.
    for (int i = 0; i < 40 && leiste->value() < leiste->maximum(); ++i) {
        QWheelEvent rad(QPointF(10, 10), frame.sbZeilen->viewport()->mapToGlobal(QPointF(10, 10)),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame.sbZeilen->viewport(), &rad);
    }
    EXPECT_EQ(leiste->value(), leiste->maximum());
    // The lower edge of the last row is converted to viewport coordinates; at or above the
    // viewport's height, the row is not cut off at the bottom.
    const QPoint unten = letzte->mapTo(frame.sbZeilen->viewport(), QPoint(0, letzte->height()));
    EXPECT_LE(unten.y(), frame.sbZeilen->viewport()->height());
}
