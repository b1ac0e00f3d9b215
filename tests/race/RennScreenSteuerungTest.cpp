// The race window's decisions without a widget: button sets, mode actions, keys, chaos from
// switches and keys, device keys, messages and the session-end steps, on a recording window,
// recording services and a recording series.
#include "core/LwNachrichten.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "devices/UDevList.h"
#include "devices/URealTimeAusgaenge.h"
#include "devices/URealTimeStatus.h"
#include "devices/URealTimeTaster.h"
#include "devices/UScriptEventRing.h"
#include "race/URennScreenDienste.h"
#include "race/URennScreenSerie.h"
#include "race/URennScreenSteuerung.h"
#include "race/UTastenCodes.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <vector>

namespace {

// Logs window calls as short texts in one list, so the order of start-light commands, screen
// changes and overlays can be compared. ZeigeKnoepfe, ZeichneNeu and SetzeSlotReihenfolge log
// nothing, which keeps them out of the lists that are compared as a whole.
class TFensterAufnahme : public IRennScreenBedienung
{
public:
    QStringList Log;
    void ZeigeKnoepfe() override {}
    void StartampelEvent(const QString& event) override { Log << QStringLiteral("ampel:") + event; }
    void LadeRennBildschirm(int modus, bool) override
    {
        Log << QStringLiteral("screen:%1").arg(modus);
    }
    void ZeichneNeu(bool) override {}
    void ZeigeRennleitung(int slot, const QString& seite) override
    {
        Log << QStringLiteral("rennleitung:%1:%2").arg(slot).arg(seite);
    }
    void RennleitungSpeichern() override { Log << QStringLiteral("rennleitung speichern"); }
    bool ZeigeWechselDialog() override { return false; }
    void ZeigeTastenHilfe() override { Log << QStringLiteral("hilfe"); }
    void NachVorne() override { Log << QStringLiteral("nachvorne"); }
    void ZeigeSiegerOverlay() override { Log << QStringLiteral("sieger"); }
    void SetzeSlotReihenfolge() override {}
    void Schliesse() override { Log << QStringLiteral("schliessen"); }
};

// Overrides the services the tests look at or must answer; a call not overridden here runs the
// implementation of TRennScreenDienste. This log is separate from the window's, so order can be
// checked within one of them but not between them.
class TDiensteAufnahme : public TRennScreenDienste
{
public:
    QString Status;
    QStringList Log;
    std::vector<qint32> KeyDown;
    // The state the Control Unit reports, set by the tests: 1 is its "Start" stand, 2 a running
    // countdown, 7 the last countdown light and 0 lights out.
    int CUZustand = 0;
    // Answer of both Control Unit calls, F9 and F10; false means that nothing was sent.
    bool CUThread = true;

    void ZeigeStatusText(const QString& text, qint32) override { Status = text; }
    std::vector<std::array<qint32, 3>> Bestrafung;
    void ScriptEvent(quint8 event, qint32 slot, qint32 station, qint32 parameter) override
    {
        // Key presses and penalties are kept in two lists of their own; other script events are
        // dropped, so they cannot disturb the comparisons.
        if (event == seKeyDown)
            KeyDown.push_back(parameter);
        if (event == seBestrafung)
            Bestrafung.push_back({slot, station, parameter});
    }
    void NeueRundenSession(quint8 modus) override
    {
        Log << QStringLiteral("session:%1").arg(modus);
    }
    void InitRennDaten() override {}
    qint32 StarteUSBSync() override { return 0; }
    bool FrageSpeichereResultate() override
    {
        Log << QStringLiteral("F3");
        return false;
    }
    bool SpeichereRennende() override
    {
        Log << QStringLiteral("rennende");
        return false;
    }
    bool SchreibeRekorde() override { return false; }
    int CUStartampelZustand() override { return CUZustand; }
    bool SendeCUFahrparameter() override
    {
        Log << QStringLiteral("F9");
        return CUThread;
    }
    bool CUReopen() override
    {
        Log << QStringLiteral("F10");
        return CUThread;
    }
    bool CUReopenLaeuft() override { return false; }
    bool CUUeberBle() override { return true; }
};

// Plays the series and answers the controller's questions. The defaults describe a single race: no
// series, no team, no list. QualiAntwort and RennEndeAntwort decide how the controller goes on
// after an end.
class TSerieAufnahme : public IRennScreenSerie
{
public:
    bool Serie = false;
    bool Team = false;
    bool Liste = false; // a qualifying with a list
    bool QualiStart = true;
    int QualiAntwort = sdNichts;
    int RennEndeAntwort = sdAbbruch;
    QStringList Log;
    std::vector<QString> MiniSerie;
    bool SerienRennen() const override { return Serie; }
    bool TeamModus() const override { return Team; }
    bool EasyModus() const override { return false; }
    bool TrainingMitWechsel() const override { return false; }
    // Tied to the same flag as SerienRennen, so a test that sets Serie gets a race with a list as
    // well.
    bool RennenMitListe() const override { return Serie; }
    int TrainingWechselDialog() override { return sdStart; }
    bool QualiMitListe() const override { return Liste; }
    bool StarteQuali() override
    {
        Log << QStringLiteral("starte quali");
        return QualiStart;
    }
    bool BereiteRennenVor() override { return true; }
    bool AbbruchErgebnisseBehalten(quint8) override { return false; }
    void UebernehmeTrainingErgebnis() override {}
    bool Wechsel() override { return false; }
    int TrainingEnde() override { return sdAbbruch; }
    int QualiLaufEnde() override
    {
        Log << QStringLiteral("quali ende");
        return QualiAntwort;
    }
    int RennEnde() override
    {
        Log << QStringLiteral("rennen ende");
        return RennEndeAntwort;
    }
    void MiniSerieErgebnis(const QString& fahrer, qint32 runden, qint32) override
    {
        MiniSerie.push_back(fahrer + QStringLiteral(":%1").arg(runden));
    }
};

class RennScreenSteuerung : public ::testing::Test
{
protected:
    // The order matters: the records must exist before they are filled, and the controller is
    // initialised after slots, names and laps are set. The key '}' then aborts, which puts the
    // tests into the choose-a-mode state; the log entries up to there are cleared, so a test sees
    // its own calls.
    void SetUp() override
    {
        RegistriereNachrichten();
        ErzeugeLkData();
        LoescheAufgezeichneteMeldungen();
        GlobalData->Rennbahn.DevList = &Liste;
        TimerData->CountOfSlots = 4;
        for (int s = 1; s <= 4; ++s) {
            FahrerData[s].FahrerID = s;
            FahrerData[s].FahrerName = QStringLiteral("Fahrer%1").arg(s);
            TimerData->Slot[s].Runde = 5;
        }
        tScriptEvent e;
        // Events are taken out until the ring is empty, so none from an earlier test is left.
        while (HoleEvent(e)) {
        }
        Steuerung.Initialisiere(false);
        Steuerung.ZeichenGetippt(QLatin1Char('}'));
        Fenster.Log.clear();
        Dienste.Log.clear();
    }
    void TearDown() override
    {
        // The global data must let go of Liste, a member of this fixture that is destroyed after
        // TearDown.
        GlobalData->Rennbahn.DevList = nullptr;
        FreigebeLkData();
        LoescheAufgezeichneteMeldungen();
    }

    quint8 Zustand() const
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        return TimerData->RealTimeStatus;
    }
    // Plays the part of the kernel: it changes the state without telling the controller, which has
    // to find out at its next step or key.
    void SetzeZustand(quint8 z)
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        SetzeRealTimeStatus(z);
    }
    bool Aktiv(TKnopf k) const { return Steuerung.Knopf(k).Aktiv; }

    TDevList Liste;
    TFensterAufnahme Fenster;
    TDiensteAufnahme Dienste;
    TSerieAufnahme Serie;
    // Built from the three recordings, so it must stay declared after them: members are created in
    // this order and destroyed in reverse.
    TRennScreenSteuerung Steuerung{Fenster, Dienste, Serie};
};

} // namespace

TEST_F(RennScreenSteuerung, ButtonSetsFollowTheModeAndDisabledButtonsDoNothing)
{
    EXPECT_EQ(Zustand(), rsAbbruch);
    EXPECT_TRUE(Aktiv(TKnopf::Training) && Aktiv(TKnopf::Schnellstart) && Aktiv(TKnopf::Wechsel));
    EXPECT_FALSE(Aktiv(TKnopf::Pause) || Aktiv(TKnopf::Weiter));

    // Not allowed in the choose-a-mode state: nothing happens.
    Steuerung.TasteGedrueckt(vkF6, 0);
    EXPECT_EQ(Zustand(), rsAbbruch);
    EXPECT_TRUE(Fenster.Log.isEmpty()) << Fenster.Log.join(',').toStdString();

    // Letters act in both cases: 'T' starts the training here, 't' does so in a later test.
    Steuerung.ZeichenGetippt(QLatin1Char('T'));
    EXPECT_EQ(TimerData->RennStatus, rnTraining);
    EXPECT_EQ(Fenster.Log, QStringList({"screen:0", "ampel:start"}));
    EXPECT_EQ(Dienste.Log, QStringList({"session:0"}));
    EXPECT_TRUE(Aktiv(TKnopf::Pause));
    EXPECT_FALSE(Aktiv(TKnopf::Training) || Aktiv(TKnopf::Quali) || Aktiv(TKnopf::Wechsel) ||
                 Aktiv(TKnopf::RCCenter));

    // A second mode key while one runs does nothing.
    Fenster.Log.clear();
    Steuerung.ZeichenGetippt(QLatin1Char('q'));
    EXPECT_TRUE(Fenster.Log.isEmpty());

    // Paused training allows the change dialog; a race does not.
    SetzeZustand(rsLaeuft);
    Steuerung.ZeichenGetippt(QLatin1Char(' '));
    EXPECT_EQ(Dienste.Status, QStringLiteral("Training wurde unterbrochen (Pause)"));
    EXPECT_TRUE(Aktiv(TKnopf::Weiter) && Aktiv(TKnopf::Wechsel) && Aktiv(TKnopf::RCCenter));
    EXPECT_FALSE(Aktiv(TKnopf::Pause));

    // In a series the quick start is not offered.
    Serie.Serie = true;
    // The abort key leads back to the choose-a-mode state. The quick start was enabled there at
    // the top of this test, so the series is what disables it now.
    Steuerung.ZeichenGetippt(QLatin1Char('}'));
    EXPECT_FALSE(Aktiv(TKnopf::Schnellstart));
    EXPECT_TRUE(Aktiv(TKnopf::Startampel));
}

TEST_F(RennScreenSteuerung, KeysOfTheRaceDirector)
{
    // A race started with the start lights, released and running.
    Steuerung.ZeichenGetippt(QLatin1Char('a'));
    ASSERT_EQ(Zustand(), rsStartphase);
    SetzeZustand(rsLaeuft);
    GlobalData->Session.OptionenRennen.TastenBestrafung.bRundenStrafe = 1;
    GlobalData->Session.OptionenRennen.TastenBestrafung.RundenStrafe = 2;
    FahrerData[4].FahrerID = 3; // two drivers with code 3: the later slot is meant
    Dienste.KeyDown.clear();

    struct Fall
    {
        const char* Name;
        int Vk;
        int Umschalt;
        QChar Zeichen;
        int Slot;
        qint32 Runde;
        int RundenStrafe;
        std::vector<qint32> KeyDown;
    };
    // KeyDown holds the key code plus 65536 for Shift and 131072 for Ctrl; Alt adds nothing.
    // Ctrl+3 thus gives 51 + 131072 = 131123. The cases build on each other: slot 4 goes from 5
    // laps to 6 and back to 5, slot 2 gets 2 penalty laps and loses them again.
    const Fall faelle[] = {
        {"Ctrl+3 adds a lap", '3', tsCtrl, QChar(), 4, 6, 0, {'3' + 131072}},
        {"Alt+3 takes it back", '3', tsAlt, QChar(), 4, 5, 0, {'3'}},
        {"digit 2 imposes the key penalty", '2', 0, QLatin1Char('2'), 2, 5, 2, {'2'}},
        {"Shift+2 clears it", '2', tsShift, QLatin1Char('"'), 2, 5, 0, {'2' + 65536}},
        {"digit 7 beyond the slots", '7', 0, QLatin1Char('7'), 4, 5, 0, {'7'}},
        {"Shift alone", vkShift, tsShift, QChar(), 1, 5, 0, {}},
    };
    for (const Fall& f : faelle) {
        Dienste.KeyDown.clear();
        Steuerung.TasteGedrueckt(f.Vk, f.Umschalt);
        // A typed key arrives twice, first as a key code and then as a character; a null QChar
        // stands for a key press without a character, such as Shift alone. KeyDown shows that both
        // calls together raise one event for a digit.
        if (!f.Zeichen.isNull())
            Steuerung.ZeichenGetippt(f.Zeichen);
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->Slot[f.Slot].Runde, f.Runde) << f.Name;
        EXPECT_EQ(TimerData->RundenStrafe[f.Slot].Runden, f.RundenStrafe) << f.Name;
        EXPECT_EQ(Dienste.KeyDown, f.KeyDown) << f.Name;
    }

    // F-keys: F2 help, F3 results, F9/F10 only on a Control Unit track.
    Steuerung.TasteGedrueckt(vkF2, 0);
    Steuerung.TasteGedrueckt(vkF3, 0);
    Steuerung.TasteGedrueckt(vkF9, 0);
    EXPECT_TRUE(Fenster.Log.contains(QStringLiteral("hilfe")));
    // F9 was also pressed above, but without a Control Unit track, so F3 is the one entry in the
    // services' log.
    EXPECT_EQ(Dienste.Log.filter(QRegularExpression("^F")), QStringList({"F3"}));
    GlobalData->RunTime.CUBahn = true;
    Steuerung.TasteGedrueckt(vkF9, 0);
    EXPECT_EQ(Dienste.Status, QStringLiteral("Fahrparameter wurde an die CU gesendet"));
    Steuerung.TasteGedrueckt(vkF10, 0);
    EXPECT_EQ(Dienste.Status, QStringLiteral("Verbinden mit AppConnect..."));
    // Without a Control Unit thread nothing was sent, and nothing says so.
    Dienste.Status.clear();
    Dienste.CUThread = false;
    Steuerung.TasteGedrueckt(vkF9, 0);
    // The text was cleared before the key press, so the message of the earlier F10 cannot be
    // mistaken for a new one.
    EXPECT_TRUE(Dienste.Status.isEmpty());
}

TEST_F(RennScreenSteuerung, ShiftedDigitClearsTheSlotPenaltiesAndReleasesAHeldCar)
{
    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    SetzeZustand(rsLaeuft);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        // Raised from 4, because slot 7 would otherwise lie beyond the track and the key would
        // have no car to act on.
        TimerData->CountOfSlots = 8;
        TimerData->ZeitStrafe[7] = {1, 90000, 5000, 5000};
        TimerData->Slot[7].Gestoppt = 1;
        TimerData->BoxenStrafe[7].Aktiv = 1;
        TimerData->RundenStrafe[7] = {1, 0, 3};
    }
    SingleAusgabe->StrafText[7] = QStringLiteral("Boxengasse!");
    // German layout: Shift+7 types '/'.
    Steuerung.ZeichenGetippt(QLatin1Char('/'));
    std::lock_guard lock(*RealTimeCriticalSection);
    EXPECT_EQ(TimerData->ZeitStrafe[7].Aktiv, 0);
    EXPECT_EQ(TimerData->Slot[7].Gestoppt, 0);
    EXPECT_EQ(TimerData->BoxenStrafe[7].Aktiv, 0);
    EXPECT_EQ(TimerData->RundenStrafe[7].Aktiv, 0);
    EXPECT_TRUE(SingleAusgabe->StrafText[7].isEmpty());
    // One penalty event for slot 7 (station 1, parameter 0), although three kinds of penalty are
    // cleared at once.
    EXPECT_EQ(Dienste.Bestrafung, (std::vector<std::array<qint32, 3>>{{7, 1, 0}}));
}

TEST_F(RennScreenSteuerung, ChaosSwitchPausesAndResumesAndAChaosKeyToggles)
{
    TDevice* box = Liste.AddDevice(dtSensorModul, -1);
    box->Eingang[1].TasterInputs = tiSchalterChaos;
    box->Eingang[2].TasterInputs = tiTasterChaos;
    box->Eingang[3].TasterInputs = tiPause;
    box->Eingang[4].TasterInputs = tiWeiter;
    box->Schaltregel[1][0][afChaos].Aktiv = true; // output 1 shows the chaos
    Liste.BaueSchaltTabellen();
    // The inputs are low-active: 0xFF means nothing pressed, and an active input e clears bit e -
    // 1. For {1, 4} that is 0xFF without 0x01 and 0x08, so 0xF6. The list gives the full state, so
    // an input left out is released. One call is one tick of the key check.
    const auto eingaenge = [&](std::initializer_list<int> aktiv) {
        int bits = 0xFF;
        for (int e : aktiv)
            bits &= ~(1 << (e - 1));
        box->Eingaenge[0].store(quint8(bits));
        Steuerung.PruefeGeraeteTasten();
    };
    // Output 1 is bit 0 of the first output byte. The outputs are brought up to date before they
    // are read, both under the same lock, so that the bit belongs to the current chaos state.
    const auto chaosAusgang = [box] {
        std::lock_guard lock(*RealTimeCriticalSection);
        AktualisiereAusgaenge(*box);
        return (RTLeseAusgaenge(*box)[0] & 0x01) != 0;
    };

    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    SetzeZustand(rsLaeuft);

    eingaenge({1});
    EXPECT_TRUE(Steuerung.ChaosAktiv());
    EXPECT_EQ(Zustand(), rsPause) << "pause without run-on";
    EXPECT_EQ(Dienste.Status, QStringLiteral("Chaos aktiviert"));
    EXPECT_TRUE(chaosAusgang());
    EXPECT_FALSE(Aktiv(TKnopf::Weiter) || Aktiv(TKnopf::Stopp) || Aktiv(TKnopf::Training));
    // The resume key is disabled by the chaos.
    eingaenge({1, 4});
    EXPECT_TRUE(Steuerung.ChaosAktiv());
    EXPECT_EQ(Zustand(), rsPause);

    Fenster.Log.clear();
    // For a switch the level counts: releasing it ends the chaos and resumes the race in the same
    // tick.
    eingaenge({});
    EXPECT_FALSE(Steuerung.ChaosAktiv());
    EXPECT_FALSE(chaosAusgang());
    EXPECT_EQ(Fenster.Log, QStringList({"ampel:weiter"}));
    EXPECT_EQ(Dienste.Status, QStringLiteral("Rennen wird fortgesetzt (Weiter)"));
    EXPECT_TRUE(Aktiv(TKnopf::Pause) && Aktiv(TKnopf::Stopp));

    // A chaos key toggles on each press; its release changes nothing.
    SetzeZustand(rsLaeuft);
    eingaenge({2});
    EXPECT_TRUE(Steuerung.ChaosAktiv());
    eingaenge({});
    EXPECT_TRUE(Steuerung.ChaosAktiv());
    eingaenge({2});
    EXPECT_FALSE(Steuerung.ChaosAktiv());

    // Two keys pressed within one tick are both taken: pause, then resume.
    SetzeZustand(rsLaeuft);
    // Input 2 is still held from the last toggle. It is released in a tick of its own, so that the
    // next tick brings the two new presses alone.
    eingaenge({});
    Fenster.Log.clear();
    eingaenge({3, 4});
    EXPECT_EQ(Fenster.Log, QStringList({"ampel:pause", "ampel:weiter"}));
}

TEST_F(RennScreenSteuerung, PauseInTheStartPhaseAborts)
{
    Steuerung.ZeichenGetippt(QLatin1Char('a'));
    ASSERT_EQ(Zustand(), rsStartphase);
    // F5 is the pause key and leads to rsPause in a running race, as the message test shows. In
    // the start phase the same key drops the session instead.
    Steuerung.TasteGedrueckt(vkF5, 0);
    EXPECT_EQ(Zustand(), rsAbbruch);
    EXPECT_EQ(Dienste.Status, QStringLiteral("Laufende Aktion wurde abgebrochen"));
    EXPECT_TRUE(Fenster.Log.endsWith(QStringLiteral("ampel:abbruch")));
}

TEST_F(RennScreenSteuerung, MessagesActAndUnknownIdsAreIgnored)
{
    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    SetzeZustand(rsLaeuft);
    GlobalData->Session.OptionenRennen.TastenBestrafung.bRundenStrafe = 1;
    GlobalData->Session.OptionenRennen.TastenBestrafung.RundenStrafe = 1;

    EXPECT_TRUE(Steuerung.Nachricht(MouseTastenbestrafung, 3, 0));
    // Slot 99, button 42 and function key 7 match nothing and have no effect, yet the answer is
    // true, because the message id itself is known. False is the answer for an id the controller
    // does not handle, such as RennScreenClose at the end.
    EXPECT_TRUE(Steuerung.Nachricht(MouseTastenbestrafung, 99, 0));
    EXPECT_TRUE(Steuerung.Nachricht(RennScreenPushButton, 42, 0));
    EXPECT_TRUE(Steuerung.Nachricht(WM_UserFunktionstaste, 7, 0));
    EXPECT_FALSE(Steuerung.Knopf(TKnopf::User).Sichtbar);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->RundenStrafe[3].Runden, 1);
        EXPECT_EQ(TimerData->RundenStrafe[1].Runden + TimerData->RundenStrafe[2].Runden, 0);
    }

    // A key from an extra monitor with lParam 0 carries no shift state.
    Dienste.KeyDown.clear();
    EXPECT_TRUE(Steuerung.Nachricht(WM_RennScreenKeyDown, vkF5, 0));
    // F5 is expected to raise two key events, whereas a digit key in the race director's test
    // raises one.
    EXPECT_EQ(Dienste.KeyDown, (std::vector<qint32>{vkF5, 116}));
    EXPECT_EQ(Zustand(), rsPause);
    // lParam 3 carries Shift and Ctrl together, so the code 88 of 'X' becomes 88 + 65536 + 131072
    // = 196696.
    EXPECT_TRUE(Steuerung.Nachricht(WM_RennScreenKeyDown, 'X', 3));
    EXPECT_EQ(Dienste.KeyDown.back(), 'X' + 65536 + 131072);
    // Button 4: resume.
    EXPECT_TRUE(Steuerung.Nachricht(RennScreenPushButton, 4, 0));
    EXPECT_TRUE(Fenster.Log.endsWith(QStringLiteral("ampel:weiter")));

    EXPECT_TRUE(Steuerung.Nachricht(WM_UserFunktionstaste, 1, 0));
    EXPECT_TRUE(Steuerung.Knopf(TKnopf::User).Sichtbar);
    EXPECT_TRUE(Steuerung.Nachricht(HauptMonitorOnTop, 0, 0));
    EXPECT_TRUE(Fenster.Log.endsWith(QStringLiteral("nachvorne")));
    EXPECT_FALSE(Steuerung.Nachricht(RennScreenClose, 0, 0));
}

TEST_F(RennScreenSteuerung, SessionEndIsHandledOncePerEnd)
{
    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    SetzeZustand(rsLaeuft);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->Slot[2].Runde = 0;
    }
    Fenster.Log.clear();
    // This step changes nothing visible, but it lets the controller see the race running before it
    // ends.
    Steuerung.AblaufSchritt();
    EXPECT_TRUE(Fenster.Log.isEmpty());

    SetzeZustand(rsBeendet);
    Steuerung.AblaufSchritt();
    Steuerung.AblaufSchritt();
    EXPECT_EQ(SingleAusgabe->RennModusText, QStringLiteral("Rennen beendet"));
    EXPECT_EQ(Fenster.Log, QStringList({"ampel:ende", "sieger"}));
    EXPECT_EQ(Dienste.Log.filter("rennende").size(), 1);
    // Slot 2 was set to 0 laps and is left out of the result; the others follow in slot order with
    // name and laps.
    EXPECT_EQ(Serie.MiniSerie, (std::vector<QString>{"Fahrer1:5", "Fahrer3:5", "Fahrer4:5"}));
    EXPECT_TRUE(Aktiv(TKnopf::Training) && Aktiv(TKnopf::RCCenter));

    // A training started from the ended state is not ended before its state has changed.
    Fenster.Log.clear();
    Steuerung.ZeichenGetippt(QLatin1Char('t'));
    Steuerung.AblaufSchritt();
    EXPECT_FALSE(Fenster.Log.contains(QStringLiteral("ampel:ende")));
    SetzeZustand(rsLaeuft);
    Steuerung.AblaufSchritt();
    SetzeZustand(rsBeendet);
    Steuerung.AblaufSchritt();
    EXPECT_EQ(SingleAusgabe->RennModusText, QStringLiteral("Training beendet"));
    EXPECT_EQ(Fenster.Log.filter("sieger").size(), 0);

    // A training that starts from the ended state and ends again before the next step is
    // an end of its own, though no step saw it running.
    Fenster.Log.clear();
    Steuerung.ZeichenGetippt(QLatin1Char('t'));
    Steuerung.AblaufSchritt();
    // Both changes fall between two steps. Comparing the state seen at those steps would show
    // rsBeendet both times, so the end has to be noticed in another way.
    SetzeZustand(rsLaeuft);
    SetzeZustand(rsBeendet);
    Steuerung.AblaufSchritt();
    Steuerung.AblaufSchritt();
    EXPECT_EQ(Fenster.Log.filter("ampel:ende").size(), 1);
}

TEST_F(RennScreenSteuerung, SeriesAndQualifyingStepsFollowTheAnswersOfTheSeries)
{
    // A qualifying with a list: the start lights pause while the series decides; refused, it
    // aborts.
    Serie.Liste = true;
    Serie.QualiStart = false;
    Steuerung.ZeichenGetippt(QLatin1Char('q'));
    EXPECT_EQ(Zustand(), rsAbbruch);
    EXPECT_TRUE(Fenster.Log.contains(QStringLiteral("ampel:pause")));
    EXPECT_EQ(Serie.Log, QStringList({"starte quali"}));

    // Accepted: a run ends, the series asks for the next one.
    Serie.QualiStart = true;
    Serie.QualiAntwort = sdStart;
    Steuerung.ZeichenGetippt(QLatin1Char('q'));
    EXPECT_TRUE(Steuerung.QualiGelaufen());
    // Changed after the qualifying started, and so after the drivers were saved; the abort below
    // must bring "Fahrer1" back.
    FahrerData[1].FahrerName = QStringLiteral("geändert");
    SetzeZustand(rsLaeuft);
    Steuerung.AblaufSchritt();
    SetzeZustand(rsBeendet);
    Fenster.Log.clear();
    Dienste.Log.clear();
    Steuerung.AblaufSchritt();
    EXPECT_EQ(SingleAusgabe->RennModusText, QStringLiteral("Quali beendet"));
    // One step handles the end and starts the next run, without a key in between.
    EXPECT_EQ(Fenster.Log, QStringList({"ampel:ende", "ampel:start"}));
    EXPECT_EQ(Dienste.Log.filter(QStringLiteral("session:")),
              QStringList({QStringLiteral("session:%1").arg(rnQualifying)}))
        << "the next run's laps under a session of their own";
    EXPECT_TRUE(Aktiv(TKnopf::Pause));
    // Its abort restores the drivers saved before it.
    Steuerung.ZeichenGetippt(QLatin1Char('}'));
    EXPECT_EQ(FahrerData[1].FahrerName, QStringLiteral("Fahrer1"));

    // A series race: the series takes the end; all races driven closes the window.
    struct Fall
    {
        const char* Name;
        int Antwort;
        quint8 Zustand;
        const char* Fenster;
    };
    // The answer of the series decides the state afterwards: sdStart goes straight into the next
    // start phase, sdAbbruch back to the choose-a-mode state, and sdSchliessen closes the window
    // while the state stays rsBeendet.
    const Fall faelle[] = {{"next race", sdStart, rsStartphase, "ampel:start"},
                           {"done", sdAbbruch, rsAbbruch, "ampel:abbruch"},
                           {"heat driven", sdSchliessen, rsBeendet, "schliessen"}};
    Serie.Serie = true;
    for (const Fall& f : faelle) {
        Serie.RennEndeAntwort = f.Antwort;
        // The cases leave different states behind, so the abort first brings the same starting
        // point for 'a'.
        Steuerung.ZeichenGetippt(QLatin1Char('}'));
        Steuerung.ZeichenGetippt(QLatin1Char('a'));
        SetzeZustand(rsLaeuft);
        Steuerung.AblaufSchritt();
        SetzeZustand(rsBeendet);
        // Cleared right before the step under test, so that the checks speak of the race's end and
        // not of its start.
        Fenster.Log.clear();
        Serie.Log.clear();
        Dienste.Log.clear();
        Steuerung.AblaufSchritt();
        EXPECT_EQ(Serie.Log, QStringList({"rennen ende"})) << f.Name;
        EXPECT_EQ(Dienste.Log.contains(QStringLiteral("session:%1").arg(rnRennen)),
                  f.Antwort == sdStart)
            << f.Name << ": the next race's laps under a session of their own";
        EXPECT_EQ(Fenster.Log.last(), QLatin1String(f.Fenster)) << f.Name;
        EXPECT_EQ(Zustand(), f.Zustand) << f.Name;
        EXPECT_FALSE(Fenster.Log.contains(QStringLiteral("sieger"))) << f.Name;
    }
}

TEST_F(RennScreenSteuerung, ControlUnitStartLights)
{
    GlobalData->RunTime.CUBahn = true;
    GlobalData->Cu30352.CCU_Startampel = 1;
    // Repeated after SetUp, because the Control Unit settings were made after the first call.
    Steuerung.Initialisiere(false);
    EXPECT_FALSE(Steuerung.Knopf(TKnopf::Pause).Sichtbar);
    EXPECT_TRUE(Steuerung.CUTextSichtbar());

    // Quick start only while the unit stands on "Start".
    Dienste.CUZustand = 0;
    // Refused with one message and without a change of mode: RennStatus still holds rnTraining,
    // the value from before.
    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    ASSERT_EQ(AufgezeichneteMeldungen().size(), 1u);
    EXPECT_TRUE(AufgezeichneteMeldungen()[0].Meldung.Text.startsWith("Schnellstart nur möglich"));
    EXPECT_EQ(TimerData->RennStatus, rnTraining);

    Dienste.CUZustand = 1;
    Steuerung.ZeichenGetippt(QLatin1Char('s'));
    EXPECT_EQ(TimerData->RennStatus, rnRennen);
    // Back to lights out before the race runs; a 1 during a running race would count as the unit's
    // stop.
    Dienste.CUZustand = 0;
    SetzeZustand(rsLaeuft);

    // Space makes chaos on the next tick: the session pauses; again ends it and it resumes.
    Steuerung.ZeichenGetippt(QLatin1Char(' '));
    Steuerung.PruefeGeraeteTasten();
    EXPECT_TRUE(Steuerung.ChaosAktiv());
    EXPECT_EQ(Zustand(), rsPause);
    Fenster.Log.clear();
    Steuerung.ZeichenGetippt(QLatin1Char(' '));
    Steuerung.PruefeGeraeteTasten();
    EXPECT_FALSE(Steuerung.ChaosAktiv());
    EXPECT_EQ(Fenster.Log, QStringList({"ampel:weiter"}));

    // The unit's own stop (it stands on "Start") pauses the race; the race goes on when the
    // unit's lights go out, or as soon as its start key runs its countdown, which the start
    // lights then follow.
    const struct
    {
        const char* Name;
        int Weiter;
    } stopps[] = {{"lights out", 0}, {"countdown", 2}};
    for (const auto& f : stopps) {
        // No kernel runs here to lead the race back from pause to running, so the test sets the
        // state itself before the next stop.
        SetzeZustand(rsLaeuft);
        Dienste.CUZustand = 1;
        Steuerung.PruefeGeraeteTasten();
        EXPECT_TRUE(Steuerung.ChaosAktiv()) << f.Name;
        Fenster.Log.clear();
        Dienste.CUZustand = f.Weiter;
        Steuerung.PruefeGeraeteTasten();
        EXPECT_FALSE(Steuerung.ChaosAktiv()) << f.Name;
        EXPECT_EQ(Fenster.Log, QStringList({"ampel:weiter"})) << f.Name;
    }

    // The start lights give the race free when the unit shows its last countdown light (7),
    // before its lights go out: the race runs on, nothing is paused or started again.
    for (int zustand : {7, 0}) {
        SetzeZustand(rsLaeuft);
        Fenster.Log.clear();
        Dienste.CUZustand = zustand;
        Steuerung.PruefeGeraeteTasten();
        EXPECT_FALSE(Steuerung.ChaosAktiv()) << zustand;
        EXPECT_EQ(Zustand(), rsLaeuft) << zustand;
        EXPECT_TRUE(Fenster.Log.isEmpty()) << zustand << " " << Fenster.Log.join(' ').toStdString();
    }
}

TEST(TastenCodes, QtKeysBecomeVirtualKeysAndShiftedDigitsSlots)
{
    EXPECT_EQ(VirtuelleTaste(Qt::Key_F5), 116);
    EXPECT_EQ(VirtuelleTaste(Qt::Key_F10), 121);
    EXPECT_EQ(VirtuelleTaste(Qt::Key_A), 'A');
    EXPECT_EQ(VirtuelleTaste(Qt::Key_3), '3');
    // The section sign shares its key with 3 on the German layout, so it must yield the code of
    // that digit.
    EXPECT_EQ(VirtuelleTaste(Qt::Key_section), '3');
    EXPECT_EQ(VirtuelleTaste(Qt::Key_Escape), 27);
    EXPECT_EQ(VirtuelleTaste(Qt::Key_Space), 32);
    EXPECT_EQ(VirtuelleTaste(Qt::Key_unknown), 0);
    const char16_t zeichen[] = {u'!', u'"', u'\u00A7', u'#', u'$', u'%', u'&', u'/', u'\'', u'('};
    // The entries stand in the order of zeichen. Layouts put different characters on a digit key,
    // so some slots appear twice: the section sign and '#' both give 3, the slash and the
    // apostrophe both give 7.
    const int erwartet[] = {1, 2, 3, 3, 4, 5, 6, 7, 7, 8};
    for (size_t i = 0; i < std::size(zeichen); ++i)
        EXPECT_EQ(SlotVonUmschaltZiffer(QChar(zeichen[i])), erwartet[i]) << i;
    // 0 means no slot. A plain digit is not a shifted one, so '7' yields none here even though '/'
    // gives 7.
    EXPECT_EQ(SlotVonUmschaltZiffer(QLatin1Char('7')), 0);
    EXPECT_EQ(SlotVonUmschaltZiffer(QLatin1Char(')')), 0);
}
