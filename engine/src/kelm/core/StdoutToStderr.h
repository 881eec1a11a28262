#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Kelm::testing
{

// Death tests match what the dying child writes to standard error; the engine prints its
// fatal messages to standard output, so send that there first.
inline void sendStdoutToStderr()
{
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

// A "press a key" wait in a dying child then returns at once, as it does in CI.
inline void readStdinFromNowhere() { (void)std::freopen("/dev/null", "r", stdin); }

inline std::size_t threadsOfThisProcess()
{
    std::size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
        ++count;
    return count;
}

// A death test forks the test program by default. A child forked while other threads run (the
// engine keeps its model-loading threads for the life of the process) has their mutexes and
// condition variables but not the threads, and its exit can wait for them forever. From the first
// test that starts with other threads running, death tests start the program afresh instead.
class DeathTestsAfreshOnceThreaded : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (threadsOfThisProcess() > 1)
            GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The program started afresh for a death test takes the dying child's part only under the same
// style; it hears no test events, but its environments are set up.
class DeathTestChildAfresh : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

inline const bool deathTestsAfreshOnceThreaded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeathTestsAfreshOnceThreaded());
    ::testing::AddGlobalTestEnvironment(new DeathTestChildAfresh());
    return true;
}();

} // namespace Kelm::testing
