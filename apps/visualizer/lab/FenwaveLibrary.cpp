#include "lab/FenwaveLibrary.h"

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <thread>

namespace Kelm
{

namespace
{

using StartFunction = int (*)(const char*, const char*, const char*, bool);
using ProgressFunction = int (*)(int*);
using PostProcessFunction = int (*)(const char*);

constexpr int kRunError = 3;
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

} // namespace

void FenwaveLibrary::useLibraryPathForTest(const std::string& path)
{
    LoadedLibrary& loaded = library();
    if (loaded.handle != nullptr)
        ::dlclose(loaded.handle);
    loaded = LoadedLibrary{false, nullptr, path};
}

bool FenwaveLibrary::runILSCalc(const std::string& deckName)
{
    loadOnce();
    const auto start = lookUp<StartFunction>("ILSCalc_Start");
    const auto progress = lookUp<ProgressFunction>("ILSCalc_GetProgress");
    const auto postProcess = lookUp<PostProcessFunction>("ZOZAdiv");
    if (start == nullptr || progress == nullptr || postProcess == nullptr)
        return false;

    start(deckName.c_str(), ".", ".", false);
    int percent = 0;
    do
    {
        if (progress(&percent) == kRunError)
        {
            std::cout << "Error in GetProgress!" << std::endl;
            return false;
        }
        // The library computes on its own thread; a short pause keeps this one off the core.
        if (percent < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (percent < 100);

    if (const int result = postProcess("./scratch"); result != 0)
        std::cout << "WARNING: post-processing returned " << result << std::endl;
    std::cout << "Generate complete." << std::endl;
    return true;
}

} // namespace Kelm
