#pragma once

// Test support shared by the engine's and the visualizer's tests.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Kelm::test
{

// A path inside the repository whose root the test environment names (KELM_TEST_DATA), or
// relative to the working directory when it names none.
inline std::string repositoryPath(const std::string& relative = "")
{
    const char* repo = std::getenv("KELM_TEST_DATA");
    return std::string(repo == nullptr ? "." : repo) + (relative.empty() ? "" : "/" + relative);
}

struct ChildResult
{
    std::string output;
    int exitStatus = -1;
};

inline constexpr const char* freshChildVariable = "KELM_TEST_FRESH_CHILD";
inline constexpr const char* outputBeginsMarker = "\n<<<child output begins>>>\n";

// Runs a function in a new process of the same test program, started afresh for the current test
// only, so that the test sees process-wide managers unmade, the function's whole standard output
// and the real exit status.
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

// Runs each test in <tmp>/<prefix>_<pid>_<test>/work, so that "kelm.conf" and "../kelm.conf"
// are the test's own. A fresh child process keeps its parent's directory and has no tear-down.
class InScratchWorkDirectory : public ::testing::Test
{
protected:
    explicit InScratchWorkDirectory(std::string prefix) : prefix(std::move(prefix)) {}

    void SetUp() override
    {
        if (std::getenv(freshChildVariable) != nullptr)
            return;
        previous = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() /
               (prefix + "_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "work");
        std::filesystem::current_path(root / "work");
    }
    void TearDown() override
    {
        if (root.empty())
            return;
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path previous;
    std::filesystem::path root;

private:
    std::string prefix;
};

// Mesa's software driver is unloaded when SDL closes its display, and what it still held then
// looks leaked to the sanitizer's leak checker. Windowed tests keep the driver mapped.
inline constexpr const char* mesaSoftwareDriver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
inline void keepMesaDriverLoaded() { (void)dlopen(mesaSoftwareDriver, RTLD_NOW | RTLD_NODELETE); }

// What an action prints to standard output.
inline std::string captured(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

// The model loader's threads print as each mesh arrives, whatever the main thread is printing then:
// the text without those lines.
inline std::string withoutLoaderLines(const std::string& printed)
{
    std::string kept;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
    {
        const bool fromLoader =
            (line.starts_with("Mesh ") && line.ends_with(" has tangents, but not using them yet...")) ||
            line == "WARNING: ModelMeshSkin, VBOs are not supported, skin renderType is forced to VA...";
        if (!fromLoader)
            kept += line + "\n";
    }
    return kept;
}

// Fails at the first piece that is missing from the text or stands before the previous one.
inline void expectInOrder(const std::string& text, std::initializer_list<std::string> pieces)
{
    std::size_t at = 0;
    for (const std::string& piece : pieces)
    {
        const auto found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: '" << piece << "'\n" << text;
        at = found + piece.size();
    }
}

// How often the piece stands in the text, each time after the end of the last.
inline std::size_t occurrences(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// The frame counts of the complete "Frames Per Second: N Main Loop Time: M" lines of a log.
inline std::vector<int> frameCounts(const std::string& output)
{
    const std::string head = "Frames Per Second: ";
    const std::string middle = " Main Loop Time: ";
    std::vector<int> counts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line) && !lines.eof();)
    {
        const auto at = line.find(middle);
        if (line.rfind(head, 0) == 0 && at != std::string::npos)
            counts.push_back(std::stoi(line.substr(head.size(), at - head.size())));
    }
    return counts;
}

} // namespace Kelm::test
