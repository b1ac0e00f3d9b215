/*
 * Tests the queue that shows result screens one after another over the race screen.
 * AddOverlayScreen looks for the file of a kind in the design folder, then in the defaults, and
 * queues it; ShowNextOverlayScreen takes the next entry once no overlay is open, puts it on the
 * screen and queues its sound. The queue is global, so the fixture empties it before and after
 * each test. Files, log and data path all lie in a temporary folder.
 */
#include "common/LogUmleitung.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "core/ULogFileHelper.h"
#include "screens/ULwScreen.h"
#include "screens/UOverlayScreens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The smallest screen these tests need: a size and a background, with no elements.
const QString kOverlay = QStringLiteral(
    "<?xml version=\"1.0\"?><r><base><dim xmax=\"100\" ymax=\"50\" bcolor=\"FF\" bimage=\"\"/>"
    "</base></r>");

class OverlayQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        ErzeugeLkData();
        ErzeugeLogFileHelper();
        m_Daten = m_Dir.path() + QLatin1Char('/');
        GlobalData->DatenPfad = m_Daten;
        // The log helper keeps its own data path, and Log() reads the file from that folder.
        LogFileHelper->SetzeDatenPfad(m_Daten);
        // Lege does not create folders, so both places where a design file may lie are made here.
        QDir(m_Dir.path()).mkpath(QStringLiteral("RennBildschirm/Lw Defaults"));
        QDir(m_Dir.path()).mkpath(QStringLiteral("RennBildschirm/Gruppe/Design"));
        ResetOverlayScreens();
        LoescheAufgezeichneteMeldungen();
        m_Screen = std::make_unique<TLwScreen>();
        m_Screen->SetzeDaten(&m_ScreenDaten);
    }
    void TearDown() override
    {
        // The screen goes first, while the queue, the log and the global records it may use still
        // exist. Deferred deletions follow before those are released.
        m_Screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetOverlayScreens();
        FreigebeLogFileHelper();
        FreigebeLkData();
    }

    QString Lege(const QString& relativ)
    {
        const QString pfad = m_Daten + QStringLiteral("RennBildschirm/") + relativ;
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOverlay.toUtf8());
        return pfad;
    }
    QString Log() const
    {
        return QString::fromUtf8(LiesLogDatei(m_Daten + QStringLiteral("LogSystem.txt")));
    }

    QTemporaryDir m_Dir;
    QString m_Daten;
    TLwScreenDaten m_ScreenDaten;
    std::unique_ptr<TLwScreen> m_Screen;
};

TEST_F(OverlayQueue, FilesComeFromTheDesignElseFromTheDefaults)
{
    // Stored in lower case and asked for in upper case; the answer is the name as it is on disk,
    // which a case-sensitive file system needs for opening it.
    const QString imDesign = Lege(QStringLiteral("Gruppe/Design/siegereinfachesrennen.xml"));
    EXPECT_EQ(FindeOverlayDatei(QStringLiteral("Gruppe/Design"),
                                QStringLiteral("SIEGEREINFACHESRENNEN.XML")),
              imDesign)
        << "names compare without case";
    EXPECT_EQ(
        FindeOverlayDatei(QStringLiteral("Gruppe/Anderes"), QStringLiteral("STANDSERIERENNEN.XML")),
        m_Daten + QStringLiteral("RennBildschirm/Lw Defaults/STANDSERIERENNEN.XML"))
        << "the defaults path whether or not the file is there";

    // A kind without a file anywhere is not queued: it would lie invisible over the screen
    // and hold back every later overlay.
    EXPECT_FALSE(
        AddOverlayScreen(m_Screen.get(), oaStandSerieRennen, QStringLiteral("Gruppe/Design")));
    EXPECT_TRUE(OverlayScreenList().Leer());
    EXPECT_TRUE(Log().contains(QStringLiteral("STANDSERIERENNEN.XML")));

    // The lane-change end without its file tells the user instead.
    EXPECT_FALSE(AddOverlayScreen(m_Screen.get(), oaSpurwechsel, QStringLiteral("Gruppe/Design")));
    const auto meldungen = AufgezeichneteMeldungen();
    // One message in all, so the missing standings file before it went to the log and did not
    // disturb the user.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].Meldung.Text,
              QStringLiteral("Einfaches Rennen mit Spurwechsel ist beendet"));
    EXPECT_TRUE(OverlayScreenList().Leer());

    EXPECT_FALSE(AddOverlayScreen(m_Screen.get(), 7, QStringLiteral("Gruppe/Design")))
        << "unknown kinds queue nothing";
}

TEST_F(OverlayQueue, RingHoldsThreeAndRefusesTheFourth)
{
    Lege(QStringLiteral("Lw Defaults/SIEGEREINFACHESRENNEN.XML"));
    // The same kind may be queued repeatedly; duplicates are not merged.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AddOverlayScreen(m_Screen.get(), oaSiegerEinfachesRennen, QString())) << i;
    EXPECT_TRUE(OverlayScreenList().Voll());
    EXPECT_FALSE(AddOverlayScreen(m_Screen.get(), oaSiegerEinfachesRennen, QString()))
        << "a fourth would make the ring read as empty";
    // The refused entry changed nothing: the three earlier ones are still waiting.
    EXPECT_EQ(OverlayScreenList().Anzahl(), 3);
    EXPECT_TRUE(Log().contains(QStringLiteral("voll")));

    // Taking one makes room again, also across the end of the ring.
    ASSERT_TRUE(ShowNextOverlayScreen(*m_Screen));
    // Closing the overlay does not free the place; showing it already took the entry out of the
    // ring.
    m_Screen->SchliesseOverlay();
    EXPECT_TRUE(AddOverlayScreen(m_Screen.get(), oaSiegerEinfachesRennen, QString()));
    EXPECT_EQ(OverlayScreenList().Anzahl(), 3);
    ResetOverlayScreens();
    EXPECT_TRUE(OverlayScreenList().Leer());
    // A reset also puts the read place back to its start, which is 1 and not 0.
    EXPECT_EQ(OverlayScreenList().LesePlatz(), 1);
}

TEST_F(OverlayQueue, OverlaysAreShownOneAfterAnotherWithTheirSound)
{
    // The winner file exists only in the defaults and the standings file only in the design, so
    // one run covers both places.
    Lege(QStringLiteral("Lw Defaults/SIEGEREINFACHESRENNEN.XML"));
    const QString stand = Lege(QStringLiteral("Gruppe/Design/STANDSERIERENNEN.XML"));
    ASSERT_TRUE(
        AddOverlayScreen(m_Screen.get(), oaSiegerEinfachesRennen, QStringLiteral("Gruppe/Design")));
    ASSERT_TRUE(
        AddOverlayScreen(m_Screen.get(), oaStandSerieRennen, QStringLiteral("Gruppe/Design")));
    // Switched on to prove that showing an overlay ends designer mode.
    m_Screen->SetzeDesignerModus(true);

    ASSERT_TRUE(ShowNextOverlayScreen(*m_Screen));
    EXPECT_FALSE(m_Screen->DesignerModus());
    EXPECT_TRUE(m_Screen->OverlayKind()->Datei().endsWith(
        QStringLiteral("Lw Defaults/SIEGEREINFACHESRENNEN.XML")));
    tAudioQueueEintrag ton;
    // Hole removes the entry, so the later check for silence is not confused by this sound.
    ASSERT_TRUE(TimerData->AudioQueue.Hole(ton));
    EXPECT_EQ(ton.Event, 3);
    EXPECT_EQ(ton.Slot, 0);
    EXPECT_EQ(OverlayScreenList().LetzterAudioEvent, 3);

    // Refusing must not use up the waiting entry: the same call succeeds after the overlay is
    // closed.
    EXPECT_FALSE(ShowNextOverlayScreen(*m_Screen)) << "the first is still on screen";
    m_Screen->SchliesseOverlay();
    ASSERT_TRUE(ShowNextOverlayScreen(*m_Screen));
    EXPECT_EQ(m_Screen->OverlayKind()->Datei(), stand);
    EXPECT_FALSE(TimerData->AudioQueue.Hole(ton)) << "the standings have no sound";
    // A silent overlay sets the last event back to 0 instead of leaving the winner's 3.
    EXPECT_EQ(OverlayScreenList().LetzterAudioEvent, 0);
    EXPECT_TRUE(OverlayScreenList().Leer());
}

TEST_F(OverlayQueue, AnOverlayWhoseFileWentIsSkipped)
{
    const QString sieger = Lege(QStringLiteral("Lw Defaults/SIEGEREINFACHESRENNEN.XML"));
    const QString stand = Lege(QStringLiteral("Lw Defaults/STANDSERIERENNEN.XML"));
    ASSERT_TRUE(AddOverlayScreen(m_Screen.get(), oaSiegerEinfachesRennen, QString()));
    ASSERT_TRUE(AddOverlayScreen(m_Screen.get(), oaStandSerieRennen, QString()));
    // Removed only after queueing, since a kind without a file would not have been accepted at
    // all.
    ASSERT_TRUE(QFile::remove(sieger));

    // A single call passes over the lost file and shows the next entry, so a vanished file does
    // not block the queue.
    ASSERT_TRUE(ShowNextOverlayScreen(*m_Screen));
    EXPECT_EQ(m_Screen->OverlayKind()->Datei(), stand);
    EXPECT_TRUE(Log().contains(sieger));
    // Both entries are used up, the skipped one included.
    EXPECT_TRUE(OverlayScreenList().Leer());
}

} // namespace
