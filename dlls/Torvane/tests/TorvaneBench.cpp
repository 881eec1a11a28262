// Time of a Doppler VOR run over 100 observation points: an orbit of one
// nautical mile, radials 0 to 356.4 in steps of 3.6, without scatterers; and
// of a conventional VOR run over 500 points among 10 plates, 5 cylinders and
// 5 wires. Each on one thread and on every thread the machine gives, with the
// ratio of the two times at the end. Then the time a stop takes to end a run
// of an orbit of 10^8 + 1 points, given 50 ms after the run began. Last, runs
// among scatterers that end at the counterpoise centre or near it, from 0
// through 1 mm, 1 cm and a tenth of a wavelength to 300 ft, and the time a
// stop takes to end a run inside a wall that ends there.
#include "driver/PointCrew.h"
#include "input/FlightSegmentRecord.h"
#include "run/RunChannels.h"
#include "driver/SimulationDriver.h"
#include "input/VorModelInput.h"
#include "physics/Numerics.h"
#include "run/ResultCodes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace torvane;

// Swallows the run's console lines.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

// CPU seconds this process has used, on all its threads.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// threads: 0 takes every thread the machine gives.
void timeRuns(benchmark::State& state, const VorModelInput& model, int points, int threads)
{
    NullBuffer discard;
    std::ostream console(&discard);
    std::atomic<int> progress{0};
    const std::atomic<bool> stop{false};
    const RunChannels channels{console, nullptr, progress, stop, threads};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        std::rewind(listing.get());
        if (run_simulation(model, listing.get(), channels) != 0)
            state.SkipWithError("the run failed");
    }
    state.counters["points"] = points;
    // CPU of every thread of the run, per run.
    state.counters["cpu_s"] = benchmark::Counter(processCpuSeconds() - cpuBefore, benchmark::Counter::kAvgIterations);
}

void dopplerRun(benchmark::State& state)
{
    VorModelInput model;
    VorParameters vor;
    vor.vorType = kVorDoppler;
    model.setVorParameters(vor);
    model.setGroundType(2);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{1, 0.0, 1.0, 1000.0, 356.4, 1.0, 1000.0, 3.6});
    timeRuns(state, model, 100, static_cast<int>(state.range(0)));
}

ScattererInput scatterer(int iType, double range, double azimuth, double size, double height, double rotation)
{
    ScattererInput in;
    in.iType = iType;
    in.range = range;
    in.azimuth = azimuth;
    in.lengthOrDiameter = size;
    in.heightOrDiameter = height;
    in.rotation = rotation;
    in.materialIndex = 2;
    in.groundPlaneFlag = 1;
    return in;
}

// Hangars and buildings (plates), tanks (cylinders) and power lines (wires)
// around the beacon; an orbit of 5 NMi at 1000 ft, radials 0 to 359.28 in
// steps of 0.72.
void conventionalRunAmongScatterers(benchmark::State& state)
{
    VorModelInput model;
    model.setVorParameters(VorParameters{});
    model.setGroundType(2);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{1, 0.0, 5.0, 1000.0, 359.28, 5.0, 1000.0, 0.72});
    model.setScattererCount(20);
    int index = 0;
    for (int i = 0; i < 10; ++i)
        model.setScatterer(index++, scatterer(1, 800.0 + 150.0 * i, 36.0 * i, 120.0, 40.0, 36.0 * i + 10.0));
    for (int i = 0; i < 5; ++i) {
        ScattererInput tank = scatterer(3, 900.0 + 200.0 * i, 72.0 * i + 18.0, 30.0, 50.0, 0.0);
        tank.materialIndex = 0;
        model.setScatterer(index++, tank);
    }
    for (int i = 0; i < 5; ++i) {
        ScattererInput line = scatterer(6, 700.0 + 250.0 * i, 72.0 * i + 50.0, 300.0, 0.1, 72.0 * i);
        line.baseHeight = 35.0;
        line.tilt = 90.0;
        model.setScatterer(index++, line);
    }
    timeRuns(state, model, 500, static_cast<int>(state.range(0)));
}

// Gives the run a stop 50 ms after it began and times how long the run then
// takes to end.
void timeStops(benchmark::State& state, const VorModelInput& model)
{
    using Clock = std::chrono::steady_clock;
    NullBuffer discard;
    std::ostream console(&discard);
    std::atomic<int> progress{0};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    for (auto _ : state) {
        std::rewind(listing.get());
        std::atomic<bool> stop{false};
        const RunChannels channels{console, nullptr, progress, stop, static_cast<int>(state.range(0))};
        Clock::time_point end;
        int code = 0;
        std::thread run([&] {
            code = run_simulation(model, listing.get(), channels);
            end = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const Clock::time_point stopped = Clock::now();
        stop = true;
        run.join();
        if (code != kResultInterrupted)
            state.SkipWithError("the run did not end stopped");
        state.SetIterationTime(std::chrono::duration<double>(end - stopped).count());
    }
}

void stopOfAHugeOrbit(benchmark::State& state)
{
    VorModelInput model;
    model.setVorParameters(VorParameters{});
    model.setGroundType(1);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{1, 0.0, 1.0, 1000.0, 1e9, 1.0, 1000.0, 10.0});
    timeStops(state, model);
}

// Puts a scatterer that runs north to south (rotation 0) with its southern
// end `distanceFeet` east of the counterpoise centre, at the counterpoise's
// height (12 ft).
ScattererInput endingEastOfTheCentre(ScattererInput in, double distanceFeet)
{
    const double halfLength = in.lengthOrDiameter / 2.0;
    in.range = std::hypot(distanceFeet, halfLength);
    in.azimuth = std::atan2(distanceFeet, halfLength) * kDegreesPerRadian;
    in.baseHeight = 12.0;
    return in;
}

// A hangar wall 100 ft long and 40 ft high, a power line 300 ft long, both
// ending `distanceFeet` from the counterpoise centre, or a steel tank 30 ft
// across and 40 ft tall whose wall stands that far east of it.
ScattererInput nearScatterer(int kind, double distanceFeet)
{
    if (kind == 0)
        return endingEastOfTheCentre(scatterer(1, 0.0, 0.0, 100.0, 40.0, 0.0), distanceFeet);
    if (kind == 1) {
        ScattererInput line = scatterer(6, 0.0, 0.0, 300.0, 0.1, 0.0);
        line.tilt = 90.0;
        return endingEastOfTheCentre(line, distanceFeet);
    }
    ScattererInput tank = scatterer(3, 15.0 + distanceFeet, 90.0, 30.0, 40.0, 0.0);
    tank.baseHeight = 12.0;
    tank.materialIndex = 0;
    return tank;
}

// A conventional VOR, 11 points of a radial to the west from 1 to 2 NMi at
// 1000 ft, one scatterer.
VorModelInput runAmong(const ScattererInput& near)
{
    VorModelInput model;
    model.setVorParameters(VorParameters{});
    model.setGroundType(2);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{2, 270.0, 1.0, 1000.0, 270.0, 2.0, 1000.0, 0.1});
    model.setScattererCount(1);
    model.setScatterer(0, near);
    return model;
}

// 0, 1 mm, 1 cm, just within and just beyond a tenth of a wavelength at 113
// MHz (0.870417 ft), one wavelength, 300 ft.
constexpr double kNearDistancesFeet[] = {0.0, 0.001 / 0.3048, 0.01 / 0.3048, 0.87, 0.871, 8.704, 300.0};

void nearScattererRun(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const double distance = kNearDistancesFeet[state.range(1)];
    const char* kinds[] = {"wall", "line", "tank"};
    state.SetLabel(std::string(kinds[kind]) + " at " + std::to_string(distance) + " ft");
    timeRuns(state, runAmong(nearScatterer(kind, distance)), 11, 0);
}

// The hangar wall made 2000 ft long and 500 ft high, ending 1 mm from the
// counterpoise centre: 1817 by 455 patches for each source at each point.
void stopInsideANearWall(benchmark::State& state)
{
    ScattererInput wall = scatterer(1, 0.0, 0.0, 2000.0, 500.0, 0.0);
    timeStops(state, runAmong(endingEastOfTheCentre(wall, 0.001 / 0.3048)));
}

// The console table, then per benchmark the one-thread time over the
// all-threads time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && timedOnThreads(run))
                times_[run.run_name.function_name][run.per_family_instance_index] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, byInstance] : times_) {
            const auto one = byInstance.find(0);
            const auto all = byInstance.find(1);
            if (one != byInstance.end() && all != byInstance.end())
                std::printf("%s: one thread %.0f ms, %d threads %.0f ms, ratio %.2f\n", name.c_str(), one->second,
                            machineThreadCount(), all->second, one->second / all->second);
        }
    }

private:
    // Only the benchmarks whose one argument is the thread count have a ratio.
    static bool timedOnThreads(const Run& run) { return run.run_name.args.rfind("threads:", 0) == 0; }

    std::map<std::string, std::map<int64_t, double>> times_;
};

}  // namespace

// Instance 0 runs on one thread, instance 1 on all of them.
BENCHMARK(dopplerRun)->ArgName("threads")->Arg(1)->Arg(machineThreadCount())->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(conventionalRunAmongScatterers)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(machineThreadCount())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stopOfAHugeOrbit)
    ->ArgName("threads")
    ->Arg(machineThreadCount())
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(nearScattererRun)
    ->ArgNames({"kind", "distance"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5, 6}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stopInsideANearWall)
    ->ArgName("threads")
    ->Arg(machineThreadCount())
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
