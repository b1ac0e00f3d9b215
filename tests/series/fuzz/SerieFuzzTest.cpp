// A short fuzzing run of the series row's read-save-read inside the tests (see FuzzMutator.h).
#include "SerieFuzzSamen.h"
#include "common/FuzzMutator.h"
#include "common/TempDataFolder.h"
#include "core/Meldungen.h"
#include "core/ULkData.h"
#include "series/USerie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// The target reports a broken rule by aborting, so a finding ends the whole test program instead
// of failing one check.
extern "C" int lwFuzzSerieRunden(const uint8_t* data, size_t size);

TEST(SerieFuzz, DamagedRowsKeepEveryHeatThatWasReadOverASave)
{
    // The target makes these objects only when they are missing; making them here lets this test
    // free them at the end.
    ErzeugeLkData();
    ErzeugeSerienObjekte();
    const std::vector<QByteArray> samen = SerieFuzzSamen(
        QStringLiteral(LW_TEST_DATA_DIR "/../series/golden/Serie-Zwei-Durchgaenge.xml"));
    // An unreadable golden file gives an empty seed list, which would otherwise leave nothing to
    // mutate.
    ASSERT_GE(samen.size(), 10u);
    TFuzzMutator mutator(20261217u,
                         {"<Durchgang Renntag=\"X\">", "</Durchgang>", "<RennNummer ", "&#1;",
                          "\x01", "=\"", "\"", "<", ">", "/>", "Runden=\"", "SteckPlatz=\"1\"",
                          "&#321;", "\xc3\xa4"},
                         64 * 1024);
    const int gelaufen =
        FuttereFuzzZiel(lwFuzzSerieRunden, samen, mutator, 1500, std::chrono::milliseconds(4000));
    // Even when time runs out, each seed must have had its turn.
    EXPECT_GE(gelaufen, int(samen.size()));
    std::printf("SerieFuzz: %d Eingaben\n", gelaufen);
    FreigebeSerienObjekte();
    FreigebeLkData();
    LoescheAufgezeichneteMeldungen();
}
