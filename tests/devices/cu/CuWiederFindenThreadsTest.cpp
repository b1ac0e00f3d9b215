// A Control Unit given up in the middle of a race (silent for CU_AusfallMs) and plugged back
// is found by the next race's open as on a fresh start, round after round, through the same
// link and driver objects; and the terminal an unplugged emulator frees is no port another
// link (another test program's) may take when the kernel hands it to the next emulator.
#include "CarreraCuTest.h"

#include "devices/cu/UCuVerbindungsWache.h"

#include <QTemporaryDir>

#include <mutex>

namespace {

class CuWiederFindenThreads : public CarreraCuTest
{
protected:
    void SetUp() override
    {
        CarreraCuTest::SetUp();
        ASSERT_TRUE(m_Pfade.isValid());
        CU_AusfallMs = 500;
    }
    void TearDown() override
    {
        if (Treiber)
            Treiber->BeendeThread();
        CU_AusfallMs = CU_AusfallStandardMs;
        CarreraCuTest::TearDown();
    }

    QString Symlink() const { return m_Pfade.filePath(QStringLiteral("cu")); }
    // The machine's ports: the unit's link while it is plugged in.
    void Gesteckt(bool ja)
    {
        std::lock_guard lock(m_ListeSperre);
        m_Liste = ja ? QStringList{Symlink()} : QStringList();
    }
    void NimmPortListe()
    {
        Link->Seriell().SetzePortListe([this] {
            std::lock_guard lock(m_ListeSperre);
            return m_Liste;
        });
    }
    // The open of a race window: the link's cancel request cleared, the unit looked for by
    // "CuComPort", its version read.
    bool RennOeffnen()
    {
        Link->AbbruchZuruecksetzen();
        const bool ok = Treiber->OpenCU(Dev);
        Link->AbbruchZuruecksetzen();
        QString version;
        return ok && Treiber->GetVersion(version);
    }
    // The end of a race window: thread stopped, link closed.
    void RennEnde()
    {
        Treiber->BeendeThread();
        Treiber->SchliesseLink();
    }

private:
    QTemporaryDir m_Pfade;
    std::mutex m_ListeSperre;
    QStringList m_Liste;
};

} // namespace

TEST_F(CuWiederFindenThreads, AUnitGivenUpAndPluggedBackIsFoundByTheNextRace)
{
    Aufbau(tCuGeraeteArt::ControlUnit, 2, Symlink());
    ASSERT_FALSE(HasFatalFailure());
    Gesteckt(true);
    NimmPortListe();
    Link->Seriell().SetzeAutoNeuVerbinden(true); // the device's "ReconnectCOMPort"
    Treiber->SchliesseLink();
    ASSERT_EQ(CU_LeseCuComPort(), Symlink());

    for (int runde = 1; runde <= 12; ++runde) {
        SCOPED_TRACE(runde);
        ASSERT_TRUE(RennOeffnen()) << Link->LetzteMeldung().toStdString();
        Treiber->StartThread();
        const int polls = Emu->Einheit().Polls();
        ASSERT_TRUE(WarteBis([&] { return Emu->Einheit().Polls() > polls; }));

        Emu->Abstecken();
        Gesteckt(false);
        ASSERT_TRUE(WarteBis([this] { return Treiber->Ausgefallen(); }, 30000));
        RennEnde();

        ASSERT_TRUE(Emu->Anstecken(true)) << Emu->Fehler().toStdString();
        Gesteckt(true);
    }
    EXPECT_TRUE(RennOeffnen()) << Link->LetzteMeldung().toStdString();
}

TEST_F(CuWiederFindenThreads, AnotherLinkReconnectingByItsOldPortDoesNotTakeTheUnitPluggedBack)
{
    Aufbau(tCuGeraeteArt::ControlUnit, 2, Symlink());
    ASSERT_FALSE(HasFatalFailure());
    Gesteckt(true);
    NimmPortListe();

    // Another program's race on a unit of its own, on the port its emulator gave.
    TCuPtyEmulator andereEinheit;
    ASSERT_TRUE(andereEinheit.Laeuft()) << andereEinheit.Fehler().toStdString();
    TControlUnit andererLink{tBleKitFabrik{}};
    andererLink.Seriell().SetzePortListe([] { return QStringList(); });
    andererLink.Seriell().SetzeSpeichereCuComPort(false);
    ASSERT_TRUE(andererLink.OeffneSeriell(andereEinheit.Pfad(), false));
    andererLink.Seriell().SetzeAutoNeuVerbinden(true);

    // Both units unplugged, this link still on its dead line; the other link lets go of its
    // own and looks for it again.
    Emu->Abstecken();
    andereEinheit.Abstecken();
    tCuAbfrage abfrage;
    ASSERT_FALSE(andererLink.LeseTimerzeit(abfrage));
    ASSERT_FALSE(andererLink.NeuVerbinden());
    EXPECT_FALSE(andererLink.Seriell().Port().IstOffen());

    // This unit back: the kernel gives it the lowest free terminal, the one the other unit
    // just freed. Then the race here ends.
    ASSERT_TRUE(Emu->Anstecken(true)) << Emu->Fehler().toStdString();
    Treiber->SchliesseLink();
    EXPECT_FALSE(WarteBis([&] { return andererLink.NeuVerbinden(); }, 1500))
        << "the other link took " << andererLink.Seriell().Port().Name().toStdString();
    EXPECT_TRUE(RennOeffnen()) << Link->LetzteMeldung().toStdString();
}
