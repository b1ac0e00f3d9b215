// A poll answer that the line cut: its first bytes come, then a pause longer than a frame's,
// then the rest (before the next poll, or after it was sent and ahead of that poll's answer,
// or never). The pass in it is delivered once and before the next one; a cut answer whose rest
// never comes is dropped and logged, and the answer after it is not lost.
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

enum class tCuRest { VorDemNaechsten, MitDerNaechsten, Nie };

struct tCuGeteiltFall
{
    std::string Name;
    tCuGeraeteArt Art;
    int Schnitt; // bytes of the answer that come first; negative: counted from its end
    tCuRest Rest;
};

[[maybe_unused]] void PrintTo(const tCuGeteiltFall& fall, std::ostream* os)
{
    *os << fall.Name;
}

class CuGeteilteAntwort : public CuTestUmgebung,
                          public ::testing::WithParamInterface<tCuGeteiltFall>
{
};

} // namespace

TEST_P(CuGeteilteAntwort, ThePassInItCountsOnceAndInOrder)
{
    const tCuGeteiltFall& f = GetParam();
    const bool rz = f.Art != tCuGeraeteArt::ControlUnit;
    TCuPtyEmulator emu(f.Art);
    ASSERT_TRUE(emu.Laeuft()) << emu.Fehler().toStdString();
    TCuMeldung meldung;
    TCUComPort port(meldung);
    ASSERT_TRUE(port.Port().Open(emu.Pfad()));
    port.SetzeAntwortFrist(2000);

    // The polls' passes as timers, in the order delivered.
    std::vector<uint32_t> geliefert;
    auto poll = [&] { CU_PollUndSammle(port, rz, geliefert); };

    TCuTor tor; // holds the rest of the cut answer
    std::atomic<bool> geschnitten{false};
    std::atomic<int> restLaenge{0};
    emu.SetzeStueckLeitung([&](QByteArray a) {
        std::vector<TCuPtyEmulator::tStueck> stuecke;
        const bool ereignis = a.size() > 2 && a[1] >= '1' && a[1] <= '8';
        if (!ereignis || geschnitten.exchange(true)) {
            stuecke.push_back({a, {}});
            return stuecke;
        }
        const qsizetype schnitt = f.Schnitt > 0 ? f.Schnitt : a.size() + f.Schnitt;
        stuecke.push_back({a.first(schnitt), {}});
        restLaenge = int(a.size() - schnitt);
        if (f.Rest == tCuRest::VorDemNaechsten)
            stuecke.push_back({a.sliced(schnitt), [&tor] { tor.Warte(); }});
        else if (f.Rest == tCuRest::MitDerNaechsten)
            stuecke.push_back({a.sliced(schnitt), [&emu] { emu.WarteAufBefehl(30000); }});
        return stuecke;
    });

    const uint32_t erster = 0x00A1B2C3u;
    const uint32_t zweiter = 0x00A1C0DEu;
    emu.Einheit().Ereignis(3, 1, erster);
    poll();
    ASSERT_TRUE(geschnitten.load());
    EXPECT_TRUE(geliefert.empty()) << "a cut answer is no pass yet";
    if (f.Rest == tCuRest::VorDemNaechsten) {
        tor.Oeffne();
        ASSERT_TRUE(WarteBis([&] { return port.Port().WartendeBytes() >= restLaenge.load(); }));
    }
    emu.Einheit().Ereignis(5, 1, zweiter);
    for (int i = 0; i < 12 && geliefert.size() < 2; ++i)
        poll();
    // Nothing is delivered twice.
    for (int i = 0; i < 3; ++i)
        poll();
    tor.Oeffne();

    // Only a lap counter's closing character may be missing: it is not evaluated.
    const bool ganz = f.Rest != tCuRest::Nie || (rz && f.Schnitt == -1);
    const std::vector<uint32_t> erwartet =
        ganz ? std::vector<uint32_t>{erster, zweiter} : std::vector<uint32_t>{zweiter};
    EXPECT_EQ(geliefert, erwartet) << CuLog().toStdString();
    EXPECT_EQ(emu.Einheit().Wartend(), 0);
    EXPECT_TRUE(CuLog().contains(ganz ? QStringLiteral("Abgeschnittene Antwort zusammengesetzt")
                                      : QStringLiteral("Abgeschnittene Antwort verworfen")))
        << CuLog().toStdString();
    emu.SetzeStueckLeitung({});
}

INSTANTIATE_TEST_SUITE_P(
    Schnitte, CuGeteilteAntwort, ::testing::ValuesIn([] {
        std::vector<tCuGeteiltFall> faelle;
        struct tSchnitt
        {
            const char* Name;
            int Bytes;
        };
        const tSchnitt schnitte[] = {
            {"AfterTheEcho", 1}, {"AfterTheKind", 2}, {"InTheTimer", 7}, {"BeforeTheLast", -1}};
        const std::pair<const char*, tCuRest> reste[] = {
            {"RestBeforeTheNextPoll", tCuRest::VorDemNaechsten},
            {"RestAfterTheNextPoll", tCuRest::MitDerNaechsten},
            {"RestLost", tCuRest::Nie}};
        for (tCuGeraeteArt art : {tCuGeraeteArt::ControlUnit, tCuGeraeteArt::Rundenzaehler})
            for (const tSchnitt& s : schnitte)
                for (const auto& [name, rest] : reste)
                    faelle.push_back({std::string(art == tCuGeraeteArt::ControlUnit ? "Cu" : "Rz") +
                                          s.Name + name,
                                      art, s.Bytes, rest});
        return faelle;
    }()),
    [](const ::testing::TestParamInfo<tCuGeteiltFall>& info) { return info.param.Name; });
