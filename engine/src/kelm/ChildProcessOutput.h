#pragma once

// Test support: runs a function in a new process of the same test program, started afresh for the
// current test only, so that the test sees process-wide managers unmade, the full standard output
// of the function and the real exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

namespace Kelm::test
{

struct ChildResult
{
    std::string output;
    int exitStatus = -1;
};

inline constexpr const char* freshChildVariable = "KELM_TEST_FRESH_CHILD";
inline constexpr const char* outputBeginsMarker = "\n<<<child output begins>>>\n";

inline ChildResult runInFreshProcess(const std::function<int()>& body)
{
    if (std::getenv(freshChildVariable) != nullptr)
    {
        std::cout << outputBeginsMarker << std::flush;
        const int status = body();
        std::cout.flush();
        std::fflush(stdout);
        _exit(status);
    }

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::fflush(stdout);
    std::cout.flush();
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        setenv(freshChildVariable, "1", 1);
        execl("/proc/self/exe", "test-child", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    ChildResult result;
    const auto begin = all.find(outputBeginsMarker);
    result.output = begin == std::string::npos ? all : all.substr(begin + std::string(outputBeginsMarker).size());
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace Kelm::test
