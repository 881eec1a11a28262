// Loads the ILS library by path, as a host would, and runs decks through its
// C interface. Built for both word sizes so the same checks cover both.
// Usage: fenwave_host <library path> <work directory> [<outputs directory>]
// With an outputs directory, the listings and trace tables of the still runs
// are copied there, so that the two word sizes can be compared. (Their field
// files may differ in the last bits: the i386 C library rounds some sines,
// cosines and roots the other way.)
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

namespace {

using StartFn = int (*)(const char*, const char*, const char*, bool);
using StopFn = int (*)();
using ProgressFn = int (*)(int*);
using PostFn = int (*)(const char*);

struct Library {
    StartFn start = nullptr;
    StopFn stop = nullptr;
    ProgressFn progress = nullptr;
    PostFn post = nullptr;
};

int failures = 0;

void check(bool ok, const std::string& what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok)
        ++failures;
}

template <class T>
void checkEqual(const T& got, const T& expected, const std::string& what)
{
    std::ostringstream text;
    text << what << " (got " << got << ", expected " << expected << ")";
    check(got == expected, text.str());
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Polls until the run leaves state 1; returns the final state.
int waitForEnd(const Library& lib, int& percent)
{
    for (int i = 0; i < 6000; ++i) {
        const int state = lib.progress(&percent);
        if (state != 1)
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

struct RunOutcome {
    int started = -1;
    int state = -1;
    int percent = -1;
    std::string listing;
    std::string fieldFile;
};

RunOutcome runDeck(const Library& lib, const std::string& dir, const std::string& name, const std::string& deck)
{
    writeFile(dir + "/" + name + ".dat", deck);
    RunOutcome outcome;
    const std::string before = currentDirectory();
    outcome.started = lib.start(name.c_str(), dir.c_str(), dir.c_str(), false);
    if (outcome.started == 0)
        outcome.state = waitForEnd(lib, outcome.percent);
    check(currentDirectory() == before, "working directory unchanged by run " + name);
    outcome.listing = readFile(dir + "/scratch/" + name + ".out");
    outcome.fieldFile = readFile(dir + "/scratch/" + name + ".fld");
    return outcome;
}

void startErrors(const Library& lib, const std::string& dir)
{
    const std::string before = currentDirectory();
    int percent = -1;

    checkEqual(lib.start("run", (dir + "/no-such-dir").c_str(), dir.c_str(), false), 4, "missing input directory");
    checkEqual(lib.progress(&percent), 3, "state after missing input directory");
    checkEqual(percent, 0, "percent in error state");

    // A trailing backslash counts as the separator.
    checkEqual(lib.start("missing", (dir + "\\").c_str(), (dir + "\\").c_str(), false), 2, "missing deck");
    checkEqual(readFile(dir + "/scratch/missing.out"), "ERROR! Cannot open input file " + dir + "/missing.dat\n",
               "missing deck listing");

    writeFile(dir + "/plainfile", "x");
    writeFile(dir + "/run.dat", "EN\n");
    checkEqual(lib.start("run", dir.c_str(), (dir + "/plainfile").c_str(), false), 3, "listing cannot be created");

    mkdir((dir + "/scratch/blocked.fld").c_str(), 0755);
    writeFile(dir + "/blocked.dat", "EN\n");
    checkEqual(lib.start("blocked", dir.c_str(), dir.c_str(), false), 3, "field file cannot be created");
    checkEqual(readFile(dir + "/scratch/blocked.out"),
               "ERROR! Cannot open field file " + dir + "/scratch/blocked.fld\n", "field file listing");
    checkEqual(lib.progress(&percent), 3, "state after field file failure");

    checkEqual(lib.stop(), 3, "stop outside a run returns the state");
    check(currentDirectory() == before, "working directory unchanged by failed starts");
}

// The deck is a pipe: the worker waits on it, so the run is surely going
// while the second start and the stop request arrive.
void stopAndSecondStart(const Library& lib, const std::string& dir)
{
    const std::string deckPath = dir + "/piped.dat";
    check(mkfifo(deckPath.c_str(), 0644) == 0, "make pipe deck");
    const int writer = open(deckPath.c_str(), O_RDWR);
    check(writer >= 0, "open pipe deck");

    checkEqual(lib.start("piped", dir.c_str(), dir.c_str(), false), 0, "start on pipe deck");
    int percent = -1;
    checkEqual(lib.progress(&percent), 1, "state while running");
    checkEqual(percent, 1, "percent while running is raised to 1");
    checkEqual(lib.start("other", dir.c_str(), dir.c_str(), false), 1, "second start refused");
    checkEqual(lib.stop(), 1, "stop during run returns running");

    const std::string deck = "CM waits\nEN\n";
    check(write(writer, deck.data(), deck.size()) == static_cast<ssize_t>(deck.size()), "write pipe deck");
    close(writer);
    checkEqual(waitForEnd(lib, percent), 4, "stopped run ends in state 4");
    checkEqual(percent, 100, "percent of stopped run");
    checkEqual(readFile(dir + "/scratch/piped.out"), std::string("Calculation interrupted.\n"), "stopped listing");
    unlink(deckPath.c_str());

    // The stop request does not outlive its run.
    const RunOutcome next = runDeck(lib, dir, "afterstop", "SP\n");
    checkEqual(next.state, 3, "run after a stop is not interrupted");
    checkEqual(next.listing, std::string("ERROR! SY command must be input before SP command.\n"),
               "run after a stop reads its deck");
}

void deckErrors(const Library& lib, const std::string& dir)
{
    const RunOutcome noEnd = runDeck(lib, dir, "noend", "CM only a comment\r\n");
    checkEqual(noEnd.state, 3, "deck without EN ends in error");
    checkEqual(noEnd.percent, 0, "error state reports 0 percent");
    checkEqual(noEnd.listing, std::string("ERROR! Unexpected end of input file.\n"), "deck without EN listing");

    const RunOutcome unknown = runDeck(lib, dir, "unknown", "cm\n  XYZ\n");
    checkEqual(unknown.listing, std::string("ERROR! Unknown instruction code: XY.\n"), "unknown code listing");
}

void fullRun(const Library& lib, const std::string& dir)
{
    const RunOutcome run = runDeck(lib, dir, "orbit",
                                   "CM two elements, orbit of ten points\nSY\nL S A G\n110.1\n"
                                   "CO\n2 F M D\n0 0 0 0\nE1    -5 0 8 1 0 1 0\nE2    5 0 8 1 0 1 180\nF 0\n"
                                   "FP\nC F K F\n0 0 0\n0 90 10 5000 300\n120\nEN\n");
    checkEqual(run.state, 2, "deck without scatterers finishes");
    checkEqual(run.percent, 100, "finished run reports 100");
    const std::string heading = "\nTotal Fields\n   Feet       Feet       Feet     Magnitude  Magnitude\n";
    check(run.listing.compare(0, heading.size(), heading) == 0, "listing starts with the table heading");
    const std::string end = "End of Run.\n";
    check(run.listing.size() > end.size() && run.listing.compare(run.listing.size() - end.size(), end.size(), end) == 0,
          "listing ends with End of Run.");
    checkEqual(run.listing.find("   5000.00       0.00     300.00 "), heading.size(), "first point line");
    checkEqual(run.fieldFile.size(), static_cast<std::size_t>(20 + 312 * 10), "field file size");
    int count = 0;
    if (run.fieldFile.size() >= 4)
        std::memcpy(&count, run.fieldFile.data(), 4);
    checkEqual(count, 10, "point count at the head of the field file");
}

bool holdsNanOrInfinity(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every double after the head's point count is a number.
bool fieldFileFinite(const std::string& file)
{
    for (std::size_t offset = 4; offset + 8 <= file.size(); offset += 8) {
        double value = 0.0;
        std::memcpy(&value, file.data() + offset, 8);
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

std::vector<std::string> copied;   // files of this run to leave in the outputs directory

const char* const kCaptureArrays = "SY\nL C A G\n110.1 8\n"
                                   "CO\n2 F M D\n0 0 0 0\nE1    0 -5 10 1 0 0.1 0\nE2    0 5 10 1 0 0.1 180\nD 0\n"
                                   "CL\n1 F M D\n0 0 0 0\nE1    0 0 12 1 0 0.05 90\nD 0\n";

// A moving plate on a parked vehicle's track (one point, speed 0) against the
// same plate fixed: the field file is the same, byte for byte. No point lies
// on the arrays' line of symmetry, where a difference signal is rounding
// noise that the two word sizes' maths libraries need not round alike.
void stillTrack(const Library& lib, const std::string& dir)
{
    writeFile(dir + "/parked.trk", "0\n1\n0 0 0 0 0\n");
    const std::string profile = "FP\nC F K F\n0 0 0\n-9 11 5 3000 150\n140\n";
    const std::string plate = "SP\nF 0 0\n-400 -80 -400 80 0 40 0\nEN\n";
    const RunOutcome fixed = runDeck(lib, dir, "fixedplate", kCaptureArrays + profile + plate);
    const RunOutcome moving =
        runDeck(lib, dir, "stilltrack", kCaptureArrays + profile + "SG 1   " + dir + "/parked.trk\n" + plate);
    checkEqual(fixed.state, 2, "fixed plate run finishes");
    checkEqual(moving.state, 2, "plate on a still track finishes");
    check(moving.fieldFile == fixed.fieldFile && moving.fieldFile.size() == 20 + 312 * 5,
          "plate on a still track gives the fixed plate's field file");
    copied.push_back("scratch/stilltrack.out");
}

// The lab's run: a grid of fixed points written as the visualizer writes it
// (a tab, the count and " 00"; six significant digits; velocity 0 0 0), the
// deck's flight profile pointed at it, the library run from the working
// directory with "." for both directories, then ZOZAdiv on "./scratch".
void labGrid(const Library& lib, const std::string& dir)
{
    const std::string before = currentDirectory();
    if (chdir(dir.c_str()) != 0) {
        check(false, "enter the work directory for the lab run");
        return;
    }
    std::ofstream grid("labgrid.flt");
    grid << "\t" << 5 * 5 * 5 << " 00" << std::endl;
    for (double z = 1.0; z <= 401.0; z += 100.0)
        for (double y = -200.0; y <= 200.0; y += 100.0)
            for (double x = -10500.0; x <= -10100.0; x += 100.0)
                grid << x << " " << y << " " << z << " 0 0 0" << std::endl;
    grid.close();
    writeFile("lab.dat", std::string(kCaptureArrays) + "FP\nU\tf\tf\tfront\n0.0\t0.0   0.0\n./labgrid.flt\n" +
                             "SP\nF 0 0 1\n-11000 500 -9000 500 0 60 0\nSW\nF 0 0\n-9500 -100 -9500 400 30 30 0.02\n"
                             "EN\n");
    int percent = 0;
    checkEqual(lib.start("lab", ".", ".", false), 0, "lab run starts");
    checkEqual(waitForEnd(lib, percent), 2, "lab run over fixed points finishes");
    const std::string listing = readFile("scratch/lab.out");
    check(endsWith(listing, "End of Run.\n") && !holdsNanOrInfinity(listing), "lab listing ends well, all numbers");
    const std::string field = readFile("scratch/lab.fld");
    checkEqual(field.size(), static_cast<std::size_t>(20 + 312 * 125), "lab field file holds every grid point");
    check(fieldFileFinite(field), "lab field file holds no NaN or infinity");

    // CDI of both arrays, filtered; flag; course CSB in decibels.
    writeFile("scratch/ZOZADIV.TMP", "./scratch/\nlab\nlab\n0\n0 0 0\n0 0 0\n"
                                     "1 0 2 2 1 0 0\n3.5 0 0 1\n3.5 0 0 1 10 1 1\n"
                                     "1 2 2 2 0 0 1\n3.5 0 0 1\n3.5 0 0 1 10 1 1\n"
                                     "1 3 0 2 0 0 3\n3.5 0 0 1\n\n"
                                     "0 0 0 0 0 0 0\n\n\n");
    checkEqual(lib.post("./scratch"), 0, "post-processing of the lab run");
    const std::string table = readFile("scratch/lab.PTS");
    check(table.find("Flight Points:  125") != std::string::npos && !holdsNanOrInfinity(table),
          "lab trace table of 125 points, all numbers");
    check(chdir(before.c_str()) == 0, "back to the host's working directory");
    copied.push_back("scratch/lab.out");
    copied.push_back("scratch/lab.PTS");
}

void copyOutputs(const std::string& dir, const std::string& outputs)
{
    std::filesystem::remove_all(outputs);
    std::filesystem::create_directories(outputs);
    for (const std::string& name : copied)
        writeFile(outputs + "/" + std::filesystem::path(name).filename().string(), readFile(dir + "/" + name));
}

// A fixed plate, a wire and both arrays over an approach of `points` points.
std::string scatterDeck(int points)
{
    return "SY\nL C A G\n110.1 8\n"
           "CO\n2 F M D\n0 0 0 0\nE1    0 -5 8 1 0 0.5 0\nE2    0 5 8 1 0 0.5 180\nF 0\n"
           "CL\n1 F M D\n-20 0 0 0\nE1    0 0 8 1 0 0.5 90\nD 0\n"
           "FP\nA F K F\n0 0 0\n" + std::to_string(points - 1) + " 0 -1 0 3 2000 50\n140\n"
           "SP\nF 0 0 1\n500 100 500 -100 0 40 0\nSW\nF 0 0\n300 50 300 -40 20 25 0.02\nEN\n";
}

// The library takes its thread count from the CPUs its caller may use: a run
// pinned to one CPU and a run on all of them write the same bytes.
void threadsChangeNoByte(const Library& lib, const std::string& dir)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
        check(false, "read this thread's CPU affinity");
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    check(sched_setaffinity(0, sizeof one, &one) == 0, "pin to one CPU");
    const RunOutcome pinned = runDeck(lib, dir, "pinned", scatterDeck(301));
    check(sched_setaffinity(0, sizeof all, &all) == 0, "unpin");
    const RunOutcome free = runDeck(lib, dir, "free", scatterDeck(301));
    checkEqual(pinned.state, 2, "scatterer run on one CPU finishes");
    checkEqual(free.state, 2, "scatterer run on every CPU finishes");
    check(pinned.listing.find("End of Run.") != std::string::npos, "scatterer listing complete");
    check(pinned.listing == free.listing, "listing the same on one CPU and on all");
    check(pinned.fieldFile == free.fieldFile, "field file the same on one CPU and on all");
}

// Unloading the library while a long plate is being computed stops the run
// and waits for it: its listing ends with the interruption.
void unloadDuringRun(const Library& lib, void* handle, const std::string& dir, const std::string& name,
                     const std::string& carrier)
{
    writeFile(dir + "/" + name + ".dat",
              "SY\nL S F F\n" + carrier + "\nCO\n1 F M D\n0 0 0 0\nE1    0 0 8 1 0 0.5 0\nD 0\n"
              "FP\nA F K F\n0 0 0\n5000 0 -1 0 3 2000 50\n140\n"
              "SP\nF 0 0 1\n100 50 5100 50 0 300 0\nEN\n");
    checkEqual(lib.start(name.c_str(), dir.c_str(), dir.c_str(), false), 0, "start long plate at " + carrier + " MHz");
    int percent = 0;
    while (lib.progress(&percent) == 1 && percent < 25)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    checkEqual(dlclose(handle), 0, "unload during the run");
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    std::printf("unloaded during a plate at %s MHz in %.1f ms\n", carrier.c_str(), ms);
    checkEqual(readFile(dir + "/scratch/" + name + ".out"), std::string("Calculation interrupted.\n"),
               "listing of the unloaded run");
}

// Loads the library and binds its four exports; false when that fails.
bool load(const char* path, void*& handle, Library& lib)
{
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "dlopen failed: %s\n", dlerror());
        return false;
    }
    lib.start = reinterpret_cast<StartFn>(dlsym(handle, "ILSCalc_Start"));
    lib.stop = reinterpret_cast<StopFn>(dlsym(handle, "ILSCalc_Stop"));
    lib.progress = reinterpret_cast<ProgressFn>(dlsym(handle, "ILSCalc_GetProgress"));
    lib.post = reinterpret_cast<PostFn>(dlsym(handle, "ZOZAdiv"));
    check(lib.start && lib.stop && lib.progress && lib.post, "all four exports found");
    return lib.start && lib.stop && lib.progress;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <library> <work directory> [<outputs directory>]\n", argv[0]);
        return 2;
    }
    void* handle = nullptr;
    Library lib;
    if (!load(argv[1], handle, lib))
        return 1;

    std::string pattern = std::string(argv[2]) + "/hostXXXXXX";
    mkdir(argv[2], 0755);
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a work directory under %s\n", argv[2]);
        return 1;
    }
    const std::string dir = pattern;

    int percent = -1;
    checkEqual(lib.progress(&percent), 0, "idle state at load");
    checkEqual(percent, 0, "idle percent");

    startErrors(lib, dir);
    stopAndSecondStart(lib, dir);
    deckErrors(lib, dir);
    fullRun(lib, dir);
    stillTrack(lib, dir);
    labGrid(lib, dir);
    threadsChangeNoByte(lib, dir);
    if (argc == 4)
        copyOutputs(dir, argv[3]);
    unloadDuringRun(lib, handle, dir, "long", "110.1");
    // Facets far smaller than a foot: the plate would run for ages.
    if (load(argv[1], handle, lib))
        unloadDuringRun(lib, handle, dir, "tiny", "2147483647");

    if (failures == 0 && std::getenv("FENWAVE_KEEP") == nullptr)
        std::filesystem::remove_all(dir);
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
