// The general script module: text and time helpers, files named the Windows way and relative
// to the add-on, MD5, variables by number and by add-on, message boxes by button kind, the
// monitor choice, and lwSleep ending on the runtime's stop request.
#include "ScriptApiUmgebung.h"

#include "scripting/UfsScriptHelper.h"
#include "scripting/UfsUtils.h"
#include "scripting/UfsVariablenManager.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <thread>

namespace {

// Each test gets a temporary data folder and a new variable manager. Umgebung is built with the
// fixture, before SetUp, so GlobalData exists when SetUp reads it. TearDown frees the manager
// before Umgebung's destructor releases the program's records.
class ScriptAllgemein : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ErzeugefsVariablenManager();
        // DatenPfad already ends in a slash, so the add-on path is appended without one.
        Ordner = GlobalData->DatenPfad + QStringLiteral("AddOn/G/Paket");
        QDir().mkpath(Ordner + QStringLiteral("/Daten"));
    }
    void TearDown() override { FreigebefsVariablenManager(); }

    // Runs the script as the add-on "G/Paket"; the texts it showed, or "Fehler: " and the
    // script error.
    QStringList Lauf(const QString& text)
    {
        // Emptied first, so that the result holds just the messages of this run and not those of
        // an earlier one in the same test.
        LoescheAufgezeichneteMeldungen();
        TfsScriptHelper h;
        h.AddOnPfad = Ordner;
        // A script that does not compile gives a list with the error as its one entry; nothing is
        // executed.
        if (!h.KompiliereText(text))
            return {QStringLiteral("Fehler: ") + h.errorMsg()};
        const bool ok = h.execute();
        QStringList texte;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            texte << m.Meldung.Text;
        // Texts shown before a runtime error stay in the list, and the error follows them as the
        // last entry.
        if (!ok)
            texte << QStringLiteral("Fehler: ") + h.errorMsg();
        return texte;
    }

    // ASSERT_TRUE leaves this function alone on failure; the calling test goes on. The QFile
    // closes at the end of the scope, so the content is on disk before a script reads it.
    static void Schreibe(const QString& datei, const QByteArray& inhalt)
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    TScriptApiUmgebung Umgebung;
    QString Ordner;
};

// The expression has to yield a string. Callers wrap numbers and Booleans in IntToStr, FloatToStr
// or BoolToStr.
QString ZeigeAusdruck(const QString& ausdruck)
{
    return QStringLiteral("begin lwShowMessage(") + ausdruck + QStringLiteral("); end.");
}

} // namespace

TEST_F(ScriptAllgemein, TextAndTimeHelpers)
{
    struct TFall
    {
        const char* Ausdruck;
        const char* Erwartet;
    };
    // 61234 ms is 1 minute, 1 second and 234 ms: "01:01,23" with two decimals, "01:01" with none.
    // Button kind 1 shows 'x' and returns 0, which the outer call shows in turn, hence "x|0" after
    // joining. Kind 7 shows no message of its own, so just the "0" remains.
    const TFall faelle[] = {
        {"lwIntToStr3(12345)", "12,345"},
        {"lwIntToLongTimeFormat(61234, 2)", "01:01,23"},
        {"lwIntToLongTimeFormat(61234, 0)", "01:01"},
        {"lwGetPackagePath", ""}, // replaced below
        {"IntToStr(lwShowMessage2('T', 'x', 1))", "x|0"},
        {"IntToStr(lwShowMessage2('T', 'x', 7))", "0"},
    };
    for (const TFall& f : faelle) {
        QString erwartet = QString::fromUtf8(f.Erwartet);
        // The add-on folder is temporary and known only at run time, so an empty expectation in
        // the table means that folder.
        if (erwartet.isEmpty())
            erwartet = Ordner;
        EXPECT_EQ(Lauf(ZeigeAusdruck(QString::fromUtf8(f.Ausdruck))).join(QLatin1Char('|')),
                  erwartet)
            << f.Ausdruck;
    }
    // A question gives the button's result.
    LegeAntwortFest(mrYes);
    // Written out instead of calling Lauf, so that the answer can be laid down after the recorder
    // is cleared and directly before the run. The list holds the question first, since the inner
    // call runs before the outer one shows its result 6.
    const QStringList frage = [&] {
        TfsScriptHelper h;
        h.KompiliereText(ZeigeAusdruck(QStringLiteral("IntToStr(lwShowMessage2('T', 'Ja?', 2))")));
        LoescheAufgezeichneteMeldungen();
        LegeAntwortFest(mrYes);
        h.execute();
        QStringList t;
        for (const TAufgezeichneteMeldung& m : AufgezeichneteMeldungen())
            t << m.Meldung.Text;
        return t;
    }();
    EXPECT_EQ(frage, (QStringList{"Ja?", "6"}));

    // Days since 1 January of year 1 (counted from 1), then the milliseconds of the day.
    const QStringList tage =
        Lauf(ZeigeAusdruck(QStringLiteral("IntToStr(Trunc(lwGetSystemTimeMs / 86400000))")));
    // Dividing by 86400000 ms and truncating drops the time of day. The difference of the Julian
    // days needs 1 added because 1 January of year 1 counts as day 1, not 0.
    const QDate heute = QDate::currentDate();
    EXPECT_EQ(tage.value(0).toLongLong(), heute.toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1);
}

TEST_F(ScriptAllgemein, FilesAreNamedTheWindowsWayAndRelativeToTheAddOn)
{
    // The doubled backslash in the C++ literals reaches the script as a single one. The digest is
    // expected in upper-case hex.
    Schreibe(Ordner + QStringLiteral("/Daten/abc.txt"), "abc");
    EXPECT_EQ(Lauf(ZeigeAusdruck(QStringLiteral("lwMD5File('Daten\\abc.txt')"))),
              QStringList{"900150983CD24FB0D6963F7D28E17F72"});
    EXPECT_TRUE(Lauf(ZeigeAusdruck(QStringLiteral("lwMD5File('fehlt.txt')")))
                    .value(0)
                    .startsWith(QStringLiteral("Fehler: Die Datei fehlt.txt kann nicht ge")));

    // The target exists with other content, so the later comparison proves that the copy replaces
    // it.
    Schreibe(Ordner + QStringLiteral("/Daten/ziel.txt"), "alt");
    EXPECT_TRUE(Lauf(QStringLiteral("begin lwCopyFile('Daten\\abc.txt', 'Daten\\ziel.txt'); "
                                    "end."))
                    .isEmpty());
    QFile ziel(Ordner + QStringLiteral("/Daten/ziel.txt"));
    ASSERT_TRUE(ziel.open(QIODevice::ReadOnly));
    EXPECT_EQ(ziel.readAll(), QByteArray("abc")) << "overwritten";
    ziel.close();
    // The error repeats the path as the script wrote it, not the full path in the add-on folder.
    EXPECT_EQ(Lauf(QStringLiteral("begin lwCopyFile('nix.txt', 'Daten\\ziel.txt'); end.")),
              QStringList{"Fehler: Source file (to copy) not found:\nnix.txt"});

    EXPECT_EQ(Lauf(ZeigeAusdruck(QStringLiteral("BoolToStr(lwRenameFile('Daten\\ziel.txt', "
                                                "'Daten/neu.txt'), true)"))),
              QStringList{"True"});
    // The first rename has moved the source away. The same call now returns False and raises no
    // script error.
    EXPECT_EQ(Lauf(ZeigeAusdruck(QStringLiteral("BoolToStr(lwRenameFile('Daten\\ziel.txt', "
                                                "'Daten/neu.txt'), true)"))),
              QStringList{"False"});
    // The second call meets a file that is already gone. An empty list shows that this gives
    // neither a message nor a script error.
    EXPECT_TRUE(Lauf(QStringLiteral("begin lwDeleteFile('Daten\\neu.txt'); "
                                    "lwDeleteFile('Daten\\neu.txt'); end."))
                    .isEmpty());
    EXPECT_FALSE(QFile::exists(Ordner + QStringLiteral("/Daten/neu.txt")));
}

TEST_F(ScriptAllgemein, VariablesByNumberAndByAddOn)
{
    // Variables that were not set read as 0, an empty string and 0, which gives "0//0".
    EXPECT_EQ(Lauf(ZeigeAusdruck(QStringLiteral("IntToStr(lwGetIntegerVarG(42)) + '/' + "
                                                "lwGetStringVarG(43) + '/' + "
                                                "FloatToStr(lwGetFloatVar('fehlt'))"))),
              QStringList{"0//0"});
    // Variable 42 is set as the string '5' but read as an integer: 5 + 7 = 12. FloatToStr writes
    // 2.5 with a decimal comma.
    EXPECT_EQ(Lauf(QStringLiteral("begin lwSetStringVarG(42, '5'); lwSetFloatVar('f', 2.5); "
                                  "lwSetIntegerVar('i', 7); lwShowMessage(IntToStr("
                                  "lwGetIntegerVarG(42) + lwGetIntegerVar('i')) + '/' + "
                                  "FloatToStr(lwGetFloatVar('f'))); end.")),
              QStringList{"12/2,5"});
    QString wert;
    // The values are still there after the script's helper is gone, because the manager belongs to
    // the fixture. A numbered variable is found under GlobalPackage with its number as text.
    ASSERT_TRUE(fsVariablenManager->GetStringVar(TfsVariablenManager::GlobalPackage,
                                                 QStringLiteral("42"), wert));
    EXPECT_EQ(wert, QStringLiteral("5")) << "a global variable keeps the type it was made with";
    qint32 i = 0;
    ASSERT_TRUE(fsVariablenManager->GetIntegerVar(Ordner, QStringLiteral("i"), i));
    EXPECT_EQ(i, 7) << "the add-on's own variables are filed under its folder";
}

// The monitor choice keeps the monitor on a bad number and says why.
TEST_F(ScriptAllgemein, MonitorOutsideTheLimitsIsRefused)
{
    GlobalData->Session.AllgemeineEinstellungen.seAnzahlMonitore = 2;
    struct TFall
    {
        int Monitor;
        const char* Meldung;
    };
    // With two monitors set, 9 and -1 fail the fixed range 0 to 8, while 3 lies in that range but
    // above the configured number. 2 equals that number and is accepted, which the null message
    // stands for.
    const TFall faelle[] = {
        {9, "Maximal Anzahl Monitore von 0 - 8 überschritten"},
        {-1, "Maximal Anzahl Monitore von 0 - 8 überschritten"},
        {3, "Ausgewählter Monitor: 3 überschreitet die eingestellte Anzahl Monitore"},
        {2, nullptr},
    };
    for (const TFall& f : faelle) {
        TfsScriptHelper h;
        h.KompiliereText(QStringLiteral("begin lwSetMonitor(%1); end.").arg(f.Monitor));
        LoescheAufgezeichneteMeldungen();
        // A refused monitor is reported by message alone; the script still ends without an error.
        ASSERT_TRUE(h.execute()) << h.errorMsg().toStdString();
        const auto m = AufgezeichneteMeldungen();
        if (f.Meldung) {
            ASSERT_EQ(m.size(), 1u) << f.Monitor;
            EXPECT_EQ(m[0].Meldung.Text, QString::fromUtf8(f.Meldung));
            // Each case has its own helper, so 0 is the value before the call and not a leftover
            // of the case before.
            EXPECT_EQ(h.Utils()->Monitor, 0);
        } else {
            EXPECT_TRUE(m.empty());
            EXPECT_EQ(h.Utils()->Monitor, 2);
        }
    }
}

// The suite name ends in "Threads", so it also runs under ThreadSanitizer.
using ScriptAllgemeinThreads = ScriptAllgemein;

TEST_F(ScriptAllgemeinThreads, SleepEndsSoonAfterTheStopRequest)
{
    TfsScriptHelper h;
    // Compiled before the thread starts, so the thread's time covers just the execution.
    ASSERT_TRUE(h.KompiliereText(QStringLiteral("begin lwSleep(1000); end.")));
    QElapsedTimer uhr;
    std::atomic<qint64> ende{-1};
    uhr.start();
    std::thread lauf([&] {
        h.execute();
        ende = uhr.elapsed();
    });
    // Gives the script time to be inside lwSleep when the request comes from this thread.
    QThread::msleep(100);
    const qint64 abbruch = uhr.elapsed();
    h.SetzeAbbruch();
    lauf.join();
    // Without a reaction to the request the sleep would run its full 1000 ms and the difference
    // would be about 900 ms.
    EXPECT_LT(ende - abbruch, 50);
}
