// A poll answer with a pass that the line sends twice: the twin may come right after it, with
// the next poll's answer, after the answer was read late, or after a newer pass. Each pass is
// delivered once and in order, and the pass after the twin is not lost.
#include "CuPollHilfe.h"
#include "CuTestUmgebung.h"

#include "common/WarteBis.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuMeldung.h"

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class tCuZwilling {
    Sofort,               // both copies at once
    MitDerNaechsten,      // the twin comes after the next poll was sent, ahead of its answer
    BeideSpaet,           // both copies only after the next poll was sent
    NachSpaeterAntwort,   // the first copy late before the next command, the twin after it
    NachNeueremPass,      // the twin follows the next pass's answer
};

struct tCuDoppeltFall
{
    std::string Name;
    tCuGeraeteArt Art;
    tCuZwilling Zwilling;
};

[[maybe_unused]] void PrintTo(const tCuDoppeltFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

class CuDoppelteAntwort : public CuTestUmgebung,
                          public ::testing::WithParamInterface<tCuDoppeltFall>
{
};

} // namespace

TEST_P(CuDoppelteAntwort, EachPassCountsOnceAndInOrder)
{
    const tCuDoppeltFall& f = GetParam();
    const bool rz = f.Art != tCuGeraeteArt::ControlUnit;
    TCuPtyEmulator emu(f.Art);
    ASSERT_TRUE(emu.Laeuft()) << emu.Fehler().toStdString();
    TCuMeldung meldung;
    TCUComPort port(meldung);
    ASSERT_TRUE(port.Port().Open(emu.Pfad()));
    port.SetzeAntwortFrist(2000);

    std::vector<uint32_t> geliefert;
    auto poll = [&] { CU_PollUndSammle(port, rz, geliefert); };

    TCuTor tor;
    std::atomic<int> paesse{0};
    std::atomic<int> ersterLaenge{0};
    QByteArray erster; // written on the emulator's thread before the second pass is queued
    emu.SetzeStueckLeitung([&](QByteArray a) {
        std::vector<TCuPtyEmulator::tStueck> stuecke;
        const bool pass = a.size() > 2 && a[1] >= '1' && a[1] <= '8';
        const int n = pass ? paesse++ : -1;
        const auto naechsterBefehl = [&emu] { emu.WarteAufBefehl(30000); };
        if (n == 0) {
            erster = a;
            ersterLaenge = int(a.size());
            switch (f.Zwilling) {
            case tCuZwilling::Sofort:
                stuecke.push_back({a + a, {}});
                break;
            case tCuZwilling::MitDerNaechsten:
                stuecke.push_back({a, {}});
                stuecke.push_back({a, naechsterBefehl});
                break;
            case tCuZwilling::BeideSpaet:
                stuecke.push_back({a + a, naechsterBefehl});
                break;
            case tCuZwilling::NachSpaeterAntwort:
                stuecke.push_back({a, [&tor] { tor.Warte(); }});
                stuecke.push_back({a, naechsterBefehl});
                break;
            case tCuZwilling::NachNeueremPass:
                stuecke.push_back({a, {}});
                break;
            }
        } else if (n == 1 && f.Zwilling == tCuZwilling::NachNeueremPass) {
            stuecke.push_back({a + erster, {}});
        } else {
            stuecke.push_back({a, {}});
        }
        return stuecke;
    });

    const uint32_t ersterTimer = 0x00A1B2C3u;
    const uint32_t zweiterTimer = 0x00A1C0DEu;
    emu.Einheit().Ereignis(3, 1, ersterTimer);
    poll();
    if (f.Zwilling == tCuZwilling::NachSpaeterAntwort) {
        tor.Oeffne();
        ASSERT_TRUE(
            WarteBis([&] { return port.Port().WartendeBytes() >= ersterLaenge.load(); }));
    }
    emu.Einheit().Ereignis(5, 1, zweiterTimer);
    for (int i = 0; i < 12 && geliefert.size() < 2; ++i)
        poll();
    // Nothing is delivered twice.
    for (int i = 0; i < 3; ++i)
        poll();
    tor.Oeffne();

    EXPECT_EQ(geliefert, (std::vector<uint32_t>{ersterTimer, zweiterTimer}))
        << CuLog().toStdString();
    EXPECT_EQ(emu.Einheit().Wartend(), 0);
    EXPECT_TRUE(CuLog().contains(QStringLiteral("Doppelte Antwort verworfen")))
        << CuLog().toStdString();
    emu.SetzeStueckLeitung({});
}

INSTANTIATE_TEST_SUITE_P(
    Zwillinge, CuDoppelteAntwort, ::testing::ValuesIn([] {
        std::vector<tCuDoppeltFall> faelle;
        const std::pair<const char*, tCuZwilling> zwillinge[] = {
            {"TwinAtOnce", tCuZwilling::Sofort},
            {"TwinWithTheNextPoll", tCuZwilling::MitDerNaechsten},
            {"BothAfterTheNextPoll", tCuZwilling::BeideSpaet},
            {"TwinAfterALateAnswer", tCuZwilling::NachSpaeterAntwort},
            {"TwinAfterANewerPass", tCuZwilling::NachNeueremPass}};
        for (tCuGeraeteArt art : {tCuGeraeteArt::ControlUnit, tCuGeraeteArt::Rundenzaehler})
            for (const auto& [name, zwilling] : zwillinge)
                faelle.push_back(
                    {std::string(art == tCuGeraeteArt::ControlUnit ? "Cu" : "Rz") + name, art,
                     zwilling});
        return faelle;
    }()),
    [](const ::testing::TestParamInfo<tCuDoppeltFall>& info) { return info.param.Name; });
