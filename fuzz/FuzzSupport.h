#pragma once
// What the harnesses share: one scratch folder per fuzzing process, whole
// files, the input's parts, and the checks whose failure is a finding.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace fuzz {

// A fresh folder under the temporary directory, removed when the process
// ends (its name outlives every static, so the removal can still read it).
inline const std::string& workFolder()
{
    static const std::string* const folder = [] {
        const char* base = std::getenv("TMPDIR");
        auto* pattern = new std::string(std::string(base != nullptr ? base : "/tmp") + "/varlo-fuzz-XXXXXX");
        if (::mkdtemp(pattern->data()) == nullptr)
            std::abort();
        std::atexit([] { std::filesystem::remove_all(workFolder()); });
        return pattern;
    }();
    return *folder;
}

inline void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The part before the first `marker` and the part after it (empty without one).
inline std::pair<std::string_view, std::string_view> splitAt(std::string_view input, std::string_view marker)
{
    const std::size_t at = input.find(marker);
    if (at == std::string_view::npos)
        return {input, {}};
    return {input.substr(0, at), input.substr(at + marker.size())};
}

inline bool holdsNanOrInfinity(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// A broken promise of the code under test: libFuzzer keeps the input.
inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

// Standard output of the libraries (their progress traces) goes nowhere;
// libFuzzer reports on standard error.
inline void silenceStandardOutput()
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
}

// Asks a run to stop once it has had its time. One thread for the whole
// process: a thread started per input would cost more than most inputs.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}

    // From now on, `stop` is set once `budget` has passed, until disarm().
    void arm(std::atomic<bool>& stop, std::chrono::milliseconds budget)
    {
        const std::lock_guard lock(mutex_);
        stop_ = &stop;
        deadline_ = std::chrono::steady_clock::now() + budget;
    }

    void disarm()
    {
        const std::lock_guard lock(mutex_);
        stop_ = nullptr;
    }

private:
    [[noreturn]] void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard lock(mutex_);
            if (stop_ != nullptr && std::chrono::steady_clock::now() > deadline_)
                stop_->store(true);
        }
    }

    std::mutex mutex_;
    std::atomic<bool>* stop_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

// The process's one watchdog; it lives as long as the process does.
inline Watchdog& watchdog()
{
    static Watchdog* const dog = new Watchdog();
    return *dog;
}

// The time a run may take before it is asked to stop. A stop that is not
// honoured then keeps the input running until libFuzzer reports a time-out.
inline constexpr std::chrono::milliseconds kRunBudget{100};

inline void removeContents(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
}

} // namespace fuzz
