// The start-light sequencer on its tick: the race start of the shipped sequence, false starts,
// waits, the choice of events and the answers to bad files.
#include "StartampelTest.h"

namespace {

// No test here writes a file at this place, so a start with this path falls back to the shipped
// sequence.
const QString KeinScreen = QStringLiteral("RennBildschirm/Mein Screen/Startampel.xml");

class StartampelAblauf : public StartampelTest
{
protected:
    QString ScreenDatei() const { return Daten.path() + QLatin1Char('/') + KeinScreen; }

    // init, then race state 2 and the race start of the shipped sequence, as the race window
    // does it.
    void StarteRennen()
    {
        // The shipped sequence has to be in the data directory first: the screen has no file of
        // its own, and without the copy there would be nothing to fall back on.
        KopiereStandard();
        Ablauf->StarteAmpelAblauf(ScreenDatei(), apRennen, false, false, QStringLiteral("init"));
        Ticks(1);
        ASSERT_FALSE(Ablauf->Laeuft());
        Status(rsStartphase);
        Ablauf->StarteAmpelAblauf(ScreenDatei(), apRennen, false, false, QStringLiteral("start"));
    }
};

} // namespace

TEST_F(StartampelAblauf, RaceStartLightsLampsTenTicksApartAndReleasesAfterRandomHold)
{
    std::vector<std::pair<int, int>> grenzen;
    // Stands in for the random source: it notes the bounds it is asked for and answers 17, which
    // makes the hold predictable and shows how often a number is drawn.
    Ablauf->SetzeZufall([&](int von, int bis) {
        grenzen.push_back({von, bis});
        return 17;
    });
    StarteRennen();
    EXPECT_TRUE(Ablauf->Datei().endsWith(QLatin1String("Lw Defaults/Startampel.xml")))
        << "a screen without sequence file uses the shipped one";
    EXPECT_TRUE(Ablauf->FruehstartKnopfSichtbar());
    ASSERT_EQ(Umgebung.Audios.size(), 1u);
    EXPECT_EQ(Umgebung.Audios[0], (TAufnahmeUmgebung::Audio{56, 0})) << "\"Rennen Start\"";

    int an[6] = {0, 0, 0, 0, 0, 0}; // tick at which lamp n turned red
    int freigabe = 0;
    for (int tick = 1; tick <= 200 && Ablauf->Laeuft(); ++tick) {
        Ablauf->Tick();
        const int bild = Ausgaenge();
        for (int n = 1; n <= 5; ++n) {
            if (an[n] == 0 && Ablauf->Lampe(n).Phase() == apRot) {
                an[n] = tick;
                // Lamp n is expected to find the outputs of bits 0 to n-1 switched on. For n = 3
                // the mask is (1 << 3) - 1 = 7, so the outputs of lamps 1 to 3 must be on
                // together; those lit earlier may not go out.
                EXPECT_EQ(bild & ((1 << n) - 1), (1 << n) - 1)
                    << "lamp " << n << ": red outputs 1.." << n << " on";
                EXPECT_EQ(bild & (1 << afStartampelGruen), 0) << "lamp " << n;
                EXPECT_EQ(Status(), rsStartphase) << "no release before the last lamp";
            }
        }
        if (freigabe == 0 && Status() == rsFreigabe) {
            freigabe = tick;
            // Compared as a whole, unlike the masked checks above, so one other output left on
            // fails the test.
            EXPECT_EQ(bild, 1 << afStartampelGruen) << "green on, every red off";
            for (int n = 1; n <= 5; ++n)
                EXPECT_EQ(Ablauf->Lampe(n).Phase(), apGruen) << "lamp " << n;
        }
    }
    ASSERT_GT(an[1], 0);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(an[n] - an[n - 1], 10) << "lamp " << n << " ten ticks after lamp " << n - 1;
    ASSERT_EQ(grenzen.size(), 1u);
    EXPECT_EQ(grenzen[0], std::make_pair(5, 30)) << "the hold is drawn from 0.5 to 3 s";
    // One tick is a tenth of a second, as the bounds 5 and 30 for 0.5 to 3 s show. The release has
    // to come 17 ticks, or 1.7 s, after lamp 5.
    EXPECT_EQ(freigabe - an[5], 17) << "the drawn hold";
    ASSERT_EQ(Umgebung.Audios.size(), 2u);
    EXPECT_EQ(Umgebung.Audios[1], (TAufnahmeUmgebung::Audio{71, 0}))
        << "\"Rennen Start und Freigabe\"";
    EXPECT_FALSE(Ablauf->Laeuft()) << "the list ends after the lights went out";
    EXPECT_EQ(Ausgaenge(), 0) << "lights out";
    EXPECT_TRUE(Umgebung.Meldungen.empty());
}

// Raises the same false start twice, with and without the order to abort. In the first case the
// "fruehstart" event replaces the running sequence and there is no release; in the second the
// starter's name is noted and the lights go on to green.
TEST_F(StartampelAblauf, FalseStartDuringTheSequence)
{
    struct Fall
    {
        const char* Name;
        bool KeinAbbruch;
    };
    for (const Fall& fall : {Fall{"with abort", false}, Fall{"without abort", true}}) {
        SCOPED_TRACE(fall.Name);
        // Each case gets a fresh fixture within one test. The pair is called in this order because
        // the framework has run SetUp before the body and will run TearDown after it. Whatever a
        // case needs must be set after this.
        TearDown();
        SetUp();
        FahrerData[2].FahrerName = QStringLiteral("Bert");
        StarteRennen();
        Ticks(25); // lamps 1 and 2 are lit
        ASSERT_EQ(Ablauf->Lampe(2).Phase(), apRot);
        {
            // TimerData is shared, so its false start fields are written together under the lock.
            // The braces give the lock back before the next tick runs.
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->Fruehstart = 1;
            TimerData->FruehstartSlot = 2;
            TimerData->FruehstartKeinAbbruch = fall.KeinAbbruch ? 1 : 0;
        }
        Umgebung.Audios.clear();
        Ticks(1);
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            EXPECT_EQ(TimerData->Fruehstart, 0) << "taken";
        }
        EXPECT_EQ(Ablauf->FruehstarterSlot(), 2);
        if (!fall.KeinAbbruch) {
            EXPECT_EQ(Ablauf->Event(), QStringLiteral("fruehstart"));
            EXPECT_EQ(Umgebung.Meldungen, std::vector<int>{1});
            ASSERT_EQ(Umgebung.Audios.size(), 1u);
            EXPECT_EQ(Umgebung.Audios[0], (TAufnahmeUmgebung::Audio{54, 2}))
                << "\"Rennen Frühstart\" with the starter's slot";
            Ticks(1);
            EXPECT_TRUE(Ansicht.FruehstarterSichtbar);
            EXPECT_EQ(Ansicht.Fruehstarter.Text, QStringLiteral("Frühstart: Bert"));
            // Lamp 4 cannot be red from the start sequence at this point: lamps follow ten ticks
            // apart, so it comes 30 ticks after lamp 1, and no more than 27 ticks have run.
            EXPECT_EQ(Ablauf->Lampe(4).Phase(), apRot) << "every lamp red";
            EXPECT_EQ(Ablauf->Lampe(4).BlinkInterval(), 300);
            Ticks(100);
            EXPECT_NE(Status(), rsFreigabe) << "no release after a false start";
        } else {
            EXPECT_EQ(Ablauf->Event(), QStringLiteral("start")) << "the sequence goes on";
            EXPECT_EQ(Ablauf->FruehstarterName(), QStringLiteral("Bert"));
            EXPECT_TRUE(Umgebung.Meldungen.empty());
            // Enough to reach the release with the longest hold: lamp 2 was on by tick 25, so lamp
            // 5 is on by tick 55 and the hold of at most 30 ends by tick 85, while 126 ticks have
            // then run.
            Ticks(100);
            EXPECT_EQ(Status(), rsFreigabe) << "the race is released all the same";
        }
    }
}

TEST_F(StartampelAblauf, WaitLengths)
{
    struct Fall
    {
        const char* Name;
        QByteArray Wait;
        int Zufall; // returned by the random source
        bool Simulation;
        int Erwartet;
    };
    // 99 as random answer is a trap: it would show up as the length if a fixed wait drew a number.
    // A timemax below time counts as no range, and in key simulation the unit's wait lasts 20
    // ticks, whatever its time of 3 says.
    const Fall faelle[] = {
        {"fixed", R"(<wait time="10" timemax="10"/>)", 99, false, 10},
        {"random", R"(<wait time="10" timemax="30"/>)", 23, false, 23},
        {"timemax below time", R"(<wait time="10" timemax="5"/>)", 99, false, 10},
        {"Control Unit wait in key simulation", R"(<wait time="3" custartampel="4"/>)", 99, true,
         20},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        TearDown();
        SetUp();
        CUBahn();
        {
            std::lock_guard lock(*RealTimeCriticalSection);
            TimerData->TastenSimulation = f.Simulation ? 1 : 0;
        }
        Ablauf->SetzeZufall([&](int, int) { return f.Zufall; });
        const QString datei = Sequenz(QStringLiteral("s/Startampel.xml.ccu"),
                                      "<rennen><start><ampel nr=\"1\" value=\"red\"/>" + f.Wait +
                                          "<ampel nr=\"2\" value=\"red\"/></start></rennen>");
        Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QStringLiteral("start"));
        int tick = 0;
        while (Ablauf->Lampe(2).Phase() != apRot && tick < 100) {
            Ablauf->Tick();
            ++tick;
        }
        // Lamp 1 turns red in tick 1, so that tick is taken off: with the fixed wait of 10, lamp 2
        // turns red in tick 11, and 11 - 1 = 10.
        EXPECT_EQ(tick - 1, f.Erwartet) << "ticks from lamp 1 to lamp 2";
    }

    // Without an injected source the random waits stay inside their bounds.
    TearDown();
    SetUp();
    const QString datei = Sequenz(QStringLiteral("s/Startampel.xml"),
                                  R"(<rennen><start><wait time="10" timemax="30"/>)"
                                  R"(<scriptevent parameter="1"/></start></rennen>)");
    // A single run could hit the range by chance, so 30 are made. One tick is enough to draw the
    // length, and the next start simply replaces the sequence that is still waiting.
    for (int lauf = 0; lauf < 30; ++lauf) {
        Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QStringLiteral("start"));
        Ticks(1);
        const int laenge = Ablauf->WarteLaenge();
        EXPECT_GE(laenge, 10);
        EXPECT_LE(laenge, 30);
    }
}

TEST_F(StartampelAblauf, EventChoiceAndOnceCommandsPerPhase)
{
    // The training phase has no "weitermitF6", which lets "sofortweiter" be seen falling back one
    // step further there than in the race phase.
    const QString datei = Sequenz(QStringLiteral("s/Startampel.xml"),
                                  R"(<init><one><scriptevent parameter="1"/></one></init>)"
                                  R"(<rennen>)"
                                  R"(<one><scriptevent parameter="10"/></one>)"
                                  R"(<start><scriptevent parameter="11"/><audio id="X"/></start>)"
                                  R"(<weiter><scriptevent parameter="12"/></weiter>)"
                                  R"(<weitermitF6><scriptevent parameter="13"/></weitermitF6>)"
                                  R"(</rennen>)"
                                  R"(<training><one><scriptevent parameter="20"/></one>)"
                                  R"(<weiter><scriptevent parameter="22"/></weiter></training>)");
    struct Schritt
    {
        const char* Name;
        int Phase;
        const char* Event;
        std::vector<int> Marken;
    };
    // The steps share one sequencer and depend on their order, since it remembers the phase it was
    // in. The race's mark 10 comes at step 2, is missing at step 3 and returns at step 7, because
    // training lay between: once per entry into a phase, not once per file.
    const Schritt schritte[] = {
        {"init runs the init phase's once commands", apRennen, "init", {1}},
        {"a new phase runs its once commands first", apRennen, "start", {10, 11}},
        {"the same phase again does not repeat them", apRennen, "start", {11}},
        {"sofortweiter falls back to weitermitF6", apRennen, "sofortweiter", {13}},
        {"... and then to weiter", apTraining, "sofortweiter", {20, 22}},
        {"a missing event runs nothing in the same phase", apTraining, "pause", {}},
        {"a missing event runs only the once commands of a new phase", apRennen, "pause", {10}},
    };
    for (const Schritt& s : schritte) {
        Ablauf->StarteAmpelAblauf(datei, s.Phase, true, false, QString::fromLatin1(s.Event));
        Ticks(1);
        EXPECT_EQ(Marken(), s.Marken) << s.Name;
    }
    EXPECT_TRUE(Umgebung.Audios.empty()) << "a file without version plays no phase audio";
    EXPECT_TRUE(Umgebung.AudioNamen.isEmpty()) << "... and ignores \"audio\"";

    // With audio version 1 both sound.
    const QString mitVersion =
        Sequenz(QStringLiteral("v/Startampel.xml"),
                R"(<init><one><version audiomanager="1"/></one></init>)"
                R"(<quali><start><audio id="Quali Start"/></start></quali>)");
    Ablauf->StarteAmpelAblauf(mitVersion, apRennen, true, false, QStringLiteral("init"));
    Ablauf->StarteAmpelAblauf(mitVersion, apQualifying, true, false, QStringLiteral("start"));
    Ticks(1);
    EXPECT_EQ(Umgebung.Audios, (std::vector<TAufnahmeUmgebung::Audio>{{49, 0}}));
    EXPECT_EQ(Umgebung.AudioNamen, QStringList{QStringLiteral("Quali Start")});
}

TEST_F(StartampelAblauf, BadFilesGiveGermanMessagesAndNeverStallTheRace)
{
    KopiereStandard();
    // Not well-formed: the race screen's file is reported and the shipped sequence runs.
    const QString kaputt = Datei(QStringLiteral("k/Startampel.xml"), "<startampel><rennen>");
    Ablauf->StarteAmpelAblauf(kaputt, apRennen, false, false, QStringLiteral("start"));
    QStringList texte = MeldungsTexte();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QLatin1String("Startampel Definitionsdatei kann nicht")))
        << qPrintable(texte[0]);
    EXPECT_TRUE(texte[0].contains(QLatin1String("k/Startampel.xml"))) << qPrintable(texte[0]);
    EXPECT_TRUE(texte[0].contains(QLatin1String("Standard-Startampel"))) << qPrintable(texte[0]);
    // The file's text is one line of 12 + 8 = 20 characters, so column 20 is its end, where the
    // closing tags are missed.
    EXPECT_TRUE(texte[0].contains(QLatin1String("Zeile 1, Spalte 20: Ein End-Tag fehlt")))
        << qPrintable(texte[0]);
    EXPECT_TRUE(Ablauf->Laeuft());
    EXPECT_TRUE(Ablauf->Datei().endsWith(QLatin1String("Lw Defaults/Startampel.xml")));
    // The window's later starts read the file again but do not repeat the message.
    LoescheAufgezeichneteMeldungen();
    for (const char* event : {"init", "start", "weiter"})
        Ablauf->StarteAmpelAblauf(kaputt, apRennen, false, false, QString::fromLatin1(event));
    EXPECT_TRUE(MeldungsTexte().isEmpty()) << qPrintable(MeldungsTexte().join(u'|'));
    EXPECT_TRUE(Ablauf->Datei().endsWith(QLatin1String("Lw Defaults/Startampel.xml")));

    // The same file given explicitly (screen designer): the message, nothing runs; once.
    LoescheAufgezeichneteMeldungen();
    // With true as the third argument the shipped sequence does not step in, so a broken file
    // starts nothing; with false, as above, it does.
    Ablauf->StarteAmpelAblauf(kaputt, apRennen, true, false, QStringLiteral("start"));
    Ablauf->StarteAmpelAblauf(kaputt, apRennen, true, false, QStringLiteral("start"));
    texte = MeldungsTexte();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QLatin1String("Startampel Definitionsdatei kann nicht")))
        << qPrintable(texte[0]);
    EXPECT_FALSE(Ablauf->Laeuft());

    // A number that is none: the command is left out with a message; the rest runs.
    LoescheAufgezeichneteMeldungen();
    const QString zahl = Sequenz(QStringLiteral("z/Startampel.xml"),
                                 R"(<rennen><start><scriptevent parameter="1"/>)"
                                 R"(<wait time="zehn"/><ampel nr="6" value="red"/>)"
                                 R"(<scriptevent parameter="2"/></start></rennen>)");
    Ablauf->StarteAmpelAblauf(zahl, apRennen, true, false, QStringLiteral("start"));
    texte = MeldungsTexte();
    // Two faulty commands, one message: the faults of a file are gathered and told together, each
    // with its command, attribute and value.
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QLatin1String("FrStartampelXML: Parse\r")));
    EXPECT_TRUE(texte[0].contains(QLatin1String("\"wait\": Attribut \"time\" = \"zehn\"")))
        << qPrintable(texte[0]);
    EXPECT_TRUE(texte[0].contains(QLatin1String("\"ampel\": Attribut \"nr\" = \"6\"")))
        << qPrintable(texte[0]);
    // The second mark comes in the same tick as the first because the faulty wait was left out. A
    // wait put in its place would hold it back.
    Ticks(1);
    EXPECT_EQ(Marken(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(Ablauf->Laeuft());

    // Missing everywhere: the message, nothing starts.
    QDir(Daten.path() + QStringLiteral("/RennBildschirm")).removeRecursively();
    LoescheAufgezeichneteMeldungen();
    // The folder with the shipped copy was removed just above, so the fallback that false allows
    // finds nothing either.
    Ablauf->StarteAmpelAblauf(Daten.path() + QStringLiteral("/fehlt.xml"), apRennen, false, false,
                              QStringLiteral("start"));
    EXPECT_EQ(MeldungsTexte(),
              QStringList{QStringLiteral("Startampel Definitionsdatei nicht gefunden")});
    EXPECT_FALSE(Ablauf->Laeuft());
}

TEST_F(StartampelAblauf, LampPhasesSwitchTheStartLightOutputs)
{
    struct Fall
    {
        const char* Wert;
        quint8 Phase;
        int Bild; // outputs with lamp 3 alone switched
    };
    // Red has an output per lamp, so lamp 3 sets bit 2, while yellow and green have one output for
    // the whole light. "purple" follows "off" in the table and must still give red: the phase
    // shown before is not carried into the new tick.
    const Fall faelle[] = {
        {"red", apRot, 1 << 2},
        {"yellow", apGelb, 1 << afStartampelGelb},
        {"green", apGruen, 1 << afStartampelGruen},
        {"off", apAus, 0},
        {"purple", apRot, 1 << 2}, // unknown value: the tick's last phase, red for the first
    };
    for (const Fall& f : faelle) {
        const QString datei = Sequenz(QStringLiteral("p/Startampel.xml"),
                                      QByteArray("<rennen><start><ampel nr=\"3\" value=\"") +
                                          f.Wert + "\"/></start></rennen>");
        Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QStringLiteral("start"));
        Ticks(1);
        EXPECT_EQ(Ablauf->Lampe(3).Phase(), f.Phase) << f.Wert;
        EXPECT_EQ(Ausgaenge(), f.Bild) << f.Wert;
        EXPECT_TRUE(Ablauf->SpiegelFlag()) << f.Wert;
        Ablauf->LoescheSpiegelFlag();
    }
}

TEST_F(StartampelAblauf, FrameAndLampPlacement)
{
    KopiereStandard();
    Ansicht.Sichtbar = true;
    Ablauf->StarteAmpelAblauf(Daten.path() + QLatin1Char('/') + KeinScreen, apRennen, false, false,
                              QStringLiteral("init"));
    EXPECT_FALSE(Ansicht.Sichtbar) << "\"auto\" hides the frame until it is placed";
    Ticks(1);
    // In the view of 800 x 600 the frame of 360 x 130 starts at x = (800 - 360) / 2 = 220 and y =
    // (600 - 130) / 2 = 235.
    EXPECT_EQ(Ansicht.Rahmen, QRect((800 - 360) / 2, (600 - 130) / 2, 360, 130)) << "centred";
    EXPECT_EQ(Ansicht.Hintergrund.Farbe, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(Ansicht.Lampen[5], QRect(290, 10, 60, 60));
    ASSERT_EQ(Ansicht.Bilder.size(), 4);
    for (const QString& b : Ansicht.Bilder)
        EXPECT_TRUE(QFileInfo(b).isFile()) << qPrintable(b);
}

// Places and sizes no screen has are left out with their reason before anything is drawn (the
// frame's background is a picture of the frame's size); a blink time too long to count in
// milliseconds blinks never instead of overflowing.
TEST_F(StartampelAblauf, PlacesAndSizesBeyondAnyScreenAreLeftOut)
{
    KopiereStandard();
    // Good and bad commands are mixed: the frame, lamps 1 and 2 and the false starter text lie
    // outside their limits, lamp 3 sits exactly on them, and the mark at the end shows that the
    // sequence got past them.
    const QString datei =
        Sequenz(QStringLiteral("g/Startampel.xml"),
                R"(<rennen><start><framepos x="0" y="0" w="100000" h="100000" bcolor="0000FF"/>)"
                R"(<ampelpos nr="1" x="-9000" y="0" w="10" h="10"/>)"
                R"(<ampelpos nr="2" x="10" y="10" w="10" h="-1"/>)"
                R"(<fruehstarter xpos="1" ypos="1" fh="5000" fc="0000FF"/>)"
                R"(<ampel nr="all" value="red" takt="2147483647"/>)"
                R"(<ampelpos nr="3" x="-8192" y="8192" w="8192" h="0"/>)"
                R"(<scriptevent parameter="1"/></start></rennen>)");
    LoescheAufgezeichneteMeldungen();
    Ablauf->StarteAmpelAblauf(datei, apRennen, true, false, QStringLiteral("start"));
    const QStringList texte = MeldungsTexte();
    ASSERT_EQ(texte.size(), 1);
    for (const char* teil :
         {"\"framepos\": Attribut \"w\" = \"100000\" liegt nicht zwischen 0 "
          "und 8192",
          "\"ampelpos\": Attribut \"x\" = \"-9000\" liegt nicht zwischen -8192 "
          "und 8192",
          "\"ampelpos\": Attribut \"h\" = \"-1\" liegt nicht zwischen 0 und 8192",
          "\"fruehstarter\": Attribut \"fh\" = \"5000\" liegt nicht zwischen 0 "
          "und 1000"})
        EXPECT_TRUE(texte[0].contains(QLatin1String(teil))) << teil << "\n" << qPrintable(texte[0]);
    Ticks(1);
    EXPECT_EQ(Marken(), (std::vector<int>{1}));
    EXPECT_TRUE(Ansicht.Rahmen.isNull());
    EXPECT_EQ(Ansicht.Lampen[1], QRect());
    // A command with one bad value is dropped whole: lamp 2 had a good place and width, yet its
    // rectangle stays empty because of the height of -1.
    EXPECT_EQ(Ansicht.Lampen[2], QRect());
    EXPECT_EQ(Ansicht.Lampen[3], QRect(-8192, 8192, 8192, 0)) << "the limits themselves are taken";
    EXPECT_FALSE(Ansicht.FruehstarterSichtbar);
    // The given takt is already the largest signed 32-bit number, so turning it into milliseconds
    // would go beyond it; the result is held at that limit.
    EXPECT_EQ(Ablauf->Lampe(1).BlinkInterval(), INT32_MAX);
}
