#pragma once
// Helpers shared by the tests: scratch folders, whole files, a run of a
// record file on the calling thread with its channels captured, and a check
// that a field is finite.
#include "physics/Numerics.h"
#include "run/RunChannels.h"
#include "run/VorWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace torvane::test {

// A fresh directory under the build tree, named after the running test so that
// tests run in parallel do not share it; removed again at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::path(TORVANE_TEST_WORK_DIR) / (name + "_" + currentTestName()))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static std::string currentTestName()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }

    std::filesystem::path path_;
};

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// What one run of a record file left behind.
struct RunOutcome {
    int code = 0;
    std::string listing;
    std::string report;
    std::string console;
    std::string trace;
};

// Writes text as "<name>.dat" in folder and runs it to its end from this
// thread, the simulation on `threads` threads (0: the machine's).
inline RunOutcome runRecordFile(const ScratchFolder& folder, const std::string& name, const std::string& text,
                                bool stopRequested = false, int threads = 0)
{
    writeWholeFile(folder.file(name + ".dat"), text);
    std::ostringstream console;
    std::ostringstream trace;
    std::atomic<int> progress{0};
    const std::atomic<bool> stop{stopRequested};
    const RunChannels channels{console, &trace, progress, stop, threads};
    RunOutcome outcome;
    outcome.code = vor_worker(folder.path() + "/", name, channels);
    outcome.listing = readWholeFile(folder.file(name + ".prn"));
    outcome.report = readWholeFile(folder.file(name + ".txt"));
    outcome.console = console.str();
    outcome.trace = trace.str();
    return outcome;
}

// The part of a listing after its last occurrence of marker.
inline std::string after(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.rfind(marker);
    return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// How many times marker occurs in text.
inline std::size_t countOf(const std::string& text, const std::string& marker)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        ++count;
    return count;
}

// The first prefix.size() characters of text, to compare with prefix.
inline std::string head(const std::string& text, const std::string& prefix)
{
    return text.substr(0, prefix.size());
}

// Both parts of z are finite: no NaN or infinity leaked from a limit case.
inline bool isFinite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace torvane::test
