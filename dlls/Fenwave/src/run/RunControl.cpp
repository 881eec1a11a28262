/*
 * Starts one run at a time on a worker thread and lets the caller's thread stop it or read its
 * progress through a shared RunState. start claims the running state with a compare-exchange, then
 * opens the deck, listing and field files and hands them to work. work reads the deck, interprets
 * it on a worker pool and stores the end state as its last step. An open failure marks the state
 * failed and returns a code; the worker catches every exception, so a run ends in error in its
 * listing.
 */
#include "run/RunControl.h"

#include "deck/DeckInterpreter.h"
#include "deck/IlsModel.h"
#include "run/WorkerPool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace fenwave {

std::string directoryPrefix(std::string_view directory)
{
    std::string text(directory);
    // An empty directory stays empty, so file names are taken relative to the working directory.
    if (text.empty())
        return text;
    // A trailing backslash is turned into the separator, not followed by a second one: "out\\"
    // gives "out/".
    if (text.back() == '\\')
        text.back() = '/';
    else if (text.back() != '/')
        text.push_back('/');
    return text;
}

bool canEnterDirectory(const std::string& directory)
{
    struct stat info {};
    // The path must exist, be a directory and be searchable by this process.
    return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(directory.c_str(), X_OK) == 0;
}

RunControl::~RunControl()
{
    // Asks a running worker to stop and waits, so the thread never outlives the object it works
    // on.
    if (worker_.joinable()) {
        state_.stopRequested.store(true);
        worker_.join();
    }
}

void RunControl::join()
{
    if (worker_.joinable())
        worker_.join();
}

int RunControl::fail(int code)
{
    state_.state.store(kFailed);
    return code;
}

int RunControl::openFiles(const char* name, const char* inputDirectory, const char* outputDirectory, RunFiles& files)
{
    const std::string input = directoryPrefix(inputDirectory != nullptr ? inputDirectory : "");
    if (!canEnterDirectory(input))
        return 4;

    files.scratchDirectory = directoryPrefix(outputDirectory != nullptr ? outputDirectory : "") + "scratch/";
    if (!canEnterDirectory(files.scratchDirectory))
        ::mkdir(files.scratchDirectory.c_str(), 0777);

    const std::string runName = name != nullptr ? name : "";
    files.listing = std::fopen((files.scratchDirectory + runName + ".out").c_str(), "w");
    if (files.listing == nullptr)
        return 3;

    const std::string deckPath = input + runName + ".dat";
    files.deck = std::fopen(deckPath.c_str(), "r");
    if (files.deck == nullptr) {
        // The listing is opened first so that a missing deck can be reported in it.
        std::fprintf(files.listing, "ERROR! Cannot open input file %s\n", deckPath.c_str());
        std::fclose(files.listing);
        return 2;
    }

    const std::string fieldPath = files.scratchDirectory + runName + ".fld";
    files.field = std::fopen(fieldPath.c_str(), "wb");
    if (files.field == nullptr) {
        std::fprintf(files.listing, "ERROR! Cannot open field file %s\n", fieldPath.c_str());
        std::fclose(files.listing);
        std::fclose(files.deck);
        return 3;
    }
    return 0;
}

int RunControl::start(const char* name, const char* inputDirectory, const char* outputDirectory)
{
    std::int32_t seen = state_.state.load();
    // compare_exchange_weak reloads seen on failure, so the loop either sees a run going and
    // returns 1 or stores kRunning itself; of concurrent starts only one gets past.
    do {
        if (seen == kRunning)
            return 1;
    } while (!state_.state.compare_exchange_weak(seen, kRunning));

    // The previous worker set its final state as its last action: it is ending.
    join();
    // Reset after the previous worker is joined and before the new one starts, so a stop meant for
    // the last run cannot end this one.
    state_.stopRequested.store(false);
    state_.percent.store(0);

    RunFiles files;
    const int opened = openFiles(name, inputDirectory, outputDirectory, files);
    if (opened != 0)
        return fail(opened);

    try {
        if (failThreadStart_)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        // files is copied into the thread; from here on the worker owns the three open streams.
        worker_ = std::thread(&RunControl::work, this, files);
    } catch (const std::system_error&) {
        // The thread never started, so the streams it would have owned are closed here.
        std::fclose(files.deck);
        std::fclose(files.listing);
        std::fclose(files.field);
        return fail(3);
    }
    return 0;
}

int RunControl::stop()
{
    const std::int32_t seen = state_.state.load();
    // Only a running run takes the request; the state seen is returned in every case.
    if (seen == kRunning)
        state_.stopRequested.store(true);
    return seen;
}

int RunControl::progress(int* percent)
{
    const std::int32_t seen = state_.state.load();
    if (percent != nullptr)
        *percent = state_.reportedPercent(seen);
    return seen;
}

int RunControl::interpret(RunFiles& files, Listing& listing, std::FILE*& fieldFile)
{
    // Closed as soon as the deck is read, also when reading throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> deckFile(files.deck, std::fclose);
    Deck deck = Deck::read(deckFile.get());
    deckFile.reset();
    // Made on this thread, whose CPU affinity the caller's thread passed on.
    WorkerPool workers(threads_ > 0 ? threads_ : machineThreadCount());
    CommandContext context{deck, listing, fieldFile, files.scratchDirectory, std::string()};
    context.workers = &workers;
    DeckInterpreter interpreter(context, commands_, state_);
    const bool success = interpreter.run();
    // Taken back from the context, which commands may change, so work closes the field file the
    // run ended with, or none when it is null.
    fieldFile = context.fieldFile;   // closed by EN
    if (success)
        return kFinished;
    // A run that did not succeed ends stopped only when the interpreter reports it was
    // interrupted.
    return interpreter.wasInterrupted() ? kStopped : kFailed;
}

void RunControl::work(RunFiles files)
{
    // Larger than the C library's page-sized buffers: the field file of a
    // long run would otherwise take a write call every dozen points. They
    // outlive both files, which are closed in the block below.
    constexpr std::size_t kFieldBuffer = 1 << 18;
    constexpr std::size_t kListingBuffer = 1 << 16;
    const auto fieldBuffer = std::make_unique<char[]>(kFieldBuffer);
    const auto listingBuffer = std::make_unique<char[]>(kListingBuffer);
    // setvbuf has to come before any other operation on a stream, so both buffers are set before
    // the run touches either file.
    std::setvbuf(files.field, fieldBuffer.get(), _IOFBF, kFieldBuffer);
    std::setvbuf(files.listing, listingBuffer.get(), _IOFBF, kListingBuffer);
    // A stop that comes after the run has failed leaves it failed, as its listing says.
    int end = kFailed;
    {
        Listing listing(files.listing);
        std::FILE* fieldFile = files.field;
        // Nothing thrown leaves the worker thread: the run ends in error and
        // the host program lives on.
        try {
            end = interpret(files, listing, fieldFile);
        } catch (const std::exception& e) {
            listing.print("ERROR! The run failed: %s.\n", e.what());
        } catch (...) {
            listing.print("ERROR! The run failed.\n");
        }
        // Closed inside the block, before the Listing's destructor closes the listing, while both
        // buffers still exist.
        if (fieldFile != nullptr)
            std::fclose(fieldFile);
    }
    // Percent is final before the end state is published, and the state store is the worker's last
    // action, which start's join relies on.
    state_.percent.store(100);
    state_.state.store(end);
}

RunControl& moduleRunControl()
{
    // Built on the first call, sharing the library's one RunState from runState().
    static IlsModel model;
    static RunControl control(runState(), model);
    return control;
}

} // namespace fenwave
