// Time of a Doppler VOR run over 100 observation points: an orbit of one
// nautical mile, radials 0 to 356.4 in steps of 3.6, without scatterers.
#include "FlightSegmentRecord.h"
#include "RunChannels.h"
#include "SimulationDriver.h"
#include "VorModelInput.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>

namespace {

using namespace torvane;

// Swallows the run's console lines.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

void dopplerRun(benchmark::State& state)
{
    VorModelInput model;
    VorParameters vor;
    vor.vorType = kVorDoppler;
    model.setVorParameters(vor);
    model.setGroundType(2);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{1, 0.0, 1.0, 1000.0, 356.4, 1.0, 1000.0, 3.6});

    NullBuffer discard;
    std::ostream console(&discard);
    std::atomic<int> progress{0};
    const std::atomic<bool> stop{false};
    const RunChannels channels{console, nullptr, progress, stop};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    for (auto _ : state) {
        std::rewind(listing.get());
        if (run_simulation(model, listing.get(), channels) != 0)
            state.SkipWithError("the run failed");
    }
    state.counters["points"] = 100;
}

}  // namespace

BENCHMARK(dopplerRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
