// Sub-screens a script lays over the race screen of a monitor: shown under a handle, with the
// script's slot, closed again; a monitor without a screen shows nothing; the list forgets a
// sub-screen when its screen is cleared.
#include "ScriptApiUmgebung.h"

#include "screens/UGrafBaseClass.h"
#include "screens/ULwScreen.h"
#include "scripting/UAddOnSubScreens.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUtils.h"
#include "scripting/UfsVariablenManager.h"

#include <QFile>

namespace {

const char* const kSubScreenXml = R"(<?xml version="1.0" encoding="UTF-8"?><r><base>
<dim xmax="200" ymax="100" bcolor="000000" bimage=""/></base><variablen>
<runde xpos="10" ypos="10" nr="-2" fc="FFFFFF">000</runde></variablen></r>)";

class ScriptSubScreen : public ::testing::Test
{
protected:
    // The race screen is loaded here but not put on a monitor. Each test sets MonitorScreens[0]
    // itself, so it can first run a script while there is no screen.
    void SetUp() override
    {
        ErzeugefsVariablenManager();
        Ordner = GlobalData->DatenPfad + QStringLiteral("AddOn/G/Sub");
        QDir().mkpath(Ordner);
        // Info.xml goes into the add-on's own folder because the scripts name it without a path
        // and Lauf sets that folder as AddOnPfad.
        Schreibe(Ordner + QStringLiteral("/Info.xml"));
        Schreibe(GlobalData->DatenPfad + QStringLiteral("Rennen.xml"));
        Screen.LadeScreen(GlobalData->DatenPfad + QStringLiteral("Rennen.xml"), RbBahnAnalog);
    }
    void TearDown() override
    {
        // The table holds a plain pointer to the fixture's Screen. TearDown runs before the
        // fixture's members are destroyed, so clearing the entry here keeps it from pointing at a
        // dead screen.
        MonitorScreens[0] = nullptr;
        AddOnSubScreens().Leeren();
        FreigebefsVariablenManager();
    }

    // ASSERT_TRUE needs a void function, and a failure leaves only this helper, not SetUp. The
    // file is closed when f goes out of scope, so the text is on disk before LadeScreen reads it.
    static void Schreibe(const QString& datei)
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSubScreenXml);
    }

    // Runs the script as the add-on "G/Sub" with the event's slot; the texts it showed.
    QStringList Lauf(const QString& text, int slot = 0)
    {
        // Messages of earlier runs are dropped, so the returned list holds just what this script
        // showed.
        LoescheAufgezeichneteMeldungen();
        // Each run gets a new helper, so a script's own variables end with it. A handle needed by
        // a later run is passed on with lwSetIntegerVarG and lwGetIntegerVarG.
        TfsScriptHelper h;
        h.AddOnPfad = Ordner;
        EXPECT_TRUE(h.KompiliereText(text)) << h.errorMsg().toStdString();
        h.Utils()->Slot = slot;
        EXPECT_TRUE(h.execute()) << h.errorMsg().toStdString();
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        return texte;
    }

    TScriptApiUmgebung Umgebung;
    QString Ordner;
    TLwScreen Screen;
};

} // namespace

TEST_F(ScriptSubScreen, ShownUnderItsHandleUntilClosed)
{
    MonitorScreens[0] = &Screen;
    EXPECT_EQ(Lauf(QStringLiteral("var h: Integer; begin h := lwShowSubScreen(10, 20, 'Info.xml');"
                                  " lwSetIntegerVarG(1, h);"
                                  " lwShowMessage(IntToStr(lwStatusSubScreen(h))); end."),
                   3),
              QStringList{"1"});
    ASSERT_EQ(Screen.SubScreens().size(), 1u);
    const TGrafSubScreen& sub = Screen.SubScreens()[0];
    EXPECT_EQ(sub.X, 10);
    EXPECT_EQ(sub.Y, 20);
    EXPECT_TRUE(sub.Datei.endsWith(QStringLiteral("AddOn/G/Sub/Info.xml")));
    ASSERT_NE(sub.Screen, nullptr);
    // The 3 is the slot given to Lauf; the script itself never names it.
    EXPECT_EQ(sub.Screen->SkriptSlot(), 3);
    EXPECT_TRUE(sub.Screen->Sichtbar());
    EXPECT_EQ(AddOnSubScreens().Anzahl(), 1);

    // Another slot, then closed: the handle no longer shows anything.
    EXPECT_EQ(Lauf(QStringLiteral("var h: Integer; begin h := lwGetIntegerVarG(1);"
                                  " lwSetSlotSubScreen(h, 2);"
                                  " lwShowMessage(IntToStr(lwStatusSubScreen(h + 1))); end.")),
              QStringList{"0"});
    // The slot went from 3 to 2 by the explicit call, although this run itself had slot 0. The
    // status was asked for h + 1, a handle that was not given out, hence "0".
    EXPECT_EQ(Screen.SubScreens()[0].Screen->SkriptSlot(), 2);
    EXPECT_EQ(Lauf(QStringLiteral("var h: Integer; begin h := lwGetIntegerVarG(1);"
                                  " lwCloseSubScreen(h);"
                                  " lwShowMessage(IntToStr(lwStatusSubScreen(h))); end.")),
              QStringList{"0"});
    EXPECT_TRUE(Screen.SubScreens().empty());
    EXPECT_EQ(AddOnSubScreens().Anzahl(), 0);
}

TEST_F(ScriptSubScreen, NoScreenShowsNothingAndAClearedScreenIsForgotten)
{
    const QStringList ohne =
        Lauf(QStringLiteral("var h: Integer; begin h := lwShowSubScreen(0, 0, 'Info.xml');"
                            " lwShowMessage(IntToStr(lwStatusSubScreen(h))); end."));
    EXPECT_EQ(ohne, QStringList{"0"});
    EXPECT_EQ(AddOnSubScreens().Anzahl(), 0);

    MonitorScreens[0] = &Screen;
    Lauf(QStringLiteral("begin lwShowSubScreen(0, 0, 'Info.xml'); end."));
    ASSERT_EQ(AddOnSubScreens().Anzahl(), 1);
    // No script closes the sub-screen here; emptying the screen that carries it must also remove
    // its entry from the shared list.
    Screen.Leeren();
    EXPECT_EQ(AddOnSubScreens().Anzahl(), 0);

    // Leeren emptied the screen, so it is loaded again; monitor 0 still points to the same object.
    // The reset then has to clear both the list and the monitor entry.
    Screen.LadeScreen(GlobalData->DatenPfad + QStringLiteral("Rennen.xml"), RbBahnAnalog);
    Lauf(QStringLiteral("begin lwShowSubScreen(0, 0, 'Info.xml'); end."));
    ResetAddOnZustand();
    EXPECT_EQ(AddOnSubScreens().Anzahl(), 0);
    EXPECT_EQ(MonitorScreens[0], nullptr);
}

// Element colours of the selected monitor's screen: the first element of that name, colour
// numbers 1 to 4; anything else reads 0 and changes nothing.
TEST_F(ScriptSubScreen, ElementColoursOfTheSelectedScreen)
{
    EXPECT_EQ(Lauf(QStringLiteral("begin lwSetRBSColor('runde', 1, 255);"
                                  " lwShowMessage(IntToStr(lwGetRBSColor('runde', 1))); end.")),
              QStringList{"0"})
        << "no screen on monitor 0";
    MonitorScreens[0] = &Screen;
    EXPECT_EQ(Lauf(QStringLiteral("begin lwSetRBSColor('runde', 2, 255);"
                                  " lwSetRBSColor('runde', 5, 7);"
                                  " lwShowMessage(IntToStr(lwGetRBSColor('runde', 2)) + '/' +"
                                  " IntToStr(lwGetRBSColor('runde', 5)) + '/' +"
                                  " IntToStr(lwGetRBSColor('fehlt', 2))); end.")),
              QStringList{"255/0/0"});
    // Reading the element directly shows that colour number 2 reached Farbe2 of the screen itself,
    // and that the write to number 5 did not disturb it.
    EXPECT_EQ(Screen.SucheObjekt(QStringLiteral("runde"), -2)->Element.Farbe2, 255);
}
