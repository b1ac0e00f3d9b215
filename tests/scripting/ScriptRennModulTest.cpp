// The race module's functions as add-on scripts call them: one table of script snippets run
// against a small race in the program's records (four lanes, Anna on slot 1, Bernd on 2),
// each checked by what the script reports and by what it changed in the records.
#include "ScriptApiUmgebung.h"

#include "core/LwNachrichten.h"
#include "devices/USymboleEinAus.h"
#include "devices/cu/UCarreraCu.h"
#include "devices/cu/UCuAnforderungsBlock.h"
#include "race/UStrafPunkteFahrerList.h"
#include "scripting/UfsConfigManager.h"
#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUserFunktionstaste.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The race window as scripts reach it: records the program's messages posted to it.
class TFensterAttrappe : public QObject
{
public:
    // Holds each message as its registered name and WParam in order of delivery, so a test can
    // compare the sequence as well as the content.
    std::vector<std::pair<QString, qintptr>> Nachrichten;
    bool event(QEvent* e) override
    {
        // Tells the program's own messages from ordinary Qt events by their type. Returning true
        // marks them as handled; other events take the normal way through QObject.
        if (const auto* n = dynamic_cast<const TLwNachricht*>(e)) {
            Nachrichten.emplace_back(NachrichtenName(n->Nachricht()), n->WParam);
            return true;
        }
        return QObject::event(e);
    }
};

// Builds the modules the race functions reach through globals, fills the records for the small
// race and takes the modules down again. A new instance therefore gives a case a defined starting
// point.
struct TRennModulUmgebung : TScriptApiUmgebung
{
    TRennModulUmgebung()
    {
        ErzeugeCarreraCu();
        ErzeugeStrafPunkteFahrerList();
        ErzeugefsConfigManager();
        ErzeugeSymboleEinAus();
        // Points into the symbol module's own storage. It needs the module to exist first and is
        // valid until the destructor frees it.
        Symbol = &SymboleEinAus->RegistriereSymbol(1, 0, 0, QStringLiteral("Boxenstopp"));
        RegistriereNachrichten();
        // The request block is a global that this environment does not create anew, so requests
        // left by a previous case have to be cleared here.
        StartampelCUBlock.Leere();

        tTimerData& t = *TimerData;
        t.CountOfSlots = 4;
        t.Len = 1250;
        t.SecurityTime = 2000;
        // State 2 with pause value 1 is what scripts read as "RP"; the training case changes them
        // to 0 and 2 and reads "TS".
        t.RennStatus = 2;
        t.RennPause = 1;
        // Place 1 is held by slot 3, so a function returning its argument instead of the sorted
        // slot would be noticed. Place 9 gives 0.
        t.Reihenfolge[1] = 3;
        // The only measuring length set here: lane 1 at station 2 gives 150, while station 5 and
        // lane 9 give -1.
        t.Slot[1].TopSpeed[2].StreckeTopSpeed = 150;
        for (int s = 1; s <= 4; ++s)
            t.Slot[s].SlotID = s;
        FahrerData[1].FahrerName = QStringLiteral("Anna");
        FahrerData[2].FahrerName = QStringLiteral("Bernd");
        FahrerData[1].InBenutzung = FahrerData[2].InBenutzung = true;
        // The two eRz values are in milliseconds in the record but in seconds for scripts: 4500 is
        // read as 4,5 and 9000 as 9. The consumption values pass unchanged.
        FahrzeugData[1].TankSimuVerbrauch.eVerbrauchSchnell = 2.5;
        FahrzeugData[1].TankSimuVerbrauch.eRzSchnell = 4500;
        FahrzeugData[1].TankSimuVerbrauch.eVerbrauchLangsam = 1.25;
        FahrzeugData[1].TankSimuVerbrauch.eRzLangsam = 9000;
        SingleAusgabe->ZielRundenAnzeige = 20;
        SingleAusgabe->ZeitLimitSek = 300;
        // Present from the start, so that cancelling the penalties of slot 1 can be seen to empty
        // the text.
        SingleAusgabe->StrafText[1] = QStringLiteral("Anna muss in die Box");

        TGlobalData& g = *GlobalData;
        g.Session.AllgemeineEinstellungen.seAnzahlMonitore = 2;
        g.Session.OptionenRennen.AktiveAddOns << QStringLiteral("Gruppe.Paket");
        g.Session.OptionenRennen.cbTankSimulationEin = true;
        // Used by lwTastenStrafe: the 5 in this record becomes a time penalty of 5000 ms on the
        // given slot, and slot 0 is ignored.
        g.Session.OptionenRennen.TastenBestrafung = tBestrafung{0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 0};
        // Slot 2 alone has colours marked as set. Scripts get them as plain integers, 255 and
        // 65280; for the other slots the call returns False and leaves the script's variables as
        // they were.
        g.Session.SlotFarben[2].IsColorSet = true;
        g.Session.SlotFarben[2].FontColor = 0x0000FF;
        g.Session.SlotFarben[2].SlotBackgroundColor = 0x00FF00;
        // The penalty imposed when a driver's catalogue points reach the threshold; with these
        // values it is one lap each time.
        g.RunTime.StrafkatalogBestrafung = tBestrafung{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
        // A plain pointer to a member of this object. The member already exists when the
        // constructor body runs, and the destructor has to withdraw the pointer before the member
        // goes.
        RennScreenHandle = &Fenster;
        // The key text is kept outside this object, so it is emptied to stop one case from passing
        // on the text of another.
        SetzeUserFunktionstasteText(QString());
    }
    ~TRennModulUmgebung()
    {
        // Withdraws the window first, so that nothing can post to it during the teardown. The
        // modules are then freed in the reverse order of their creation.
        RennScreenHandle = nullptr;
        FreigebeSymboleEinAus();
        FreigebefsConfigManager();
        FreigebeStrafPunkteFahrerList();
        FreigebeCarreraCu();
    }

    // Runs the script (in a handler run unless `test`) and gives the texts it showed.
    QStringList Lauf(const QString& text, bool test = false)
    {
        LoescheAufgezeichneteMeldungen();
        TfsScriptHelper h;
        // Gives the script the folder of an add-on, matching the entry "Gruppe.Paket" in the list
        // of active add-ons.
        h.AddOnPfad = GlobalData->DatenPfad + QStringLiteral("AddOn/Gruppe/Paket");
        // Has to be set before the script executes, because it changes what the lock functions do
        // during the run.
        if (test)
            h.SetzeTestModus();
        // Snippets are expected to compile and run, so a script error fails the test here with its
        // message. This also covers calls whose effect no case checks further: they must at least
        // not raise an error.
        EXPECT_TRUE(h.KompiliereText(text)) << h.errorMsg().toStdString();
        EXPECT_TRUE(h.execute()) << h.errorMsg().toStdString();
        // Messages to the race window are posted, not delivered directly. Without this pass
        // through the event queue the window would still be empty when the case checks it.
        QCoreApplication::processEvents();
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        return texte;
    }

    TFensterAttrappe Fenster;
    const std::atomic<quint8>* Symbol = nullptr; // the add-on symbol "Boxenstopp" of slot 1
};

// Empties the audio queue while reading it, so a second call returns only what has been queued
// since.
QList<quint8> WartendeAudioEvents()
{
    QList<quint8> events;
    tAudioQueueEintrag e;
    while (TimerData->AudioQueue.Hole(e))
        events << e.Event;
    return events;
}

} // namespace

TEST(ScriptRaceModule, SnippetsAgainstASmallRace)
{
    struct Fall
    {
        const char* name;
        const char* skript; // between "begin" and "end."
        QStringList gezeigt = {};
        // Changes the records after the environment has set its defaults and before the script
        // runs. It takes no argument because the records are global.
        std::function<void()> vorher = {};
        // Checks the records after the run. It receives the environment for the window's messages
        // and the symbol, which belong to that object.
        std::function<void(TRennModulUmgebung&)> pruefe = {};
    };
    // Placed before each snippet so that it can use these variables without declaring them;
    // snippets that need none ignore them.
    const QString var = QStringLiteral("var t: Boolean; a, b, c, d: Extended; f, h: Integer;\n");
    const std::vector<Fall> faelle = {
        {"RaceState",
         "lwShowMessage(IntToStr(lwGetTargetLap) + ' ' + IntToStr(lwGetTargetTime) + ' ' + "
         "lwGetRacingMode + lwGetRacingStatus + ' ' + IntToStr(lwGetSlotSorted(1)) + ' ' + "
         "IntToStr(lwGetSlotSorted(9)));",
         {"20 300 RP 3 0"}},
        // A fresh race record, before the first race state: stopped.
        {"BeforeAnyRaceState",
         "lwShowMessage(lwGetRacingStatus);",
         {"S"},
         [] { TimerData->RennPause = std::make_unique<tTimerData>()->RennPause; }},
        {"TrainingRunningAndStopped",
         "lwShowMessage(lwGetRacingMode + lwGetRacingStatus);",
         {"TS"},
         [] {
             // Both fields are changed, since mode and status are read separately: 0 gives "T" and
             // a pause value of 2 gives "S".
             TimerData->RennStatus = 0;
             TimerData->RennPause = 2;
         }},
        {"TrackConfiguration",
         "lwShowMessage(IntToStr(lwCountOfSlots) + ' ' + IntToStr(lwCourseLen) + ' ' + "
         "IntToStr(lwSecurityTime) + ' ' + BoolToStr(lwCourseAnalogTyp, True) + ' ' + "
         "IntToStr(lwCountOfMonitor) + ' ' + IntToStr(lwTopSpeedLen(1, 2)) + ' ' + "
         "IntToStr(lwTopSpeedLen(1, 5)) + ' ' + IntToStr(lwTopSpeedLen(9, 1)) + ' ' + "
         "IntToStr(lwGetAddOnStatus('gruppe.PAKET')) + IntToStr(lwGetAddOnStatus('Gruppe.X')));",
         {"4 1250 2000 True 2 150 -1 -1 10"}},
        {"SlotColoursKeepTheVarsWhenNotSet",
         "f := 7; h := 8; lwShowMessage(BoolToStr(lwGetSlotIDColor(0, f, h), True) + ' ' + "
         "IntToStr(f) + ' ' + IntToStr(h) + ' ' + BoolToStr(lwGetSlotIDColor(3, f, h), True) + ' ' "
         "+ "
         "IntToStr(f)); lwShowMessage(BoolToStr(lwGetSlotIDColor(2, f, h), True) + ' ' + "
         "IntToStr(f) + ' ' + IntToStr(h));",
         {"False 7 8 False 7", "True 255 65280"}},
        {"RefuellingSupplyValuesPerLane",
         "lwSetTNTOffset(2, 300); lwSetTNTFestwert(2, 5000); lwAddTNTOffset(2, 100); "
         "lwSetTNTOffset(9, 1); lwSetTNTFestwert(0, 1); lwResetTNT(3);",
         {},
         [] {
             // Lane 3 starts with 7 in each of the three tables, so the reset to 0 has something
             // to remove.
             GlobalData->TNTOffset[3] = GlobalData->TNTFestwert[3] = 7;
             GlobalData->TNTAddOffset[3] = 7;
         },
         [](TRennModulUmgebung&) {
             EXPECT_EQ(GlobalData->TNTOffset[2], 300);
             EXPECT_EQ(GlobalData->TNTFestwert[2], 5000);
             EXPECT_EQ(GlobalData->TNTAddOffset[2], 100);
             // A single sum covers the three tables and is 0 once lwResetTNT(3) has cleared them.
             EXPECT_EQ(GlobalData->TNTOffset[3] + GlobalData->TNTFestwert[3] +
                           GlobalData->TNTAddOffset[3],
                       0);
             // The script also addressed lanes 9 and 0. These calls must be ignored and not end up
             // on the first lane.
             EXPECT_EQ(GlobalData->TNTOffset[1], 0);
         }},
        {"FuelLevelsClampedAndRebased",
         "lwSetTankstand2(1, 150.7); lwSetTankstand2(2, 33.3339); lwSetTankstand2(3, -5); "
         "lwSetTankstand(4, 55); lwSetTankstand2(9, 50);",
         {},
         {},
         [](TRennModulUmgebung&) {
             // Values are limited to 0 to 100 and stored twice: 150.7 becomes 100 and -5 becomes
             // 0. 33.3339 is kept as 33 percent and, rounded, as 33334 thousandths. The call for
             // slot 9 has no entry here because it must do nothing.
             const struct
             {
                 int slot, prozent, tank1000;
             } soll[] = {{1, 100, 100000}, {2, 33, 33334}, {3, 0, 0}, {4, 55, 55000}};
             for (const auto& s : soll) {
                 const tSlotData& sl = TimerData->Slot[s.slot];
                 EXPECT_EQ(sl.TankProzent, s.prozent) << s.slot;
                 EXPECT_EQ(sl.TankStand1000, s.tank1000) << s.slot;
                 // Setting the level also has to raise this mark, even when the new level is 0 as
                 // on slot 3.
                 EXPECT_EQ(sl.NeuerTankStandSet, 1) << s.slot;
             }
         }},
        {"FuelParametersInSeconds",
         "lwGetTankparameter(1, t, a, b, c, d); lwShowMessage(BoolToStr(t, True) + ' ' + "
         "FloatToStr(a) + ' ' + FloatToStr(b) + ' ' + FloatToStr(c) + ' ' + FloatToStr(d)); "
         "a := 3; b := 5.5; c := 1; d := 12; lwSetTankparameter(2, a, b, c, d); "
         "lwGetTankparameter(9, t, a, b, c, d); lwShowMessage(BoolToStr(t, True) + FloatToStr(d));",
         {"True 2,5 4,5 1,25 9", "False0"},
         {},
         [](TRennModulUmgebung&) {
             // The way back from seconds: the script passes 5.5 and 12 and the record holds 5500
             // and 12000. Reading lane 9 afterwards sets d from 12 to 0, so these variables are
             // overwritten on failure, unlike those of the slot colours.
             const tTankSimuVerbrauch& v = FahrzeugData[2].TankSimuVerbrauch;
             EXPECT_EQ(v.eVerbrauchSchnell, 3.0);
             EXPECT_EQ(v.eRzSchnell, 5500.0);
             EXPECT_EQ(v.eVerbrauchLangsam, 1.0);
             EXPECT_EQ(v.eRzLangsam, 12000.0);
         }},
        {"ControlUnitRefuellingMeansNoOwnFuelSimulation",
         "lwGetTankparameter(1, t, a, b, c, d); lwShowMessage(BoolToStr(t, True));",
         {"False"},
         [] {
             // Both settings together make the function report False, although the session option
             // for the fuel simulation is still on.
             GlobalData->RunTime.CUBahn = true;
             GlobalData->Cu30352.CCU_TankInhalt = 1;
         }},
        {"PenaltiesByDriverNameIgnoringCase",
         "lwAddOnZeitStrafe('anna', 10, 3); lwAddOnRundenStrafe('BERND', 2, 0); "
         "lwAddOnBoxenStrafe2('Anna', 3, 50, 2, True, 1, True); lwAddOnZeitStrafe('Nobody', 5, 0); "
         "lwShowMessage(BoolToStr(lwGetStatusBestrafung(1), True) + "
         "BoolToStr(lwGetStatusBestrafung(3), True) "
         "+ "
         "BoolToStr(lwGetStatusBestrafung(9), True));",
         {"TrueFalseFalse"},
         {},
         [](TRennModulUmgebung&) {
             const tTimerData& t = *TimerData;
             // Ten seconds are stored as 10000 ms. The name 'anna' finds slot 1 in spite of its
             // case.
             EXPECT_EQ(t.ZeitStrafe[1].Strafzeit, 10000); // the 3 has no effect
             EXPECT_EQ(t.RundenStrafe[2].Runden, 2);
             // The arguments 3, 50, 2, True, 1, True arrive in the fields checked below. The pit
             // penalty keeps its time as given, 50, with no conversion to milliseconds.
             const tBoxenStrafe& b = t.BoxenStrafe[1];
             EXPECT_TRUE(b.Aktiv && b.bBxgDisq && b.bAuftankenNachBxStrafe);
             EXPECT_EQ(b.BxgMussNachRunden, 3);
             EXPECT_EQ(b.BxgStrafzeit, 50);
             EXPECT_EQ(b.BxgRundenStrafe, 2);
             EXPECT_EQ(b.BxgRundenAbzugNachRennende, 1);
             // Slots 3 and 4 have no driver, so the penalty for the unknown name must not settle
             // on one of them.
             EXPECT_FALSE(t.ZeitStrafe[3].Aktiv || t.ZeitStrafe[4].Aktiv);
         }},
        {"KeyPenaltyUsesTheSessionRecord",
         "lwTastenStrafe(2); lwTastenStrafe(0);",
         {},
         {},
         [](TRennModulUmgebung&) { EXPECT_EQ(TimerData->ZeitStrafe[2].Strafzeit, 5000); }},
        {"CancelBySlotReleasesTheCarButNotADisqualification",
         "lwCancelStrafe(1); lwCancelStrafe(2);",
         {},
         [] {
             // Slot 1 carries a time, a lap and a pit penalty at once and its car is held. Slot 2
             // is disqualified, which this kind of cancelling has to respect.
             tTimerData& t = *TimerData;
             t.ZeitStrafe[1] = tZeitStrafe{1, 9000, 4000, 4000};
             t.Slot[1].Gestoppt = 1;
             t.RundenStrafe[1] = tRundenStrafe{1, 1, 3};
             t.BoxenStrafe[1].Aktiv = 1;
             t.BoxenStrafe[2].Aktiv = 1;
             t.BoxenStrafe[2].Disqualifiziert = 1;
             SingleAusgabe->StrafText[2] = QStringLiteral("disqualifiziert");
         },
         [](TRennModulUmgebung&) {
             const tTimerData& t = *TimerData;
             EXPECT_FALSE(t.ZeitStrafe[1].Aktiv);
             // Removing the time penalty must also release the car; otherwise it would stay
             // stopped with no penalty left to end the stop.
             EXPECT_EQ(t.Slot[1].Gestoppt, 0);
             EXPECT_EQ(t.RundenStrafe[1].Runden, 0); // nothing left to add to the next one
             EXPECT_FALSE(t.BoxenStrafe[1].Aktiv);
             EXPECT_TRUE(SingleAusgabe->StrafText[1].isEmpty());
             EXPECT_TRUE(t.BoxenStrafe[2].Aktiv && t.BoxenStrafe[2].Disqualifiziert);
             EXPECT_EQ(SingleAusgabe->StrafText[2], QStringLiteral("disqualifiziert"));
             // Both calls queue the same three events, even the one for slot 2, where the
             // disqualification stays in force.
             EXPECT_EQ(WartendeAudioEvents(), (QList<quint8>{84, 85, 35, 84, 85, 35}));
         }},
        {"CancelByDriverClearsEverything",
         "lwAddOnCancelStrafe('bernd'); lwAddOnCancelStrafe('Nobody');",
         {},
         [] {
             // The same disqualification as in the previous case, but cancelled by driver name,
             // which does lift it.
             tTimerData& t = *TimerData;
             t.BoxenStrafe[2].Aktiv = 1;
             t.BoxenStrafe[2].Disqualifiziert = 1;
             t.RundenStrafe[2] = tRundenStrafe{1, 1, 3};
             t.Slot[2].FruehstartAusgang = 1;
         },
         [](TRennModulUmgebung&) {
             const tTimerData& t = *TimerData;
             EXPECT_FALSE(t.BoxenStrafe[2].Aktiv || t.BoxenStrafe[2].Disqualifiziert);
             EXPECT_EQ(t.RundenStrafe[2].Runden, 0);
             EXPECT_EQ(t.Slot[2].FruehstartAusgang, 0);
             // One set of events for Bernd; the call for the unknown name queues nothing.
             EXPECT_EQ(WartendeAudioEvents(), (QList<quint8>{84, 85, 35}));
         }},
        {"Disqualification",
         "lwAddOnDisqualifikation('Bernd');",
         {},
         [] { TimerData->Slot[2].Runde = 12; },
         [](TRennModulUmgebung&) {
             const tTimerData& t = *TimerData;
             // The 12 laps set beforehand are lost and the car is stopped as well.
             EXPECT_EQ(t.Slot[2].Runde, 0);
             EXPECT_EQ(t.Slot[2].Gestoppt, 1);
             EXPECT_EQ(t.BoxenStrafe[2].Disqualifiziert, 1);
             EXPECT_EQ(WartendeAudioEvents(), QList<quint8>{36});
             // The disqualification is also announced to scripts as an event. It is fetched from
             // the ring and must name the slot that was disqualified.
             tScriptEvent e;
             ASSERT_TRUE(TimerData->EventRing.Hole(e));
             EXPECT_EQ(e.Event, 15);
             EXPECT_EQ(e.Slot, 2);
             EXPECT_EQ(e.Station, 2);
             EXPECT_EQ(e.Parameter, 3);
         }},
        {"PenaltyCatalogueThresholdFive",
         "lwAddStrafkatalog('Anna', 12, True); lwAddStrafkatalog('Bernd', 12, False); "
         "lwSetStrafkatalog('Carla', 4); lwShowMessage(IntToStr(lwGetStrafkatalog('Anna')) + ' ' + "
         "IntToStr(lwGetStrafkatalog('Bernd')) + ' ' + IntToStr(lwGetStrafkatalog('Carla')) + ' ' "
         "+ "
         "IntToStr(lwGetStrafkatalog('Nobody')));",
         {"2 12 4 0"},
         {},
         [](TRennModulUmgebung&) {
             // Two penalties of one lap each for Anna, none for Bernd.
             EXPECT_EQ(TimerData->RundenStrafe[1].Runden, 2);
             // Anna's 12 points are used up in two steps of five, which leaves the 2 the script
             // reads. Bernd's 12 were added with False, so they stay whole and cause no penalty.
             // Carla keeps her 4 although she drives on no slot.
             EXPECT_EQ(TimerData->RundenStrafe[2].Runden, 0);
         }},
        {"ControlUnitRequests",
         "lwSetCUStarttaste; lwShowMessage(IntToStr(lwGetStatusCUTaste) + ' ' + "
         "IntToStr(lwGetCUGeschwWert(7)) + ' ' + IntToStr(lwGetCUBremsWert(-1)));",
         {"-1 -1 -1"},
         {},
         [](TRennModulUmgebung&) { EXPECT_EQ(StartampelCUBlock.StarttasteAnfordern.load(), 1); }},
        {"ControlUnitValuesSoundsAndSymbols",
         "lwSetCUGeschwWert(1, 9); lwSetCUGeschwWert(7, 9); lwSetCUGeschwWert(1, 16); "
         "lwResetCUGeschwWert(1); lwIncCUGeschwWert(2); lwSetCUBremsWert(2, 3); "
         "lwResetCUBremsWert(2); lwSetCUGeschwWertFast(3, 15); lwResetCUGeschwWertFast(3); "
         "lwSetCUBremsWertFast(3, 0); lwResetCUBremsWertFast(3); lwAddCUOffsetGeschwWert(4, -2, "
         "True); lwAddCUOffsetBremsWert(4, 2, False); lwSetCUOffsetGeschwWert(5, 1, True); "
         "lwSetCUOffsetBremsWert(5, 1, False); lwSetBlinkenFahrzeug(6, 500); lwSetCUEsctaste; "
         "lwAudioEvent('Tank leer', 1); lwSymbolEvent('Tank leer', 1); "
         "lwAddOnSymbolEvent('boxenstopp', 1, True); lwSetStatusMld('Gelbphase', 5); "
         "lwAddOnBoxenStrafe('Bernd', 2, 30, 1, False, 0);",
         {},
         {},
         [](TRennModulUmgebung& u) {
             // Most calls of this snippet are covered just by running without a script error,
             // including values out of range such as lane 7 or speed 16. Three of them leave
             // something to check here.
             EXPECT_EQ(StartampelCUBlock.EsctasteAnfordern.load(), 1);
             // The script wrote 'boxenstopp' while the symbol is registered as "Boxenstopp", so
             // the lookup must ignore case.
             EXPECT_EQ(u.Symbol->load(), 1);
             const tBoxenStrafe& b = TimerData->BoxenStrafe[2];
             // The shorter call has no argument for refuelling after the penalty, so that flag
             // must stay off.
             EXPECT_TRUE(b.Aktiv && !b.bBxgDisq && !b.bAuftankenNachBxStrafe);
             EXPECT_EQ(b.BxgStrafzeit, 30);
         }},
        {"RaceWindowButtonsAndUserKey",
         "lwSimulateButton(3); lwSetFTaste(True, 'Boxenstopp'); lwCuSimuLeertasteOff; "
         "lwPowerOnSlots(True); lwShowMessage(BoolToStr(lwGetPowerOnSlots, True));",
         {"True"},
         {},
         [](TRennModulUmgebung& u) {
             using E = std::pair<QString, qintptr>;
             // The messages arrive in the order of the calls: button 3 first, then the user key
             // with 1 for switched on. The key's text is not part of the message and is read
             // separately.
             EXPECT_EQ(u.Fenster.Nachrichten, (std::vector<E>{E{"RennScreenPushButton", 3},
                                                              E{"WM_UserFunktionstaste", 1}}));
             EXPECT_EQ(UserFunktionstasteText(), QStringLiteral("Boxenstopp"));
             EXPECT_EQ(GlobalData->CUSimuLeertasteAus, 1);
             EXPECT_EQ(GlobalData->PowerOnSlots, 1);
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Built anew for each case and destroyed before the next, so cases neither depend on their
        // order nor see each other's penalties, queues or messages.
        TRennModulUmgebung u;
        if (f.vorher)
            f.vorher();
        EXPECT_EQ(u.Lauf(var + QStringLiteral("begin ") + QLatin1String(f.skript) +
                         QStringLiteral(" end.")),
                  f.gezeigt);
        if (f.pruefe)
            f.pruefe(u);
    }
}

TEST(ScriptRaceModule, NamedLocksOnlyOutsideTheEditorsTestRun)
{
    TRennModulUmgebung u;
    const QString text =
        QStringLiteral("begin lwEnterCriticalSection; lwEnterCriticalSectionEvent; "
                       "lwShowMessage(IntToStr(lwCountOfSlots)); end.");
    // In test mode the script runs through and shows its text, but the two enter calls must not
    // create a lock.
    EXPECT_EQ(u.Lauf(text, true), QStringList{"4"});
    EXPECT_EQ(fsConfigManager->AnzahlLocks(), 0);
    // The same script in a normal run creates two locks, one for each enter call. They are still
    // there after the helper is gone, so a lock does not end with the script that took it.
    u.Lauf(text);
    EXPECT_EQ(fsConfigManager->AnzahlLocks(), 2);
    u.Lauf(QStringLiteral("begin lwLeaveCriticalSection; lwLeaveCriticalSectionEvent; end."));
    // Releases whatever is still held before the environment frees the manager.
    fsConfigManager->GebeAlleFrei();
}
