// The race window's keys offscreen, with synthetic key events, on the key simulation (no
// devices): mode keys, pause and resume, penalties, lap corrections and keys from the extra
// monitors.
#include "RennScreenTest.h"

#include "devices/UScriptEventRing.h"
#include "race/UTastenCodes.h"

#include <QKeyEvent>
#include <QPushButton>

#include <vector>

namespace {

class RennScreenTasten : public RennScreenTest
{
protected:
    void SetUp() override
    {
        RennScreenTest::SetUp();
        Bahn();
        Rennbildschirm(QStringLiteral("Test"));
        // A start light that releases after one tick and resumes at once.
        QFile f(Ordner.DatenPfad() + QStringLiteral("RennBildschirm/Test/Startampel.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<startampel>\n"
                "  <rennen><start><wait time=\"1\"/><rennstatus status=\"freigabe\"/></start>\n"
                "    <weiter><rennstatus status=\"weiter\"/></weiter></rennen>\n"
                "</startampel>\n");
        f.close();
        GlobalData->Session.sessionScreenAuswahlR.ScreenName[0] = QStringLiteral("Test");
        GlobalData->Session.sessionScreenAuswahlT.ScreenName[0] = QStringLiteral("Test");
        Fenster = new TFormRennScreen(nullptr, &Dienste);
        ASSERT_TRUE(Fenster->InitRennScreen(true)) << MeldungsTexte().toStdString();
        Fenster->show();
    }

    void Taste(int taste, Qt::KeyboardModifiers umschalt = Qt::NoModifier,
               const QString& text = QString())
    {
        QKeyEvent druck(QEvent::KeyPress, taste, umschalt, text);
        QCoreApplication::sendEvent(Fenster.data(), &druck);
    }
    void Zeichen(char c) { Taste(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c))); }

    // "KeyDown" parameters raised since the last call.
    std::vector<qint32> KeyDowns()
    {
        std::vector<qint32> r;
        tScriptEvent e;
        while (HoleEvent(e))
            if (e.Event == seKeyDown)
                r.push_back(e.Parameter);
        return r;
    }

    bool ZeigtStatus(const QString& text)
    {
        return WarteBis([&] { return SingleAusgabe->StatusText == text; }, 3000);
    }

    // A running race, started by 'a' through the start lights.
    void Rennen()
    {
        Zeichen('a');
        ASSERT_TRUE(WarteBis([this] { return RaceState() == rsLaeuft; }, 5000)) << int(RaceState());
        KeyDowns();
    }
};

} // namespace

TEST_F(RennScreenTasten, StartLightsPauseResumeAndAbort)
{
    EXPECT_TRUE(Fenster->btnStartampel->isEnabled());
    Rennen();
    EXPECT_EQ(TimerData->RennStatus, rnRennen);
    EXPECT_TRUE(Fenster->btnPause->isEnabled());
    EXPECT_FALSE(Fenster->btnStartampel->isEnabled());

    struct Fall
    {
        const char* Name;
        int Taste;
        QString Text;
        QString Status;
        quint8 Zustand;
        std::vector<qint32> KeyDown;
    };
    const Fall faelle[] = {
        {"Space pauses",
         Qt::Key_Space,
         QStringLiteral(" "),
         QStringLiteral("Rennen wurde unterbrochen (Pause)"),
         rsPause,
         {vkSpace}},
        {"F6 resumes",
         Qt::Key_F6,
         QString(),
         QStringLiteral("Rennen wird fortgesetzt (Weiter)"),
         rsLaeuft,
         {vkF6, 117}},
        {"F5 raises KeyDown twice",
         Qt::Key_F5,
         QString(),
         QStringLiteral("Rennen wurde unterbrochen (Pause)"),
         rsPause,
         {vkF5, 116}},
    };
    for (const Fall& f : faelle) {
        Taste(f.Taste, Qt::NoModifier, f.Text);
        EXPECT_EQ(KeyDowns(), f.KeyDown) << f.Name;
        EXPECT_TRUE(ZeigtStatus(f.Status))
            << f.Name << ": " << SingleAusgabe->StatusText.toStdString();
        EXPECT_TRUE(WarteBis([&] { return RaceState() == f.Zustand; }, 3000))
            << f.Name << ": " << int(RaceState());
    }

    // Escape aborts; the choose-a-mode buttons come back.
    Taste(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(RaceState(), rsAbbruch);
    EXPECT_TRUE(Fenster->btnTraining->isEnabled());
    EXPECT_FALSE(Fenster->btnWeiter->isEnabled());

    // Pause while the start lights run is an abort.
    Zeichen('a');
    ASSERT_EQ(RaceState(), rsStartphase);
    Taste(Qt::Key_F5);
    EXPECT_EQ(RaceState(), rsAbbruch);
    EXPECT_TRUE(ZeigtStatus(QStringLiteral("Laufende Aktion wurde abgebrochen")));
}

TEST_F(RennScreenTasten, PenaltiesLapCorrectionsAndMonitorKeys)
{
    Rennen();
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        TimerData->CountOfSlots = 8;
        TimerData->RundenStrafe[7] = {1, 0, 2};
        TimerData->ZeitStrafe[7].Aktiv = 1;
        TimerData->Slot[1].Runde = 4;
        TimerData->Slot[2].Runde = 4;
    }
    FahrerData[2].FahrerID = 3;

    // German layout: Shift+7 types '/'.
    Taste(Qt::Key_Slash, Qt::ShiftModifier, QStringLiteral("/"));
    // Ctrl+3 types no digit (no penalty for slot 3), it adds a lap to the driver with code 3.
    Taste(Qt::Key_3, Qt::ControlModifier, QStringLiteral("3"));
    // From an extra monitor: no shift state with lParam 0.
    SendeNachricht(Fenster.data(), WM_RennScreenKeyDown, 'X', 0);
    {
        std::lock_guard lock(*RealTimeCriticalSection);
        EXPECT_EQ(TimerData->RundenStrafe[7].Aktiv, 0);
        EXPECT_EQ(TimerData->ZeitStrafe[7].Aktiv, 0);
        EXPECT_EQ(TimerData->Slot[2].Runde, 5);
        EXPECT_EQ(TimerData->Slot[1].Runde, 4);
        EXPECT_EQ(TimerData->RundenStrafe[3].Aktiv, 0);
    }
    EXPECT_EQ(KeyDowns(), (std::vector<qint32>{'7' + 65536, '3' + 131072, 'X'}));

    // A focused button does not take Space for itself: the window pauses.
    Fenster->btnPause->setFocus();
    QKeyEvent leer(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Fenster->btnPause, &leer);
    EXPECT_TRUE(WarteBis([this] { return RaceState() == rsPause; }, 2000));
}
