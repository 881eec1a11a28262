// Timed runs of a whole ILS deck with both arrays, 2000 flight points, 20
// plates and 10 wires, on one thread and on every thread the machine gives:
// prints each run's time, the facet-point evaluations per second (facet or
// wire segment, source and receiver), the ratio of the best times and whether
// both gave the same listing and field file. Then the lab's template deck
// with one plate, and then one wire, from touching an antenna element to far
// from it: the best time of each on every thread and on one, its evaluations
// and whether the listing says its pieces were cut as at a tenth of a
// wavelength.
// Usage: fenwave_scatter_benchmark [work directory] [runs]
#include "run/RunControl.h"
#include "run/WorkerPool.h"
#include "scatter/CountingModel.h"
#include "scatter/NearElementDeck.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace fenwave;

void writeArray(std::ostringstream& deck, const char* code, int elements, double spacing, double offsetX)
{
    deck << code << "\n" << elements << " F D D\n" << offsetX << " 0 0 0\n";
    for (int e = 0; e < elements; ++e) {
        const double y = (e - (elements - 1) / 2.0) * spacing;
        const double taper = -0.5 * std::abs(y) / spacing;
        deck << "E" << e + 1 << (e < 9 ? "    " : "   ") << "0 " << y << " 8 " << taper << " 0 " << taper - 6
             << (y < 0 ? " 180" : " 0") << "\n";
    }
    deck << "F 0\n";
}

// A localizer with a 14-element course and a 7-element clearance array at
// the far end of a runway, an approach of 2000 points, 20 buildings and
// hangars beside the runway and approach, 10 wires (fences and power lines).
std::string benchmarkDeck()
{
    std::ostringstream deck;
    deck << "SY\nL C A G\n110.1 8\n";
    writeArray(deck, "CO", 14, 7.0, 0.0);
    writeArray(deck, "CL", 7, 10.0, -40.0);
    deck << "FP\nA F K F\n0 0 0\n59970 0 -30 0 3 40000 50\n140\n";
    for (int p = 0; p < 20; ++p) {
        const double x = 400.0 + 500.0 * p;
        const double side = p % 2 == 0 ? 1.0 : -1.0;
        const double y = side * (400.0 + 80.0 * (p % 7));
        const double length = 200.0 + 40.0 * (p % 5);
        const double height = 40.0 + 15.0 * (p % 3);
        // The reflecting side looks towards the runway centre line.
        const double x1 = side > 0 ? x : x + length;
        const double x2 = side > 0 ? x + length : x;
        deck << "SP\nF 0 0 " << p % 11 << "\n" << x1 << " " << y << " " << x2 << " " << y << " 0 " << height
             << " " << (p % 4 == 0 ? 5 : 0) << "\n";
    }
    for (int w = 0; w < 10; ++w) {
        const double x = 3000.0 + 1500.0 * w;
        const double length = w % 3 == 0 ? 120.0 : 450.0 + 100.0 * w;
        const double y = (w % 2 == 0 ? 1.0 : -1.0) * 350.0;
        deck << "SW\nF 0 0\n" << x << " " << y << " " << x + 0.3 * length << " " << y - length << " "
             << 30 + w << " " << 32 + w << " 0.05\n";
    }
    deck << "EN\n";
    return deck.str();
}

// CPU seconds this process has used, on all its threads.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double best = 1e300;
    long long evaluations = 0;
    std::string listing;
    std::string fieldFile;
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Best of `runs` runs of the deck `name`.dat on `threads` threads (0: the
// machine's), each printed when `eachRun`; false when a run fails.
bool timeRuns(const std::filesystem::path& work, const std::string& name, int runs, int threads, bool eachRun,
              Timing& timing)
{
    for (int r = 0; r < runs; ++r) {
        RunState state;
        CountingModel model;
        RunControl control(state, model);
        control.setThreadCount(threads);
        const double cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int started = control.start(name.c_str(), work.c_str(), work.c_str());
        control.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        if (started != 0 || state.state.load() != kFinished) {
            std::fprintf(stderr, "run failed: start %d, state %d; see %s\n", started, state.state.load(),
                         (work / "scratch" / (name + ".out")).c_str());
            return false;
        }
        timing.evaluations = model.evaluations;
        timing.best = std::min(timing.best, seconds);
        if (eachRun)
            std::printf("%s, run %d: %.3f s (%.3f s of CPU), %lld facet-point evaluations, %.2f million per second\n",
                    threads == 1 ? "one thread" : "all threads", r + 1, seconds, cpu, timing.evaluations,
                        timing.evaluations / seconds / 1e6);
    }
    timing.listing = fileText(work / "scratch" / (name + ".out"));
    timing.fieldFile = fileText(work / "scratch" / (name + ".fld"));
    return true;
}

// The plate or the wire of the near-element tests, `distance` ft from E1,
// away from the arrays, in the lab's deck with its 31 points.
std::string nearScatterer(bool plate, double distance)
{
    std::ostringstream y;
    y.precision(17);
    y << -5.0 - distance;
    return test::labDeck(plate ? test::plateAlong(y.str()) : test::wireAlong(y.str()));
}

bool timeNearElement(const std::filesystem::path& work, int runs)
{
    // The course array's wavelength, at the upper capture frequency.
    const double lambda0 = kSpeedOfLight / (110.1e6 + 4000.0);
    const struct {
        const char* name;
        double distance;
    } placements[] = {{"touching", 0.0},         {"1 mm", 0.001 * kFeetPerMetre}, {"1 cm", 0.01 * kFeetPerMetre},
                      {"lambda/10", lambda0 / 10}, {"lambda", lambda0},              {"far", 100.0}};
    std::printf("\nOne scatterer of the lab's deck near element E1 (lambda0 %.5f ft): best of %d\n", lambda0, runs);
    for (const bool plate : {true, false}) {
        for (const auto& p : placements) {
            std::ofstream(work / "near.dat") << nearScatterer(plate, p.distance);
            Timing all;
            Timing one;
            if (!timeRuns(work, "near", runs, 0, false, all) || !timeRuns(work, "near", runs, 1, false, one))
                return false;
            const bool floored = all.listing.find("less than a tenth of a wavelength") != std::string::npos;
            std::printf("%s %-9s (%9.5f ft): all threads %.4f s, one thread %.4f s, %9lld evaluations, cut as at "
                        "a tenth: %s\n",
                        plate ? "plate" : "wire ", p.name, p.distance, all.best, one.best, all.evaluations,
                        floored ? "yes" : "no");
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "fenwave_bench";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::filesystem::create_directories(work);
    std::ofstream(work / "bench.dat") << benchmarkDeck();

    Timing one;
    Timing all;
    if (!timeRuns(work, "bench", runs, 1, true, one) || !timeRuns(work, "bench", runs, 0, true, all))
        return 1;
    std::printf("one thread: best %.3f s, %.2f million facet-point evaluations per second\n", one.best,
                one.evaluations / one.best / 1e6);
    std::printf("all %d threads: best %.3f s, %.2f million facet-point evaluations per second\n",
                machineThreadCount(), all.best, all.evaluations / all.best / 1e6);
    std::printf("ratio: %.2f\n", one.best / all.best);
    const bool same = one.listing == all.listing && one.fieldFile == all.fieldFile;
    std::printf("listing and field file of both identical: %s\n", same ? "yes" : "NO");
    if (!timeNearElement(work, runs))
        return 1;
    return same ? 0 : 1;
}
