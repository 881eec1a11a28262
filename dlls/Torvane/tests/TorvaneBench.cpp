// Time of a Doppler VOR run over 100 observation points: an orbit of one
// nautical mile, radials 0 to 356.4 in steps of 3.6, without scatterers; and
// of a conventional VOR run over 500 points among 10 plates, 5 cylinders and
// 5 wires. Each on one thread and on every thread the machine gives, with the
// ratio of the two times at the end. Last, the time a stop takes to end a run
// of an orbit of 10^8 + 1 points, given 50 ms after the run began.
#include "driver/PointCrew.h"
#include "input/FlightSegmentRecord.h"
#include "run/RunChannels.h"
#include "driver/SimulationDriver.h"
#include "input/VorModelInput.h"
#include "run/ResultCodes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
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

void timeRuns(benchmark::State& state, const VorModelInput& model, int points)
{
    NullBuffer discard;
    std::ostream console(&discard);
    std::atomic<int> progress{0};
    const std::atomic<bool> stop{false};
    const RunChannels channels{console, nullptr, progress, stop, static_cast<int>(state.range(0))};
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
    timeRuns(state, model, 100);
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
    timeRuns(state, model, 500);
}

void stopOfAHugeOrbit(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    VorModelInput model;
    model.setVorParameters(VorParameters{});
    model.setGroundType(1);
    model.setSegmentCount(1);
    model.setSegment(0, FlightSegmentRecord{1, 0.0, 1.0, 1000.0, 1e9, 1.0, 1000.0, 10.0});
    NullBuffer discard;
    std::ostream console(&discard);
    std::atomic<int> progress{0};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    for (auto _ : state) {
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

// The console table, then per benchmark the one-thread time over the
// all-threads time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
