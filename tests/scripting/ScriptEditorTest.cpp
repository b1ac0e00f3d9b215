// The script editor: the event tree over "AddOn.lws.xml", taking over and saving (emptied
// events dropped, cached compiled handlers deleted, an unwritable file keeping the text),
// compile errors with their position, the test run stopped by Esc, find and replace, and
// the completion entries from the catalogue.
#include "ScriptApiUmgebung.h"
#include "common/Meldungstexte.h"
#include "core/UXMLHelper.h"
#include "scripting/UScriptEditorDaten.h"
#include "scripting/ui/FoScriptEditor.h"
#include "scripting/ui/FoScriptEngineSuche.h"
#include "scripting/ui/FrScriptEditor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace {

// Exercises the script editor by calling the same click handlers its buttons use and reading the
// widgets and recorded messages afterwards. Taking a text over changes only the event tree in
// memory; the file changes when SpeichereEventXML() runs, so the tests check the two separately. A
// frame needs its Datei set before Oeffne(), and a text can be taken over only after an event was
// selected and editing was switched on. The search settings are one shared object behind
// ScriptSuche(), which the search tests reset before they use it. The last two tests need no
// add-on file and check the search dialog and the completion entries on their own.
class ScriptEditor : public ::testing::Test
{
protected:
    // Creates the folder but no file, so a test that skips SchreibeAddOn() opens an add-on that
    // does not exist yet. DatenPfad is joined without a separator and must therefore end in one.
    void SetUp() override
    {
        Ordner = GlobalData->DatenPfad + QStringLiteral("AddOn/Rennen/Ansage");
        ASSERT_TRUE(QDir().mkpath(Ordner));
        Datei = Ordner + QStringLiteral("/AddOn.lws.xml");
    }

    // The map sorts its keys, so KeyDown is written before StartZiel. The tree lists StartZiel
    // first all the same: its order does not come from the file.
    void SchreibeAddOn(const std::map<QString, QString>& skripte)
    {
        TXMLHelper xml;
        xml.NewXML(QStringLiteral("AddOnClasses"));
        for (const auto& [event, text] : skripte)
            xml.AddValue(event, text);
        ASSERT_TRUE(xml.SaveToFile(Datei));
    }

    void Oeffne()
    {
        Frame.Datei = Datei;
        Frame.Oeffne();
    }

    // Selects the event, presses "Ändern", puts the text in and presses "Übernehmen".
    bool Uebernimm(const QString& event, const QString& text)
    {
        Frame.tvClick(Frame.EventKnoten(event));
        Frame.btnEditClick();
        Frame.Editor->setText(text);
        // False means that the text did not compile; the frame then stays in editing mode with the
        // text in place.
        return Frame.btnUebernahmeClick();
    }

    QStringList MitScript() const
    {
        QStringList namen;
        for (int i = 0; i < Frame.tvEvents->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = Frame.tvEvents->topLevelItem(i);
            // An item without data under this role converts to 0 and is left out, so only items
            // carrying exactly this value are listed, in tree order.
            if (item->data(0, Qt::UserRole + 1).toInt() == 3)
                namen << item->text(0);
        }
        return namen;
    }

    // Declared before Frame, so it is built first and destroyed last, and the frame lives entirely
    // inside the environment.
    TScriptApiUmgebung Umgebung;
    QString Ordner;
    QString Datei;
    TFrScriptEdit Frame;
};

TEST_F(ScriptEditor, TreeMarksScriptedEventsAndSavingDropsEmptiedOnesAndEveryCache)
{
    SchreibeAddOn({{QStringLiteral("StartZiel"), QStringLiteral("begin lwSleep(1); end.")},
                   {QStringLiteral("KeyDown"), QStringLiteral("begin end.")}});
    // Only StartZiel has both a script and a cache here. Bahnrekord has no script in the file and
    // "fremd" is not an event this test uses, so the final check shows that saving clears by file
    // extension and not by changed event.
    for (const char* name : {"StartZiel.ilc", "Bahnrekord.ilc", "fremd.ilc"}) {
        QFile f(Ordner + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Oeffne();
    // The tree has an entry for an event whether or not the file holds a script for it: two
    // scripts, 19 entries.
    ASSERT_EQ(Frame.tvEvents->topLevelItemCount(), 19);
    EXPECT_EQ(MitScript(), (QStringList{QStringLiteral("StartZiel"), QStringLiteral("KeyDown")}));

    // An event without a script shows the template, which compiles as it stands.
    Frame.tvClick(Frame.EventKnoten(QStringLiteral("Bahnrekord")));
    EXPECT_TRUE(Frame.Editor->text().startsWith(QStringLiteral("{ Pascal Script Engine }\n"
                                                               "{ Event: Bahnrekord }\n"
                                                               "{ Parameter: Lapwerk.Slot=")));
    // Selecting an event only shows its text; typing is possible only after btnEditClick().
    EXPECT_TRUE(Frame.Editor->isReadOnly());
    EXPECT_TRUE(Frame.btnEdit->isEnabled());
    EXPECT_EQ(Frame.lbEreignis->text(), QStringLiteral("Bahnrekord"));
    Frame.btnEditClick();
    EXPECT_FALSE(Frame.Editor->isReadOnly());
    // With the tree locked, the selection cannot move away from the event whose text is being
    // edited.
    EXPECT_FALSE(Frame.tvEvents->isEnabled());
    // Taking the untouched template over makes it a real script, which is why Bahnrekord is listed
    // and saved further down.
    EXPECT_TRUE(Frame.btnUebernahmeClick());
    EXPECT_EQ(Frame.lbError->text(), QStringLiteral("Compile OK"));

    // Empty text is accepted without a compile error and takes the event off the scripted ones at
    // once, while the file keeps the old script until the save.
    ASSERT_TRUE(Uebernimm(QStringLiteral("KeyDown"), QString()));
    ASSERT_TRUE(Uebernimm(QStringLiteral("StartZiel"),
                          QStringLiteral("begin\n  lwSleep(2);\nend.\n\n   ")));
    EXPECT_EQ(MitScript(),
              (QStringList{QStringLiteral("StartZiel"), QStringLiteral("Bahnrekord")}));
    ASSERT_TRUE(Frame.SpeichereEventXML());

    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(Datei));
    QString text;
    EXPECT_TRUE(xml.GetValue(QStringLiteral("StartZiel"), text));
    // The blank lines and spaces after "end." are gone, but the indent inside the script is kept.
    EXPECT_EQ(text, QStringLiteral("begin\n  lwSleep(2);\nend."));
    // The emptied event must be missing altogether, not stored as an empty value.
    EXPECT_FALSE(xml.GetValue(QStringLiteral("KeyDown"), text));
    EXPECT_TRUE(xml.GetValue(QStringLiteral("Bahnrekord"), text));
    EXPECT_TRUE(QDir(Ordner).entryList({QStringLiteral("*.ilc")}, QDir::Files).isEmpty());
}

TEST_F(ScriptEditor, CompileErrorMovesTheCaretAndKeepsEditing)
{
    Oeffne();
    // The undeclared xx stands on the third line behind four spaces. The label counts from 1 and
    // gives 3/5, the editor's caret counts from 0 and gives 2/4.
    EXPECT_FALSE(Uebernimm(QStringLiteral("StartZiel"),
                           QStringLiteral("begin\n  lwSleep(1);\n    xx := 1;\nend.")));
    EXPECT_EQ(Frame.lbError->text(), QStringLiteral(" Line: 3/ Column: 5"));
    int zeile = 0, spalte = 0;
    Frame.Editor->getCursorPosition(&zeile, &spalte);
    EXPECT_EQ(zeile, 2);
    EXPECT_EQ(spalte, 4);
    EXPECT_EQ(Meldungstexte().size(), 1u);
    // Still editing: the text stays for correction, the event has no script.
    EXPECT_FALSE(Frame.Editor->isReadOnly());
    EXPECT_TRUE(Frame.btnUebernahme->isEnabled());
    EXPECT_TRUE(MitScript().isEmpty());
}

TEST_F(ScriptEditor, UnwritableOrUnreadableFileLosesNothing)
{
    SchreibeAddOn({{QStringLiteral("StartZiel"), QStringLiteral("begin end.")}});
    Oeffne();
    // Gives the tree a script that the file does not have, so a failed save has something to lose.
    ASSERT_TRUE(Uebernimm(QStringLiteral("KeyDown"), QStringLiteral("begin end.")));
    // The file's place is taken by a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(Datei));
    ASSERT_TRUE(QDir().mkpath(Datei));
    EXPECT_FALSE(Frame.SpeichereEventXML());
    EXPECT_EQ(Meldungstexte().size(), 1u);
    EXPECT_EQ(MitScript(), (QStringList{QStringLiteral("StartZiel"), QStringLiteral("KeyDown")}));
    EXPECT_EQ(Frame.Editor->text(), QStringLiteral("begin end."));

    // A damaged file is reported and never overwritten.
    ASSERT_TRUE(QDir(Datei).removeRecursively());
    QFile kaputt(Datei);
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("<AddOnClasses><StartZiel>begin");
    kaputt.close();
    // Drops the message of the failed save, so that the count below covers the damaged file alone.
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(Frame.Oeffne());
    EXPECT_EQ(Meldungstexte().size(), 1u);
    // After a failed load the save is refused as well; writing now would replace what is left of
    // the user's file.
    EXPECT_FALSE(Frame.SpeichereEventXML());
    kaputt.open(QIODevice::ReadOnly);
    EXPECT_EQ(kaputt.readAll(), QByteArray("<AddOnClasses><StartZiel>begin"));
}

TEST_F(ScriptEditor, EscEndsAnEndlessTestRunWhileTheWindowThreadRuns)
{
    Oeffne();
    bool gesperrt = false;
    // Set up before the run because Kompiliere() returns only when the run has ended. The timer
    // can fire only if events are still handled meanwhile; otherwise Esc would never arrive and
    // the test would hang.
    QTimer::singleShot(150, &Frame, [this, &gesperrt] {
        gesperrt = Frame.TestLaeuft() && !Frame.btnRun->isEnabled() && Frame.Editor->isReadOnly();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame.Editor, &esc);
    });
    Frame.Editor->setText(QStringLiteral("begin while true do ; end."));
    // The result tells whether the text compiled, not how the run ended: it is true after Esc here
    // and after the run-time error below.
    EXPECT_TRUE(Frame.Kompiliere(
        {QStringLiteral("var i: Integer;"), QStringLiteral("begin while true do i := i + 1; end.")},
        true));
    // Starts as false, so it also proves that the timer fired while the run was still going.
    EXPECT_TRUE(gesperrt);
    EXPECT_FALSE(Frame.TestLaeuft());
    EXPECT_TRUE(Frame.btnRun->isEnabled());
    EXPECT_TRUE(Meldungstexte().isEmpty()) << Meldungstexte().join('\n').toStdString();

    // A run-time error is shown with its text.
    EXPECT_TRUE(Frame.Kompiliere({QStringLiteral("begin StrToInt('x'); end.")}, true));
    EXPECT_EQ(Meldungstexte().size(), 1u);
}

TEST_F(ScriptEditor, FindAndReplaceFollowTheStoredSettings)
{
    Oeffne();
    Frame.tvClick(Frame.EventKnoten(QStringLiteral("KeyDown")));
    Frame.btnEditClick();
    Frame.Editor->setText(QStringLiteral("a Foo\nb foo\nc FOO\nd foo"));
    // A reference to the shared settings: each change to s below is what the frame reads at its
    // next search. The reset removes values left by an earlier test.
    TScriptSucheEinstellung& s = ScriptSuche();
    s = TScriptSucheEinstellung();
    s.SuchText = QStringLiteral("foo");
    s.ErsetzText = QStringLiteral("bar");

    // Line 0 moves nothing; line 3 goes there.
    Frame.Editor->setCursorPosition(1, 1);
    Frame.FuehreSucheAus();
    int zeile = 0, spalte = 0;
    Frame.Editor->getCursorPosition(&zeile, &spalte);
    EXPECT_EQ(zeile, 1);
    EXPECT_TRUE(Frame.Editor->selectedText() == QStringLiteral("foo"));
    // Lines are counted from 1 here and from 0 by the editor, so 3 leads to line index 2.
    s.GeheZuZeile = 3;
    Frame.FuehreSucheAus();
    Frame.Editor->getCursorPosition(&zeile, &spalte);
    EXPECT_EQ(zeile, 2);
    s.GeheZuZeile = 0;

    // Forward from a found occurrence, F3 takes the next one.
    Frame.Editor->setCursorPosition(0, 0);
    Frame.SucheWeiter();
    EXPECT_EQ(Frame.Editor->selectedText(), QStringLiteral("Foo"));
    Frame.SucheWeiter();
    Frame.Editor->getCursorPosition(&zeile, &spalte);
    EXPECT_EQ(zeile, 1);

    s.ErsetzenAktiv = true;
    s.AlleErsetzen = true;
    // The caret is on the second line, yet the first line is changed too: replacing all covers the
    // whole text, in any letter case.
    Frame.FuehreSucheAus();
    EXPECT_EQ(Frame.Editor->text(), QStringLiteral("a bar\nb bar\nc bar\nd bar"));
    // F3 after "Alle ersetzen" does nothing; a later plain OK replaces only the next.
    s.SuchText = QStringLiteral("bar");
    s.ErsetzText = QStringLiteral("x");
    // The text now holds four matches for "bar", so an unchanged text shows that F3 really refuses
    // while AlleErsetzen is set.
    Frame.SucheWeiter();
    EXPECT_EQ(Frame.Editor->text(), QStringLiteral("a bar\nb bar\nc bar\nd bar"));
    s.AlleErsetzen = false;
    Frame.Editor->setCursorPosition(0, 0);
    Frame.FuehreSucheAus();
    EXPECT_EQ(Frame.Editor->text(), QStringLiteral("a x\nb bar\nc bar\nd bar"));
    Frame.Editor->undo();
    EXPECT_EQ(Frame.Editor->text(), QStringLiteral("a bar\nb bar\nc bar\nd bar"));
}

TEST_F(ScriptEditor, DialogAsksBeforeDroppingTakenOverScriptsAndSaves)
{
    TFrmScriptEditor dialog;
    dialog.Datei = Datei;
    dialog.Oeffne();
    TFrScriptEdit& frame = *dialog.FrScriptEdit1;
    frame.tvClick(frame.EventKnoten(QStringLiteral("KeyDown")));
    frame.btnEditClick();
    // Saving is locked during editing, since a text not yet taken over would be missing from the
    // file.
    EXPECT_FALSE(dialog.btnSave->isEnabled());
    frame.Editor->setText(QStringLiteral("begin end."));
    ASSERT_TRUE(frame.btnUebernahmeClick());
    EXPECT_TRUE(dialog.btnSave->isEnabled() && dialog.Geaendert);
    // The answer must be laid down before the click, because the question is asked and answered
    // inside btnCancelClick(). With No the dialog keeps its scripts, and the save below still
    // finds them.
    LegeAntwortFest(mrNo);
    dialog.btnCancelClick();
    EXPECT_EQ(Meldungstexte(),
              QStringList{QStringLiteral("Alle Änderungen gehen verloren.\rTrotzdem Beenden ?")});
    dialog.btnSaveClick();
    EXPECT_TRUE(dialog.Gespeichert);
    TXMLHelper xml;
    ASSERT_TRUE(xml.LoadFromFile(Datei));
    QString text;
    EXPECT_TRUE(xml.GetValue(QStringLiteral("KeyDown"), text));
}

TEST(ScriptEditorSucheDialog, OkStoresTheSettingsAndAnEmptyLineIsNone)
{
    ScriptSuche() = TScriptSucheEinstellung();
    // Set before the dialog is built, because its fields are filled on construction.
    ScriptSuche().GeheZuZeile = 7;
    TFrmScriptEngineSuche dialog;
    EXPECT_EQ(dialog.edGeheZuZeile->text(), QStringLiteral("7"));
    // The dialog is never shown, so isVisible() would be false for every button; isVisibleTo()
    // tells whether it would appear with the dialog.
    EXPECT_FALSE(dialog.btnAlleErsetzen->isVisibleTo(&dialog));
    dialog.cbErsetzen->setChecked(true);
    EXPECT_TRUE(dialog.btnAlleErsetzen->isVisibleTo(&dialog));
    dialog.edSuchText->setText(QStringLiteral("a"));
    // Text that is not a number is stored as 0, the value that means no jump, and replaces the
    // earlier 7.
    dialog.edGeheZuZeile->setText(QStringLiteral("x"));
    dialog.rbRueckwaerts->setChecked(true);
    dialog.Ok(true);
    const TScriptSucheEinstellung& s = ScriptSuche();
    EXPECT_TRUE(s.SucheBestaetigt && s.AlleErsetzen && s.ErsetzenAktiv);
    EXPECT_FALSE(s.SucheVorwaerts);
    EXPECT_EQ(s.GeheZuZeile, 0);
    EXPECT_EQ(s.SuchText, QStringLiteral("a"));
    dialog.Abbrechen();
    EXPECT_FALSE(ScriptSuche().SucheBestaetigt);
    ScriptSuche() = TScriptSucheEinstellung();
}

TEST(ScriptEditorKomplettierung, CatalogueLinesBecomeEntriesAndObjectWords)
{
    struct Fall
    {
        const char* Name;
        QString Zeile;
        QString Anzeige;
        QString Einfuegen;
        QString Wort;
    };
    // The suffix \RO is cut off and turns the kind into propReadOnly. Parentheses are inserted
    // only where there are parameters: lwSleep() but lwGetSlot. The type String is shown as Str,
    // Integer in full. Members get no word of their own, routines get theirs in capitals.
    const Fall faelle[] = {
        {"read-only member", QStringLiteral("Lapwerk.Slot:Integer\\RO"),
         QStringLiteral("\\color{clNavy}propReadOnly\\color{0}\\column{}\\style{+B}Lapwerk"
                        "\\style{-B}.Slot:Integer"),
         QStringLiteral("Lapwerk.Slot"), QString()},
        {"member without kind", QStringLiteral("LwScreen.Name:String"),
         QStringLiteral("\\color{}property\\color{0}\\column{}\\style{+B}LwScreen\\style{-B}"
                        ".Name:Str"),
         QStringLiteral("LwScreen.Name"), QString()},
        {"procedure with parameters", QStringLiteral("procedure lwSleep(ms: Integer)"),
         QStringLiteral("\\color{clMaroon}procedure\\color{0}\\column{}\\style{+B}lwSleep"
                        "\\style{-B}(ms: Integer)"),
         QStringLiteral("lwSleep()"), QStringLiteral("LWSLEEP")},
        {"function without parameters", QStringLiteral("function lwGetSlot: Integer"),
         QStringLiteral("\\color{clOlive}function\\color{0}\\column{}\\style{+B}lwGetSlot"
                        "\\style{-B}: Integer"),
         QStringLiteral("lwGetSlot"), QStringLiteral("LWGETSLOT")},
    };
    for (const Fall& f : faelle) {
        const auto k = KatalogZeileZuKomplettierung(f.Zeile);
        // Has to stop the test on failure, as the lines below dereference the optional.
        ASSERT_TRUE(k.has_value()) << f.Name;
        EXPECT_EQ(k->Anzeige, f.Anzeige) << f.Name;
        EXPECT_EQ(k->Einfuegen, f.Einfuegen) << f.Name;
        EXPECT_EQ(k->Wort, f.Wort) << f.Name;
    }
    EXPECT_FALSE(KatalogZeileZuKomplettierung(QStringLiteral("[3]")).has_value());

    // The editor over the shipped catalogue.
    TScriptApiUmgebung umgebung;
    TFrScriptEdit frame;
    const QStringList& woerter = frame.ObjektWoerter();
    // Member lines yield an empty Wort, so the object names enter the list separately, ahead of
    // the routines.
    EXPECT_EQ(woerter.mid(0, 4),
              (QStringList{QStringLiteral("LAPWERK"), QStringLiteral("CSERIE"),
                           QStringLiteral("LWSCREEN"), QStringLiteral("LWCOMPORT")}));
    EXPECT_TRUE(woerter.contains(QStringLiteral("LWSLEEP")));
    EXPECT_GT(frame.Komplettierungen().size(), 100u);
    // The lexer's keywords are in lower case, unlike the word list. The leading space makes the
    // match start at a word.
    EXPECT_NE(QByteArray(frame.Lexer()->keywords(1)).indexOf(" lwsleep"), -1);
}

} // namespace
