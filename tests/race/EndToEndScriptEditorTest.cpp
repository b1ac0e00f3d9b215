// An add-on from the script editor to the race: its lap event is written in the editor,
// taken over and saved, the add-on is activated on the add-on page of the race options, and in
// a race on the emulated box its handler speaks the driver's name and sets the script variable
// the race screen shows.
#include "RennScreenTest.h"
#include "scripting/AddOnDienste.h"
#include "scripting/ScriptApiUmgebung.h"
#include "sound/SoundTestUmgebung.h"

#include "scripting/UAddOnRBSManager.h"
#include "scripting/UEventThreadManager.h"
#include "scripting/UfsAddOnEingabeVariablen.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsVariablenManager.h"
#include "scripting/ui/FrAddOn.h"
#include "scripting/ui/FrAddOnVarEingabe.h"
#include "scripting/ui/FrScriptEditor.h"

#include <QCheckBox>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace {

// Adds the add-on services and a speech output that records its texts to the race screen fixture,
// so a test can check what a script handler spoke without any sound device.
class EndToEndScriptEditor : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        m_AddOnDienste.emplace(true);
        ErzeugeAudioTools();
        AudioTools->SetzeSprachAusgabe(&Sprache);
    }
    // Takes down in reverse order of SetUp. The test leaves its window open, and close() returns
    // before the window is gone, so the wait for the null pointer keeps the add-on services and
    // the audio tools alive until the window no longer needs them.
    void TearDown() override
    {
        if (Fenster) {
            Fenster->close();
            WarteBis([this] { return Fenster.isNull(); });
        }
        m_AddOnDienste.reset();
        FreigebeAudioTools();
        RennScreenTest::TearDown();
    }

    // AudioTools gets the address of this member, so it has to outlive FreigebeAudioTools().
    TProtokollSprache Sprache;
    // Optional so that its lifetime lies inside that of the base fixture: built after the base
    // SetUp, destroyed before the base TearDown.
    std::optional<TAddOnDienste> m_AddOnDienste;
};

} // namespace

TEST_F(EndToEndScriptEditor, AddOnWrittenInTheEditorRunsInARace)
{
    Bahn();
    Emu->NeueBox(dtSensorModul);
    // Option 7 is the index the handler later writes with lwSetStringVarG, which ties this screen
    // element to the script.
    Rennbildschirm(QStringLiteral("Skript"), QStringLiteral("Rennen.xml"),
                   "    <scriptVariable xpos=\"10\" ypos=\"90\" nr=\"1\" option=\"7\" "
                   "fc=\"FFFFFF\">MMMMMMMMMM</scriptVariable>\n");
    GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Skript");
    FahrerData[1].FahrerNameSprechen = QStringLiteral("Anna");

    // Written in the editor.
    const QString ordner = Ordner.DatenPfad() + QStringLiteral("AddOn/Rennen/Sprecher");
    // The folders below AddOn give the add-on its key: Rennen/Sprecher is looked up as
    // "Rennen.Sprecher" on the options page.
    ASSERT_TRUE(QDir().mkpath(ordner));
    {
        TFrScriptEdit editor;
        editor.Datei = ordner + QStringLiteral("/AddOn.lws.xml");
        ASSERT_TRUE(editor.Oeffne());
        editor.tvClick(editor.EventKnoten(QStringLiteral("StartZiel")));
        editor.btnEditClick();
        // The handler leaves at once for the other lane, so only Anna's passes speak and set the
        // variable.
        editor.Editor->setText(
            QStringLiteral("begin\n"
                           "  if Lapwerk.Slot <> 1 then exit;\n"
                           "  lwSpeech(Lapwerk.FahrerNameSprechen);\n"
                           "  lwSetStringVarG(7, 'Runde ' + IntToStr(Lapwerk.Runde));\n"
                           "end."));
        ASSERT_TRUE(editor.btnUebernahmeClick()) << MeldungsTexte().toStdString();
        ASSERT_TRUE(editor.SpeichereEventXML());
    }

    // Activated on the add-on page.
    AddOnRBSManager->ScanAddOns();
    {
        TFrameAddon seite;
        seite.LadeAddOns();
        TFrameAddOnVarEingabe* frame = seite.Frame(QStringLiteral("Rennen.Sprecher"));
        ASSERT_TRUE(frame);
        frame->sCheckBox->setChecked(true);
        seite.SpeichereEingaben();
    }
    ASSERT_EQ(GlobalData->Session.OptionenRennen.AktiveAddOns,
              QStringList{QStringLiteral("Rennen.Sprecher")});

    Fenster = new TFormRennScreen(nullptr, &Dienste);
    ASSERT_TRUE(Fenster->InitRennScreen(false)) << MeldungsTexte().toStdString();
    Fenster->show();
    ASSERT_TRUE(EventThreadManager->Laeuft());
    // The add-on had to be activated before the window started; its single written event gives one
    // handler.
    ASSERT_EQ(EventThreadManager->Handler().size(), 1u);
    Fenster->Startampel()->StarteAmpelAblauf(Fenster->RennBildschirm().StartampelDatei, 0, false,
                                             false, QStringLiteral("start"));
    ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }))
        << int(RaceState()) << " " << MeldungsTexte().toStdString();
    FahreZweiRunden();

    // Only the prefix is compared, because each further pass of slot 1 overwrites the text with a
    // new lap number.
    EXPECT_TRUE(WarteBis([this] {
        return Zeigt(QStringLiteral("scriptVariable"), 1).startsWith(QStringLiteral("Runde "));
    })) << Zeigt(QStringLiteral("scriptVariable"), 1).toStdString();
    EXPECT_TRUE(WarteBis([this] { return !Sprache.Texte().isEmpty(); }));
    // value(0) yields an empty string for an empty list, so a missing text fails here instead of
    // reading out of range.
    EXPECT_EQ(Sprache.Texte().value(0), FahrerData[1].FahrerNameSprechen);
    // Without this, two empty names would count as equal above.
    EXPECT_FALSE(Sprache.Texte().value(0).isEmpty());
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << MeldungsTexte().toStdString();
}
