// A VOR record file. The run returns a result code without throwing (a stop
// ends any that takes long), and a finished listing's rows hold only numbers.
#include "FuzzSupport.h"

#include "run/ResultCodes.h"
#include "run/RunChannels.h"
#include "run/VorWorker.h"

#include <atomic>
#include <cstdint>
#include <sstream>

namespace {

const std::string kRowHeader = "\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n";

// The result rows: the lines after each row header up to the next quoted line.
bool rowsFinite(const std::string& listing)
{
    for (std::size_t at = listing.find(kRowHeader); at != std::string::npos; at = listing.find(kRowHeader, at + 1)) {
        const std::size_t begin = at + kRowHeader.size();
        const std::size_t end = std::min(listing.find('"', begin), listing.size());
        if (fuzz::holdsNanOrInfinity(listing.substr(begin, end - begin)))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::workFolder() + "/";
    fuzz::writeFile(folder + "run.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    std::ostringstream console;
    std::atomic<int> progress{0};
    std::atomic<bool> stop{false};
    const torvane::RunChannels channels{console, nullptr, progress, stop, 1};
    fuzz::watchdog().arm(stop, fuzz::kRunBudget);
    const int code = torvane::vor_worker(folder, "run", channels);
    fuzz::watchdog().disarm();
    if (code == torvane::kResultDone)
        fuzz::require(rowsFinite(fuzz::readFile(folder + "run.prn")), "a finished listing's rows are numbers");
    fuzz::removeContents(folder);
    return 0;
}
