// Times the lab's iso-surface extraction (marching cubes, then welding) against scikit-image's
// marching cubes on the same sampled grid, in one run:
//   iso_surface_bench [n] [torus|field]     (16 <= n <= 1024, default 256; both cases by default)
// The torus: n^3 samples of the signed distance to a torus well inside the grid, level 0, so both
// surfaces must come out closed. The localizer field: the lab's template deck run by the ILS
// library over 256^3 points 15 ft apart ahead of the course array, the first magnitude of every
// point, at the level 1e-5 and at the field's median. The field takes minutes to compute; it is
// made once and kept in $XDG_CACHE_HOME/varlo (or ~/.cache/varlo). scikit-image runs in python3
// (IsoSurfaceBenchmarkPeer.py); scripts/iso_benchmark installs it first.
#include "core/ChildProcess.h"
#include "lab/FenwaveLibrary.h"
#include "lab/FieldResultReader.h"
#include "lab/ImplicitFunction.h"
#include "lab/LabDeckFile.h"
#include "lab/LabScenario.h"
#include "lab/MarchingCubes.h"
#include "lab/Mesh.h"
#include "tools/StdoutToFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// n^3 samples stored z slice by z slice, x rows of y: the order in which the extraction walks them.
// The peer reads the same bytes, so both sides see one array in one memory order.
struct Samples
{
    int n = 0;
    std::vector<float> values;

    explicit Samples(int size) : n(size), values(static_cast<std::size_t>(size) * size * size) {}
    std::size_t index(int x, int y, int z) const { return (static_cast<std::size_t>(z) * n + x) * n + y; }

    bool write(const fs::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(float)));
        return static_cast<bool>(out);
    }

    bool read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(float)));
        return in.gcount() == static_cast<std::streamsize>(values.size() * sizeof(float));
    }
};

Samples torus(int n)
{
    Samples samples(n);
    // Off the grid's centre so that no sample lies exactly on the surface.
    const float c = 0.5f * static_cast<float>(n - 1) + 0.37f;
    const float major = 0.3f * static_cast<float>(n), minor = 0.12f * static_cast<float>(n);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z)
            {
                const float ring = std::hypot(x - c, y - c) - major;
                samples.values[samples.index(x, y, z)] = std::hypot(ring, z - c) - minor;
            }
    return samples;
}

// The samples less the level, at the grid's points: the minimum corner is 0 and the cell 1, so
// every coordinate the marching cubes ask for is a whole number.
class SampledGrid final : public Kelm::ImplicitFunction
{
public:
    SampledGrid(const Samples& samples, float level) : samples(samples), level(level) {}

    float evaluate(const Kelm::Vector& p) override { return valueAt(p.x, p.y, p.z); }

    // The extraction asks for whole rows of the grid, which lie in a row in memory.
    void evaluateRow(float x, float yFirst, float yStep, float z, int count, float* row) override
    {
        if (yFirst != 0 || yStep != 1 || count > samples.n)
        {
            for (int j = 0; j < count; ++j)
                row[j] = valueAt(x, static_cast<float>(j) * yStep + yFirst, z);
            return;
        }
        const float* first = &samples.values[samples.index(at(x), 0, at(z))];
        for (int j = 0; j < count; ++j)
            row[j] = first[j] - level;
    }

private:
    static int at(float c) { return static_cast<int>(c + 0.5f); }
    float valueAt(float x, float y, float z) const
    {
        return samples.values[samples.index(at(x), at(y), at(z))] - level;
    }
    const Samples& samples;
    float level;
};

// The localizer field's grid in feet: x ahead of the course array, y across the course, z up.
constexpr int kFieldPoints = 256;
constexpr double kFieldSpacing = 15;
constexpr Kelm::SampleAxis kFieldX{50, 50 + (kFieldPoints - 1) * kFieldSpacing, kFieldSpacing};
constexpr Kelm::SampleAxis kFieldY{-0.5 * (kFieldPoints - 1) * kFieldSpacing, 0.5 * (kFieldPoints - 1) * kFieldSpacing,
                                   kFieldSpacing};
// The library runs a slab of z levels at a time, so that its listing and field file stay small.
constexpr int kLevelsPerRun = 16;

fs::path cacheDirectory()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0')
        return fs::path(xdg) / "varlo";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/tmp") / ".cache" / "varlo";
}

// Runs the levels first to first + count - 1 through the lab's deck in the working directory and
// takes the first magnitude of each point.
bool runFieldLevels(int first, int count, Samples& field)
{
    const double z0 = 1 + first * kFieldSpacing;
    const Kelm::SampleAxis z{z0, z0 + (count - 1) * kFieldSpacing, kFieldSpacing};
    const std::array<double, 3> counts{kFieldPoints, kFieldPoints, static_cast<double>(count)};
    const Kelm::LabScenario scenario{-1, "", "iso.flt", kFieldX, kFieldY, z, counts,
                                     static_cast<long long>(kFieldPoints) * kFieldPoints * count,
                                     " 0 0 0", false, "./scratch/iso.out", "iso"};
    Kelm::FieldGrid grid;
    std::vector<Kelm::FieldGrid> parsed;
    if (!scenario.writeGridFile(scenario.gridFile) || !Kelm::FenwaveLibrary::runILSCalc(scenario.deckName) ||
        !Kelm::FieldResultReader::parseFieldStrengths(scenario.resultPath, counts, grid, parsed))
        return false;
    for (int x = 0; x < kFieldPoints; ++x)
        for (int y = 0; y < kFieldPoints; ++y)
            for (int k = 0; k < count; ++k)
                field.values[field.index(x, y, first + k)] = static_cast<float>(grid[x][y][k][0]);
    fs::remove_all("scratch");
    return true;
}

std::optional<Samples> makeLocalizerField(const fs::path& scratch)
{
    fs::create_directories(scratch / "scratch");
    const fs::path home = fs::current_path();
    fs::current_path(scratch);
    Samples field(kFieldPoints);
    bool made = false;
    {
        StdoutToFile log("run.log");
        made = Kelm::LabDeckFile::copyTemplate(ISO_BENCH_TEMPLATE_DECK, "iso.dat") &&
               Kelm::LabDeckFile::pointFlightProfileAt("iso.dat", "iso.flt");
        for (int first = 0; made && first < kFieldPoints; first += kLevelsPerRun)
        {
            std::fprintf(stderr, "\r  levels %d to %d of %d", first + 1, first + kLevelsPerRun, kFieldPoints);
            made = runFieldLevels(first, std::min(kLevelsPerRun, kFieldPoints - first), field);
        }
        std::fprintf(stderr, "\n");
    }
    fs::current_path(home);
    if (!made)
    {
        std::fprintf(stderr, "the lab run failed; its lines are in %s\n", (scratch / "run.log").c_str());
        return std::nullopt;
    }
    fs::remove_all(scratch);
    return field;
}

// The field from the cache, made and stored there first when it is not there yet.
std::optional<std::pair<Samples, fs::path>> localizerField()
{
    // Named by the template deck's bytes, so that a changed deck makes a new field.
    std::ifstream deck(ISO_BENCH_TEMPLATE_DECK, std::ios::binary);
    std::uint64_t hash = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> byte(deck), end; byte != end; ++byte)
        hash = (hash ^ static_cast<unsigned char>(*byte)) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "localizer-field-256-15ft-%016llx.f32", static_cast<unsigned long long>(hash));
    const fs::path directory = cacheDirectory();
    const fs::path path = directory / name;
    Samples field(kFieldPoints);
    if (field.read(path))
        return std::pair{std::move(field), path};
    std::fprintf(stderr, "making the localizer field once (the ILS library over %d^3 points), kept in %s\n",
                 kFieldPoints, path.c_str());
    const auto started = Clock::now();
    std::error_code error;
    fs::create_directories(directory, error);
    std::optional<Samples> made = makeLocalizerField(directory / ("making-" + std::to_string(getpid())));
    if (!made)
        return std::nullopt;
    const fs::path partial = path.string() + "." + std::to_string(getpid());
    if (!made->write(partial))
    {
        std::fprintf(stderr, "cannot write %s\n", partial.c_str());
        return std::nullopt;
    }
    fs::rename(partial, path);
    std::fprintf(stderr, "made in %.0f s\n", std::chrono::duration<double>(Clock::now() - started).count());
    return std::pair{std::move(*made), path};
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time (user and system) and page faults of this process so far: on a busy machine they
// show the work done where the wall time shows the waiting too.
struct Usage
{
    double cpuMs = 0;
    long faults = 0;
};

Usage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec * 1e-3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
}

// Every edge of a non-degenerate triangle joins exactly two of them.
bool isWatertight(Mesh& mesh)
{
    std::vector<std::uint64_t> edges;
    const std::uint32_t* idx = mesh.GetIndices();
    for (int t = 0; t < mesh.GetNumTriangles(); ++t)
    {
        const std::uint32_t v[3] = {idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        for (int e = 0; e < 3; ++e)
        {
            const std::uint64_t a = std::min(v[e], v[(e + 1) % 3]), b = std::max(v[e], v[(e + 1) % 3]);
            edges.push_back(a << 32 | b);
        }
    }
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size();)
    {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        if (j - i != 2)
            return false;
        i = j;
    }
    return true;
}

struct Extraction
{
    int vertices = 0, triangles = 0;
    double extractMs = 0, weldMs = 0;
    double cpuMs = 0;
    long faults = 0;
    bool watertight = false;
};

Extraction runOurs(const Samples& samples, float level, bool checkClosed)
{
    SampledGrid grid(samples, level);
    Extraction best;
    for (int run = 0; run < 3; ++run)
    {
        Mesh mesh;
        Kelm::MarchingCubes cubes;
        const float last = static_cast<float>(samples.n - 1);
        const Usage before = usageNow();
        const auto start = Clock::now();
        cubes.generate({0, 0, 0}, {last, last, last}, 1.0f, &mesh, &grid);
        const double extractMs = millisecondsSince(start);
        const auto weldStart = Clock::now();
        mesh.WeldVertices(0.001f);
        const double weldMs = millisecondsSince(weldStart);
        const Usage after = usageNow();
        if (run == 0 || extractMs + weldMs < best.extractMs + best.weldMs)
            best = {mesh.GetNumVertices(), mesh.GetNumTriangles(), extractMs, weldMs,
                    after.cpuMs - before.cpuMs, after.faults - before.faults, checkClosed && isWatertight(mesh)};
    }
    return best;
}

// The peer's one line, or an empty text when it could not run.
std::string runPeer(const fs::path& grid, int n, float level, bool checkClosed)
{
    char levelText[32];
    std::snprintf(levelText, sizeof levelText, "%.9g", static_cast<double>(level));
    const Kelm::ChildProcess::Result peer = Kelm::ChildProcess::run(
        {"/usr/bin/python3", ISO_BENCH_PEER, grid.string(), std::to_string(n), levelText, checkClosed ? "1" : "0"});
    return peer.succeeded ? peer.output : std::string();
}

// Both sides on the grid that the file holds; false when the peer did not run.
bool compare(const Samples& samples, const fs::path& file, float level, bool closed)
{
    const Extraction ours = runOurs(samples, level, closed);
    std::printf("  ours: %d vertices, %d triangles, %.1f ms (extraction %.1f ms, welding %.1f ms; %.1f ms of CPU, "
                "%ld page faults)",
                ours.vertices, ours.triangles, ours.extractMs + ours.weldMs, ours.extractMs, ours.weldMs, ours.cpuMs,
                ours.faults);
    std::printf(closed ? ", watertight %s\n" : "\n", ours.watertight ? "yes" : "no");
    std::fflush(stdout);

    const std::string peer = runPeer(file, samples.n, level, closed);
    int vertices = 0, triangles = 0, watertight = 0;
    double peerMs = 0, peerCpuMs = 0;
    if (std::sscanf(peer.c_str(), "%d %d %lf %d %lf", &vertices, &triangles, &peerMs, &watertight, &peerCpuMs) != 5)
    {
        std::fprintf(stderr, "scikit-image did not run (bash scripts/iso_benchmark installs python3-skimage)\n");
        return false;
    }
    std::printf("  scikit-image: %d vertices, %d triangles, %.1f ms (%.1f ms of CPU)", vertices, triangles, peerMs,
                peerCpuMs);
    std::printf(closed ? ", watertight after welding %s\n" : "\n", watertight ? "yes" : "no");
    std::printf("  speed-up: %.2fx (of CPU time %.2fx); triangle counts differ by %.2f%%\n",
                peerMs / (ours.extractMs + ours.weldMs), peerCpuMs / ours.cpuMs,
                100.0 * std::abs(ours.triangles - triangles) / std::max(triangles, 1));
    std::fflush(stdout);
    return true;
}

bool compareTorus(int n)
{
    const Samples grid = torus(n);
    const fs::path file = fs::temp_directory_path() / ("iso_surface_bench_" + std::to_string(getpid()) + ".raw");
    if (!grid.write(file))
    {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("torus: %d^3 samples of its signed distance, level 0, best of 3 runs each\n", n);
    const bool ran = compare(grid, file, 0.0f, true);
    fs::remove(file);
    return ran;
}

bool compareField()
{
    const auto field = localizerField();
    if (!field)
        return false;
    const auto& [samples, file] = *field;
    std::vector<float> sorted = samples.values;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    for (const float level : {1e-5f, *middle})
    {
        std::printf("localizer field: %d^3 points 15 ft apart, first magnitude, level %.5g%s, best of 3 runs each\n",
                    samples.n, static_cast<double>(level), level == *middle ? " (its median)" : "");
        if (!compare(samples, file, level, false))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 256;
    const std::string only = argc > 2 ? argv[2] : "";
    if (n < 16 || n > 1024 || argc > 3 || (only != "" && only != "torus" && only != "field"))
    {
        std::fprintf(stderr, "usage: iso_surface_bench [n] [torus|field]   (16 <= n <= 1024, default 256)\n");
        return 2;
    }
    if (only != "field" && !compareTorus(n))
        return 1;
    if (only != "torus" && !compareField())
        return 1;
    return 0;
}
