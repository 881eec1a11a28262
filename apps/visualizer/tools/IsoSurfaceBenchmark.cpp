// Times the lab's iso-surface extraction (marching cubes, then welding) against scikit-image's
// marching cubes on the same sampled grid, in one run:
//   iso_surface_bench [n]      (n >= 16, default 256: a grid of n^3 samples)
// The grid samples the signed distance to a torus well inside it, so both surfaces must come out
// closed. scikit-image runs in python3 (IsoSurfaceBenchmarkPeer.py); scripts/iso_benchmark
// installs it first.
#include "lab/ImplicitFunction.h"
#include "lab/MarchingCubes.h"
#include "lab/Mesh.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

// n^3 samples stored z slice by z slice, x rows of y: the order in which the extraction walks them.
// The peer reads the same bytes, so both sides see one array in one memory order.
class SampledGrid final : public Kelm::ImplicitFunction
{
public:
    explicit SampledGrid(int n) : n(n), values(static_cast<std::size_t>(n) * n * n)
    {
        // Off the grid's centre so that no sample lies exactly on the surface.
        const float c = 0.5f * static_cast<float>(n - 1) + 0.37f;
        const float major = 0.3f * static_cast<float>(n), minor = 0.12f * static_cast<float>(n);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z)
                {
                    const float ring = std::hypot(x - c, y - c) - major;
                    values[index(x, y, z)] = std::hypot(ring, z - c) - minor;
                }
    }

    // The marching cubes visit grid points only: the minimum corner is 0 and the cell 1, so
    // every coordinate is a whole number.
    float evaluate(const Kelm::Vector& p) override { return valueAt(p.x, p.y, p.z); }

    void evaluateRow(float x, float yFirst, float yStep, float z, int count, float* row) override
    {
        for (int j = 0; j < count; ++j)
            row[j] = valueAt(x, static_cast<float>(j) * yStep + yFirst, z);
    }

    bool write(const std::filesystem::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(values.data()),
                  static_cast<std::streamsize>(values.size() * sizeof(float)));
        return static_cast<bool>(out);
    }

private:
    float valueAt(float x, float y, float z) const
    {
        return values[index(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f), static_cast<int>(z + 0.5f))];
    }
    std::size_t index(int x, int y, int z) const { return (static_cast<std::size_t>(z) * n + x) * n + y; }
    int n;
    std::vector<float> values;
};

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

Extraction runOurs(SampledGrid& grid, int n)
{
    Extraction best;
    for (int run = 0; run < 3; ++run)
    {
        Mesh mesh;
        Kelm::MarchingCubes cubes;
        const float last = static_cast<float>(n - 1);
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
                    after.cpuMs - before.cpuMs,  after.faults - before.faults, isWatertight(mesh)};
    }
    return best;
}

// The peer's one line, or an empty text when it could not run.
std::string runPeer(const std::filesystem::path& grid, int n)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string script = ISO_BENCH_PEER, gridPath = grid.string(), size = std::to_string(n);
    std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(gridPath.c_str()), const_cast<char*>(size.c_str()),
                               const_cast<char*>("0"), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output;
}
} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 256;
    if (n < 16 || n > 1024)
    {
        std::fprintf(stderr, "usage: iso_surface_bench [n]   (16 <= n <= 1024, default 256)\n");
        return 2;
    }
    SampledGrid grid(n);
    const std::filesystem::path gridFile =
        std::filesystem::temp_directory_path() / ("iso_surface_bench_" + std::to_string(getpid()) + ".raw");
    if (!grid.write(gridFile))
    {
        std::fprintf(stderr, "cannot write %s\n", gridFile.c_str());
        return 1;
    }
    std::printf("grid: %d^3 samples of a torus's signed distance, level 0, best of 3 runs each\n", n);
    const Extraction ours = runOurs(grid, n);
    std::printf("ours: %d vertices, %d triangles, %.1f ms (extraction %.1f ms, welding %.1f ms; %.1f ms of CPU, "
                "%ld page faults), watertight %s\n",
                ours.vertices, ours.triangles, ours.extractMs + ours.weldMs, ours.extractMs, ours.weldMs, ours.cpuMs,
                ours.faults, ours.watertight ? "yes" : "no");
    std::fflush(stdout);

    const std::string peer = runPeer(gridFile, n);
    std::filesystem::remove(gridFile);
    int vertices = 0, triangles = 0, watertight = 0;
    double peerMs = 0, peerCpuMs = 0;
    if (std::sscanf(peer.c_str(), "%d %d %lf %d %lf", &vertices, &triangles, &peerMs, &watertight, &peerCpuMs) != 5)
    {
        std::fprintf(stderr, "scikit-image did not run (bash scripts/iso_benchmark installs python3-skimage)\n");
        return 1;
    }
    std::printf("scikit-image: %d vertices, %d triangles, %.1f ms (%.1f ms of CPU), watertight after welding %s\n",
                vertices, triangles, peerMs, peerCpuMs, watertight ? "yes" : "no");
    std::printf("speed-up: %.2fx (of CPU time %.2fx); triangle counts differ by %.2f%%\n",
                peerMs / (ours.extractMs + ours.weldMs), peerCpuMs / ours.cpuMs,
                100.0 * std::abs(ours.triangles - triangles) / std::max(triangles, 1));
    return 0;
}
