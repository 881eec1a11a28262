#include "lab/FenwaveLibrary.h"

#include "core/UnfinishedWork.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace Kelm
{

namespace
{

using StartFunction = int (*)(const char*, const char*, const char*, bool);
using ProgressFunction = int (*)(int*);
using PostProcessFunction = int (*)(const char*);
using StopFunction = int (*)();

constexpr int kRunRunning = 1;
constexpr int kRunError = 3;
// How long a quit waits for the library's worker to honour the stop request.
constexpr auto kStopWait = std::chrono::milliseconds(1500);
constexpr auto kPollPause = std::chrono::milliseconds(1);
const char* const kLibraryName = "libFenwave_64.so";

struct LoadedLibrary
{
    bool attempted = false;
    void* handle = nullptr;
    std::string pathForTest;
};

LoadedLibrary& library()
{
    static LoadedLibrary loaded; // one per process, never released
    return loaded;
}

void waitForOneLibraryCharacter()
{
    std::fflush(stdout);
    (void)std::getchar();
}

std::string besideExecutable()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (executable.parent_path() / kLibraryName).string();
}

void loadOnce()
{
    LoadedLibrary& loaded = library();
    if (loaded.attempted)
        return;
    loaded.attempted = true;
    if (!loaded.pathForTest.empty())
    {
        loaded.handle = ::dlopen(loaded.pathForTest.c_str(), RTLD_NOW);
    }
    else
    {
        const std::string beside = besideExecutable();
        if (!beside.empty() && std::filesystem::exists(beside))
            loaded.handle = ::dlopen(beside.c_str(), RTLD_NOW);
        if (loaded.handle == nullptr)
            loaded.handle = ::dlopen(kLibraryName, RTLD_NOW);
    }
    if (loaded.handle == nullptr)
    {
        const char* reason = ::dlerror();
        std::cout << "could not load the dynamic library" << std::endl;
        std::cout << (reason ? reason : "") << std::endl;
        waitForOneLibraryCharacter();
    }
}

template <typename Function> Function lookUp(const char* name)
{
    void* symbol = library().handle ? ::dlsym(library().handle, name) : nullptr;
    if (symbol == nullptr)
    {
        std::cout << "could not locate the function" << std::endl;
        waitForOneLibraryCharacter();
    }
    return reinterpret_cast<Function>(symbol);
}

bool quitRequestedNow(const FenwaveLibrary::QuitCheck& quitRequested) { return quitRequested && quitRequested(); }

// The library's worker keeps the process's files and its own statics busy until it ends: the
// program must not run its exit-time destructors under it, so it counts as unfinished work until
// it leaves the running state.
void watchRunToItsEnd(ProgressFunction progress)
{
    std::thread([progress, guard = std::make_shared<UnfinishedWork::Guard>()] {
        int percent = 0;
        while (progress(&percent) == kRunRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }).detach();
}

// A quit during a run asks the library to stop; its worker checks the request between pieces of work.
void stopRunForQuit(ProgressFunction progress)
{
    // Looked up only now, and without the key wait of the other exports: the program is ending.
    void* symbol = ::dlsym(library().handle, "ILSCalc_Stop");
    if (symbol != nullptr)
        reinterpret_cast<StopFunction>(symbol)();
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    int percent = 0;
    while (progress(&percent) == kRunRunning && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollPause);
    if (progress(&percent) != kRunRunning)
    {
        std::cout << "The ILS run is stopped: the program is quitting" << std::endl;
        return;
    }
    std::cout << "WARNING: the ILS run did not stop within " << kStopWait.count()
              << " ms; the program ends without waiting for it" << std::endl;
    watchRunToItsEnd(progress);
}

// The post-processor has no stop request of its own, so it runs on a thread of its own that a quit
// leaves behind. Empty after a quit.
std::optional<int> postProcessUnlessQuit(PostProcessFunction postProcess, const FenwaveLibrary::QuitCheck& quitRequested)
{
    struct Outcome
    {
        std::atomic<bool> done = false;
        int result = 0;
    };
    auto outcome = std::make_shared<Outcome>();
    std::thread worker([postProcess, outcome, guard = std::make_shared<UnfinishedWork::Guard>()] {
        outcome->result = postProcess("./scratch");
        outcome->done = true;
    });
    while (!outcome->done)
    {
        if (quitRequestedNow(quitRequested))
        {
            worker.detach();
            std::cout << "Post-processing is left unfinished: the program is quitting" << std::endl;
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    worker.join();
    return outcome->result;
}

} // namespace

void FenwaveLibrary::useLibraryPathForTest(const std::string& path)
{
    LoadedLibrary& loaded = library();
    if (loaded.handle != nullptr)
        ::dlclose(loaded.handle);
    loaded = LoadedLibrary{false, nullptr, path};
}

bool FenwaveLibrary::runILSCalc(const std::string& deckName, const QuitCheck& quitRequested)
{
    loadOnce();
    const auto start = lookUp<StartFunction>("ILSCalc_Start");
    const auto progress = lookUp<ProgressFunction>("ILSCalc_GetProgress");
    const auto postProcess = lookUp<PostProcessFunction>("ZOZAdiv");
    if (start == nullptr || progress == nullptr || postProcess == nullptr)
        return false;

    start(deckName.c_str(), ".", ".", false);
    int percent = 0;
    for (;;)
    {
        if (progress(&percent) == kRunError)
        {
            std::cout << "Error in GetProgress!" << std::endl;
            return false;
        }
        if (percent >= 100)
            break;
        if (quitRequestedNow(quitRequested))
        {
            stopRunForQuit(progress);
            return false;
        }
        // The library computes on its own thread; a short pause keeps this one off the core.
        std::this_thread::sleep_for(kPollPause);
    }

    const std::optional<int> result = postProcessUnlessQuit(postProcess, quitRequested);
    if (!result)
        return false;
    if (*result != 0)
        std::cout << "WARNING: post-processing returned " << *result << std::endl;
    std::cout << "Generate complete." << std::endl;
    return true;
}

} // namespace Kelm
