// Order of the race window's start and close, checked on a recording window and recording
// services (no devices, no widgets).
#include "common/WarteBis.h"
#include "race/URennScreen.h"
#include "race/URennScreenDienste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// One log for both sides, so the order between window and services shows.
class TAufnahme : public IRennScreenFenster, public TRennScreenDienste
{
public:
    QStringList Log;
    // Returned by StarteRealTime: 0 lets the start go on, while a value such as 0x10000005 makes
    // InitRennScreen undo what it started.
    int StartErgebnis = 0;
    // Compared with the whole logged text, so a step with arguments must be named with them, as in
    // "LadeScreen(0,0)"; left empty, no step throws.
    QString WirftBei; // the step that throws
    QElapsedTimer Uhr;
    qint64 AusgaengeAusMs = -1;
    qint64 GeraeteZuMs = -1;

    void S(const QString& name)
    {
        // The step is logged before it throws, so the log also holds the failing step. The
        // failed-start test finds that entry and compares what follows it.
        Log << name;
        if (name == WirftBei)
            throw std::runtime_error("Testfehler");
    }

    // window
    void ChaosAusUndMerken() override { S("ChaosAus"); }
    void BereiteKnoepfeVor(bool) override { S("Knoepfe"); }
    void SetzeChaosZurueck() override { S("ChaosZurueck"); }
    void BindeScreenNeu() override { S("NeuBinden"); }
    void LegeStartampelAn() override { S("Startampel"); }
    void SetzeTitel(bool k) override { S(k ? "Titel(Simulation)" : "Titel"); }
    void TrageMonitorScreenEin() override { S("MonitorEin"); }
    void LadeRennBildschirm(int modus, bool nur) override
    {
        S(QStringLiteral("LadeScreen(%1,%2)").arg(modus).arg(nur));
    }
    void ModusWaehlen() override { S("ModusWaehlen"); }
    void StarteTimer() override { S("Timer"); }
    void FreigebeTastenSimulation() override { S("TastenSimFrei"); }
    void SchliesseMonitore() override { S("Monitore"); }
    void StoppeAnzeige() override { S("AnzeigeStopp"); }
    void SchliessenAbschluss() override { S("Abschluss"); }
    void MeldeGeschlossen() override { S("RennScreenClose"); }

    // services
    void StoppeVorStart() override { S("VorStartStopp"); }
    void StarteVorStart() override { S("VorStart"); }
    void SetzeMitGeraeten(bool m) override { S(m ? "MitGeraeten" : "OhneGeraete"); }
    void UebernehmeRennEinstellungen() override { S("Einstellungen"); }
    void SetzeRennStatus(quint8 r) override { S(QStringLiteral("RennStatus(%1)").arg(r)); }
    quint8 RennStatus() override { return 0; }
    void SetzeChaosAusgaengeZurueck() override { S("ChaosAusgang"); }
    void LoescheStrafen() override { S("Strafen"); }
    void UebernehmeTrainingQuali() override { S("TrainingQuali"); }
    void SetzeTastenSimulation(bool) override { S("TastenSim"); }
    int StarteRealTime() override
    {
        S("StarteRealTime");
        return StartErgebnis;
    }
    void BeendeRealTime() override
    {
        // Taken for the close test, as is AusgaengeAusMs. Both read the same clock, so their
        // difference is the gap between lamps off and devices closed.
        GeraeteZuMs = Uhr.elapsed();
        S("BeendeRealTime");
    }
    void SetzeStartZustand() override { S("Status4"); }
    void InitRennDaten() override { S("InitRennDaten"); }
    void ScriptEvent(quint8 e, qint32, qint32, qint32) override
    {
        S(QStringLiteral("ScriptEvent(%1)").arg(e));
    }
    void StartampelAusgaengeAus() override
    {
        AusgaengeAusMs = Uhr.elapsed();
        S("AmpelAus");
    }
    void LoescheStatusSymbole() override { S("Symbole"); }
    void NeueRundenSession(quint8 r) override { S(QStringLiteral("Session(%1)").arg(r)); }
    void SchreibeRunden() override { S("SchreibeRunden"); }
    void LoescheOffeneResultate() override { S("OffeneResultate"); }
    void SchreibeEwigeZaehler() override { S("Zaehler"); }
    void LoescheSlotwechselRenntag() override { S("Slotwechsel"); }
    void BereiteTrainingWechselVor() override { S("TrainingWechsel"); }
    void LeereOverlayQueue() override { S("Overlays"); }
    void LeereAudioQueue() override { S("AudioQueue"); }
    void StoppeSoundsUndSprache() override { S("Sounds"); }
    void StarteAddOns() override { S("AddOnsStart"); }
    void BeendeAddOns() override { S("AddOnsEnde"); }
    void StarteOnline() override { S("OnlineStart"); }
    void BeendeOnline() override { S("OnlineEnde"); }
};

// Steps up to and including the opening of the devices, for a start without key simulation: hence
// "MitGeraeten" and the plain "Titel". The order is part of the check, since the joined lists are
// compared.
const QStringList Vorbereitung = {
    "ChaosAus",        "VorStartStopp",   "Knoepfe",      "MitGeraeten",   "Einstellungen",
    "RennStatus(0)",   "TrainingWechsel", "ChaosZurueck", "ChaosAusgang",  "Symbole",
    "NeuBinden",       "Overlays",        "Startampel",   "Strafen",       "TrainingQuali",
    "OffeneResultate", "Titel",           "TastenSim",    "StarteRealTime"};

// Lists compared as text, so that a failure shows the steps readably.
std::string T(const QStringList& l)
{
    return l.join(QStringLiteral(", ")).toStdString();
}

// The first list is taken by value, so Vorbereitung stays as it is.
QStringList Mit(QStringList a, const QStringList& b)
{
    a << b;
    return a;
}

} // namespace

TEST(RennScreenAblauf, StartOpensTheDevicesAfterTheSettingsAndTheRestOnlyAfterThem)
{
    TAufnahme a;
    TRennScreenAblauf ablauf(a, a);
    ASSERT_TRUE(ablauf.InitRennScreen(false));
    EXPECT_EQ(T(a.Log),
              T(Mit(Vorbereitung, {"AddOnsStart", "MonitorEin", "ScriptEvent(12)", "Status4",
                                   "Session(0)", "InitRennDaten", "LadeScreen(0,0)", "ModusWaehlen",
                                   "Timer", "OnlineStart", "AudioQueue"})));
    EXPECT_FALSE(ablauf.Startet());
    EXPECT_TRUE(ablauf.GeraeteLaufen());
}

TEST(RennScreenAblauf, FailedStartStopsWhatStartedAndRestartsThePreStartLink)
{
    struct Fall
    {
        const char* Name;
        int Ergebnis;
        QString WirftBei;
        QStringList Danach;
    };
    // Danach lists the clean-up: online link, add-ons, devices, key simulation, and then the
    // pre-start link comes back. An exception in TrainingQuali happens before StarteRealTime, so
    // BeendeRealTime is absent; if StarteRealTime itself fails or throws, the devices are still
    // closed. OnlineEnde is expected after a failure in LadeScreen, although OnlineStart would
    // have come later.
    const Fall faelle[] = {
        {"devices not opened", 0x10000005, {}, {"BeendeRealTime", "TastenSimFrei", "VorStart"}},
        {"exception before the devices", 0, "TrainingQuali", {"TastenSimFrei", "VorStart"}},
        {"exception while opening",
         0,
         "StarteRealTime",
         {"BeendeRealTime", "TastenSimFrei", "VorStart"}},
        {"exception after the devices",
         0,
         "LadeScreen(0,0)",
         {"OnlineEnde", "AddOnsEnde", "BeendeRealTime", "TastenSimFrei", "VorStart"}},
    };
    for (const Fall& f : faelle) {
        TAufnahme a;
        a.StartErgebnis = f.Ergebnis;
        a.WirftBei = f.WirftBei;
        TRennScreenAblauf ablauf(a, a);
        EXPECT_FALSE(ablauf.InitRennScreen(true)) << f.Name;
        // An error code names no throwing step, so StarteRealTime, which returned it, is taken as
        // the failing one. indexOf gives -1 when the step was not reached; the assertion below
        // stops there, because mid(0) would compare the whole log.
        const qsizetype schritt =
            a.Log.indexOf(f.WirftBei.isEmpty() ? "StarteRealTime" : f.WirftBei);
        ASSERT_GE(schritt, 0) << f.Name;
        EXPECT_EQ(T(a.Log.mid(schritt + 1)), T(f.Danach)) << f.Name;
        EXPECT_FALSE(a.Log.contains("Timer")) << f.Name;
        EXPECT_FALSE(ablauf.Startet()) << f.Name;
        EXPECT_FALSE(ablauf.GeraeteLaufen()) << f.Name;
    }
}

TEST(RennScreenAblauf, CloseSwitchesTheLampsOffAndClosesTheDevicesHalfASecondLaterWithoutWaiting)
{
    TAufnahme a;
    TRennScreenAblauf ablauf(a, a);
    ASSERT_TRUE(ablauf.InitRennScreen(false));
    // The start's entries are dropped, so the positions used below count from the close.
    a.Log.clear();
    a.WirftBei = "Monitore"; // a failing extra monitor must not keep the devices open

    bool fertig = false;
    // Started before the close, because both time marks are read from this clock.
    a.Uhr.start();
    ablauf.SchliessenAnfrage();
    ablauf.Schliesse([&] { fertig = true; });
    // Schliesse did not wait on the window thread: the devices' steps come later, from its timer.
    EXPECT_FALSE(fertig);
    // These nine steps have run by the time the two calls return. "Monitore" throws, yet
    // "AnzeigeStopp" and the steps after it still follow.
    EXPECT_EQ(T(a.Log), T({"Sounds", "AddOnsEnde", "OnlineEnde", "Slotwechsel", "Monitore",
                           "AnzeigeStopp", "Symbole", "Zaehler", "AmpelAus"}));

    // The close is already under way, so this second call must neither add steps to the log nor
    // run its callback.
    ablauf.Schliesse([] { ADD_FAILURE() << "second close"; });
    ASSERT_TRUE(WarteBis([&] { return fertig; }));
    // mid(9) skips the nine steps checked above. The devices are closed before the laps are
    // written, and the window reports itself closed last.
    EXPECT_EQ(T(a.Log.mid(9)),
              T({"BeendeRealTime", "SchreibeRunden", "Abschluss", "RennScreenClose"}));
    // A minimum gap is checked and no upper limit, so a slow machine cannot fail the test.
    EXPECT_GE(a.GeraeteZuMs - a.AusgaengeAusMs, TRennScreenAblauf::SchliessenWartezeitMs);
    EXPECT_FALSE(ablauf.GeraeteLaufen());
}
