// Poll answers that come after the program gave up waiting, while it reads the line again and
// again (as before each command): every pass in them is delivered, none dropped because its
// bytes came between two looks at the line.
#include "CuPollHilfe.h"
#include "CuTestUmgebung.h"

#include "common/WarteBis.h"
#include "devices/cu/UCUComPort.h"
#include "devices/cu/UCuCodec.h"
#include "devices/cu/UCuMeldung.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class CuSpaeteAntwort : public CuTestUmgebung
{
};

} // namespace

TEST_F(CuSpaeteAntwort, APassThatComesWhileTheLineIsReadIsKept)
{
    TCuPtyEmulator emu(tCuGeraeteArt::ControlUnit);
    ASSERT_TRUE(emu.Laeuft()) << emu.Fehler().toStdString();
    TCuMeldung meldung;
    TCUComPort port(meldung);
    ASSERT_TRUE(port.Port().Open(emu.Pfad()));
    port.SetzeAntwortFrist(20);

    std::atomic<int> gesendet{0};
    emu.SetzeLeitung([&gesendet](QByteArray a) {
        if (a.size() > 2 && a[1] >= '1' && a[1] <= '8') {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ++gesendet;
        }
        return a;
    });

    std::vector<uint32_t> geliefert;
    auto poll = [&] { CU_PollUndSammle(port, false, geliefert); };

    std::vector<uint32_t> erwartet;
    for (int k = 0; k < 30; ++k) {
        const uint32_t timer = 0x00100000u + uint32_t(k) * 1700u;
        erwartet.push_back(timer);
        emu.Einheit().Ereignis(3, 1, timer);
        poll();
        // The line is read while the answer comes, and a little after it was written.
        while (gesendet.load() <= k)
            port.Purge();
        const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < bis)
            port.Purge();
        for (int i = 0; i < 20 && geliefert.size() < erwartet.size(); ++i)
            poll();
        ASSERT_EQ(geliefert, erwartet) << CuLog().toStdString();
    }
    emu.SetzeLeitung({});
}
