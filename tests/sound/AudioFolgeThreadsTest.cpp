// Sequence threads and the hand-over between the kernel's threads and the window thread.
#include "SoundTestUmgebung.h"

#include "common/WarteBis.h"
#include "sound/UFolgeThread.h"

#include <QCoreApplication>

#include <thread>
#include <vector>

namespace {

class AudioFolgeThreads : public SoundUmgebung
{
protected:
    TAudioEventItem& Folge()
    {
        Fahrer(1);
        LegeSoundAn(QStringLiteral("a.wav"));
        LegeSoundAn(QStringLiteral("b.wav"));
        TAudioEventItem& e = LeeresEvent(12);
        e.rbZufall = false;
        e.rbReihenfolge = true;
        Sounditem(e, QStringLiteral("a.wav"));
        Sprachitem(e, QStringLiteral("%fahrer% eins"));
        Sounditem(e, QStringLiteral("b.wav"));
        return e;
    }
};

} // namespace

TEST_F(AudioFolgeThreads, SequencePlaysItsCopiesFromTheLastToTheFirst)
{
    TAudioEventItem& e = Folge();
    Player.SoundsLaufen = false;
    Manager->PlayEvent(12, 1);
    // The editors may change the items while the sequence plays: it has its own copies, and the
    // speech text was resolved with the values of the moment the event played.
    e.ClearItems();
    FahrerData[1].FahrerNameSprechen = QStringLiteral("Neu");
    ASSERT_TRUE(WarteBis([this] { return Manager->LaufendeFolgen() == 0; }));
    EXPECT_EQ(Player.GespieltKopie(),
              (QStringList{QStringLiteral("b.wav"), QStringLiteral("a.wav")}));
    EXPECT_EQ(Sprache.Texte(), QStringList{QStringLiteral("Sprecher1 eins")});
}

TEST_F(AudioFolgeThreads, SequenceWaitsForItsSoundAndIsStoppedWithTheManager)
{
    Folge();
    Player.SoundsLaufen = true; // b.wav never ends
    Manager->PlayEvent(12, 1);
    ASSERT_TRUE(WarteBis([this] { return Player.GespieltKopie().size() == 1; }));
    // The sequence has asked the player a few times and still waits.
    const int abfragen = Player.Abfragen.load();
    ASSERT_TRUE(WarteBis([&] { return Player.Abfragen.load() >= abfragen + 3; }));
    EXPECT_EQ(Manager->LaufendeFolgen(), 1);
    EXPECT_TRUE(Sprache.Texte().isEmpty()) << "still waiting for the sound";

    // The sound never ends: the join returns only because the stop reached the sequence.
    Manager.reset();
    EXPECT_EQ(Player.GespieltKopie(), QStringList{QStringLiteral("b.wav")});
}

// Reader threads queue events and ask for items inside the kernel's lock while the window
// thread drains the queue and the levels are exchanged (a track with its own assignments was
// loaded).
TEST_F(AudioFolgeThreads, QueueAndItemQueriesFromOtherThreads)
{
    Fahrer(2);
    TAudioEventItems andere(QStringLiteral("Global"));
    andere.Clear();
    std::atomic<bool> ende{false};
    std::atomic<int> gefragt{0};
    std::vector<std::thread> leser;
    for (int t = 0; t < 3; ++t) {
        leser.emplace_back([&, t] {
            while (!ende) {
                {
                    std::lock_guard lock(*RealTimeCriticalSection);
                    if (Manager->EventHatItems(1 + t % 2, quint8(10 + t)))
                        Manager->AddEvent(quint8(12), 1 + t % 2);
                    Manager->SofortAusKernel(12, 1);
                }
                ++gefragt;
                std::this_thread::yield();
            }
        });
    }
    // At least 200 drains, and on until the readers have asked often enough (a loaded machine
    // starts threads late).
    for (int i = 0; i < 200 || gefragt < 100; ++i) {
        AudioEventItems->Tausche(andere);
        Manager->ProcessQueue(false);
        QCoreApplication::processEvents();
    }
    ende = true;
    for (auto& t : leser)
        t.join();
    EXPECT_GT(gefragt.load(), 0);
    EXPECT_LE(TimerData->AudioQueue.Anzahl(), 40);
}
