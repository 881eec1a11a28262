// Plays seeded sequences of editor frames against real runs of the visualizer, on both GL paths and in
// the full, bare ({vutovk=0}) and glide-slope ({vutovk=0}{vugs=1}) views, and fails on the first
// finding (tools/LinkFuzzRun.h says what one is). Each sequence is made from its seed alone; the run
// prints its seed, and a finding prints the seeds of the program's sequences, the steps of the last one
// and how to play them again. It runs under an X display (scripts/fuzz gives it one).
#include "tools/LinkFuzzRandom.h"
#include "tools/LinkFuzzRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Kelm::LinkFuzzRandom;
using Kelm::LinkFuzzRun;
using Kelm::LinkFuzzTarget;

// The command line's choices, each starting at the default the usage text lists. The paths and
// views are crossed into the programs to run, the seconds are shared out among them, and
// answerSeconds goes to every LinkFuzzRun as its time to read on, answer or end.
struct Settings
{
    double seconds = 60;
    std::uint64_t seed = 0;
    std::vector<std::string> paths{"2.1", "3.3"};
    std::vector<std::string> views{"full", "bare", "glideslope"};
    unsigned jobs = 1;
    bool keepGoing = false;
    unsigned answerSeconds = 90;
    std::string findings = "link-fuzz-findings";
    std::string varlo = VARLO_BINARY;
    // Where each program's whole output is written, when named.
    std::string outputFolder;
    // Sequences to play instead of a timed run: seeds, or indices of the run seed's sequences.
    std::vector<std::uint64_t> replay;
    // The inclusive range FIRST to LAST of --sequences. Each index becomes a seed through
    // LinkFuzzRandom::sequenceSeed with the run seed. Like replay, it ends a program once its
    // sequences are played rather than when its time is up.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> indices;
};

// Printed on stderr whenever parse gives no settings, with exit status 2.
constexpr const char* Usage = R"(usage:
  varlo_link_fuzzer [options]                 sequences for about --seconds in all
  varlo_link_fuzzer --replay SEED[,SEED...]   those sequences, in order, on one program of each path and view
  varlo_link_fuzzer --seed S --sequences FIRST-LAST   the run seed's sequences FIRST to LAST likewise
options:
  --seconds N         the whole run's time (60)
  --seed S            the run seed (by default one of its own, printed)
  --paths LIST        GL paths, of 2.1,3.3 (both)
  --views LIST        views, of full,bare,glideslope (all three)
  --jobs N            programs at a time (1)
  --keep-going        start the program again after a finding and go on
  --answer-seconds N  how long a program may take to read on, answer or end (90)
  --findings DIR      where a finding's steps and output go (link-fuzz-findings)
  --output DIR        also write each program's whole output there
  --varlo PATH        the program (the build tree's varlo)
)";

// Empty items are dropped, so "2.1,,3.3," gives {"2.1", "3.3"} and an empty value gives an empty
// list.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// Gives no settings on --help, on an unknown option, on an option missing its value, or on any
// value std::stod/stoi/stoul/stoull throws on. The default seed mixes two draws of
// std::random_device with the clock, so runs differ unless --seed is given; run prints the seed it
// uses.
std::optional<Settings> parse(int argc, char** argv)
{
    Settings settings;
    settings.seed = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}() ^
                    static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help")
            return std::nullopt;
        if (option == "--keep-going")
        {
            settings.keepGoing = true;
            continue;
        }
        // Every option but --help and --keep-going takes the next argument as its value, so a last
        // option without one is refused.
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        try
        {
            if (option == "--seconds")
                settings.seconds = std::stod(value);
            else if (option == "--seed")
                settings.seed = std::stoull(value);
            else if (option == "--paths")
                settings.paths = splitList(value);
            else if (option == "--views")
                settings.views = splitList(value);
            else if (option == "--jobs")
                settings.jobs = static_cast<unsigned>(std::max(1, std::stoi(value)));
            else if (option == "--answer-seconds")
                settings.answerSeconds = static_cast<unsigned>(std::stoul(value));
            else if (option == "--findings")
                settings.findings = value;
            else if (option == "--output")
                settings.outputFolder = value;
            else if (option == "--varlo")
                settings.varlo = value;
            else if (option == "--replay")
                for (const std::string& seed : splitList(value))
                    settings.replay.push_back(std::stoull(seed));
            else if (option == "--sequences")
            {
                // "--sequences 5" gives 5 to 5 and "3-7" gives 3 to 7. "3-" makes stoull read an
                // empty string, which throws, so it is refused.
                const auto dash = value.find('-');
                const std::uint64_t first = std::stoull(value.substr(0, dash));
                settings.indices = {first, dash == std::string::npos ? first : std::stoull(value.substr(dash + 1))};
            }
            else
                return std::nullopt;
        }
        catch (const std::exception&)
        {
            return std::nullopt;
        }
    }
    return settings;
}

// A folder of the run's own whose configuration points at the repository's data and shows, as the
// shipped one does, the airport scene and the lab window.
class ScratchFolder
{
public:
    // mkdtemp fills in the XXXXXX in place. On failure root stays empty, made() answers false and
    // Fuzzer::run ends with 2.
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/varlo-link-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            root = pattern;
    }
    // Removes the whole tree of every program's work folder; errors are ignored so the destructor
    // cannot throw.
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    // Copying is deleted so that only one object removes the tree.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // One work folder a program, with a local data folder of its own, where the editor saves its deck.
    std::string workFolder(const std::string& name) const
    {
        // Named after the target, e.g. "3.3-bare". The repository's mm folder is copied in again
        // on each call, overwriting what a previous program saved there. kelm.conf points the
        // shared data at the repository and the local data at that copy.
        const std::filesystem::path folder = std::filesystem::path(root) / name;
        std::filesystem::create_directories(folder);
        std::filesystem::copy(KELM_SOURCE_DIR "/apps/visualizer/data/mm", folder / "mm",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder / "kelm.conf") << "sharedmultimediapath=" KELM_SOURCE_DIR "/engine/data/\n"
                                            << "localmultimediapath=mm/\n"
                                            << "vutovk=1\nvarlo=1\n";
        return folder.string();
    }

    bool made() const { return !root.empty(); }

private:
    std::string root;
};

// Worker threads share the settings, the scratch folder, a result guarded by the mutex and the
// atomic index of the run seed's next sequence.
class Fuzzer
{
public:
    explicit Fuzzer(Settings settings) : settings(std::move(settings)) {}

    // 0 when nothing was found, 1 on a finding, 2 when a program never started.
    int run()
    {
        // No program can run without somewhere to save its deck, so this counts as a program that
        // never started.
        if (!scratch.made())
        {
            std::fprintf(stderr, "link fuzzer: no scratch folder could be made\n");
            return 2;
        }
        // Every path with every view: the defaults give 2 × 3 = 6 programs.
        std::vector<LinkFuzzTarget> targets;
        for (const std::string& path : settings.paths)
            for (const std::string& view : settings.views)
                targets.push_back({path, view});
        std::printf("link fuzzer: seed %" PRIu64 ", %zu program(s): ", settings.seed, targets.size());
        for (const LinkFuzzTarget& target : targets)
            std::printf("[%s] ", target.name().c_str());
        std::printf("\n");
        std::fflush(stdout);
        // About the seconds asked for in all: each program's share, as many at a time as jobs.
        const std::size_t jobs = std::min<std::size_t>(settings.jobs, targets.size());
        // With 60 s, 2 jobs and 6 programs, each gets 60 × 2 / 6 = 20 s, and three rounds of two
        // take about 60 s in all.
        const double share = settings.seconds * static_cast<double>(jobs) / static_cast<double>(targets.size());
        std::vector<std::thread> workers;
        std::atomic<std::size_t> next{0};
        for (std::size_t job = 0; job < jobs; ++job)
            workers.emplace_back([&] {
                // Each worker takes the next unclaimed target, so every target is fuzzed by one
                // worker. stopped() is checked before each one, so after a finding without
                // --keep-going the targets not yet begun are skipped.
                for (std::size_t t; (t = next++) < targets.size() && !stopped();)
                    fuzz(targets[t], share);
            });
        for (std::thread& worker : workers)
            worker.join();
        // The workers are joined, but result is still read under the mutex that raiseResult writes
        // it under.
        const std::lock_guard lock(mutex);
        return result;
    }

private:
    // True once anything raised the result and --keep-going was not given.
    bool stopped()
    {
        const std::lock_guard lock(mutex);
        return result != 0 && !settings.keepGoing;
    }

    // The next sequences of a program: the listed ones, or the run seed's next index.
    std::optional<std::uint64_t> nextSeed(std::size_t played, Clock::time_point until)
    {
        // In replay, a program plays the whole list in order, indexed by how many seeds it has
        // played so far.
        if (!settings.replay.empty())
            return played < settings.replay.size() ? std::optional(settings.replay[played]) : std::nullopt;
        if (settings.indices)
        {
            // E.g. --sequences 3-7 plays indices 3, 4, 5, 6 and 7 on each program, then stops.
            const std::uint64_t index = settings.indices->first + played;
            return index <= settings.indices->second ? std::optional(LinkFuzzRandom::sequenceSeed(settings.seed, index))
                                                     : std::nullopt;
        }
        // A timed program always plays at least one sequence, even when its time is already up.
        // nextIndex is shared by all programs, so each index of the run seed is played by one
        // program only.
        if (played > 0 && (Clock::now() > until || stopped()))
            return std::nullopt;
        return LinkFuzzRandom::sequenceSeed(settings.seed, nextIndex++);
    }

    // Starts a program, plays seeds on it until a finding or until nextSeed runs out, then ends
    // it. A program is started again only after a finding, with --keep-going, before its time is
    // up and in a timed run.
    void fuzz(const LinkFuzzTarget& target, double seconds)
    {
        const auto started = Clock::now();
        const auto until = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        std::string folder = scratch.workFolder(target.glPath + "-" + target.view);
        std::size_t sequences = 0, steps = 0, answers = 0, findings = 0, programs = 0;
        bool more = true;
        while (more)
        {
            // E.g. 2.1-full-1.log for the first program of that target, 2.1-full-2.log after a
            // restart.
            const std::string outputCopy = settings.outputFolder.empty()
                                               ? ""
                                               : settings.outputFolder + "/" + target.glPath + "-" + target.view +
                                                     "-" + std::to_string(++programs) + ".log";
            LinkFuzzRun run(target, {settings.varlo, folder, std::chrono::seconds(settings.answerSeconds), outputCopy});
            // A program that cannot start raises the result to 2, which also stops every other
            // target at its next seed unless --keep-going is given.
            if (!run.start())
            {
                say(run.problem() + "\n");
                raiseResult(2);
                return;
            }
            bool clean = true;
            std::optional<std::uint64_t> seed;
            // play answers false on a finding. The count played so far drives nextSeed, so replay
            // and index lists advance one seed per sequence.
            while (clean && (seed = nextSeed(run.seedsPlayed().size(), until)))
                clean = run.play(*seed);
            // finish is called only when every sequence was clean, and a failure to end as
            // expected is a finding too.
            clean = clean && run.finish();
            sequences += run.seedsPlayed().size();
            steps += run.stepsSent();
            answers += run.answers();
            if (!clean)
            {
                ++findings;
                report(target, run);
            }
            // More programs are started only after a finding; a clean program means the target's
            // time or list is used up.
            more = !clean && settings.keepGoing && Clock::now() < until && settings.replay.empty() && !settings.indices;
        }
        say("link fuzzer: [" + target.name() + "] " + std::to_string(sequences) + " sequences, " +
            std::to_string(steps) + " steps, " + std::to_string(answers) + " answers, " +
            std::to_string(findings) + " finding(s), " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count()) + " s\n");
    }

    // The file holds the report, the listing of every step sent and the program's output, named
    // after the target and its last seed. The printed commands replay either all this program's
    // seeds or the last one alone on the same path and view.
    void report(const LinkFuzzTarget& target, const LinkFuzzRun& run)
    {
        std::error_code ignored;
        std::filesystem::create_directories(settings.findings, ignored);
        const std::uint64_t last = run.seedsPlayed().back();
        const std::string file = settings.findings + "/" + target.glPath + "-" + target.view + "-" + std::to_string(last) + ".txt";
        std::ofstream(file) << run.report() << "\n" << run.listing() << "\n# the program's output\n" << run.output();
        std::string seeds;
        for (const std::uint64_t seed : run.seedsPlayed())
            seeds += (seeds.empty() ? "" : ",") + std::to_string(seed);
        const std::string where = " --paths " + target.glPath + " --views " + target.view;
        say(run.report() + "--- every step this program was sent: " + file + "\n" +
            "--- play the program's sequences again:  varlo_link_fuzzer --replay " + seeds + where + "\n" +
            "--- the last sequence alone:             varlo_link_fuzzer --replay " + std::to_string(last) + where + "\n");
        raiseResult(1);
    }

    // The larger value wins, so a 2 is never lowered by a later finding's 1.
    void raiseResult(int value)
    {
        const std::lock_guard lock(mutex);
        result = std::max(result, value);
    }

    // The mutex keeps each message from different threads whole on stdout.
    void say(const std::string& text)
    {
        const std::lock_guard lock(mutex);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }

    const Settings settings;
    const ScratchFolder scratch;
    std::mutex mutex;
    int result = 0;
    // Shared by every program in a timed run, so the same seed is never played twice.
    std::atomic<std::uint64_t> nextIndex{0};
};

} // namespace

// Exits 2 on a bad command line, without an X display or on an unknown path or view, before any
// program starts.
int main(int argc, char** argv)
{
    const std::optional<Settings> settings = parse(argc, argv);
    if (!settings)
    {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "link fuzzer: needs an X display (run it under xvfb-run, as scripts/fuzz does)\n");
        return 2;
    }
    for (const std::string& path : settings->paths)
        for (const std::string& view : settings->views)
            if (!LinkFuzzTarget{path, view}.valid())
            {
                std::fprintf(stderr, "link fuzzer: no GL path '%s' or view '%s'\n", path.c_str(), view.c_str());
                return 2;
            }
    // The programs look for faults of the link, not for the blocks they leave at exit; a report of
    // undefined behaviour names where it was reached from.
    const auto appendOption = [](const char* variable, const char* option) {
        const char* options = std::getenv(variable);
        // Appends ":option" to what the variable already holds. When unset, the value becomes e.g.
        // ":detect_leaks=0". It is set before any program is started.
        setenv(variable, (std::string(options == nullptr ? "" : options) + ":" + option).c_str(), 1);
    };
    appendOption("ASAN_OPTIONS", "detect_leaks=0");
    appendOption("UBSAN_OPTIONS", "print_stacktrace=1");
    Fuzzer fuzzer(*settings);
    return fuzzer.run();
}
