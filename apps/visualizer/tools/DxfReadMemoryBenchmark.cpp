// The DXF reader's peak memory against the size of the drawing it reads. The program writes its
// drawings into a temporary folder: one POLYLINE of 2,000,000 vertices (about 107 MiB), 64 MiB of
// short-line contours (LWPOLYLINEs of 50 vertices) and 64 MiB of one-vertex LWPOLYLINEs, where each
// entity's own storage weighs most. Each is read in a process of its own, which prints what was read
// beside what was written and the read's peak: the process's high-water mark, reset just before the
// read, less the resident memory before it.
//   dxf_read_memory_bench [vertices (2000000)] [MiB of short lines (64)]

#include "gui/DxfReader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGoal = 4.0; // peak at most this many times the file's size

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when absent.
std::size_t statusKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stoul(line.substr(key.size() + 1));
    return 0;
}

// Sets the high-water mark back to the resident memory of now (Linux 4.0 on).
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Writes a drawing through a large buffer, so that the writer holds little memory of its own.
class DrawingWriter
{
public:
    explicit DrawingWriter(const std::filesystem::path& path) : file(std::fopen(path.c_str(), "wb"))
    {
        if (file == nullptr)
        {
            std::perror(path.c_str());
            std::exit(1);
        }
        std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    }
    ~DrawingWriter() { std::fclose(file); }
    DrawingWriter(const DrawingWriter&) = delete;
    DrawingWriter& operator=(const DrawingWriter&) = delete;

    void line(const char* text) { std::fprintf(file, "%s\n", text); }
    void line(long value) { std::fprintf(file, "%ld\n", value); }
    void halfLine(long value) { std::fprintf(file, "%ld.5\n", value); }
    void pair(const char* code, const char* value) { std::fprintf(file, "%s\n%s\n", code, value); }
    long size() { return std::ftell(file); }

    // Header extents wide enough for every vertex written, entities section opened.
    void start()
    {
        for (const char* text : {"999", "written by dxf_read_memory_bench", "0", "SECTION", "2", "HEADER", "9",
                                 "$EXTMIN", "10", "-1000", "20", "-1000", "30", "-1000", "9", "$EXTMAX", "10", "100000",
                                 "20", "100000", "30", "100000", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"})
            line(text);
    }
    void finish()
    {
        for (const char* text : {"0", "ENDSEC", "0", "EOF"})
            line(text);
    }

private:
    std::FILE* file;
};

// Each writer returns the number of vertices it wrote, all inside the extents.
long writeLongPolyline(const std::filesystem::path& path, long vertices)
{
    DrawingWriter out(path);
    out.start();
    for (const char* text : {"0", "POLYLINE", "100", "AcDbEntity", "8", "Contours", "100", "AcDb3dPolyline", "66", "1",
                             "70", "8"})
        out.line(text);
    for (long i = 0; i < vertices; ++i)
    {
        out.pair("0", "VERTEX");
        out.pair("100", "AcDb3dPolylineVertex");
        out.line("10");
        out.line(i % 10000);
        out.line("20");
        out.line(i / 10000);
        out.line("30");
        out.halfLine(i % 97);
    }
    out.pair("0", "SEQEND");
    out.finish();
    return vertices;
}

// LWPOLYLINEs of the given vertex count with one- and two-digit values, until the file holds the bytes.
long writeShortLines(const std::filesystem::path& path, long bytes, long verticesPerEntity)
{
    DrawingWriter out(path);
    out.start();
    long entity = 0;
    for (; out.size() < bytes; ++entity)
    {
        for (const char* text : {"0", "LWPOLYLINE", "100", "AcDbEntity", "8", "C", "100", "AcDbPolyline", "90"})
            out.line(text);
        out.line(verticesPerEntity);
        out.pair("70", "0");
        out.line("38");
        out.line(entity % 50);
        for (long v = 0; v < verticesPerEntity; ++v)
        {
            out.line("10");
            out.line((entity + v) % 100);
            out.line("20");
            out.line(v % 10);
        }
    }
    out.finish();
    return entity * verticesPerEntity;
}

void readAndReport(const std::string& name, const std::filesystem::path& path, long written)
{
    const double fileMiB = static_cast<double>(std::filesystem::file_size(path)) / kMiB;
    Kelm::DxfDrawing drawing;
    std::ostringstream console; // the reader's own lines
    std::streambuf* const shown = std::cout.rdbuf(console.rdbuf());
    const bool reset = resetPeak();
    const double before = static_cast<double>(statusKiB("VmRSS")) / 1024;
    const auto start = std::chrono::steady_clock::now();
    Kelm::DxfReader::readDxfFile(path.string(), drawing);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double highWater = static_cast<double>(statusKiB("VmHWM")) / 1024;
    std::cout.rdbuf(shown);

    std::size_t points = 0;
    for (const Kelm::DxfDrawing::Points& list : drawing.dxfPolylines)
        points += list.size();
    const double peak = highWater - before;
    std::printf("%s\n  file %.1f MiB, %zu points (%ld written) in %d entities on %zu layers, bounds %s to %s, read in "
                "%.2f s\n",
                name.c_str(), fileMiB, points, written, drawing.dxfEntityCount, drawing.dxfLayerEntities.size(),
                drawing.sceneBoundsMin.toStringWithPrecision(1).c_str(),
                drawing.sceneBoundsMax.toStringWithPrecision(1).c_str(), took.count());
    if (reset)
        std::printf("  peak of the read %.1f MiB = %.2f x the file (goal at most %.0f x: %s); process high-water mark "
                    "%.1f MiB\n",
                    peak, peak / fileMiB, kGoal, peak <= kGoal * fileMiB ? "met" : "MISSED", highWater);
    else
        std::printf("  the high-water mark could not be reset: process high-water mark %.1f MiB, %.1f MiB resident "
                    "before the read\n",
                    highWater, before);
    std::fflush(stdout);
}

// In a child process, so that memory an earlier read freed but kept does not hide this one's.
void measureRead(const std::string& name, const std::filesystem::path& path, long written)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
    {
        readAndReport(name, path, written);
        std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("%s\n  the reading process failed\n", name.c_str());
}

long argumentOr(int argc, char** argv, int index, long fallback)
{
    return argc > index ? std::strtol(argv[index], nullptr, 10) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const long vertices = argumentOr(argc, argv, 1, 2000000);
    const long shortLineBytes = argumentOr(argc, argv, 2, 64) * static_cast<long>(kMiB);
    if (vertices <= 0 || shortLineBytes <= 0)
    {
        std::fprintf(stderr, "usage: dxf_read_memory_bench [vertices (2000000)] [MiB of short lines (64)]\n");
        return 2;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dxf_read_memory_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    const std::function<long(const std::filesystem::path&)> writers[] = {
        [&](const std::filesystem::path& p) { return writeLongPolyline(p, vertices); },
        [&](const std::filesystem::path& p) { return writeShortLines(p, shortLineBytes, 50); },
        [&](const std::filesystem::path& p) { return writeShortLines(p, shortLineBytes, 1); }};
    const std::string names[] = {"one POLYLINE of " + std::to_string(vertices) + " vertices",
                                 "short lines: LWPOLYLINEs of 50 vertices", "short lines: LWPOLYLINEs of one vertex"};
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        const std::filesystem::path path = folder / ("drawing" + std::to_string(i) + ".dxf");
        measureRead(names[i], path, writers[i](path));
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
