// The script objects Lapwerk, CSerie, LwComPort and LwScreen as add-on scripts use them:
// properties of the loaded event and its slot, the statistics counters from a real statistics
// database, the running series with a small heat, a serial port on a pseudo-terminal and the
// monitors of the offscreen platform.
#include "ScriptApiUmgebung.h"
#include "common/TempDataFolder.h"
#include "series/SerieTestHilfe.h"

#include "core/UDatabase2.h"
#include "scripting/UfsLapwerk.h"
#include "scripting/UfsLapwerkObjekt.h"
#include "scripting/UfsLwComPort.h"
#include "scripting/UfsScriptHelper.h"
#include "series/USerie.h"
#include "series/UTeamMembers.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Fills one complete slot, number 2, so that an event for slot 2 and station 3 finds a distinct
// value behind the properties read from it. The values go into the global records, so a test can
// still change them between two runs on the same environment.
struct TObjektUmgebung : TScriptApiUmgebung
{
    TObjektUmgebung()
    {
        tTimerData& t = *TimerData;
        t.CountOfSlots = 4;
        // With a race state of 2 the remaining laps come out as ZielRunden minus Runde, here 30 -
        // 12 = 18. State 0 makes the same property give -1.
        t.RennStatus = 2;
        t.ZielRunden = 30;
        t.Relation = 32;
        t.Bahnrekord = 4321;
        tSlotData& s = t.Slot[2];
        s.SlotID = 2;
        s.Runde = 12;
        s.Position = 1;
        s.Sensorzeit = 777;
        // Stored in thousandths of a percent: 45500 is read by a script as 45,5.
        s.TankStand1000 = 45500;
        // Split time and top speed are stored per station. Index 3 matches the station of the
        // event used in the first test; with another station the script would not see these two
        // values.
        s.Zwischenzeit[3] = 1500;
        s.TopSpeed[3].Geschw = 12.5;
        s.Rekorde.PersRundenrekord = 4400;
        FahrerData[2].FahrerName = QStringLiteral("Bernd");
        FahrerData[2].InBenutzung = true;
        // A full Windows path, so that the flag property has to cut off both the folders and the
        // extension to arrive at "Deutschland".
        FahrerData[2].Flagge = QStringLiteral("C:\\Lapwerk\\Flaggen\\Deutschland.bmp");
        FahrzeugData[2].FahrzeugName = QStringLiteral("Porsche 917");
        FahrzeugData[2].Massstab = 24;
        GlobalData->Rennbahn.RennbahnName = QStringLiteral("Ring");
    }

    // Prepares a host, loads the event and runs the script; the texts it showed, or the
    // script error after "Fehler: ".
    QStringList Lauf(const QString& text, const tScriptEvent* event = nullptr)
    {
        // The recorder is shared between runs. Without clearing it first, the texts of an earlier
        // script would be returned again with this one's.
        LoescheAufgezeichneteMeldungen();
        // A new helper per run means that a slot or station a script selected does not carry over
        // to the next run; only what it wrote to the records does.
        TfsScriptHelper h;
        if (!h.KompiliereText(text))
            return {QStringLiteral("Fehler: ") + h.errorMsg()};
        // The event is loaded after compiling and before executing. Without one, the Lapwerk
        // object keeps its start values, which the first table case checks.
        if (event)
            h.LapwerkModul()->Lapwerk()->LadeEvent(*event);
        // On a runtime error the messages shown up to that point are dropped and the list holds
        // just the error, so a test can tell the outcomes apart by the first entry.
        if (!h.execute())
            return {QStringLiteral("Fehler: ") + h.errorMsg()};
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        return texte;
    }
};

// Wraps a single string expression into a complete script that shows it, for checks that need no
// statements of their own.
QString Zeile(const char* ausdruck)
{
    return QStringLiteral("begin lwShowMessage(") + QLatin1String(ausdruck) +
           QStringLiteral("); end.");
}

} // namespace

TEST(ScriptObjects, LapwerkReadsTheEventAndItsSlot)
{
    TObjektUmgebung u;
    // The top bit of the event byte is set on purpose: the script must read EventID as 7, not 135.
    // The last field, the sensor time, is 0, which makes the property fall back to the slot's 777.
    tScriptEvent ereignis{quint8(0x80 | 7), 2, 3, 55, 0};
    struct Fall
    {
        const char* name;
        const char* anfang; // statements before the shown expression
        const char* ausdruck;
        const char* erwartet;
        // Cleared for the one case that runs without an event, where slot 1, station 1 and event 0
        // give "110".
        bool mitEvent = true;
    };
    // Expected texts follow from the fixture: "12 18 1" is lap 12, 30 - 12 laps to go and position
    // 1. Numbers use a decimal comma. FahrerNameSprechen reads Bernd although the fixture sets
    // only FahrerName. Station 5 yields top speed 0 and split -1, and slot 9 yields 0, an empty
    // name and False instead of a script error.
    const Fall faelle[] = {
        {"BeforeAnyEvent", "",
         "IntToStr(Lapwerk.Slot) + IntToStr(Lapwerk.Station) + IntToStr(Lapwerk.EventID)", "110",
         false},
        {"EventFields", "",
         "IntToStr(Lapwerk.EventID) + ' ' + IntToStr(Lapwerk.Slot) + ' ' + "
         "IntToStr(Lapwerk.Station) + ' ' + IntToStr(Lapwerk.Parameter)",
         "7 2 3 55"},
        {"SlotValues", "",
         "Lapwerk.FahrerName + ' ' + Lapwerk.FahrerNameSprechen + ' ' + Lapwerk.FahrzeugName + "
         "' ' + Lapwerk.RennbahnName + ' ' + IntToStr(Lapwerk.Runde) + ' ' + "
         "IntToStr(Lapwerk.RestRunde) + ' ' + IntToStr(Lapwerk.Position) + ' ' + "
         "IntToStr(Lapwerk.FahrzeugMassstab) + ' ' + IntToStr(Lapwerk.RennbahnMassstab) + ' ' + "
         "IntToStr(Lapwerk.Bahnrekord) + ' ' + IntToStr(Lapwerk.Rundenrekord)",
         "Bernd Bernd Porsche 917 Ring 12 18 1 24 32 4321 4400"},
        {"StationSelectsTopSpeedAndSplit", "",
         "FloatToStr(Lapwerk.TopSpeed) + ' ' + IntToStr(Lapwerk.Zwischenzeit) + ' ' + "
         "FloatToStr(Lapwerk.TankStand)",
         "12,5 1500 45,5"},
        {"StationOutsideTopSpeedBlocks", "Lapwerk.Station := 5;",
         "FloatToStr(Lapwerk.TopSpeed) + ' ' + IntToStr(Lapwerk.Zwischenzeit)", "0 -1"},
        {"SensorTimeOfTheSlotWithoutOneInTheEvent", "", "IntToStr(Lapwerk.Sensorzeit)", "777"},
        {"FlagIsTheNationOnly", "",
         "Lapwerk.Flagge + '|' + BoolToStr(Lapwerk.RennTeilnehmer, True)", "Deutschland|True"},
        {"SlotOutsideGivesNeutralValues", "Lapwerk.Slot := 9;",
         "IntToStr(Lapwerk.Runde) + Lapwerk.FahrerName + BoolToStr(Lapwerk.RennTeilnehmer, True)",
         "0False"},
    };
    // The cases share one environment. That works because they only read the records; the slots
    // and stations they select belong to the helper of their own run.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString text = QStringLiteral("begin ") + QLatin1String(f.anfang) +
                             QStringLiteral(" lwShowMessage(") + QLatin1String(f.ausdruck) +
                             QStringLiteral("); end.");
        EXPECT_EQ(u.Lauf(text, f.mitEvent ? &ereignis : nullptr),
                  QStringList{QLatin1String(f.erwartet)});
    }
    TimerData->RennStatus = 0; // no laps to go in training
    EXPECT_EQ(u.Lauf(Zeile("IntToStr(Lapwerk.RestRunde)"), &ereignis), QStringList{"-1"});
    // A sensor time carried by the event takes precedence over the 777 stored in the slot.
    ereignis.Sensorzeit = 123456;
    EXPECT_EQ(u.Lauf(Zeile("IntToStr(Lapwerk.Sensorzeit)"), &ereignis), QStringList{"123456"});
}

TEST(ScriptObjects, LapwerkWritesTheSlotRecords)
{
    TObjektUmgebung u;
    tScriptEvent ereignis{1, 2, 1, 0, 0};
    // Starts as True so that the script's assignment of False leaves a visible trace.
    FahrzeugData[2].TankSimuVerbrauch.Tank100Proz = true;
    // Gives the splits a value other than 0, so that the reset below can be told from an untouched
    // record.
    TimerData->Slot[2].Zwischenzeit.Fuelle(900);
    // The writes go to the slot of the event, number 2, until the script selects slot 0. The lap
    // 99 written after that must land nowhere.
    EXPECT_EQ(u.Lauf(QStringLiteral("begin Lapwerk.Runde := 20; Lapwerk.SchnellsteRunde := 3999; "
                                    "Lapwerk.ResetZwischenzeit := True; "
                                    "Lapwerk.LapwerkTankenSperren := True; "
                                    "Lapwerk.SetzeTank100Proz := False; "
                                    "Lapwerk.Slot := 0; Lapwerk.Runde := 99; end."),
                     &ereignis),
              QStringList());
    const tSlotData& s = TimerData->Slot[2];
    // Still 20, so the write made under slot 0 did not fall back to the slot of the event.
    EXPECT_EQ(s.Runde, 20);
    EXPECT_EQ(s.SchnellsteRunde, 3999);
    for (int st = 1; st <= 8; ++st)
        EXPECT_EQ(s.Zwischenzeit[st], 0) << st;
    EXPECT_EQ(s.LapwerkTankenSperren, 1);
    // False still fills the tank.
    EXPECT_FALSE(FahrzeugData[2].TankSimuVerbrauch.Tank100Proz);
    // Both tank fields have to agree: 100 percent equals 100000 thousandths, up from the 45500 of
    // the fixture.
    EXPECT_EQ(s.TankStand1000, 100000);
    EXPECT_EQ(s.TankProzent, 100);
    // Slot 1 keeps its initial value, so the invalid slot 0 is not redirected to the first lane
    // either.
    EXPECT_EQ(TimerData->Slot[1].Runde, KeineZeit);
    // Write-only properties cannot be read.
    EXPECT_TRUE(u.Lauf(Zeile("BoolToStr(Lapwerk.SetzeTank100Proz, True)"))
                    .value(0)
                    .startsWith(QLatin1String("Fehler: ")));
}

TEST(ScriptObjects, LapwerkStatisticsCountersFromTheStatisticsDatabase)
{
    // Declared before the environment and therefore destroyed after it, so the folder exists for
    // as long as the environment does.
    TTempDataFolder ordner;
    ASSERT_TRUE(ordner.IstBereit()) << ordner.Fehler().toStdString();
    ASSERT_TRUE(ordner.VerbindeDataModul2());
    // The doubled quote is SQL escaping for the name O'Brien. Anna is stored under TypID 1 with
    // conspicuous counts, so that a lookup ignoring the type would show up as "99 99".
    ASSERT_TRUE(DataModul2->ExecStat(
        QStringLiteral("INSERT INTO StWinnerItems (TypID, Name, AnzahlRennen, AnzahlSiege) VALUES "
                       "(0, 'Bernd', 17, 4), (1, 'Anna', 99, 99), (0, 'O''Brien', 3, 1)")));
    TObjektUmgebung u;
    GlobalData->DatenPfad = ordner.DatenPfad();
    tScriptEvent ereignis{1, 2, 1, 0, 0};
    // Asks for wins first and races second, the reverse of the column order in the INSERT: the row
    // (17, 4) is read as "4 17".
    const auto zaehler =
        Zeile("IntToStr(Lapwerk.AnzahlSiege) + ' ' + IntToStr(Lapwerk.AnzahlRennen)");
    EXPECT_EQ(u.Lauf(zaehler, &ereignis), QStringList{"4 17"});
    // The name contains a quote character, so this lookup succeeds only if the name reaches the
    // query as a value and does not end the SQL text early.
    FahrerData[2].FahrerName = QStringLiteral("O'Brien");
    EXPECT_EQ(u.Lauf(zaehler, &ereignis), QStringList{"1 3"});
    FahrerData[2].FahrerName = QStringLiteral("Anna"); // only TypID 0 counts
    EXPECT_EQ(u.Lauf(zaehler, &ereignis), QStringList{"0 0"});

    // The user database: created and opened once, found afterwards.
    const QString anwender = ordner.DatenPfad() + QStringLiteral("database.sqlite/lwanwender");
    // Removes a file that may already be there, so that the first call in the script has to create
    // it.
    QFile::remove(anwender);
    // Both calls run in one script: the first returns 2 for the newly created database, the second
    // returns 1 for the one it finds, hence "21".
    EXPECT_EQ(
        u.Lauf(Zeile("IntToStr(Lapwerk.CheckAnwenderDB) + IntToStr(Lapwerk.CheckAnwenderDB)")),
        QStringList{"21"});
    EXPECT_TRUE(QFileInfo(anwender).isFile());

    // A broken statistics database ends the handler with the database's text.
    ASSERT_TRUE(DataModul2->ExecStat(QStringLiteral("DROP TABLE StWinnerItems")));
    // With the table gone the query fails at run time. Lauf then returns one "Fehler: " entry, and
    // that text must name the missing table so that a script author can see the cause.
    const QStringList fehler = u.Lauf(zaehler, &ereignis);
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(fehler[0].startsWith(QLatin1String("Fehler: "))) << fehler[0].toStdString();
    EXPECT_TRUE(fehler[0].contains(QLatin1String("StWinnerItems"))) << fehler[0].toStdString();
}

TEST(ScriptObjects, CSerieReadsAndChangesTheRunningHeat)
{
    TObjektUmgebung u;
    // The series, the points table and the teams are locals of this test, while the global series
    // data holds plain pointers to them. They must stay alive during the script runs, and the
    // pointers are dropped at the end.
    TSerie serie;
    Tabelle punkte{10, 8, 6};
    TRennList& d = *serie.NeuerDurchgang(QStringLiteral("Januar"));
    // Three rows spread over two races. The last row carries a trailing false and no results: it
    // makes one of two races count as driven, and Carla's vehicle, laps and times come back empty
    // below.
    FuelleDurchgang(d, 2,
                    {{1, "Anna", 10, 65432, 0, 4100},
                     {1, "Bernd", 9, 0, 0, 4300},
                     {2, "Carla", 0, 0, 0, 0, false}});
    TTeamMembers teams;
    teams.AddFahrer(QStringLiteral("Anna"), QStringLiteral("Rot"));
    teams.AddFahrer(QStringLiteral("Bernd"), QStringLiteral("Rot"));
    tSerieDaten& sd = GlobalData->SerieDaten;
    sd.SerieAktiv = 1;
    sd.SerieName = QStringLiteral("Winterpokal");
    sd.AktuelleSerie = &serie;
    sd.AktuelleRennList = &d;
    sd.PunkteList = &punkte;
    sd.TeamMembers = &teams;
    // Teamname(2) takes the team from the driver record of slot 2, whereas TeamMember reads the
    // separate team list filled above.
    FahrerData[2].Team = QStringLiteral("Rot");
    // Index 1 is the first valid slot; asking for slot 9 returns an error text as the name instead
    // of raising a script error.
    SingleAusgabe->NaechsterFahrer[1] = QStringLiteral("Carla");
    SingleAusgabe->GruppenNummer = 2;
    SingleAusgabe->EinzelRennenGruppe = 3;

    const QString eigenschaften = QStringLiteral(
        "begin lwShowMessage(BoolToStr(CSerie.Aktiv, True) + ' ' + CSerie.NameSerienRennen + ' ' + "
        "IntToStr(CSerie.AktuellesRennen) + ' ' + IntToStr(CSerie.AnzahlRennenGefahren) + ' ' + "
        "IntToStr(CSerie.AnzahlRennen) + ' ' + IntToStr(CSerie.AnzahlFahrer) + ' ' + "
        "IntToStr(CSerie.GruppenNummer) + ' ' + IntToStr(CSerie.EinzelRennenGruppe) + ' ' + "
        "BoolToStr(CSerie.TeamModusAktiv, True) + ' ' + CSerie.AktuellerRenntag + ' ' + "
        "IntToStr(CSerie.AktuellerDurchgang)); end.");
    // Two races with one driven, three drivers, then group 2 and individual group 3 from
    // SingleAusgabe. Team mode is False although a team list is present, so the list alone does
    // not switch it on.
    EXPECT_EQ(u.Lauf(eigenschaften), QStringList{"True Winterpokal 2 1 2 3 2 3 False Januar 1"});

    // Positions and team members count from 1, and numbers outside the list give an empty string.
    // For points, -1 means that the driver has none: 'X' has it from the start, and Anna has it
    // again after ClrPunkte, having read 2,5 before.
    EXPECT_EQ(u.Lauf(QStringLiteral(
                  "begin lwShowMessage(CSerie.NaechsterFahrer(1) + '|' + "
                  "CSerie.NaechsterFahrer(9) + '|' + CSerie.Teamname(2) + '|' + CSerie.Teamname(0) "
                  "+ '|' + CSerie.TeamMember('Rot', 2) + '|' + CSerie.TeamMember('Rot', 3) + '|' + "
                  "CSerie.Fahrername(1) + '|' + CSerie.Fahrername(0) + '|' + "
                  "IntToStr(CSerie.PositionVonFahrername('Nobody')));\n"
                  "  lwShowMessage(BoolToStr(CSerie.SetPunkte('Anna', 2.5), True) + ' ' + "
                  "FloatToStr(CSerie.GetPunkte('Anna')) + ' ' + FloatToStr(CSerie.GetPunkte('X')) "
                  "+ ' ' + BoolToStr(CSerie.ClrPunkte, True) + ' ' + "
                  "FloatToStr(CSerie.GetPunkte('Anna'))); "
                  "end.")),
              (QStringList{"Carla|Error: SlotPosition nicht gesetzt 1-8|Rot||Bernd||Anna||0",
                           "True 2,5 -1 True -1"}));

    // The script procedure hands variables to the call and prints them between bars, so an empty
    // field remains visible as two adjacent bars.
    const QString einzel = QStringLiteral(
        "var nr, gr, tm, fa, fz, sp, rd, ts, zt, sr, pk: String; ok: Boolean;\n"
        "procedure Zeige(t: String; i: Integer); begin\n"
        "  ok := CSerie.GetRennErgebnisseEinzel(t, 1, i, nr, gr, tm, fa, fz, sp, rd, ts, zt, sr, "
        "pk);\n"
        "  lwShowMessage(BoolToStr(ok, True) + '|' + nr + '|' + gr + '|' + tm + '|' + fa + '|' + "
        "fz + "
        "'|' "
        "+ sp + '|' + rd + '|' + ts + '|' + zt + '|' + sr + '|' + pk); end;\n"
        "begin Zeige('Januar', 0); Zeige('Januar', 2); Zeige('Januar', 3); Zeige('Februar', 0); "
        "end.");
    // The index counts from 0, so three drivers give MaxIndex 2. Times are stored in milliseconds:
    // 65432 becomes 01:05,432 and 4100 becomes 4,100. On failure the driver field carries the
    // message, and the first field tells the causes apart: 0 for a bad index, -1 for a heat that
    // could not be loaded.
    EXPECT_EQ(u.Lauf(einzel),
              (QStringList{"True|1|||Anna|Auto|1|10||01:05,432|4,100|", "True|2|||Carla||1|||||",
                           "False|0|||Index zu hoch. MaxIndex: 2|||||||",
                           "False|-1|||Renntag/Durchgang konnte nicht geladen werden|||||||"}));

    const QString summe = QStringLiteral(
        "var pl, fa, rd, zt, ts, rz, pk, pb, pp, pa: String; ok: Boolean;\n"
        "procedure Zeige(i: Integer); begin\n"
        "  ok := CSerie.GetRennErgebnisseSumme('Januar', 1, i, pl, fa, rd, zt, ts, "
        "rz, pk, pb, pp, pa);\n"
        "  lwShowMessage(BoolToStr(ok, True) + '|' + pl + '|' + fa + '|' + rd + '|' + zt "
        "+ '|' + ts + '|' "
        "+ rz + '|' + pk + '|' + pb + '|' + pp + '|' + pa); end;\n"
        "begin Zeige(0); Zeige(3); end.");
    const QStringList summen = u.Lauf(summe);
    ASSERT_EQ(summen.size(), 2);
    // Compares only the start of the row: success, place 1, Anna, 10 laps and her time. The fields
    // after the empty ones are left open.
    EXPECT_TRUE(summen[0].startsWith(QLatin1String("True|1|Anna|10|01:05,432|||")))
        << summen[0].toStdString();
    // Here an index that is too high gives -1 in the first field, unlike the individual results,
    // which give 0 for it.
    EXPECT_EQ(summen[1], QStringLiteral("False|-1|Index zu hoch. MaxIndex: 2||||||||"));

    // Without a current heat.
    sd.AktuelleRennList = nullptr;
    // The final UpdatePositionFahrer has no result to show. It is covered all the same, because a
    // script error in it would replace the expected text with a "Fehler: " entry.
    EXPECT_EQ(
        u.Lauf(QStringLiteral(
            "begin lwShowMessage(IntToStr(CSerie.AktuellesRennen) + ' ' + "
            "IntToStr(CSerie.AnzahlFahrer) + ' ' + BoolToStr(CSerie.SetPunkte('Anna', 1), True) + "
            "' ' + FloatToStr(CSerie.GetPunkte('Anna')) + ' [' + CSerie.AktuellerRenntag + "
            "']'); CSerie.UpdatePositionFahrer; end.")),
        QStringList{"-1 -1 False -1 []"});
    // Clears the pointers to the locals before these go out of scope. The environment was declared
    // first and is destroyed last, so it would otherwise outlive the objects the records point to.
    sd = tSerieDaten();
}

TEST(ScriptObjects, LwComPortTalksToAPseudoTerminal)
{
    TObjektUmgebung u;
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // The script opens the slave side by its name while the test plays the device on the master.
    // Keeping the test's own slave descriptor open holds the terminal up even while the script has
    // the port closed.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString pfad = QString::fromLatin1(name);
    // Makes the pseudo-terminal the one known port, so that COM1 means exactly this path.
    SetzeScriptComPortQuelle([pfad] { return QStringList{pfad}; });

    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The device side: waits for the greeting, then answers with more than one read holds.
    QByteArray empfangen;
    // The device needs its own thread because Lauf returns only when the script has ended, and the
    // script in turn waits for the device's answer.
    std::thread geraet([&] {
        // At most 500 rounds with a pause of 10 ms, about five seconds. If the greeting never
        // arrives the loop still ends, so the join below cannot wait forever.
        for (int i = 0; i < 500 && !empfangen.contains("Hallo"); ++i) {
            char b[64];
            // The master is non-blocking: without data the read returns -1 at once and the loop
            // sleeps. The greeting may arrive in pieces, which is why the bytes are collected and
            // the whole buffer is searched.
            const ssize_t n = ::read(master, b, sizeof b);
            if (n > 0)
                empfangen.append(b, int(n));
            else
                ::usleep(10000);
        }
        // 7 + 120 = 127 bytes. The script first takes the 7 letters; of the remaining 120 its
        // request for 500 yields 101.
        const QByteArray antwort = QByteArray("Antwort") + QByteArray(120, 'x');
        EXPECT_EQ(::write(master, antwort.constData(), size_t(antwort.size())), antwort.size());
    });
    // Three open attempts come first: COM2 has no entry in the list, /dev/ttyS77 is not in it, and
    // com1 finds the terminal whatever the case of its letters. The results 0, 0 and 1 appear as
    // "001". The last read happens after CloseCOM and must report False with 0 bytes.
    const QStringList gezeigt = u.Lauf(QStringLiteral(
        "var s: String; n: Integer; ok: Boolean;\n"
        "begin lwShowMessage(IntToStr(LwComPort.OpenCOM('COM2', 9600, 0, 1, 8)) + "
        "IntToStr(LwComPort.OpenCOM('/dev/ttyS77', 9600, 0, 1, 8)) + "
        "IntToStr(LwComPort.OpenCOM('com1', 19200, 0, 1, 8)));\n"
        "  LwComPort.Timeouts(100); LwComPort.BufferSize(4096); LwComPort.SendString('Hallo');\n"
        "  ok := LwComPort.ReadBytes(s, 7, n); lwShowMessage(BoolToStr(ok, True) + ' ' + "
        "IntToStr(n) + "
        "' ' + s);\n"
        "  ok := LwComPort.ReadBytes(s, 500, n); lwShowMessage(IntToStr(n) + ' ' + "
        "IntToStr(Length(s)));\n"
        "  LwComPort.CloseCOM; ok := LwComPort.ReadBytes(s, 1, n); lwShowMessage(BoolToStr(ok, "
        "True) + "
        "' ' + IntToStr(n)); end."));
    // The thread writes the receive buffer, so it has to be finished before the buffer is
    // compared.
    geraet.join();
    EXPECT_EQ(gezeigt, (QStringList{"001", "True 7 Antwort", "101 101", "False 0"}));
    EXPECT_EQ(empfangen, QByteArray("Hallo"));
    // Takes the source back, since the path it returns is of no use once the terminal is closed.
    SetzeScriptComPortQuelle({});
    ::close(master);
    ::close(slave);

    // COMn is the n-th entry of this list, counted from 1 and ignoring case. A bare device name or
    // a full path is accepted only if it leads to a listed port; COM0, COM3, relative paths and
    // other files give an empty path.
    const QStringList ports{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    const struct
    {
        const char* name;
        const char* pfad;
    } namen[] = {{"COM1", "/dev/ttyS0"},
                 {"com2", "/dev/ttyUSB0"},
                 {"COM3", ""},
                 {"COM0", ""},
                 {"ttyUSB0", "/dev/ttyUSB0"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                 {"../ttyS0", ""},
                 {"/tmp/x", ""},
                 {"", ""}};
    for (const auto& n : namen)
        EXPECT_EQ(ScriptComPortPfad(QLatin1String(n.name), ports), QLatin1String(n.pfad)) << n.name;
}

TEST(ScriptObjects, LwScreenCopiesOnlyAnExistingMonitor)
{
    TObjektUmgebung u;
    // Taken from Qt at run time, so the test does not depend on a particular size of the offscreen
    // monitor.
    const QRect primaer = QGuiApplication::primaryScreen()->geometry();
    // Used twice in the same script, before and after a valid selection.
    const QString ort = QStringLiteral(
        "lwShowMessage(IntToStr(LwScreen.Left) + ' ' + IntToStr(LwScreen.Top) + ' ' + "
        "IntToStr(LwScreen.Width) + ' ' + IntToStr(LwScreen.Height));");
    // Neither 5 nor -1 may select a monitor, so the position and size are still four zeros.
    // Selecting 0 then delivers the geometry of the primary screen.
    EXPECT_EQ(u.Lauf(QStringLiteral("begin lwShowMessage(IntToStr(LwScreen.ScreenCount)); "
                                    "LwScreen.SelectScreen := 5; LwScreen.SelectScreen := -1; ") +
                     ort + QStringLiteral(" LwScreen.SelectScreen := 0; ") + ort +
                     QStringLiteral(" lwShowMessage(IntToStr(LwScreen.DesktopWidth)); end.")),
              (QStringList{QString::number(QGuiApplication::screens().size()), "0 0 0 0",
                           QStringLiteral("%1 %2 %3 %4")
                               .arg(primaer.left())
                               .arg(primaer.top())
                               .arg(primaer.width())
                               .arg(primaer.height()),
                           QString::number(primaer.width())}));
}
