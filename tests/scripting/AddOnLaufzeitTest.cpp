// The add-on runtime: handlers compiled per event and cached, script events dispatched to the
// handlers of every add-on on threads of their own, errors reported without stopping the
// others, and a stop that lets the close handlers run and ends looping and waiting handlers.
// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
#include "AddOnLaufzeitTest.h"

#include "devices/UScriptEventRing.h"
#include "scripting/UfsScriptHelper.h"

#include <cstdio>

using AddOnLaufzeitThreads = AddOnLaufzeitTest;

namespace {

QString ZeigeText(const char* ausdruck)
{
    return QStringLiteral("begin lwShowMessage(") + QLatin1String(ausdruck) +
           QStringLiteral("); end.");
}

QStringList SortierteTexte(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST_F(AddOnLaufzeitThreads, OneEventReachesTheHandlersOfEveryAddOnInTheirOrder)
{
    AddOn(QStringLiteral("G/Zwei"),
          {{QStringLiteral("StartZiel"), ZeigeText("'Zwei:' + IntToStr(Lapwerk.Slot)")}});
    const QString eins =
        AddOn(QStringLiteral("G/Eins"),
              {{QStringLiteral("StartZiel"), ZeigeText("'Eins:' + IntToStr(Lapwerk.Slot)")},
               {QStringLiteral("TankenEinfahrt"), ZeigeText("'Tanken'")},
               {QStringLiteral("KeyDown"), QStringLiteral("  ")}});
    Aktiviere({QStringLiteral("G.Eins"), QStringLiteral("G.Zwei")});

    ASSERT_TRUE(EventThreadManager->Starte(QString()));
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
    const std::vector<TEventHandler> h = EventThreadManager->Handler();
    ASSERT_EQ(h.size(), 3u) << "a blank element is no handler";
    // Events in the table's order per add-on, add-ons in the order of the activation list.
    EXPECT_EQ(h[0].AddOnPfad, QStringLiteral("G/Eins"));
    EXPECT_EQ(h[0].Ereignis, seStartZiel);
    EXPECT_EQ(h[1].Ereignis, seTankenEinfahrt);
    EXPECT_EQ(h[2].AddOnPfad, QStringLiteral("G/Zwei"));
    EXPECT_TRUE(QFile::exists(eins + QStringLiteral("/StartZiel.ilc")));

    AddScriptEvent(seStartZielSichTime, 1, 1, 0); // no handler: dropped
    AddScriptEvent(seStartZiel, 3, 1, 0);
    EXPECT_EQ(SortierteTexte(WarteAufTexte(2)), (QStringList{"Eins:3", "Zwei:3"}));
    AddScriptEvent(seTankenEinfahrt, 2, 1, 0);
    EXPECT_EQ(WarteAufTexte(3).value(2), QStringLiteral("Tanken"));

    EventThreadManager->Beende();
    EXPECT_FALSE(EventThreadManager->Laeuft());
    EXPECT_TRUE(EventThreadManager->Handler().empty());
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
    EXPECT_EQ(Texte().size(), 3);
}

// The cache is used while the engine can load it: an edited text stays unseen until the
// ".ilc" goes; a truncated one is compiled anew without a message.
TEST_F(AddOnLaufzeitThreads, CachedCodeIsUsedWhileLoadableAndRenewedWhenBroken)
{
    Aktiviere({QStringLiteral("G.Cache")});
    const QString ordner =
        AddOn(QStringLiteral("G/Cache"), {{QStringLiteral("StartRealTime"), ZeigeText("'alt'")}});
    const QString ilc = ordner + QStringLiteral("/StartRealTime.ilc");
    EventThreadManager->Starte(QString());
    EventThreadManager->Beende();
    ASSERT_TRUE(QFile::exists(ilc));

    AddOn(QStringLiteral("G/Cache"), {{QStringLiteral("StartRealTime"), ZeigeText("'neu'")}});
    EventThreadManager->Starte(QString());
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    EXPECT_EQ(WarteAufTexte(1), QStringList{"alt"});
    EventThreadManager->Beende();

    QFile f(ilc);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    LoescheAufgezeichneteMeldungen();
    EventThreadManager->Starte(QString());
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    EXPECT_EQ(WarteAufTexte(1), QStringList{"neu"});
    EventThreadManager->Beende();
    TfsScriptHelper h;
    h.Vorbereiten();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(h.loadCompiled(f.readAll())) << "the cache was written anew";
}

// A missing event file and a compile error are reported with add-on, event, unit and
// position; the handlers compiled before stay and the other add-ons run.
TEST_F(AddOnLaufzeitThreads, CompileErrorsAreShownAndTheRestStillRuns)
{
    AddOn(QStringLiteral("G/Kaputt"),
          {{QStringLiteral("StartRealTime"), ZeigeText("'gut'")},
           {QStringLiteral("ChangeRealTimeStatus"), ZeigeText("'auch gut'")},
           {QStringLiteral("StartZiel"), QStringLiteral("begin\n  lwShowMessage('x'\nend.")},
           {QStringLiteral("TankenEinfahrt"), ZeigeText("'nie'")}});
    AddOn(QStringLiteral("G/Heil"), {{QStringLiteral("StartZiel"), ZeigeText("'heil'")}});
    Aktiviere({QStringLiteral("G.Fehlt"), QStringLiteral("G.Kaputt"), QStringLiteral("G.Heil")});

    EventThreadManager->Starte(QString());
    const QStringList texte = Texte();
    ASSERT_EQ(texte.size(), 2) << texte.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texte[0].endsWith(QStringLiteral("AddOn/G/Fehlt/AddOn.lws.xml\nDatei existiert "
                                                 "nicht !")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[1].startsWith(
        QStringLiteral("G/KaputtStartZiel\nCompilierungsfehler(1) aufgetreten !\n")))
        << texte[1].toStdString();
    EXPECT_TRUE(texte[1].contains(QStringLiteral("Unit: Script, Position: 3:1")))
        << texte[1].toStdString();
    std::vector<int> ereignisse;
    for (const TEventHandler& h : EventThreadManager->Handler())
        ereignisse.push_back(h.Ereignis);
    EXPECT_EQ(ereignisse, (std::vector<int>{seStartRealTime, seChangeRealTimeStatus, seStartZiel}));

    LoescheAufgezeichneteMeldungen();
    AddScriptEvent(seStartZiel, 1, 1, 0);
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    EXPECT_EQ(SortierteTexte(WarteAufTexte(2)), (QStringList{"gut", "heil"}));
}

// A run-time error is a message naming the event; only that run ends.
TEST_F(AddOnLaufzeitThreads, RunTimeErrorEndsOnlyThatRun)
{
    AddOn(QStringLiteral("G/Laufzeit"),
          {{QStringLiteral("StartZiel"),
            QStringLiteral("var i: Integer;\nbegin i := 0;\n  i := 10 div i;\nend.")},
           {QStringLiteral("Bestrafung"), ZeigeText("'danach'")}});
    Aktiviere({QStringLiteral("G.Laufzeit")});
    EventThreadManager->Starte(QString());
    AddScriptEvent(seStartZiel, 1, 1, 0);
    const QStringList texte = WarteAufTexte(1);
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("G/Laufzeit\nEvent: StartZiel\n")))
        << texte[0].toStdString();
    AddScriptEvent(seBestrafung, 1, 1, 0);
    EXPECT_EQ(WarteAufTexte(2).value(1), QStringLiteral("danach"));
}

// The stop runs the close handlers first, then ends a looping handler and one that sleeps,
// at once (the sleep would outlast the test); a second stop and a stop without a start do nothing.
TEST_F(AddOnLaufzeitThreads, StopRunsCloseHandlersAndEndsLoopingHandlers)
{
    EventThreadManager->Beende(); // nothing runs

    AddOn(
        QStringLiteral("G/Schleife"),
        {{QStringLiteral("StartRealTime"), QStringLiteral("begin while true do lwSleep(10); end.")},
         {QStringLiteral("StartZiel"), QStringLiteral("begin lwSleep(86400000); end.")},
         {QStringLiteral("BeforeClose"), ZeigeText("'zu:' + IntToStr(Lapwerk.Slot)")}});
    Aktiviere({QStringLiteral("G.Schleife")});
    EventThreadManager->Starte(QString());
    EXPECT_EQ(EventThreadManager->BeforeCloseAnzahl(), 1);
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    AddScriptEvent(seStartZiel, 2, 1, 0);
    ASSERT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 2; }));

    // Returns only once both handler threads have ended: the sleeping one was woken by the stop.
    EventThreadManager->Beende();
    EXPECT_EQ(Texte(), QStringList{"zu:1"});
    EXPECT_EQ(EventThreadManager->BeforeCloseAnzahl(), 0);
    EXPECT_EQ(EventThreadManager->AnzahlHandlerThreads(), 0);
    EXPECT_FALSE(EventThreadManager->Laeuft());
    EventThreadManager->Beende();
    EXPECT_EQ(Texte().size(), 1);
}

// Single-add-on mode ends with the first finished handler.
TEST_F(AddOnLaufzeitThreads, SingleAddOnModeStopsAfterTheFirstHandler)
{
    AddOn(QStringLiteral("G/Einzeln"), {{QStringLiteral("StartRealTime"), ZeigeText("'einmal'")}});
    AddOn(QStringLiteral("G/Anders"), {{QStringLiteral("StartRealTime"), ZeigeText("'anders'")}});
    Aktiviere({QStringLiteral("G.Anders")});
    EventThreadManager->Starte(QStringLiteral("G.Einzeln"));
    ASSERT_EQ(EventThreadManager->Handler().size(), 1u);
    AddScriptEvent(seStartRealTime, 0, 0, 0);
    EXPECT_TRUE(WarteBis([] { return !EventThreadManager->Laeuft(); }));
    EXPECT_EQ(Texte(), QStringList{"einmal"});
}

namespace {

} // namespace

// The add-on lock belongs to the run that took it: the first handler ends while it holds it,
// and the four after it (on threads that may get the ended one's id) all get it, one at a time.
TEST_F(AddOnLaufzeitThreads, ARunEndingInsideTheAddOnLockLeavesItToTheNextOneAtATime)
{
    AddOn(QStringLiteral("G/Sperre"),
          {{QStringLiteral("StartZiel"),
            QStringLiteral("begin\n"
                           "  lwEnterCriticalSection;\n"
                           "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) + 1);\n"
                           "  if lwGetIntegerVarG(1) > lwGetIntegerVarG(2) then\n"
                           "    lwSetIntegerVarG(2, lwGetIntegerVarG(1));\n"
                           "  lwSleep(30);\n"
                           "  lwSetIntegerVarG(1, lwGetIntegerVarG(1) - 1);\n"
                           "  lwSetIntegerVarG(3, lwGetIntegerVarG(3) + 1);\n"
                           "  if Lapwerk.Parameter <> 1 then lwLeaveCriticalSection;\n"
                           "end.")}});
    Aktiviere({QStringLiteral("G.Sperre")});
    EventThreadManager->Starte(QString()); // also empties the script variables

    AddScriptEvent(seStartZiel, 1, 1, 1); // ends inside the lock
    ASSERT_TRUE(WarteBis([] {
        return GlobaleZahl(3) == 1 && EventThreadManager->AnzahlHandlerThreads() == 0;
    })) << "threads: "
        << EventThreadManager->AnzahlHandlerThreads();
    for (int p = 2; p <= 5; ++p)
        AddScriptEvent(seStartZiel, 1, 1, p);
    EXPECT_TRUE(WarteBis([] { return GlobaleZahl(3) == 5; }))
        << "finished: " << GlobaleZahl(3) << " of 5";
    EXPECT_EQ(GlobaleZahl(2), 1) << "more than one handler inside the lock at once";
    EXPECT_TRUE(WarteBis([] { return EventThreadManager->AnzahlHandlerThreads() == 0; }));
    EXPECT_TRUE(Texte().isEmpty()) << Texte().join(QLatin1Char('|')).toStdString();
}

// Script recursion on a handler thread goes as deep as the thread's stack allows and ends with
// the stack-overflow error, not a crash; the deepest level reached is kept in a variable.
TEST_F(AddOnLaufzeitThreads, HandlerRecursesDeepAndOverflowIsAnError)
{
    AddOn(QStringLiteral("G/Tief"),
          {{QStringLiteral("StartZiel"),
            QStringLiteral("function R(n: Integer): Integer;\n"
                           "begin\n"
                           "  lwSetIntegerVarG(1, n);\n"
                           "  if n >= Lapwerk.Parameter then Result := n\n"
                           "  else Result := R(n + 1);\n"
                           "end;\n"
                           "begin\n"
                           "  lwShowMessage(IntToStr(R(1)));\n"
                           "end.")}});
    Aktiviere({QStringLiteral("G.Tief")});
    EventThreadManager->Starte(QString());

    AddScriptEvent(seStartZiel, 1, 1, 5000);
    EXPECT_EQ(WarteAufTexte(1), QStringList{"5000"});

    LoescheAufgezeichneteMeldungen();
    AddScriptEvent(seStartZiel, 1, 1, 10000000);
    // As deep as the stack allows: as long as the depth still grows, the end is still to come.
    EXPECT_TRUE(WarteBisOhneStillstand([] { return !AufgezeichneteMeldungen().empty(); },
                                       [] { return qint64(GlobaleZahl(1)); }));
    const QStringList texte = Texte();
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].startsWith(QStringLiteral("G/Tief\nEvent: StartZiel\n")))
        << texte[0].toStdString();
    EXPECT_TRUE(texte[0].contains(QStringLiteral("Stapelüberlauf"))) << texte[0].toStdString();
    const qint32 tiefe = GlobaleZahl(1);
    EXPECT_GT(tiefe, 5000);
    EXPECT_LT(tiefe, 10000000);
    std::printf("[ INFO     ] handler recursion ended at level %d\n", int(tiefe));

    // The runtime goes on.
    LoescheAufgezeichneteMeldungen();
    AddScriptEvent(seStartZiel, 1, 1, 3);
    EXPECT_EQ(WarteAufTexte(1), QStringList{"3"});
}
