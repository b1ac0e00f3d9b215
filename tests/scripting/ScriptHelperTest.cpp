// The script host with the program's modules: what the catalogue registers and where,
// dispatch by upper-cased name, the unknown-identifier error with unit and position, and a
// saved, prepared and loaded script doing what the direct run does, the add-on state reset.
#include "ScriptApiUmgebung.h"

#include "common/Meldungstexte.h"
#include "screens/ULwScreen.h"
#include "scripting/UfsLapwerk.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUtils.h"
#include "scripting/engine/ScriptRegistry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

using lwscript::FunctionDef;

namespace {

} // namespace

TEST(ScriptHelper, CatalogueDeclarationsRegisterWithTheirCategoriesOnce)
{
    // Created ahead of the helper, as in the other tests of this file, and so destroyed after it.
    TScriptApiUmgebung u;
    TfsScriptHelper h;
    h.Vorbereiten();
    // The count after the first preparation is the yardstick for the second one. Codes 1 to 7 hold
    // 5 + 52 + 9 + 26 + 3 + 8 + 19 = 122 declarations. One repeated declaration falls away and
    // three constructors join, which makes 124.
    const size_t einmal = h.registry().functions().size();
    h.Vorbereiten(); // fresh modules replace the old ones' registrations
    EXPECT_EQ(h.registry().functions().size(), einmal);
    // 122 declarations of codes 1 to 7, one of them twice, and the database module's three
    // query constructors.
    EXPECT_EQ(einmal, 124u);

    struct Fall
    {
        const char* name;
        const char* kategorie;
    };
    // One row per category, seven in all, with the names in the upper-cased spelling used for the
    // lookup.
    const Fall faelle[] = {
        {"LWLEAVECRITICALSECTION", "lwEvents"},
        {"LWGETTARGETLAP", "lwRealTime"},
        {"LWCOUNTOFSLOTS", "lwKonfig"},
        {"LWSLEEP", "lwOther"},
        {"LWSETOUTPUT", "lwIO"},
        {"LWSETMONITOR", "lwScreen"},
        {"LWGETRBSCOLOR", "lwVariables"},
    };
    for (const Fall& f : faelle) {
        const FunctionDef* fd = h.registry().function(QLatin1String(f.name));
        // Must stop the test on a missing name, because the next line dereferences the pointer.
        ASSERT_NE(fd, nullptr) << f.name;
        EXPECT_EQ(fd->category, QLatin1String(f.kategorie)) << f.name;
    }
    // Help lines and object methods are no functions of the modules.
    for (const char* name : {"OPENCOM", "SETPUNKTE", "TOPSPEED", "SCREENCOUNT"})
        EXPECT_EQ(h.registry().function(QLatin1String(name)), nullptr) << name;
    ASSERT_NE(h.Utils(), nullptr);
    ASSERT_NE(h.LapwerkModul(), nullptr);
}

TEST(ScriptHelper, AnySpellingReachesTheOneHandler)
{
    TScriptApiUmgebung u;
    TfsScriptHelper h;
    // No Vorbereiten is needed before this call, as compiling from text attaches the modules
    // itself.
    ASSERT_TRUE(h.KompiliereText(
        QStringLiteral("begin lwSleep(20); LWSLEEP(20); LwSlEeP(20);\n"
                       "  lwShowMessage('a'); LWSHOWMESSAGE('b'); lWsHoWmEsSaGe('c'); end.")))
        << h.errorMsg().toStdString();
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(h.execute()) << h.errorMsg().toStdString();
    // Three sleeps of 20 ms add up to at least 60 ms, so a spelling that did nothing would show
    // here. There is no upper bound, since a busy machine may take longer.
    EXPECT_GE(uhr.elapsed(), 60);
    EXPECT_EQ(Meldungstexte(), (QStringList{"a", "b", "c"}));
    const auto meldungen = AufgezeichneteMeldungen();
    // The script passes only the text, so title and kind are what the handler fills in.
    EXPECT_EQ(meldungen.front().Meldung.Titel, QCoreApplication::applicationName());
    EXPECT_EQ(meldungen.front().Meldung.Art, maOhneSymbol);
}

TEST(ScriptHelper, UnknownFunctionFailsWithEngineMessageUnitAndPosition)
{
    TScriptApiUmgebung u;
    // The include is found by its bare name, so the file has to lie in AddOn/Lib below the data
    // path before anything is compiled.
    QFile lib(GlobalData->DatenPfad + QStringLiteral("AddOn/Lib/Hilfen.lws"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write("procedure Warte;\nbegin\n  lwSleep(1);\n    lwSchlafe(2);\nend;\n");
    lib.close();

    struct Fall
    {
        const char* name;
        bool ohneAllgemeine; // from here on the catalogue lacks codes 4 to 7
        const char* text;
        const char* meldung;
        const char* position;
        const char* unit;
    };
    // The order of the rows matters: removing the codes changes the catalogue for the rows after
    // it too, so a row that needs lwSleep has to stand before that one.
    const Fall faelle[] = {
        {"UnknownInIncludeFromAddOnLib", false, "{$I 'Hilfen.lws'}\nbegin Warte; end.",
         "Unbekannter Bezeichner: 'lwSchlafe'", "4:5", "Hilfen.lws"},
        {"GeneralCodesRemoved", true, "begin\n  lwSleep(10);\nend.",
         "Unbekannter Bezeichner: 'lwSleep'", "2:3", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.ohneAllgemeine) {
            // The change is made on a copy which then replaces the current catalogue, so the list
            // that others may still hold keeps its entries.
            auto k = std::make_shared<TScriptKatalog>(*ScriptKatalog());
            std::erase_if(*k, [](const auto& e) { return e.Code >= 4 && e.Code <= 7; });
            SetzeScriptKatalog(std::move(k));
        }
        // Created after the exchange of the catalogue, so that its modules register from the
        // reduced list.
        TfsScriptHelper h;
        EXPECT_FALSE(h.KompiliereText(QLatin1String(f.text)));
        EXPECT_EQ(h.errorMsg(), QLatin1String(f.meldung));
        EXPECT_EQ(h.errorPos(), QLatin1String(f.position));
        // An empty unit means that the error lies in the main text itself.
        EXPECT_EQ(h.errorUnit(), QLatin1String(f.unit));
    }
}

TEST(ScriptHelper, SavedPreparedAndLoadedRunDoesWhatTheDirectRunDoes)
{
    TScriptApiUmgebung u;
    // The string grows with each pass, giving 1, 12 and 123, so a loop or variable that went wrong
    // in the saved form would change the messages.
    const QString text = QStringLiteral(
        "var i: Integer; s: String;\n"
        "begin for i := 1 to 3 do begin s := s + IntToStr(i); lwShowMessage('Nr ' + s); end;\n"
        "  lwSleep(1); lwGetTargetLap; end.");
    TfsScriptHelper direkt;
    ASSERT_TRUE(direkt.KompiliereText(text)) << direkt.errorMsg().toStdString();
    ASSERT_TRUE(direkt.execute()) << direkt.errorMsg().toStdString();
    // Taken before the recording is cleared, since both runs write to the same one.
    const QStringList erwartet = Meldungstexte();
    EXPECT_EQ(erwartet, (QStringList{"Nr 1", "Nr 12", "Nr 123"}));
    LoescheAufgezeichneteMeldungen();

    QBuffer puffer;
    puffer.open(QIODevice::ReadWrite);
    // Old content in the buffer has to be replaced by saving. Were any of it left in front of the
    // form, the load from position 0 below would fail.
    puffer.write("alter Inhalt");
    TfsScriptHelper speicher;
    ASSERT_TRUE(speicher.SpeichereKompiliert(text, puffer)) << speicher.errorMsg().toStdString();
    EXPECT_TRUE(Meldungstexte().isEmpty()); // saving runs nothing

    TfsScriptHelper lauf;
    // Loading checks the functions a form uses against the registered ones, so the modules must be
    // attached first.
    lauf.Vorbereiten();
    puffer.seek(0);
    ASSERT_TRUE(lauf.loadCompiled(puffer)) << lauf.errorMsg().toStdString();
    ASSERT_TRUE(lauf.execute()) << lauf.errorMsg().toStdString();
    EXPECT_EQ(Meldungstexte(), erwartet);
}

TEST(ScriptHelper, ModulesTakeTestModeAndAddOnFolderWhenAttached)
{
    TScriptApiUmgebung u;
    TfsScriptHelper h;
    // Has to be set before attaching, because the modules take the folder over at that moment.
    h.AddOnPfad = GlobalData->DatenPfad + QStringLiteral("AddOn/Gruppe/Paket");
    h.Vorbereiten();
    EXPECT_FALSE(h.Utils()->TestModus);
    h.SetzeTestModus();
    EXPECT_FALSE(h.Utils()->TestModus); // only on the next attaching
    // Compiling attaches modules anew, and these now take over the test mode set above.
    ASSERT_TRUE(h.KompiliereText(QStringLiteral("begin lwSleep(40); end.")));
    // The casts give both modules one common type, without which the braced list could not be
    // looped over.
    for (const TfsApiModul* m : {static_cast<const TfsApiModul*>(h.Utils()),
                                 static_cast<const TfsApiModul*>(h.LapwerkModul())}) {
        EXPECT_TRUE(m->TestModus);
        EXPECT_EQ(m->AddOnPfad, h.AddOnPfad);
    }
    // In the test run the window's events go on during lwSleep.
    bool zeitgeber = false;
    // A timer of zero fires only when events are processed. The test starts no event loop of its
    // own, so the flag can turn true only through lwSleep.
    QTimer::singleShot(0, [&] { zeitgeber = true; });
    ASSERT_TRUE(h.execute());
    EXPECT_TRUE(zeitgeber);
}

TEST(ScriptHelper, ResetAddOnStateEmptiesScreensAndRefuellingValuesButKeepsAddedOffset)
{
    TScriptApiUmgebung u;
    auto* bildschirm = reinterpret_cast<TLwScreen*>(&u); // only compared, never used
    // Nine entries, 0 to 8, whereas the slot values below run from 1 to 8.
    for (int i = 0; i <= 8; ++i)
        MonitorScreens[i] = bildschirm;
    for (int slot = 1; slot <= 8; ++slot) {
        // Values differ by array and slot, for example 103, 203 and 303 for slot 3, so a mixed-up
        // array or index would be noticed.
        GlobalData->TNTOffset[slot] = 100 + slot;
        GlobalData->TNTFestwert[slot] = 200 + slot;
        GlobalData->TNTAddOffset[slot] = 300 + slot;
    }
    ResetAddOnZustand();
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(MonitorScreens[i], nullptr) << i;
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(GlobalData->TNTOffset[slot], 0);
        EXPECT_EQ(GlobalData->TNTFestwert[slot], 0);
        // The reset must leave this array alone: slot 3 still holds 303.
        EXPECT_EQ(GlobalData->TNTAddOffset[slot], 300 + slot);
    }
}
