// A serial line of a race that hung up, found again by the link: under its own name once it
// is back, or on another port where the same unit answers; a lap counter that answers the
// probe on a new port, or another device that took the unit's name, is not taken for the
// Control Unit, and F10 finds the unit on another port too.
#include "CuPortHalter.h"
#include "CuTestUmgebung.h"

#include "common/WarteBis.h"
#include "devices/cu/UCuCodec.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

class CuNeuVerbinden : public CuTestUmgebung
{
protected:
    // The unit opened under a symlink that a plugged-back cable can take again, and pulled.
    void OeffneUndZiehe()
    {
        ASSERT_TRUE(m_Pfade.isValid());
        Unit = std::make_unique<TCuPtyEmulator>(tCuGeraeteArt::ControlUnit, Name());
        ASSERT_TRUE(Unit->Laeuft()) << Unit->Fehler().toStdString();
        ASSERT_TRUE(Cu->OeffneSeriell(Name(), false)) << Meldung().toStdString();
        QString version;
        ASSERT_TRUE(Cu->GetVersion(version));
        Cu->Seriell().SetzeAutoNeuVerbinden(true);
        Unit->Abstecken();
        tCuAbfrage a;
        ASSERT_FALSE(Cu->LeseTimerzeit(a));
        ASSERT_TRUE(Cu->Seriell().LinieWeg());
    }
    QString Name() const { return m_Pfade.filePath(QStringLiteral("cu")); }
    // The link tries again until it holds a port (its tries are spaced in time).
    bool WiederVerbunden()
    {
        return WarteBis([this] { return Cu->NeuVerbinden(); }, 10000);
    }
    static bool Frei(const QString& pfad)
    {
        const int fd = ::open(pfad.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }

    std::unique_ptr<TCuPtyEmulator> Unit;

private:
    QTemporaryDir m_Pfade;
};

} // namespace

TEST_F(CuNeuVerbinden, TheLineIsFoundUnderItsNameOrWhereTheSameUnitAnswers)
{
    struct tFall
    {
        const char* Name;
        bool GleicherPfad;
    };
    for (const tFall f : {tFall{"same path", true}, tFall{"another path", false}}) {
        SCOPED_TRACE(f.Name);
        ASSERT_NO_FATAL_FAILURE(OeffneUndZiehe());
        // A lap counter answers the probe on a port of its own meanwhile.
        TCuPtyEmulator zaehler(tCuGeraeteArt::Rundenzaehler);
        zaehler.Einheit().SetzeVersion("3101");
        PortListe = {zaehler.Pfad()};
        EXPECT_FALSE(WarteBis([this] { return Cu->NeuVerbinden(); }, 1500))
            << "nothing to take while the unit is away";
        EXPECT_GT(zaehler.Einheit().EmpfangeneBytes(), 0) << "the lap counter was asked";
        EXPECT_TRUE(Frei(zaehler.Pfad())) << "and let go";

        ASSERT_TRUE(Unit->Anstecken(f.GleicherPfad));
        PortListe = {zaehler.Pfad(), Unit->Pfad()};
        ASSERT_TRUE(WiederVerbunden())
            << Meldung().toStdString() << "; the unit's terminal held by "
            << CuPortHalter(Unit->Pfad());
        EXPECT_EQ(Cu->Seriell().Port().Name(), f.GleicherPfad ? Name() : Unit->Pfad());
        tCuAbfrage a;
        EXPECT_TRUE(Cu->LeseTimerzeit(a));
        EXPECT_EQ(a.Art, tCuAbfrage::Status);
        Cu->Seriell().Port().Close();
        Unit.reset();
    }
}

TEST_F(CuNeuVerbinden, ADeviceThatTookTheUnitsNameIsNotTakenForTheUnit)
{
    struct tFall
    {
        const char* Name;
        tCuGeraeteArt Art;
        QByteArray Version;
        bool Stumm;
    };
    for (const tFall& f :
         {tFall{"a lap counter", tCuGeraeteArt::Rundenzaehler, "3101", false},
          tFall{"a unit of another version", tCuGeraeteArt::ControlUnit, "5331", false},
          tFall{"a device that answers nothing (a modem)", tCuGeraeteArt::ControlUnit, "5337",
                true}}) {
        SCOPED_TRACE(f.Name);
        ASSERT_NO_FATAL_FAILURE(OeffneUndZiehe());
        // The other device is plugged in first and gets the unit's name; the unit comes back
        // under another one.
        TCuPtyEmulator anderes(f.Art, Name());
        ASSERT_TRUE(anderes.Laeuft()) << anderes.Fehler().toStdString();
        anderes.Einheit().SetzeVersion(f.Version);
        anderes.Einheit().SetzeFehler(cfStumm, f.Stumm);
        ASSERT_TRUE(Unit->Anstecken(false));
        PortListe = {Name(), Unit->Pfad()};

        ASSERT_TRUE(WiederVerbunden()) << Meldung().toStdString();
        EXPECT_EQ(Cu->Seriell().Port().Name().toStdString(), Unit->Pfad().toStdString());
        EXPECT_TRUE(Frei(anderes.Pfad())) << "the other device is let go";
        EXPECT_TRUE(CuLog().contains(
            QStringLiteral("An der seriellen Schnittstelle %1 antwortet nicht das Gerät von zuvor")
                .arg(Name())))
            << CuLog().toStdString();
        tCuAbfrage a;
        EXPECT_TRUE(Cu->LeseTimerzeit(a));
        EXPECT_EQ(a.Art, tCuAbfrage::Status);
        EXPECT_EQ(anderes.Einheit().Polls(), 0) << "no poll went to the other device";
        Cu->Seriell().Port().Close();
        Unit.reset();
    }
}

TEST_F(CuNeuVerbinden, F10FindsTheUnitOnAnotherPort)
{
    ASSERT_NO_FATAL_FAILURE(OeffneUndZiehe());
    SetzeCuComPort(Name());
    ASSERT_TRUE(Unit->Anstecken(false));
    PortListe = {Unit->Pfad()};
    ASSERT_TRUE(Cu->Reopen()) << Meldung().toStdString();
    EXPECT_EQ(Cu->Seriell().Port().Name(), Unit->Pfad());
    EXPECT_EQ(CuComPort(), Unit->Pfad()) << "the port that works now is remembered";
    tCuAbfrage a;
    EXPECT_TRUE(Cu->LeseTimerzeit(a));
}

TEST_F(CuNeuVerbinden, TheStartSearchFindsAUnitPulledBetweenACommandAndItsPayload)
{
    ASSERT_NO_FATAL_FAILURE(OeffneUndZiehe());
    // The cable went after the unit took a data word's command and before its payload came:
    // back on its name, the first probe of the start's search must still find it.
    Unit->Einheit().SeriellEmpfange(CU_SeriellerBefehl(CU_BEFEHL_DATENWORT));
    Unit->Abstecken();
    SetzeCuComPort(Name());
    PortListe = {Name()};
    ASSERT_TRUE(Unit->Anstecken(true));
    Cu->Seriell().Port().Close();
    // Not the program's first race start: nothing but the serial search.
    CUErsterRennstart = false;
    EXPECT_TRUE(Cu->OpenCU()) << Meldung().toStdString();
    EXPECT_EQ(Cu->Seriell().Port().Name(), Name());
    tCuAbfrage a;
    EXPECT_TRUE(Cu->LeseTimerzeit(a));
    EXPECT_EQ(a.Art, tCuAbfrage::Status);
}

// A unit that kept a command whose payload the pulled cable cut off takes the next characters
// it gets as that payload: the start's search probes again until the unit answers, and nothing
// of those probes is left to be taken for the next command's answer.
TEST_F(CuNeuVerbinden, TheStartSearchFindsAUnitThatSwallowedItsFirstProbes)
{
    const char befehle[] = {CU_BEFEHL_DATENWORT, CU_BEFEHL_RENNSTART, CU_BEFEHL_TASTE};
    ASSERT_NO_FATAL_FAILURE(OeffneUndZiehe());
    SetzeCuComPort(Name());
    PortListe = {Name()};
    // Not the program's first race start: nothing but the serial search.
    CUErsterRennstart = false;
    for (const char befehl : befehle) {
        SCOPED_TRACE(std::string("waiting for the payload of ") + befehl);
        ASSERT_TRUE(Unit->Anstecken(true));
        Unit->Einheit().SeriellEmpfange(CU_SeriellerBefehl(befehl));
        Cu->Seriell().Port().Close();
        EXPECT_TRUE(Cu->OpenCU()) << Meldung().toStdString();
        QString version;
        EXPECT_TRUE(Cu->GetVersion(version)) << Meldung().toStdString();
        EXPECT_EQ(version, QStringLiteral("5337"));
        tCuAbfrage a;
        EXPECT_TRUE(Cu->LeseTimerzeit(a));
        EXPECT_EQ(a.Art, tCuAbfrage::Status);
        Unit->Abstecken();
    }
}
