/*
 * Checks how messages and questions to the user are answered, with and without a display
 * installed. Without one, a call returns at once with a queued answer or the default for its
 * buttons, and the message is recorded and can also reach the system log. With one, the call is
 * passed to it on the window thread, even when it comes from another thread, and its result goes
 * back to the caller. The installed display, the records and the queued answers are shared by all
 * tests, so each test must leave them reset. The last tests use real message boxes, which need a
 * running QApplication.
 */
#include "core/Meldungen.h"
#include "core/ULogFileHelper.h"
#include "core/ui/MeldungsBoxen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Resets the shared state both before and after each test. A null display selects the recording
// mode, and taking it out in TearDown matters because a test may have installed a local object
// that no longer exists by then.
class Meldungen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
    }
    void TearDown() override
    {
        InstalliereMeldungsAnzeige(nullptr);
        LoescheAufgezeichneteMeldungen();
    }
};

// A display that answers with a fixed button and notes the thread it was called on.
class TFesteAnzeige : public IMeldungsAnzeige
{
public:
    // Returns at once without opening a window, so a test can run without user input. The message
    // is copied for later comparison.
    int Zeige(const TMeldung& m) override
    {
        Thread = QThread::currentThread();
        Letzte = m;
        return Antwort;
    }
    int Antwort = mrYes;
    QThread* Thread = nullptr;
    TMeldung Letzte;
};

} // namespace

TEST_F(Meldungen, OhneAnzeigeWirdAufgezeichnet)
{
    ZeigeFehler(QStringLiteral("f"));
    ZeigeFehler2(QStringLiteral("f2"));
    // With no display and no queued answer, a yes/no question counts as answered with no.
    EXPECT_FALSE(FrageJaNein(QStringLiteral("q")));
    ZeigeInfo(QStringLiteral("i"));
    ZeigeWarnung(QStringLiteral("w"));
    // 99 is no known button set and falls back to mkOK, hence mrOk. The unknown kind 7 is recorded
    // unchanged, as the last row of the table below shows.
    EXPECT_EQ(MeldungsDialog(QStringLiteral("T"), 7, 99, QStringLiteral("x")), mrOk)
        << "an invalid button set shows OK only";

    struct Soll
    {
        const char* titel;
        int art;
        int knoepfe;
        const char* text;
        int ergebnis;
    };
    // One row per call above, in the same order, since the records are compared by position.
    const Soll soll[] = {
        {"Error", maFehler, mkOK, "f", mrOk},
        {"Error", maFehler, mkOK, "f2", mrOk},
        {"Frage ?", maBestaetigung, mkJaNein, "q", mrNo},
        {"Info", maBestaetigung, mkOK, "i", mrOk},
        {"Warning", maWarnung, mkOK, "w", mrOk},
        {"T", 7, mkOK, "x", mrOk},
    };
    const auto ist = AufgezeichneteMeldungen();
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(ist.size(), std::size(soll));
    for (size_t i = 0; i < ist.size(); ++i) {
        const TMeldung& m = ist[i].Meldung;
        EXPECT_EQ(m.Titel, QString::fromUtf8(soll[i].titel)) << soll[i].text;
        EXPECT_EQ(m.Art, soll[i].art) << soll[i].text;
        EXPECT_EQ(m.Knoepfe, soll[i].knoepfe) << soll[i].text;
        EXPECT_EQ(m.Text, QString::fromUtf8(soll[i].text));
        EXPECT_EQ(ist[i].Ergebnis, soll[i].ergebnis) << soll[i].text;
    }
}

TEST_F(Meldungen, StandardUndVorgegebeneAntworten)
{
    // The default is the button that goes ahead with nothing: Cancel where there is one, otherwise
    // No or Abort. So mkJaNeinAbbrechen gives mrCancel and not mrNo.
    const std::pair<int, int> standard[] = {{mkOK, mrOk},
                                            {mkOKAbbrechen, mrCancel},
                                            {mkAbbrechenWiederholenIgnorieren, mrAbort},
                                            {mkJaNeinAbbrechen, mrCancel},
                                            {mkJaNein, mrNo},
                                            {mkWiederholenAbbrechen, mrCancel}};
    for (const auto& [knoepfe, ergebnis] : standard) {
        EXPECT_EQ(StandardAntwort(knoepfe), ergebnis) << knoepfe;
        EXPECT_EQ(MeldungsDialog(QStringLiteral("t"), maWarnung, knoepfe), ergebnis) << knoepfe;
    }

    // Queued answers are used in the order they were set, one per message: mrYes goes to the first
    // question, mrRetry to the second, and the third gets the default mrNo again.
    LegeAntwortFest(mrYes);
    LegeAntwortFest(mrRetry);
    EXPECT_TRUE(FrageJaNein(QStringLiteral("erste")));
    EXPECT_EQ(MeldungsDialog(QStringLiteral("t"), maFehler, mkWiederholenAbbrechen), mrRetry);
    EXPECT_FALSE(FrageJaNein(QStringLiteral("dritte"))) << "queued answers are used up";

    // Clearing the records also drops answers still waiting. Otherwise this mrYes would answer the
    // next question, possibly in another test.
    LegeAntwortFest(mrYes);
    LoescheAufgezeichneteMeldungen();
    EXPECT_FALSE(FrageJaNein(QStringLiteral("nach dem Loeschen")));
}

TEST_F(Meldungen, OhneAnzeigeImSystemLog)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The helper has to exist before its folder can be set, and the folder must be set before the
    // message so that the log lands in the temporary directory.
    ErzeugeLogFileHelper();
    LogFileHelper->SetzeDatenPfad(tmp.path());
    ZeigeFehler(QStringLiteral("Datenbank nicht gefunden"));
    // Released before the file is read, and also before the temporary directory is deleted at the
    // end of the test.
    FreigebeLogFileHelper();
    QFile f(tmp.filePath(QStringLiteral("LogSystem.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(f.readAll()).contains(QStringLiteral("Datenbank nicht gefunden")));
}

TEST_F(Meldungen, AnzeigeLaeuftImmerAufDemFensterThread)
{
    TFesteAnzeige anzeige;
    InstalliereMeldungsAnzeige(&anzeige);
    EXPECT_TRUE(FrageJaNein(QStringLiteral("hier")));
    EXPECT_EQ(anzeige.Thread, QCoreApplication::instance()->thread());

    // Cleared so that the thread check below can't pass on the value left by the first call. The
    // answer is changed to mrNo for the same reason, as the first call returned mrYes.
    anzeige.Thread = nullptr;
    anzeige.Antwort = mrNo;
    // -1 stands for "no answer yet" and ends the wait loop once replaced. It is atomic because the
    // reader writes it while this thread polls it.
    std::atomic<int> ergebnis{-1};
    std::thread leser([&] {
        ergebnis = MeldungsDialog(QStringLiteral("Frage ?"), maBestaetigung, mkJaNein,
                                  QStringLiteral("vom Leser"));
    });
    // The window thread keeps its event loop running while the reader waits for the answer.
    while (ergebnis.load() == -1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining is only possible after the loop. Before that, this thread would block in join while
    // the reader waits for it to show the message.
    leser.join();
    EXPECT_EQ(ergebnis.load(), mrNo);
    EXPECT_EQ(anzeige.Thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(anzeige.Letzte.Text, QStringLiteral("vom Leser"));
    // Messages that reach a display are not recorded.
    EXPECT_TRUE(AufgezeichneteMeldungen().empty());
}

TEST(MeldungsBoxen, BeschriftungenSymboleUndVordergrund)
{
    struct Fall
    {
        int art;
        int knoepfe;
        QMessageBox::Icon symbol;
        QStringList texte;
    };
    // Each row uses a different button set. Kind 9 is unknown and gets the warning symbol.
    const Fall faelle[] = {
        {maFehler, mkOK, QMessageBox::Critical, {QStringLiteral("OK")}},
        {maInformation,
         mkOKAbbrechen,
         QMessageBox::Information,
         {QStringLiteral("OK"), QStringLiteral("Abbrechen")}},
        {maBestaetigung,
         mkAbbrechenWiederholenIgnorieren,
         QMessageBox::Question,
         {QStringLiteral("&Abort"), QStringLiteral("&Retry"), QStringLiteral("&Ignore")}},
        {maOhneSymbol,
         mkJaNeinAbbrechen,
         QMessageBox::NoIcon,
         {QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}},
        {9, mkJaNein, QMessageBox::Warning, {QStringLiteral("&Ja"), QStringLiteral("&Nein")}},
        {maWarnung,
         mkWiederholenAbbrechen,
         QMessageBox::Warning,
         {QStringLiteral("&Retry"), QStringLiteral("Abbrechen")}},
    };
    for (const Fall& f : faelle) {
        TMeldung m{QStringLiteral("Titel"), f.art, f.knoepfe, QStringLiteral("Text")};
        // The box is only built and inspected, never shown, so no event loop has to run.
        auto box = TMeldungsBoxen::ErzeugeBox(m);
        EXPECT_EQ(box->icon(), f.symbol) << f.knoepfe;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Titel"));
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QStringList texte;
        for (QAbstractButton* b : box->buttons())
            texte << b->text();
        // The order of buttons() can depend on the platform's dialog layout, so both lists are
        // sorted. The & shortcut marks are part of the compared text.
        texte.sort();
        QStringList soll = f.texte;
        soll.sort();
        EXPECT_EQ(texte, soll) << "buttons " << f.knoepfe;
    }
}

TEST(MeldungsBoxen, SchliessenOhneKnopfUndJa)
{
    TMeldungsBoxen boxen;
    // The box object is local and this test has no fixture to clean up after it, so it must be
    // uninstalled again before the end.
    InstalliereMeldungsAnzeige(&boxen);
    // Close the box with the window's close box (Escape), then press "&Ja" in the second.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->close();
    });
    EXPECT_FALSE(FrageJaNein(QStringLiteral("schliessen")));
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(FrageJaNein(QStringLiteral("ja")));
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->close();
    });
    // Closing without a button gives the same result as the default answer: mrAbort here, no for
    // the yes/no question above.
    EXPECT_EQ(MeldungsDialog(QStringLiteral("t"), maFehler, mkAbbrechenWiederholenIgnorieren,
                             QStringLiteral("x")),
              mrAbort);
    InstalliereMeldungsAnzeige(nullptr);
    // overrideCursor() is null when no override is active, so any cursor change made for a box
    // must have been undone.
    EXPECT_FALSE(QApplication::overrideCursor()) << "the cursor is restored";
}
