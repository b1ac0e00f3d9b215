// The screen designer offscreen on a copy of the shipped default design: moving, pasting and
// editing elements, the working copy between the XML text and the preview, saving, closing,
// ".ccu" sequences and the start-light test.
#include "common/Meldungstexte.h"
#include "common/WarteBis.h"
#include "core/LwNachrichten.h"
#include "core/ProgrammUmgebung.h"
#include "race/ui/FrStartampelXML.h"
#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "screens/ui/FoDesigner.h"
#include "screens/ui/FoPropertyEditor.h"
#include "screens/ui/UMenuItemHint.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Relative to a data folder, with the slash at the end, so that the same path finds the shipped
// original and its copy in the test's own data folder.
const QString kDesignRel =
    QStringLiteral("RennBildschirm/Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600/");

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that build
// on the content therefore first check that it is not empty.
QByteArray DfLies(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing folders on the way. A failed ASSERT leaves just this helper, not the calling
// test, which then goes on with the failure recorded.
void DfSchreibe(const QString& datei, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// What the reader takes from an element, as one comparable line.
QString DfWerte(const TRbElement& e, bool mitPosition)
{
    // The position is kept out of the common part so that a moved or pasted element can be
    // compared with its source in everything else. With position the line ends like " @55,112".
    QString s = QStringLiteral("%1 %2x%3 nr%4 c%5/%6/%7 %8 %9 %10 lc%11 nc%12 tc%13 o%14 h%15 t%16")
                    .arg(e.ElementName)
                    .arg(e.Width)
                    .arg(e.Height)
                    .arg(e.Nr)
                    .arg(e.Farbe)
                    .arg(e.Farbe2)
                    .arg(e.DefaultFarbe)
                    .arg(e.FontName)
                    .arg(e.FontHoehe)
                    .arg(e.FontStil)
                    .arg(e.Lc)
                    .arg(e.Nc)
                    .arg(e.Tc)
                    .arg(e.Opt1c)
                    .arg(int(e.Horizontal))
                    .arg(e.Text);
    if (mitPosition)
        s += QStringLiteral(" @%1,%2").arg(e.Left).arg(e.Top);
    return s;
}

// Reads a design with the program's own reader, so that tests can compare the elements it yields
// and not the bytes of the XML.
std::vector<TRbElement> DfElemente(const QString& datei)
{
    TRennBildschirmXml xml;
    LeseRennBildschirmXml(datei, TRbLadeOptionen{}, xml);
    return xml.Elemente;
}

} // namespace

// Fixture that gives the designer a fresh copy of the shipped design and a property editor of its
// own. Tests open a design through Oeffne, work on it through the tabs or the preview, and compare
// the files on disk with Original.
class DesignerFenster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Umgebung.IstBereit());
        RegistriereNachrichten();
        m_AlterEditor = FrmPropertyEditor;
        // The designer reaches the property editor through this global pointer, so it is turned to
        // the fixture's editor before a designer is opened. The old value is kept for TearDown.
        FrmPropertyEditor = &m_Editor;
        Daten = GlobalData->DatenPfad;
        Original = DfLies(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/") + kDesignRel +
                          QStringLiteral("Rennen.xml"));
        ASSERT_FALSE(Original.isEmpty());
        // Written anew for each test, as saving in an earlier one may have changed the file.
        DfSchreibe(Daten + kDesignRel + QStringLiteral("Rennen.xml"), Original);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        // The designer goes first, while the global still points to a living editor. Only then is
        // the pointer put back, before m_Editor itself is destroyed.
        m_Designer.reset();
        FrmPropertyEditor = m_AlterEditor;
        LoescheAufgezeichneteMeldungen();
    }

    // Opens a file in a new designer and returns a reference to it. A second call destroys the
    // designer of the first, so the earlier reference must not be used afterwards. The Geschlossen
    // counter carries on over several calls.
    TFormDesigner& Oeffne(const QString& rel)
    {
        m_Designer = std::make_unique<TFormDesigner>();
        // Connected before anything is loaded, so that no closing is missed.
        QObject::connect(m_Designer.get(), &TFormDesigner::Geschlossen, [this] { ++Geschlossen; });
        m_Designer->show();
        m_Designer->LadeDesign(rel);
        return *m_Designer;
    }
    // A click or drag in the preview (design coordinates, nothing scrolled).
    static void Ziehe(TFormDesigner& d, QPoint von, QPoint nach)
    {
        // With equal points there is no move between press and release: a plain click that selects
        // the element without shifting it.
        d.Screen()->MausGedrueckt(von, Qt::LeftButton);
        if (nach != von)
            d.Screen()->MausBewegt(nach, Qt::LeftButton);
        d.Screen()->MausLosgelassen(nach, Qt::LeftButton);
    }
    static QPoint Mitte(const TGrafBaseClass* o) { return o->Box().center(); }

    // Declared first, so the environment is built before the editor and the designer and destroyed
    // after them.
    TProgrammUmgebung Umgebung{true};
    QString Daten;
    QByteArray Original;
    int Geschlossen = 0;
    // Members are destroyed in reverse order, which would take m_Editor away before the designer.
    // TearDown therefore releases the designer explicitly.
    std::unique_ptr<TFormDesigner> m_Designer;
    TFrmPropertyEditor m_Editor;
    TFrmPropertyEditor* m_AlterEditor = nullptr;
};

TEST_F(DesignerFenster, MovedElementChangesOnlyItsPositionInTextAndSavedFile)
{
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    ASSERT_TRUE(d.VorschauAktiv());
    // Without an edit the text goes through the preview unchanged, both ways.
    EXPECT_EQ(d.XmlText().toUtf8(), Original);
    d.ZeigeTab(0);
    EXPECT_EQ(d.XmlText().toUtf8(), Original);
    d.ZeigeTab(1);
    d.ZeigeTab(0);
    EXPECT_EQ(d.XmlText().toUtf8(), Original);
    d.ZeigeTab(1);

    // Finds the caption "Pos" by its text. The pointer belongs to the preview and is used before
    // the preview is entered again.
    TGrafBaseClass* pos = nullptr;
    for (const auto& o : d.Screen()->Objekte()) {
        if (o->Art() == TRbArt::Text && o->Element.Text == QLatin1String("Pos"))
            pos = o.get();
    }
    ASSERT_TRUE(pos);
    const QPoint start = Mitte(pos);
    Ziehe(d, start, start + QPoint(30, 40));
    EXPECT_EQ(d.Ausgewaehlt(), pos);
    EXPECT_EQ(QPoint(pos->Left(), pos->Top()), QPoint(50, 112));
    // The property editor shows it; its "Links" moves it further.
    ASSERT_EQ(m_Editor.Objekt(), pos);
    m_Editor.edTextLinks->setValue(55);
    // The editor's change reaches the designer as a posted event. No event loop runs here, so it
    // has to be delivered by hand before the position is checked.
    QCoreApplication::sendPostedEvents(&d);
    EXPECT_EQ(pos->Left(), 55);

    // Leaving the preview takes the moved element into the text.
    d.ZeigeTab(0);
    // The document writer drops a blank before ">" anywhere in the file it writes.
    const QList<QByteArray> vorher = QByteArray(Original).replace(" >", ">").split('\n');
    const QList<QByteArray> nachher = d.XmlText().toUtf8().replace(" >", ">").split('\n');
    // Must hold before the comparison below, which walks both lists with one index.
    ASSERT_EQ(vorher.size(), nachher.size());
    int anders = 0;
    // The design has to survive line by line: one line may differ, and it must be the one of the
    // moved caption. A writer that reformats or reorders the file would raise the count.
    for (int i = 0; i < vorher.size(); ++i) {
        if (vorher[i] != nachher[i]) {
            ++anders;
            EXPECT_TRUE(vorher[i].contains("text=\"Pos\"")) << nachher[i].constData();
        }
    }
    EXPECT_EQ(anders, 1);

    // Saving from the XML tab writes exactly the editor text.
    const QByteArray text = d.XmlText().toUtf8();
    d.Speichern();
    const QString datei = Daten + kDesignRel + QStringLiteral("Rennen.xml");
    EXPECT_EQ(DfLies(datei), text);
    EXPECT_TRUE(d.Gespeichert());
    EXPECT_EQ(Geschlossen, 1);

    // The backup holds the design as it was before the edit, so it serves as the old side of the
    // comparison.
    const std::vector<TRbElement> alt = DfElemente(d.DesignDatei() + QStringLiteral(".backup"));
    const std::vector<TRbElement> neu = DfElemente(datei);
    ASSERT_EQ(alt.size(), neu.size());
    for (size_t i = 0; i < alt.size(); ++i) {
        // The position is left out for the moved caption only. Its new place combines both edits:
        // 55 from the editor's field, 112 from the drag.
        const bool verschoben = alt[i].Text == QLatin1String("Pos");
        EXPECT_EQ(DfWerte(neu[i], !verschoben), DfWerte(alt[i], !verschoben));
        if (verschoben) {
            EXPECT_EQ(QPoint(neu[i].Left, neu[i].Top), QPoint(55, 112));
        }
    }
}

TEST_F(DesignerFenster, PasteKeepsEveryPropertyButThePosition)
{
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    TGrafBaseClass* tank = d.Screen()->SucheObjekt(QStringLiteral("tankbar"), 2);
    ASSERT_TRUE(tank);
    // Nothing has been copied yet, so there is nothing to paste.
    EXPECT_FALSE(d.acEinfuegen->isEnabled());
    // Start and end are the same, so this selects the tank bar and leaves it where it is.
    Ziehe(d, Mitte(tank), Mitte(tank));
    ASSERT_EQ(d.Ausgewaehlt(), tank);
    d.Kopieren();
    EXPECT_TRUE(d.acEinfuegen->isEnabled());
    // A move without a button drags nothing; it just sets the mouse position, where the pasted
    // element's top left corner will go.
    d.Screen()->MausBewegt(QPoint(600, 500), Qt::NoButton);
    EXPECT_EQ(d.MausPos(), QPoint(600, 500));
    const size_t anzahl = d.Screen()->Objekte().size();
    d.Einfuegen();
    ASSERT_EQ(d.Screen()->Objekte().size(), anzahl + 1);
    // The new element is the last of the list. The reference points into the preview's objects and
    // is used up before tab 1 is entered again.
    const TRbElement& kopie = d.Screen()->Objekte().back()->Element;
    EXPECT_EQ(DfWerte(kopie, false), DfWerte(tank->Element, false));
    EXPECT_EQ(QPoint(kopie.Left, kopie.Top), QPoint(600, 500));

    d.ZeigeTab(0);
    int gefunden = 0;
    for (const TRbElement& e : DfElemente(d.Arbeitskopie())) {
        // The original tank bars are still in the file; the left edge of 600 tells the copy from
        // them.
        if (e.ElementName != QLatin1String("tankbar") || e.Left != 600)
            continue;
        ++gefunden;
        EXPECT_EQ(DfWerte(e, true), DfWerte(kopie, true));
    }
    // Exactly one: the paste must reach the working copy, and must not be written twice.
    EXPECT_EQ(gefunden, 1);

    // Entering the preview forgets the copy.
    d.ZeigeTab(1);
    EXPECT_FALSE(d.acEinfuegen->isEnabled());
}

TEST_F(DesignerFenster, BadXmlNeverReachesThePreview)
{
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    d.ZeigeTab(0);
    const QByteArray gut = DfLies(d.Arbeitskopie());
    d.SetzeXmlText(QStringLiteral("<rennbildschirm>\n<base>\n</rennbildschirm>\n"));
    LoescheAufgezeichneteMeldungen();
    d.ZeigeTab(1);
    EXPECT_FALSE(d.VorschauAktiv());
    const QStringList texte = Meldungstexte();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Zeile 3"))) << texte[0].toStdString();
    // Text that cannot be parsed must not overwrite the working copy, which still holds the last
    // good state.
    EXPECT_EQ(DfLies(d.Arbeitskopie()), gut);
}

TEST_F(DesignerFenster, ClosingWithoutSavingAsksAndKeepsTheBackup)
{
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    EXPECT_TRUE(QFile::exists(d.Arbeitskopie()));
    // A change that closing would lose.
    d.ZeigeTab(0);
    d.SetzeXmlText(d.XmlText() + QStringLiteral("\n"));
    // Sets the answer to the coming question in advance, as no user is there to give it. "No" must
    // leave the window open and send no Geschlossen.
    LegeAntwortFest(mrNo);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Geschlossen, 0);
    ASSERT_EQ(Meldungstexte().size(), 1);
    EXPECT_TRUE(Meldungstexte()[0].startsWith(QStringLiteral("Möchten Sie wirklich schließen ?")));

    LegeAntwortFest(mrYes);
    d.Abbrechen();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Geschlossen, 1);
    EXPECT_FALSE(d.Gespeichert());
    // Giving up removes the working copy but keeps the backup, and the design file still has its
    // original content.
    EXPECT_FALSE(QFile::exists(d.Arbeitskopie()));
    EXPECT_EQ(DfLies(d.DesignDatei() + QStringLiteral(".backup")), Original);
    EXPECT_EQ(DfLies(d.DesignDatei()), Original);
    // The property editor is a window of its own and has to disappear together with the designer.
    EXPECT_FALSE(m_Editor.isVisible());
}

// "Abbrechen" asks only when a change would be lost: not after merely looking at a design
// (in either tab, or switching between them), but after an edit of the text, an element moved
// in the preview, or a moved element taken into the text.
TEST_F(DesignerFenster, CancelAsksOnlyWhenSomethingWasChanged)
{
    // Moves the last object of the preview by a drag. Returns early, with the failure recorded, if
    // the design has no objects, as back() needs at least one.
    const auto verschiebe = [](TFormDesigner& d) {
        const auto& objekte = d.Screen()->Objekte();
        ASSERT_FALSE(objekte.empty());
        const QPoint start = Mitte(objekte.back().get());
        Ziehe(d, start, start + QPoint(20, 10));
    };
    // Each case names what is done to a freshly opened design and whether the designer has to ask
    // before it closes.
    const struct
    {
        const char* Fall;
        std::function<void(TFormDesigner&)> Tue;
        bool Fragt;
    } faelle[] = {
        {"nothing done", [](TFormDesigner&) {}, false},
        {"both tabs looked at",
         [](TFormDesigner& d) {
             d.ZeigeTab(0);
             d.ZeigeTab(1);
             d.ZeigeTab(0);
         },
         false},
        {"text edited",
         [](TFormDesigner& d) {
             d.ZeigeTab(0);
             // Typed through the keyboard, so that the change comes in the way a user makes it and
             // not through SetzeXmlText.
             d.Editor->setFocus();
             QTest::keyClick(d.Editor, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(d.Editor, Qt::Key_Return);
         },
         true},
        {"element moved in the preview", verschiebe, true},
        {"moved element taken into the text",
         [&](TFormDesigner& d) {
             // Switching to the text consumes the move in the preview; the design must still count
             // as changed afterwards.
             verschiebe(d);
             d.ZeigeTab(0);
         },
         true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Fall);
        // Replaces the designer of the case before. As no case saves, the next one again finds the
        // original design.
        TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_TRUE(d.VorschauAktiv());
        f.Tue(d);
        // Clears the messages so far, so that the counts below concern just the click on
        // "Abbrechen". The closing counter is reset for the same reason.
        LoescheAufgezeichneteMeldungen();
        Geschlossen = 0;
        // Set for the cases without a question too: should the designer ask after all, "no" would
        // keep it open and the checks below would fail.
        LegeAntwortFest(mrNo);
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
        if (f.Fragt) {
            ASSERT_EQ(Meldungstexte().size(), 1);
            EXPECT_TRUE(
                Meldungstexte()[0].startsWith(QStringLiteral("Möchten Sie wirklich schließen ?")));
            EXPECT_TRUE(d.isVisible()) << "no: the designer stays";
            // The second click gets "yes" and must close the window that the first one left open.
            LegeAntwortFest(mrYes);
            QTest::mouseClick(d.btnCancel, Qt::LeftButton);
        } else {
            EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('|').toStdString();
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Geschlossen, 1);
        EXPECT_FALSE(QFile::exists(d.Arbeitskopie()));
        EXPECT_EQ(DfLies(d.DesignDatei()), Original) << "nothing saved";
    }
}

TEST_F(DesignerFenster, SavingRemovesOnlyThisDesignsCaches)
{
    // One cache folder for each number from 0 to 9, holding this design and a neighbour in the
    // same parent folder.
    const QString cache = Daten + QStringLiteral("RennBildschirm/ConvertRBS/%1/");
    for (int n = 0; n <= 9; ++n) {
        DfSchreibe(cache.arg(n) + QStringLiteral("Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600/"
                                                 "Rennen.xml"),
                   "<r/>");
        DfSchreibe(cache.arg(n) + QStringLiteral("Lapwerk/2 Fahrer/Anderes/Rennen.xml"), "<r/>");
    }
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    d.Speichern(); // from the preview: the working copy is written first
    // An unedited design goes through the preview and the working copy without a changed byte.
    EXPECT_EQ(DfLies(d.DesignDatei()), Original);
    for (int n = 0; n <= 9; ++n) {
        // Saving clears this design from folders 0 to 8 and leaves it in 9. The comparison with n
        // == 9 checks both sides: the folder must be gone for 0 to 8 and present for 9.
        EXPECT_EQ(QDir(cache.arg(n) + QStringLiteral("Lapwerk/2 Fahrer/Lw-2S-01 Standard 800x600"))
                      .exists(),
                  n == 9)
            << n;
        EXPECT_TRUE(QDir(cache.arg(n) + QStringLiteral("Lapwerk/2 Fahrer/Anderes")).exists()) << n;
    }
}

TEST_F(DesignerFenster, UnreadableDesignAndCcuSequence)
{
    // A missing file is reported with its full path, and the designer stays open instead of
    // closing itself.
    TFormDesigner& d = Oeffne(QStringLiteral("RennBildschirm/Fehlt/Rennen.xml"));
    EXPECT_TRUE(Meldungstexte().contains(QStringLiteral("Fehler beim laden: ") + Daten +
                                         QStringLiteral("RennBildschirm/Fehlt/Rennen.xml")));
    EXPECT_TRUE(d.isVisible());

    const QByteArray ccu =
        DfLies(QStringLiteral(LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lw Defaults/"
                                                  "Startampel.xml.ccu"));
    ASSERT_FALSE(ccu.isEmpty());
    DfSchreibe(Daten + kDesignRel + QStringLiteral("Startampel.xml.ccu"), ccu);
    // From here on d is no longer valid, because opening the second file destroys the first
    // designer.
    TFormDesigner& c = Oeffne(kDesignRel + QStringLiteral("Startampel.xml.ccu"));
    EXPECT_FALSE(c.VorschauMoeglich());
    EXPECT_FALSE(c.VorschauAktiv());
    // Asking for the preview has no effect for a ".ccu" file. There is also no working copy and no
    // start-light file, but the text is loaded and can be read.
    c.ZeigeTab(1);
    EXPECT_FALSE(c.VorschauAktiv());
    EXPECT_FALSE(QFile::exists(c.Arbeitskopie()));
    EXPECT_TRUE(c.StartampelDatei().isEmpty());
    EXPECT_FALSE(c.XmlText().isEmpty());
}

TEST_F(DesignerFenster, StartLightTestPlaysTheEditedWorkingCopy)
{
    const QByteArray folge = DfLies(QStringLiteral(
        LW_SHIPPED_DATA_DIR "/Datenordner/RennBildschirm/Lw Defaults/Startampel.xml"));
    ASSERT_FALSE(folge.isEmpty());
    // Placed beside the Rennen.xml that SetUp has written, which the designer then loads as the
    // background.
    DfSchreibe(Daten + kDesignRel + QStringLiteral("Startampel.xml"), folge);
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Startampel.xml"));
    EXPECT_EQ(d.StartampelDatei(), d.DesignDatei());
    EXPECT_TRUE(d.Screen()->Datei().endsWith(QStringLiteral("/Rennen.xml")));
    EXPECT_FALSE(d.Screen()->Objekte().empty()); // the race screen is the backdrop
    // The background belongs to another file, so it must not be changed from here.
    EXPECT_FALSE(d.Screen()->BearbeitenErlaubt);

    d.ZeigeTab(0);
    // The XML comment serves as a marker: it shows which version of the file the later steps read
    // and leaves the sequence itself as it was.
    const QString bearbeitet = d.XmlText().replace(
        QStringLiteral("<startampel>"), QStringLiteral("<startampel><!-- bearbeitet -->"));
    d.SetzeXmlText(bearbeitet);
    // Entering the preview writes the edited text into the working copy, which the test run below
    // depends on.
    d.ZeigeTab(1);
    ASSERT_TRUE(d.VorschauAktiv());
    EXPECT_TRUE(DfLies(d.Arbeitskopie()).contains("<!-- bearbeitet -->"));

    d.StartampelTest(QStringLiteral("Startampel"));
    // The sequencer must play the ".tmp" file, so unsaved edits can be tried out while the design
    // on disk stays as it was.
    EXPECT_EQ(d.StartAmpel()->Ablauf().Datei(), d.DesignDatei() + QStringLiteral(".tmp"));
    EXPECT_TRUE(d.StartAmpel()->Ablauf().Laeuft());
    EXPECT_EQ(DfLies(d.DesignDatei()), folge);
}

TEST_F(DesignerFenster, PropertyEditorKeepsItsPlaceAcrossPreviewSwitches)
{
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    ASSERT_TRUE(m_Editor.isVisible());
    m_Editor.setGeometry(420, 260, 300, 480);
    // Lets the new geometry take effect. The place is then read back and not assumed, because the
    // window system may adjust it.
    QCoreApplication::processEvents();
    const QRect platz = m_Editor.geometry();

    // The user clicks the tabs: XML, preview, XML, preview.
    QTabBar* reiter = d.Tabs->tabBar();
    auto klicke = [reiter](int tab) {
        const QPointF p = QRectF(reiter->tabRect(tab)).center();
        // A click is a press and a release. The press carries the left button as held down; at the
        // release no button is held any more.
        for (QEvent::Type art : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(art, p, reiter->mapToGlobal(p), Qt::LeftButton,
                          art == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(reiter, &e);
        }
    };
    // Two rounds, so that a place that shifts a little with every switch shows up as well.
    for (int runde = 0; runde < 2; ++runde) {
        klicke(0);
        ASSERT_FALSE(d.VorschauAktiv());
        EXPECT_FALSE(m_Editor.isVisible());
        klicke(1);
        ASSERT_TRUE(d.VorschauAktiv());
        EXPECT_TRUE(m_Editor.isVisible());
        EXPECT_EQ(m_Editor.geometry(), platz) << "round " << runde;
    }

    // Closing the designer stores the place for the next design.
    d.Speichern();
    EXPECT_FALSE(m_Editor.isVisible());
    TFormDesigner& wieder = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    ASSERT_TRUE(wieder.VorschauAktiv());
    EXPECT_EQ(m_Editor.geometry(), platz);
}

// The hint window on its timers: a hovered menu entry's hint is in the status bar at once and
// in the hint window 500 ms later, at the cursor + 16 pixels and sized to the text; it hides
// 5 s after showing, and at once when the hint changes.
TEST_F(DesignerFenster, HintWindowShowsAndHidesOnItsTimers)
{
    // A program folder of the test's own, with a help file for two variables. The second has no
    // help text, which gives a menu entry without a hint.
    QTemporaryDir programm;
    const QString alterPfad = GlobalData->ProgrammPfad;
    GlobalData->ProgrammPfad = programm.path() + QLatin1Char('/');
    DfSchreibe(programm.filePath(QStringLiteral("LapwerkVariablenHilfe.xml")),
               "<h><Variable text=\"position\" xmlIndex=\"1\" helpText=\"Platz des Fahrers\"/>"
               "<Variable text=\"runden\" xmlIndex=\"2\"/></h>");
    TFormDesigner& d = Oeffne(kDesignRel + QStringLiteral("Rennen.xml"));
    // Opening the design has read the help file, so the real program path can return at once and
    // does not keep pointing to the temporary folder.
    GlobalData->ProgrammPfad = alterPfad;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    TMenuItemHint* fenster = d.HinweisFenster();
    ASSERT_NE(fenster, nullptr);

    QMenu* menue = d.mnuVariablen;
    menue->popup(d.mapToGlobal(QPoint(200, 150)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menue));
    // Must hold before the entries are addressed by index: 0 has the hint, 1 has none.
    ASSERT_EQ(menue->actions().size(), 2);
    const QString hinweis = QStringLiteral("Platz des Fahrers");
    // The first round waits until the window hides by its own timer; the second leaves the window
    // showing, so that a change of the hint can hide it after the loop.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde == 0 ? "first hover" : "hovered again");
        QTest::mouseMove(menue, menue->actionGeometry(menue->actions().at(0)).center());
        EXPECT_EQ(d.lblStatus->text(), hinweis);
        EXPECT_FALSE(fenster->isVisible()) << "shown only after its delay";
        // The limit of 10 seconds is far above the delay of 500 ms, so that a slow machine does
        // not fail the test.
        ASSERT_TRUE(WarteBis([&] { return fenster->isVisible(); }, 10000));
        EXPECT_EQ(fenster->text(), hinweis);
        EXPECT_EQ(fenster->pos(), QCursor::pos() + QPoint(16, 16));
        // Measures the text with the window's own font in a rectangle large enough not to limit
        // it. The window adds 6 pixels to the width and 4 to the height.
        const QRect text =
            fenster->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, hinweis);
        EXPECT_EQ(fenster->size(), text.size() + QSize(6, 4));
        if (runde == 1) { // the menu and the hint, for a look (build folder's "screenshots")
            const QRect flaeche = menue->geometry().united(fenster->geometry());
            const QString fotos =
                QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(fotos);
            QGuiApplication::primaryScreen()
                ->grabWindow(0, flaeche.x(), flaeche.y(), flaeche.width(), flaeche.height())
                .save(fotos + QStringLiteral("/designer-hinweisfenster.png"));
        }
        // The move to the other entry also prepares the second round: the mouse has to leave the
        // first entry, or hovering it again would be no change and start no timer.
        if (runde == 0) {
            EXPECT_TRUE(WarteBis([&] { return !fenster->isVisible(); }, 30000))
                << "hidden after 5 s";
            // Long enough for a tool tip to have come (and a shown one to stay).
            EXPECT_FALSE(QToolTip::isVisible())
                << "a tool tip outlives the hint window: " << qPrintable(QToolTip::text());
            // Away to the entry without a hint: the status bar empties, nothing shows.
            QTest::mouseMove(menue, menue->actionGeometry(menue->actions().at(1)).center());
            EXPECT_TRUE(d.lblStatus->text().isEmpty());
        }
    }
    // The hint window alone shows the hint: no tool tip of the entry beside it or after it.
    EXPECT_FALSE(QToolTip::isVisible()) << qPrintable(QToolTip::text());
    // The hint changes to none while the window shows: it hides at once.
    QTest::mouseMove(menue, menue->actionGeometry(menue->actions().at(1)).center());
    // Checked without waiting, which separates this from the hiding after 5 seconds.
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_TRUE(d.lblStatus->text().isEmpty());
    menue->close();
}
