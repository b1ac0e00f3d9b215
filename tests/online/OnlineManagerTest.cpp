// The online variables: the first command list, changes as UPDATE lines, escaping, the value
// kinds, the design file; the send thread's resends, its end after seven failures and its stop.
#include "OnlineUmgebung.h"

#include "online/UOnlineThread.h"
#include "scripting/UfsVariablenManager.h"

#include <QTimer>

namespace {

// Sets up one driver on a slot in both places the variables read: the name in the driver data, the
// place in the race data. It takes no lock, so it must run while no send thread is active.
void SetzeFahrer(int slot, const QString& name, int position)
{
    FahrerData[slot].FahrerName = name;
    FahrerData[slot].FahrerID = slot;
    TimerData->Slot[slot].Position = position;
    TimerData->Slot[slot].SlotID = slot;
}

} // namespace

using OnlineVariablen = OnlineUmgebung;

TEST_F(OnlineVariablen, FirstListDeletesThenInsertsEscapedValues)
{
    ::HttpHelper->eventname = QStringLiteral("Sommer <Cup> ") + QString(80, QLatin1Char('x'));
    SetzeFahrer(1, QStringLiteral("O'Brien"), 2);
    SetzeFahrer(2, QStringLiteral("Back\\"), 1);
    // The 2 is the number of slots. A variable of the drivers gives one line per slot, one of the
    // race a single line with slot 0 and place 0.
    OnlineManager->ErzeugeVariablen({QStringLiteral("eventname"), QStringLiteral("fahrer"),
                                     QStringLiteral("unbekannt"), QStringLiteral("rennmodus")},
                                    2);
    OnlineManager->Aktualisiere();
    const QStringList l = OnlineManager->Befehlsliste;
    // One delete line, one for eventname, two for fahrer and one for rennmodus; the unknown name
    // adds a message but no line.
    ASSERT_EQ(l.size(), 5) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(l[0], QStringLiteral("%DELETE%"));
    // The value is cut to 75 characters before it is escaped: "Sommer <Cup> " has 13, so 62 of the
    // 80 x remain. The longer &lt; and &gt; do not use up any of that length.
    EXPECT_EQ(l[1], QStringLiteral("%INSERT% 0,0,'eventname','Sommer &lt;Cup&gt; ") +
                        QString(62, QLatin1Char('x')) + QStringLiteral("')"));
    // The fields are slot, place, name and value. A quote or backslash in the value gets a
    // backslash before it, so that it cannot end the quoted text early.
    EXPECT_EQ(l[2], QStringLiteral("%INSERT% 1,2,'fahrer','O\\'Brien')"));
    EXPECT_EQ(l[3], QStringLiteral("%INSERT% 2,1,'fahrer','Back\\\\')"));
    // An empty value still gets its line in the first list.
    EXPECT_EQ(l[4], QStringLiteral("%INSERT% 0,0,'rennmodus','')"));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("Variable: unbekannt ist unbekannt")}));

    // Nothing changed: nothing more to send. A line break in a name stays on its line.
    OnlineManager->Befehlsliste.clear();
    // Values are compared with those last written to the list, so clearing the list does not bring
    // them back.
    OnlineManager->Aktualisiere();
    EXPECT_TRUE(OnlineManager->Befehlsliste.isEmpty());
    FahrerData[1].FahrerName = QStringLiteral("Anna\r\nX");
    OnlineManager->Aktualisiere();
    // The line break's two characters became two blanks. A raw one would split the command, since
    // commands are sent one per line.
    EXPECT_EQ(OnlineManager->Befehlsliste,
              QStringList({QStringLiteral("%UPDATE% para_platz=2, para_value='Anna  X' where "
                                          "para_steckplatz=1 AND para_name='fahrer'")}));
}

TEST_F(OnlineVariablen, PlaceChangeIsSentBeforeThePositionLine)
{
    SetzeFahrer(1, QStringLiteral("A"), 1);
    SetzeFahrer(2, QStringLiteral("B"), 3);
    OnlineManager->ErzeugeVariablen({QStringLiteral("position")}, 2);
    OnlineManager->Aktualisiere();
    // The delete line and one insert for each of the two slots.
    EXPECT_EQ(OnlineManager->Befehlsliste.size(), 3);
    OnlineManager->Befehlsliste.clear();
    // Slot 2 moves from place 3 to place 1. Slot 1 keeps its data and must not add a line.
    TimerData->Slot[2].Position = 1;
    OnlineManager->Aktualisiere();
    ASSERT_EQ(OnlineManager->Befehlsliste.size(), 2);
    // This line names no variable and so sets the place for the whole slot; the line with the new
    // value comes after it.
    EXPECT_EQ(OnlineManager->Befehlsliste[0],
              QStringLiteral("%UPDATE% para_platz=1 where para_steckplatz=2"));
    EXPECT_TRUE(OnlineManager->Befehlsliste[1].startsWith(
        QStringLiteral("%UPDATE% para_platz=1, para_value='")));
    EXPECT_TRUE(OnlineManager->Befehlsliste[1].endsWith(
        QStringLiteral("' where para_steckplatz=2 AND para_name='position'")));
}

TEST_F(OnlineVariablen, ValueKinds)
{
    // The add-on bar reads its value from this manager, so it has to exist before the first
    // evaluation and is released at the end of the test.
    ErzeugefsVariablenManager();
    const QString def = Ordner.filePath(QStringLiteral("onlinedef.xml"));
    {
        // The inner block closes the file, which writes its buffer to disk before the definition
        // is loaded.
        QFile f(def);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each entry feeds a value checked below: the base link and picture build the pitin image,
        // the width goes into the driver picture, and the add-on bar turns Balken into a known
        // variable.
        f.write("<online><webserverdef><item webserverbaselink=\"rennen.example.org\"/>"
                "</webserverdef><picturedef><item variable=\"pitin\" value=\"1\" "
                "picture=\"/bilder/box.png\"/></picturedef><option>"
                "<fahrerfahrzeugbilder width=\"60\"/><addonbar addonvariable=\"Balken\"/>"
                "</option></online>");
    }
    ASSERT_TRUE(OnlineManager->LadeOnlineDef(def));
    EXPECT_EQ(OnlineManager->BaseLink, QStringLiteral("rennen.example.org"));
    TimerData->Slot[1].TankProzent = 15; // reserve is 20
    TimerData->Slot[1].InBoxengasse = 1;
    TimerData->Slot[1].RundenHistorieIndex = 3;
    TimerData->Slot[1].RundenHistorie[1].Rundenzeit = 4321;
    OnlineManager->ErzeugeVariablen({QStringLiteral("tankbar"), QStringLiteral("pitin"),
                                     QStringLiteral("Balken"), QStringLiteral("histrundenzeit1"),
                                     QStringLiteral("histrundenzeit20"),
                                     QStringLiteral("fahrerbild")},
                                    1);
    OnlineManager->Aktualisiere();
    // Six variables give five inserts, because the driver has no picture yet. 15 percent is below
    // the reserve and takes the reserve colour, 4321 is written as 4,321, and a lap without a time
    // gives an empty value. Balken is not set yet, so its bar has no width.
    const QStringList erwartet = {
        QStringLiteral("%DELETE%"),
        QStringLiteral("%INSERT% 1,0,'tankbar','<table class=\\'tankbar\\'><tr><td "
                       "class=\\'tankbarcolorres\\' width=\\'15%\\'></td><td "
                       "class=\\'tankbarcolor2\\'></td></tr></table>')"),
        QStringLiteral("%INSERT% 1,0,'pitin','<img "
                       "src=\\'https://rennen.example.org/bilder/box.png?t=T\\' />')"),
        QStringLiteral("%INSERT% 1,0,'Balken','<table class=\\'Balken\\'><tr><td></td><td "
                       "class=\\'Balkencolor2\\'></td></tr></table>')"),
        QStringLiteral("%INSERT% 1,0,'histrundenzeit1','4,321')"),
        QStringLiteral("%INSERT% 1,0,'histrundenzeit20','')"),
    };
    EXPECT_EQ(OnlineManager->Befehlsliste, erwartet);

    // An add-on bar that stays "0" sends nothing; a colour and width do.
    OnlineManager->Befehlsliste.clear();
    OnlineManager->Aktualisiere();
    EXPECT_TRUE(OnlineManager->Befehlsliste.isEmpty());
    fsVariablenManager->AddVar(QStringLiteral("GlobalPackageXXX0"), QStringLiteral("Balken"),
                               QStringLiteral("Integer"));
    fsVariablenManager->SetIntegerVar(QStringLiteral("GlobalPackageXXX0"), QStringLiteral("Balken"),
                                      40);
    OnlineManager->Aktualisiere();
    // Balken alone changed, from nothing to 40, so one line is sent and the bar now has a colour
    // and a width of 40%.
    ASSERT_EQ(OnlineManager->Befehlsliste.size(), 1);
    EXPECT_TRUE(OnlineManager->Befehlsliste[0].contains(
        QStringLiteral("<td bgcolor=\"#000000\" width=\\'40%\\'></td>")))
        << OnlineManager->Befehlsliste[0].toStdString();

    // A driver picture is uploaded under its placeholder name; a path that becomes empty
    // sends nothing.
    QFile bild(Ordner.filePath(QStringLiteral("anna.jpg")));
    ASSERT_TRUE(bild.open(QIODevice::WriteOnly));
    bild.write("JPG");
    // Closed before the evaluation so that the upload finds the bytes on disk.
    bild.close();
    FahrerData[1].Bild = bild.fileName();
    OnlineManager->Befehlsliste.clear();
    OnlineManager->Aktualisiere();
    // This is an insert although the first list is long gone: the empty path had sent nothing, so
    // there is no row to update yet.
    EXPECT_EQ(OnlineManager->Befehlsliste,
              QStringList({QStringLiteral("%INSERT% 1,0,'fahrerbild','<img width=\"60\" "
                                          "src=\\'fahrerbild(1).jpg?t=T\\' />')")}));
    // The evaluation itself uploads the picture, before the command that refers to it is sent. The
    // earlier evaluations made no request, so this is the first one.
    EXPECT_EQ(Server.Anfragen().value(0).DateiName(), QByteArray("fahrerbild(1).jpg"));
    FahrerData[1].Bild.clear();
    OnlineManager->Befehlsliste.clear();
    OnlineManager->Aktualisiere();
    EXPECT_TRUE(OnlineManager->Befehlsliste.isEmpty());
    FreigebefsVariablenManager();
}

TEST_F(OnlineVariablen, DesignFileMissingOrBroken)
{
    // A missing file is a plain false without a message; a damaged one below also tells the user.
    EXPECT_FALSE(OnlineManager->LadeOnlineDef(Ordner.filePath(QStringLiteral("fehlt.xml"))));
    EXPECT_TRUE(Meldungen().isEmpty());
    const QString def = Ordner.filePath(QStringLiteral("onlinedef.xml"));
    QFile f(def);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<online><picturedef>");
    f.close();
    EXPECT_FALSE(OnlineManager->LadeOnlineDef(def));
    ASSERT_EQ(Meldungen().size(), 1);
    // The parser's own reason follows the carriage return and is left open here.
    EXPECT_TRUE(Meldungen()[0].startsWith(QStringLiteral("Online load onlinedef.xml: \r")));
}

namespace {

class OnlineSendThreads : public OnlineUmgebung
{
protected:
    // Evaluates once before the start, so the list already holds the delete line and Anna's insert
    // when the thread sends first. The short interval keeps the resends quick, and without the
    // active flag StarteOnline would do nothing.
    void Bereite()
    {
        SetzeFahrer(1, QStringLiteral("Anna"), 1);
        OnlineManager->ErzeugeVariablen({QStringLiteral("fahrer")}, 1);
        OnlineManager->Aktualisiere();
        OnlineManager->SendeIntervallMs = 20;
        OnlineManager->OnlineAktiv = true;
    }
    // Requests of the given id so far.
    int Anzahl(const char* id) const
    {
        int n = 0;
        for (const TTestAnfrage& a : Server.Anfragen())
            n += a.Part("id") == id;
        return n;
    }
};

} // namespace

TEST_F(OnlineSendThreads, SixFailuresThenSuccessGoOnSevenEndTheLink)
{
    for (const bool sieben : {false, true}) {
        SCOPED_TRACE(sieben ? "seven failures" : "six failures");
        Bereite();
        // The second pass uses the same server, so its requests are counted from here.
        const int vorher = Anzahl("3");
        // The failures go to the value requests themselves: the start notice has a short limit
        // of its own and, on a loaded machine, may be given up before the server reads it.
        Server.Beantworter = [fehler = 0, sieben](const TTestAnfrage& a) mutable {
            // The counter lives in the lambda and grows with each failed list. With six, the
            // seventh list gets the default answer and succeeds; with seven, that one fails too.
            // Other requests are always answered well.
            if (a.Part("id") != "3" || fehler >= (sieben ? 7 : 6))
                return TTestAntwort{};
            return TTestAntwort{500, "text/html", "Fehler " + QByteArray::number(fehler++)};
        };
        OnlineManager->StarteOnline();
        // Seven lists arrive in both cases: six failures and a success, or seven failures.
        ASSERT_TRUE(Bis([&] { return Anzahl("3") - vorher >= 7; }));
        if (sieben) {
            ASSERT_TRUE(Bis([&] { return OnlineManager->ThreadHatGeendet(); }));
        } else {
            // The kept lines went again with the seventh request.
            EXPECT_TRUE(Server.Anfragen().last().Part("files").startsWith("%DELETE%\r\n"));
            EXPECT_FALSE(OnlineManager->ThreadHatGeendet());
        }
        // Lets the test thread's event loop handle what is waiting for it before the notices are
        // counted.
        QCoreApplication::processEvents();
        const int stopp = Anzahl("7");
        OnlineManager->BeendeOnline();
        if (sieben) {
            // No eighth list: neither the ended thread nor the stop tries again.
            EXPECT_EQ(Anzahl("3") - vorher, 7);
            EXPECT_EQ(Meldungen(), QStringList({QString::fromUtf8(TOnlineThread::EndeText)}));
            EXPECT_EQ(Anzahl("7"), stopp); // no stop notice
            EXPECT_TRUE(OnlineLog().contains("StatusCode   = 500"));
        } else {
            EXPECT_TRUE(Meldungen().isEmpty());
            // A link that still runs is closed with exactly one further notice, whose option 2
            // marks the end.
            EXPECT_EQ(Anzahl("7"), stopp + 1);
            EXPECT_EQ(Server.Anfragen().last().Part("option"), QByteArray("2"));
        }
        // Puts the server, the messages and the variables back, so the second pass starts with a
        // fresh first list and sees its own message alone.
        Server.Beantworter = nullptr;
        LoescheAufgezeichneteMeldungen();
        OnlineManager->LoescheVariablen();
    }
}

TEST_F(OnlineSendThreads, StallingServerIsLeftWithinTheLimit)
{
    Bereite();
    // Answers are taken in order: the first lets the start notice through, the second makes the
    // list request hang.
    Server.StelleAn({}); // the start notice
    Server.StelleAn({200, "text/html", "", true});
    OnlineManager->StarteOnline();
    // The stop must come while the request is open, so the test waits until the server has it.
    ASSERT_TRUE(Bis([&] { return Anzahl("3") == 1; }));
    OnlineManager->BeendeOnline();
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    // A thread still in its request when the wait ran out would have shown "Online Thread kann
    // nicht beendet werden.".
    EXPECT_TRUE(Meldungen().isEmpty());
    // The stop notice still goes out after the hanging request was given up.
    EXPECT_EQ(Server.Anfragen().last().Part("option"), QByteArray("2"));
}

TEST_F(OnlineSendThreads, InactiveLinkStartsNothing)
{
    // Bereite was not called, so the link is not active: neither a notice nor a list may reach the
    // server.
    OnlineManager->StarteOnline();
    OnlineManager->BeendeOnline();
    EXPECT_EQ(Server.Anzahl(), 0);
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
}

TEST_F(OnlineSendThreads, StopDuringTheStartNoticeEndsTheLinkAndStartsNoThread)
{
    Bereite();
    Server.StelleAn({200, "text/html", "", true}); // a slow server: the start notice waits
    // Only the stop can end the notice within the test.
    ::HttpHelper->MeldungZeitLimitMs = 120000;
    bool gestoppt = false;
    // The race window's close, run by the notice's event loop once the server holds the notice.
    QTimer wache;
    // The stop has to come from inside StarteOnline, which does not return while the notice is
    // open. The timer waits until the server has the notice, and the flag keeps later ticks from
    // stopping again.
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (!gestoppt && Server.Anzahl() > 0) {
            gestoppt = true;
            OnlineManager->BeendeOnline();
        }
    });
    wache.start(5);
    OnlineManager->StarteOnline();
    wache.stop();
    EXPECT_TRUE(gestoppt);
    EXPECT_TRUE(OnlineManager->StartAbgebrochen()) << "the notice was ended by the stop";
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
    ASSERT_FALSE(Server.Anfragen().isEmpty());
    // The aborted start is still followed by a stop notice, so the server is not left with a start
    // alone.
    EXPECT_EQ(Server.Anfragen().last().Part("option"), QByteArray("2")) << "the stop notice";
    EXPECT_EQ(Anzahl("3"), 0) << "no list was sent";
    EXPECT_TRUE(Meldungen().isEmpty());

    // The next run starts as usual.
    OnlineManager->StarteOnline();
    // The abort must not stick: the same manager starts its thread now and sends the list prepared
    // by Bereite.
    EXPECT_TRUE(OnlineManager->ThreadLaeuft());
    ASSERT_TRUE(Bis([&] { return Anzahl("3") == 1; }));
    OnlineManager->BeendeOnline();
    EXPECT_FALSE(OnlineManager->ThreadLaeuft());
}

TEST_F(OnlineSendThreads, StopSendsTheLastValuesOnceThenTheStopNotice)
{
    Bereite();
    // Long enough for the thread to be asleep while the name changes; with 20 ms it could send
    // Berta itself and leave nothing for the stop.
    OnlineManager->SendeIntervallMs = 5000;
    OnlineManager->StarteOnline();
    ASSERT_TRUE(Bis([&] { return Anzahl("3") == 1; }));
    // The thread has evaluated; it takes its answer and sleeps the interval.
    {
        // The send thread reads the driver data too, so the change is made under the kernel's
        // lock.
        std::lock_guard<std::recursive_mutex> sperre(*RealTimeCriticalSection);
        FahrerData[1].FahrerName = QStringLiteral("Berta");
    }
    OnlineManager->BeendeOnline();
    const QList<TTestAnfrage> a = Server.Anfragen();
    // One list from the thread and one from the stop; the changed name must not go out twice.
    ASSERT_EQ(Anzahl("3"), 2);
    ASSERT_GE(a.size(), 2);
    // The order matters: the last values come before the stop notice, which is the final request.
    EXPECT_EQ(a[a.size() - 2].Part("id"), QByteArray("3"));
    // (with the first lines again when the stop cut off the thread's request)
    EXPECT_TRUE(
        a[a.size() - 2].Part("files").endsWith(
            "%INSERT% 1,1,'fahrer','Anna')\r\n%UPDATE% para_platz=1, para_value='Berta' where "
            "para_steckplatz=1 AND para_name='fahrer'\r\n") ||
        a[a.size() - 2].Part("files") ==
            "%UPDATE% para_platz=1, para_value='Berta' where para_steckplatz=1 AND "
            "para_name='fahrer'\r\n")
        << a[a.size() - 2].Part("files").toStdString();
    EXPECT_EQ(a.last().Part("option"), QByteArray("2"));

    // Nothing changed since: the stop sends the stop notice alone.
    OnlineManager->StarteOnline();
    // The third notice is the start of the second run, after the start and stop of the first.
    ASSERT_TRUE(Bis([&] { return Anzahl("7") >= 3; }));
    const int listen = Anzahl("3");
    OnlineManager->BeendeOnline();
    // Berta was already delivered by the first stop, so a restart and a stop without changes add
    // no list.
    EXPECT_EQ(Anzahl("3"), listen);
}
