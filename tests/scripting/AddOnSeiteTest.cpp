// The add-on page of the race options and the package text viewer: tabs per group, frames in
// name order, switched-off packages leaving the active add-ons, input rows without gaps and
// their values, the quick start, and package files shown or edited.
#include "../core/ProgrammUmgebung.h"
#include "AddOnDienste.h"
#include "ScriptApiUmgebung.h"
#include "common/KontextMenue.h"
#include "common/LogUmleitung.h"
#include "common/Meldungstexte.h"
#include "common/ModalAntwort.h"
#include "common/OpenboxHilfen.h"
#include "common/WarteBis.h"
#include "core/ui/FoXMLEditor.h"
#include "scripting/UAddOnRBSManager.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UPaketDatei.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"
#include "scripting/ui/FrAddOn.h"
#include "scripting/ui/FrAddOnVarEingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <Qsci/qsciscintilla.h>

namespace {

// Takes bytes and writes them unchanged, so that a test can lay down Latin-1 text or damaged XML
// exactly as needed. As with other void helpers, a failed ASSERT ends this function but not the
// calling test.
void SchreibeSeitenDatei(const QString& datei, const QByteArray& inhalt)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).path()));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

// Sets up the complete package services around a small tree: one package with inputs, one whose
// handler never ends, one switched off, one hidden by its name and one with a damaged version
// file. The page itself is built in each test, after the session's active add-ons have been set.
class AddOnSeite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Umgebung.IstBereit());
        // The true asks for the input variables and the add-on manager as well. Both are used by
        // the page, and ScanAddOns at the end of SetUp needs the manager.
        m_AddOnDienste.emplace(true);
        AddOn = TAddOnRBSManager::AddOnOrdner() + QLatin1Char('/');
        QDir().mkpath(AddOn + QStringLiteral("Lib"));
        // The four entries cover the row rules. "a" is a caption without an input, "b" has a
        // default that is no list position, number 3 is left out before "c", and "d" has an
        // xmlindex that is no number and must be dropped.
        SchreibeSeitenDatei(
            AddOn + QStringLiteral("Rennen/Zeit/ConfigPackage.xml"),
            "<ConfigPackage><Variables>"
            "<Variable name=\"a\" datatyp=\"TEXT\" xmlindex=\"1\" value=\"-\" "
            "beschreibung=\"Kopf\"/>"
            "<Variable name=\"b\" datatyp=\"COMBO\" xmlindex=\"2\" value=\"x\" "
            "beschreibung=\"Wahl\" set=\"eins|zwei|ein sehr langer Eintrag\"/>"
            "<Variable name=\"c\" datatyp=\"INTEGER\" xmlindex=\"4\" value=\"12\" "
            "beschreibung=\"Zahl\"/>"
            "<Variable name=\"d\" datatyp=\"INTEGER\" xmlindex=\"zwei\" value=\"1\" "
            "beschreibung=\"Fehlt\"/>"
            "</Variables></ConfigPackage>");
        // The markup is escaped, so the parser yields a version text of "1<b>". The hint test
        // needs such a text to see that it is escaped again for display.
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Zeit/Version.xml"),
                            "<Version><version>1&lt;b&gt;</version><entwickler>&lt;i&gt;Eva"
                            "</entwickler><build>3</build><schnellstart>ja</schnellstart>"
                            "</Version>");
        // Has a bare line feed and no line break at the end; the viewer's text is expected with
        // "\r\n" after both lines.
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Zeit/Info.txt"), "Hilfe\nzwei");
        // The handler leaves a mark in global string 5 and ends, which lets a test see both that
        // it ran and that the runtime stops afterwards.
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Zeit/AddOn.lws.xml"),
                            "<AddOnClasses><StartRealTime>begin lwSetStringVarG(5, 'los'); "
                            "end.</StartRealTime></AddOnClasses>");
        // A handler that runs until it is stopped.
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Schleife/AddOn.lws.xml"),
                            "<AddOnClasses><StartRealTime>begin lwSetStringVarG(6, 'dreht'); "
                            "while true do lwSleep(10); end.</StartRealTime></AddOnClasses>");
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Schleife/ConfigPackage.xml"),
                            "<ConfigPackage><Variables><Variable name=\"a\" datatyp=\"TEXT\" "
                            "xmlindex=\"1\" value=\"-\" beschreibung=\"Kopf\"/></Variables>"
                            "</ConfigPackage>");
        SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Schleife/Version.xml"),
                            "<Version><schnellstart>JA</schnellstart></Version>");
        QDir().mkpath(AddOn + QStringLiteral("Rennen/Aus"));
        QDir().mkpath(AddOn + QStringLiteral("Rennen/_alt"));
        QDir().mkpath(AddOn + QStringLiteral("Lapwerk/Basis"));
        SchreibeSeitenDatei(AddOn + QStringLiteral("Lapwerk/Basis/Version.xml"),
                            "<Version><version>1</Version>"); // damaged
        // Has to precede the scan, because the catalogue is expected to know the package as
        // switched off when the page is built.
        SetzeAddOnDeAktiv(QStringLiteral("Rennen\\Aus"), true);
        AddOnRBSManager->ScanAddOns();
    }
    // Frees the services while m_Umgebung still exists, in reverse order of their creation. This
    // also stops a handler a failed test left running, through the release of the runtime.
    void TearDown() override { m_AddOnDienste.reset(); }

    // The scripts number their global strings; the store keeps them under the number as text, so
    // lwSetStringVarG(5, ...) is read here as "5". Tests poll this while a handler thread is at
    // work.
    QString GlobalText(int nummer) const
    {
        QString wert;
        fsVariablenManager->GetStringVar(TfsVariablenManager::GlobalPackage,
                                         QString::number(nummer), wert);
        return wert;
    }

    // Declared before the services, so it is also destroyed after them if TearDown has not emptied
    // the optional.
    TProgrammUmgebung m_Umgebung{false};
    std::optional<TAddOnDienste> m_AddOnDienste;
    QString AddOn;
};

// Follows one page from its tabs through loading to storing, and watches what each step does to
// the session's list of active add-ons.
TEST_F(AddOnSeite, TabsFramesAndSwitchedOffPackages)
{
    // A reference, so that the changes the page makes to the session are seen without reading it
    // again.
    QStringList& aktiv = GlobalData->Session.OptionenRennen.AktiveAddOns;
    // One name is in a different case than its folder and must still be matched; the other belongs
    // to the package that is switched off.
    aktiv = {QStringLiteral("rennen.zeit"), QStringLiteral("Rennen.Aus")};
    TFrameAddon seite;
    QStringList tabs;
    for (int i = 0; i < seite.pcAddOns->count(); ++i)
        tabs << seite.pcAddOns->tabText(i);
    // The tabs are there before LadeAddOns is called. "Lib" has one although it holds no package.
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Lapwerk"), QStringLiteral("Lib"),
                                 QStringLiteral("Rennen")}));
    seite.LadeAddOns();
    QStringList namen;
    for (const TFrameAddOnVarEingabe* f : seite.EingabeFrames)
        namen << f->AddOnName;
    EXPECT_EQ(namen,
              (QStringList{QStringLiteral("Lapwerk.Basis"), QStringLiteral("Rennen.Schleife"),
                           QStringLiteral("Rennen.Zeit")}));
    // Loading takes the switched-off package out of the active list. The remaining name keeps the
    // spelling the session had.
    EXPECT_EQ(aktiv, QStringList{QStringLiteral("rennen.zeit")});

    TFrameAddOnVarEingabe* zeit = seite.Frame(QStringLiteral("Rennen.Zeit"));
    ASSERT_TRUE(zeit);
    EXPECT_TRUE(zeit->sCheckBox->isChecked());
    EXPECT_FALSE(seite.Frame(QStringLiteral("Lapwerk.Basis"))->sCheckBox->isChecked());
    // The package's texts stay text in the hint.
    EXPECT_TRUE(zeit->sCheckBox->toolTip().contains(QStringLiteral("&lt;i&gt;Eva")));
    // The entities must still be in the tool tip: Qt would otherwise take the package's text for
    // rich text and format it.
    EXPECT_TRUE(zeit->sCheckBox->toolTip().contains(QStringLiteral("1&lt;b&gt;")));
    EXPECT_EQ(zeit->InfoText, QStringLiteral("Hilfe\r\nzwei\r\n"));
    // A package with a damaged version file is offered, with the hint beside its name.
    EXPECT_FALSE(zeit->lblHinweis);
    const QLabel* hinweis = seite.Frame(QStringLiteral("Lapwerk.Basis"))->lblHinweis;
    ASSERT_TRUE(hinweis);
    EXPECT_TRUE(hinweis->text().contains(QStringLiteral("beschädigt")));
    // isHidden() is asked because the page is never shown in this test, so isVisible() would be
    // false for a label that is there to be seen.
    EXPECT_FALSE(hinweis->isHidden());

    // Unchecking removes the add-on from the session when stored; its values stay.
    zeit->sCheckBox->setChecked(false);
    // Unchecking shrinks the frame to its header at once, but the session's list changes only with
    // SpeichereEingaben below.
    EXPECT_EQ(zeit->height(), TFrameAddOnVarEingabe::KopfHoehe);
    seite.SpeichereEingaben();
    EXPECT_TRUE(aktiv.isEmpty());
    // The input numbered 4 is still stored although its add-on is no longer active, so its value
    // is there when the user checks it again.
    EXPECT_TRUE(fsAddOnEingabeVariablen->Find(QStringLiteral("Rennen.Zeit"), QStringLiteral("4")));
}

// Checks the way of a value from the store into the input and back, and the position of each row.
TEST_F(AddOnSeite, InputRowsWithoutGapsAndTheirValues)
{
    TLogUmleitung log(m_Umgebung.Daten.DatenPfad());
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Zeit")};
    // For a list the store holds the zero-based position as text, so "2" means the third entry. It
    // is set before loading and must win over the package's default of "x".
    fsAddOnEingabeVariablen->SetValue(QStringLiteral("Rennen.Zeit"), QStringLiteral("2"),
                                      QStringLiteral("2"));
    TFrameAddon seite;
    seite.resize(600, 400);
    seite.LadeAddOns();
    TFrameAddOnVarEingabe* zeit = seite.Frame(QStringLiteral("Rennen.Zeit"));
    ASSERT_TRUE(zeit && zeit->EingabeBox);
    EXPECT_TRUE(log.SystemLog().contains("xmlindex (\"zwei\")")) << log.SystemLog().data();
    // Four variables give two inputs: the caption has none and the entry with the index "zwei" is
    // dropped with a line in the log.
    ASSERT_EQ(zeit->Eingaben.size(), 2);
    auto* liste = qobject_cast<QComboBox*>(zeit->Eingaben[0]);
    auto* edit = qobject_cast<QLineEdit*>(zeit->Eingaben[1]);
    ASSERT_TRUE(liste && edit);
    // The tag carries the xmlindex, not the position in Eingaben: the second input has the tag 4.
    // Storing needs this number to find the entry again.
    EXPECT_EQ(TFrameAddOnVarEingabe::Tag(liste), 2);
    EXPECT_EQ(TFrameAddOnVarEingabe::Tag(edit), 4);
    EXPECT_EQ(liste->currentIndex(), 2);
    EXPECT_GT(liste->width(), 80);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    // Three rows: the caption line, the list and the edit for number 4 right below.
    EXPECT_EQ(liste->y(), 1 * TFrameAddOnVarEingabe::ZeilenHoehe);
    EXPECT_EQ(edit->y(), 2 * TFrameAddOnVarEingabe::ZeilenHoehe);
    EXPECT_TRUE(zeit->EingabeBox->widget()->findChild<QLabel*>(
        QStringLiteral("sPanelAddOnVarEingabe") + zeit->objectName() + QStringLiteral("1")));
    ASSERT_TRUE(zeit->sSchnellstart);
    // Three rows of 24 are 72; with 45 and 20 this makes 137 plus the height of the quick-start
    // button. A row for the missing number 3 would add another 24.
    EXPECT_EQ(zeit->height(), 3 * 24 + 45 + zeit->sSchnellstart->height() + 20);

    // Position 1 is the entry "zwei", but the position is what gets stored, as the check for "1"
    // below shows.
    liste->setCurrentIndex(1);
    edit->setText(QStringLiteral("-30"));
    seite.SpeichereEingaben();
    EXPECT_EQ(
        fsAddOnEingabeVariablen->Find(QStringLiteral("Rennen.Zeit"), QStringLiteral("2"))->Wert,
        QStringLiteral("1"));
    EXPECT_EQ(
        fsAddOnEingabeVariablen->Find(QStringLiteral("Rennen.Zeit"), QStringLiteral("4"))->Wert,
        QStringLiteral("-30"));
    // A stored list value that is no number selects the first entry.
    fsAddOnEingabeVariablen->SetValue(QStringLiteral("Rennen.Zeit"), QStringLiteral("2"),
                                      QStringLiteral("zwei"));
    // Umschalten has to bring the stored value into the list. The position was 1 before; "zwei" is
    // the text of that entry but no number, so the list falls back to 0. The list is fetched from
    // Eingaben again and not through the earlier pointer.
    zeit->Umschalten();
    EXPECT_EQ(qobject_cast<QComboBox*>(zeit->Eingaben.value(0))->currentIndex(), 0);
}

// The rows follow the package's entries, not a count up to the largest index: an index of the
// largest number is one row at the end, and the page is built at once.
TEST_F(AddOnSeite, AnIndexOfTheLargestNumberIsOneRowAtTheEnd)
{
    // Replaces the file SetUp wrote; no new scan is needed for the page to read it. The largest
    // index stands first in the file to show that rows are sorted by index, and the negative one
    // must give no row.
    SchreibeSeitenDatei(AddOn + QStringLiteral("Rennen/Zeit/ConfigPackage.xml"),
                        "<ConfigPackage><Variables>"
                        "<Variable name=\"z\" datatyp=\"INTEGER\" xmlindex=\"2147483647\" "
                        "value=\"7\" beschreibung=\"Ende\"/>"
                        "<Variable name=\"c\" datatyp=\"INTEGER\" xmlindex=\"3\" value=\"12\" "
                        "beschreibung=\"Zahl\"/>"
                        "<Variable name=\"n\" datatyp=\"INTEGER\" xmlindex=\"-4\" value=\"1\" "
                        "beschreibung=\"Negativ\"/>"
                        "</Variables></ConfigPackage>");
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Zeit")};
    TFrameAddon seite;
    seite.resize(600, 400);
    seite.LadeAddOns();
    TFrameAddOnVarEingabe* zeit = seite.Frame(QStringLiteral("Rennen.Zeit"));
    ASSERT_TRUE(zeit && zeit->EingabeBox);
    ASSERT_EQ(zeit->Eingaben.size(), 2);
    EXPECT_EQ(TFrameAddOnVarEingabe::Tag(zeit->Eingaben[0]), 3);
    EXPECT_EQ(TFrameAddOnVarEingabe::Tag(zeit->Eingaben[1]), 2147483647);
    // Index 3 takes row 0 and 2147483647 takes row 1, so the height of the page depends on the
    // number of entries and not on their indexes.
    EXPECT_EQ(zeit->Eingaben[1]->y(), 1 * TFrameAddOnVarEingabe::ZeilenHoehe);
}

// Plays an installation while the page is open: a value has been typed but not stored when the
// catalogue changes.
TEST_F(AddOnSeite, NewGroupAfterAnInstallKeepsTypedValues)
{
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Zeit")};
    TFrameAddon seite;
    seite.LadeAddOns();
    // Position 1 in Eingaben is the edit for number 4. SpeichereEingaben is not called, so "99"
    // exists in the page alone and a plain reload from the store would lose it.
    qobject_cast<QLineEdit*>(seite.Frame(QStringLiteral("Rennen.Zeit"))->Eingaben.value(1))
        ->setText(QStringLiteral("99"));
    QDir().mkpath(AddOn + QStringLiteral("Neu/Paket"));
    AddOnRBSManager->ScanAddOns();
    // The flag tells the page that the catalogue has changed. Aktualisiere takes the new state
    // over and clears the flag, so it has to be set after the scan and before the call.
    AddOnRBSManager->AddOnSeiteVeraltet = true;
    seite.Aktualisiere();
    EXPECT_FALSE(AddOnRBSManager->AddOnSeiteVeraltet);
    // The new tab is added at the end, although "Neu" would sort before "Rennen".
    EXPECT_EQ(seite.pcAddOns->tabText(seite.pcAddOns->count() - 1), QStringLiteral("Neu"));
    ASSERT_TRUE(seite.Frame(QStringLiteral("Neu.Paket")));
    // Looked up again, because the refresh may have replaced the frame and its inputs.
    auto* edit =
        qobject_cast<QLineEdit*>(seite.Frame(QStringLiteral("Rennen.Zeit"))->Eingaben.value(1));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("99"));
}

// Uses two kinds of handler: the one of Zeit ends by itself and with it the run, the one of
// Schleife loops until something stops it.
TEST_F(AddOnSeite, QuickStartRunsTheAddOnAloneAndASecondStopsTheFirst)
{
    // Both add-ons are active, so the single handler found below shows that a quick start leaves
    // the session's list aside.
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Zeit"),
                                                       QStringLiteral("Rennen.Schleife")};
    TFrameAddon seite;
    seite.LadeAddOns();
    TFrameAddOnVarEingabe* zeit = seite.Frame(QStringLiteral("Rennen.Zeit"));
    ASSERT_TRUE(zeit && zeit->sSchnellstart);
    zeit->Schnellstart();
    EXPECT_TRUE(Meldungstexte().contains(QStringLiteral("Rennen.Zeit")));
    ASSERT_EQ(EventThreadManager->Handler().size(), 1u) << "the add-on alone";
    EXPECT_TRUE(WarteBis([this] { return GlobalText(5) == QStringLiteral("los"); }));
    // A quick start is a run of a single add-on, which stops as soon as its first handler has
    // finished.
    EXPECT_TRUE(WarteBis([] { return !EventThreadManager->Laeuft(); }));

    TFrameAddOnVarEingabe* schleife = seite.Frame(QStringLiteral("Rennen.Schleife"));
    ASSERT_TRUE(schleife && schleife->sSchnellstart);
    schleife->Schnellstart();
    ASSERT_TRUE(WarteBis([this] { return GlobalText(6) == QStringLiteral("dreht"); }));
    // The script sets this mark once, before its loop. With the mark emptied while the first run
    // still turns, a new "dreht" can only come from the second run.
    fsVariablenManager->SetStringVar(TfsVariablenManager::GlobalPackage, QStringLiteral("6"),
                                     QString());
    schleife->Schnellstart();
    ASSERT_TRUE(WarteBis([this] { return GlobalText(6) == QStringLiteral("dreht"); }))
        << Meldungstexte().join('|').toStdString();
    EXPECT_TRUE(EventThreadManager->Laeuft());
    // If the first run were still alive, two handler threads would be counted here.
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 1) << "the first run has ended";
    EventThreadManager->Beende();
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
}

// The package's help, "Info.txt" in the read-only viewer captioned with the add-on's name: from
// the frame's pop-up menu, also over the captions of its inputs, and from a right click on the
// check box (that one without the menu after it).
TEST_F(AddOnSeite, HelpFromThePopupMenuAndFromARightClickOnTheCheckBox)
{
    GlobalData->Session.OptionenRennen.AktiveAddOns = {QStringLiteral("Rennen.Zeit")};
    TFrameAddon seite;
    seite.LadeAddOns();
    seite.resize(640, 480);
    seite.show();
    // The window has to be on screen: the test opens real pop-up menus and waits for the viewer to
    // be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
    TFrameAddOnVarEingabe* zeit = seite.Frame(QStringLiteral("Rennen.Zeit"));
    ASSERT_TRUE(zeit && zeit->EingabeBox);
    // The frame lies on the tab of its group, and its clicks need that tab in front.
    for (int i = 0; i < seite.pcAddOns->count(); ++i)
        if (seite.pcAddOns->tabText(i) == QStringLiteral("Rennen"))
            seite.pcAddOns->setCurrentIndex(i);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite) && zeit->isVisible());
    seite.Aktualisiere(); // as the race options do when they show the page
    auto* beschriftung = zeit->EingabeBox->findChild<QLabel*>(
        QStringLiteral("sLabelAddOnVarEingabe") + zeit->objectName() + QStringLiteral("2"));
    ASSERT_TRUE(beschriftung);
    const QString menueText = QStringLiteral("Zeige Hilfe zu diesem AddOn");
    // An ASSERT in a lambda leaves just the lambda. If no menu comes up, the loop below then fails
    // at its own check that help was shown.
    const auto ueberMenue = [&](QWidget* w, const QPoint& p) {
        QMenu* menue = OeffneKontextMenue(w, p);
        ASSERT_TRUE(menue) << "no pop-up menu";
        EXPECT_EQ(AktiveEintraege(menue), QStringList{menueText});
        BildschirmFoto(QStringLiteral("addon-hilfe-menue.png"));
        EXPECT_TRUE(KlickeMenueEintrag(menue, menueText));
    };
    // Each way is a name for the failure trace and an action, so the same checks run for all
    // three.
    const struct
    {
        const char* Weg;
        std::function<void()> Klick;
    } wege[] = {
        {"pop-up menu of the frame",
         [&] {
             // A point in the header row, ten pixels from the right edge and at half the header's
             // height.
             ueberMenue(zeit, QPoint(zeit->width() - 10, TFrameAddOnVarEingabe::KopfHoehe / 2));
         }},
        {"pop-up menu over an input's caption",
         [&] { ueberMenue(beschriftung, beschriftung->rect().center()); }},
        {"right click on the check box",
         [&] {
             const QPoint p = zeit->sCheckBox->rect().center();
             QTest::mouseClick(zeit->sCheckBox, Qt::RightButton, Qt::NoModifier, p);
             // The context-menu event that goes with a right click is sent explicitly after the
             // click, to check that the check box lets no menu follow the help.
             QContextMenuEvent ereignis(QContextMenuEvent::Mouse, p,
                                        zeit->sCheckBox->mapToGlobal(p));
             QApplication::sendEvent(zeit->sCheckBox, &ereignis);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu after the help";
         }},
    };
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.Weg);
        QString titel, text;
        bool nurLesen = false;
        // Has to be in place before the click, since the modal viewer may hold the click until it
        // is closed. The function returns false for another window or one not yet exposed, and
        // true once it has answered.
        TModalAntwort antwort([&](QWidget* fenster) {
            auto* viewer = qobject_cast<TFormXMLEditor*>(fenster);
            if (!viewer || !viewer->windowHandle() || !viewer->windowHandle()->isExposed())
                return false;
            // Title, text and state are copied out here, because the viewer is closed by the click
            // below and the checks come after that.
            titel = viewer->windowTitle();
            text = viewer->Text();
            nurLesen = viewer->Editor->isReadOnly() && !viewer->btnCancel->isVisible();
            BildschirmFoto(QStringLiteral("addon-hilfe.png"));
            // In read-only mode this is the button that closes the viewer; the last test checks
            // that NurLesen relabels it.
            viewer->btnSave->click();
            return true;
        });
        weg.Klick();
        ASSERT_TRUE(WarteBis([&] { return antwort.Beantwortet(); })) << "no help shown";
        EXPECT_EQ(titel, QStringLiteral("Rennen.Zeit"));
        EXPECT_EQ(text, QStringLiteral("Hilfe\r\nzwei\r\n"));
        EXPECT_TRUE(nurLesen);
        // Guards the third way above all: a right click on the check box must show the help
        // without toggling it.
        EXPECT_TRUE(zeit->sCheckBox->isChecked()) << "the add-on stays active";
    }
}

// Reads each file, writes it back unchanged and reads it again; text and encoding have to survive
// the round trip.
TEST_F(AddOnSeite, PackageFilesReadAndWrittenAsTheyCame)
{
    // Inhalt is the raw content of the file; Lesbar and Latin1 are what LesePaketText is expected
    // to find out about it.
    struct Fall
    {
        const char* Name;
        QByteArray Inhalt;
        bool Lesbar;
        bool Latin1;
    };
    // The byte fc is no valid UTF-8, so the first text is taken as Latin-1, while c3 bc in the
    // second decodes as UTF-8. The XML file follows its declaration, and the last one has
    // mismatched tags. The literals are split before the "e" because it would otherwise count as a
    // further hex digit of the escape.
    const Fall faelle[] = {
        {"Info.txt",
         "Gr\xfc\xdf"
         "e\r\n",
         true, true},
        {"Utf8.txt",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         true, false},
        {"ConfigPackage.xml", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xe4</a>", true,
         true},
        {"Kaputt.xml", "<a><b></a>", false, false},
    };
    const QString ordner = AddOn + QStringLiteral("Rennen/Zeit/");
    for (const Fall& f : faelle) {
        SchreibeSeitenDatei(ordner + QLatin1String(f.Name), f.Inhalt);
        TPaketText text;
        // A true result means that the file could be read from disk. Damaged XML still gives true
        // and is marked through Lesbar and Fehler.
        ASSERT_TRUE(LesePaketText(ordner + QLatin1String(f.Name), text, nullptr)) << f.Name;
        EXPECT_EQ(text.Lesbar, f.Lesbar) << f.Name;
        EXPECT_EQ(text.Latin1, f.Latin1) << f.Name;
        // Looks for the decoded letters, so a readable file taken in the wrong encoding fails here
        // even if the flags are right.
        EXPECT_TRUE(text.Text.contains(QStringLiteral("\u00e4")) ||
                    text.Text.contains(QStringLiteral("Gr\u00fc\u00dfe")) || !f.Lesbar)
            << f.Name;
        if (!f.Lesbar) {
            EXPECT_FALSE(text.Fehler.isEmpty());
            // The check applied to an edited text must also refuse XML with an element left open.
            EXPECT_FALSE(PaketXmlGueltig(text, QStringLiteral("<a>"), nullptr));
            continue;
        }
        // The record from reading is passed along with the new text, since it carries the encoding
        // the file had.
        ASSERT_TRUE(SchreibePaketText(ordner + QLatin1String(f.Name), text, text.Text, nullptr))
            << f.Name;
        TPaketText wieder;
        ASSERT_TRUE(LesePaketText(ordner + QLatin1String(f.Name), wieder, nullptr));
        EXPECT_EQ(wieder.Text, text.Text) << f.Name;
        EXPECT_EQ(wieder.Latin1, text.Latin1) << f.Name;
    }
    // Checks the bytes on disk, which the comparison of texts cannot do: the letter must still be
    // the single byte e4, where UTF-8 would have written c3 a4.
    QFile xml(ordner + QStringLiteral("ConfigPackage.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("\xe4")) << "the declared encoding is kept";

    TFormXMLEditor viewer(nullptr, QStringLiteral("x"));
    viewer.NurLesen();
    EXPECT_EQ(viewer.btnSave->text(), QStringLiteral("Schließen"));
    // isVisibleTo() answers for a viewer that has not been shown: would the button appear if its
    // window did.
    EXPECT_FALSE(viewer.btnCancel->isVisibleTo(&viewer));
}

} // namespace
