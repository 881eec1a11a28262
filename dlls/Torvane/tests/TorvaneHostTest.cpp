// A host program's view of the library: load it by path, run record files
// through its three exports and poll them to the end.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

namespace {

using StartFn = int (*)(const char*, const char*);
using StopFn = void (*)();
using ProgressFn = int (*)(int*);

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TorvaneHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // CTest runs the tests as parallel processes: each keeps its own
        // folder and its own trace log, which the library opens in the
        // working directory when it is loaded.
        previousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        library = dlopen(TORVANE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        start = reinterpret_cast<StartFn>(dlsym(library, "VORCalc_Start"));
        stop = reinterpret_cast<StopFn>(dlsym(library, "VORCalc_Stop"));
        progress = reinterpret_cast<ProgressFn>(dlsym(library, "VORCalc_GetProgress"));
        ASSERT_TRUE(start && stop && progress);
    }

    void TearDown() override
    {
        if (library != nullptr)
            dlclose(library);
        if (!previousDirectory.empty())
            std::filesystem::current_path(previousDirectory);
        std::filesystem::remove_all(folder);
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // Polls as a host would until the run is no longer running.
    int pollToTheEnd(int& percent)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int state;
        while ((state = progress(&percent)) == 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return state;
    }

    const std::filesystem::path folder =
        std::filesystem::path(TORVANE_TEST_WORK_DIR) /
        (std::string("host-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path previousDirectory;
    void* library = nullptr;
    StartFn start = nullptr;
    StopFn stop = nullptr;
    ProgressFn progress = nullptr;
};

TEST_F(TorvaneHost, RunsRecordFilesToTheirEnd)
{
    write("good.dat", "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n2 90 1 1000 90 4 1000 1\nENVIRONMENT_KEY_VALUES\n");
    write("bad.dat", "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n2 90 1 1000 90 4 1000\n");
    int percent = -1;
    EXPECT_EQ(progress(&percent), 0);
    EXPECT_EQ(percent, 0);

    // A Windows caller's trailing backslash counts as the separator.
    ASSERT_EQ(start("good", (folder.string() + "\\").c_str()), 0);
    EXPECT_EQ(pollToTheEnd(percent), 2);
    EXPECT_EQ(percent, 100);
    const std::string listing = readFile(folder / "good.prn");
    EXPECT_NE(listing.find(" 1.00000E+00;  2.00000E+00;  4.00000E+00\n"), std::string::npos) << listing;
    EXPECT_TRUE(std::filesystem::exists(folder / "good.txt"));

    ASSERT_EQ(start("bad", folder.string().c_str()), 0);
    EXPECT_EQ(pollToTheEnd(percent), 3);
    EXPECT_EQ(percent, 0);
    const std::string badListing = readFile(folder / "bad.prn");
    EXPECT_EQ(badListing.substr(badListing.rfind("\n\nERROR:")), "\n\nERROR:  Wrong Format Flight Seg: 18\n");

    // The trace log sits in the working directory.
    const std::string trace = readFile("dll.out");
    EXPECT_NE(trace.find("Before flightpath 0*\nBefore scats 0*\nclosing txt\ntxt closed, returning\nstarting sim\n"),
              std::string::npos)
        << trace;
}

TEST_F(TorvaneHost, StopInterruptsAndUnloadWaitsForTheWorker)
{
    write("long.dat", "113.0 2 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n1 0 5 1500 359 5 1500 0.01\n");
    ASSERT_EQ(start("long", folder.string().c_str()), 0);
    EXPECT_EQ(start("long", folder.string().c_str()), 1);
    stop();
    int percent = -1;
    EXPECT_EQ(pollToTheEnd(percent), 4);
    EXPECT_EQ(percent, 100);
    EXPECT_NE(readFile(folder / "long.prn").find("\nCalculation interrupted.\n"), std::string::npos);

    // Unloading while a run is going asks it to stop and joins its thread.
    ASSERT_EQ(start("long", folder.string().c_str()), 0);
    ASSERT_EQ(dlclose(library), 0);
    library = nullptr;
    const std::string listing = readFile(folder / "long.prn");
    EXPECT_EQ(listing.substr(listing.size() - 26), "\nCalculation interrupted.\n");
}

TEST(TorvaneExports, ExactlyTheThreeEntryPoints)
{
    const std::string command = std::string("nm -D --defined-only ") + TORVANE_LIBRARY_PATH;
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> functions;
    char address[64], kind[8], name[256];
    while (std::fscanf(pipe, "%63s %7s %255s", address, kind, name) == 3)
        if (std::string(kind) == "T")
            functions.insert(name);
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(functions, (std::set<std::string>{"VORCalc_GetProgress", "VORCalc_Start", "VORCalc_Stop"}));
}

}  // namespace
