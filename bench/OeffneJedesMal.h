// Times the opening of a window anew in every iteration of a benchmark: the window of the
// iteration before is freed first, not timed.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

// The last window opened (nullptr when the benchmark ran no iteration).
template <class Fenster, class Oeffne>
std::unique_ptr<Fenster> OeffneJedesMal(benchmark::State& state, Oeffne oeffne)
{
    std::unique_ptr<Fenster> fenster;
    for (auto _ : state) {
        state.PauseTiming();
        fenster.reset();
        state.ResumeTiming();
        fenster = oeffne();
    }
    return fenster;
}
