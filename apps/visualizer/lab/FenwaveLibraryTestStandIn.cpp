// A stand-in for the ILS library whose run or post-processing takes its time, so that tests can ask
// a lab run to quit while each goes on. The run name picks the behaviour:
//   "stubborn"  the run keeps running until 2.5 s after a stop request;
//   any other   the run is finished at once and post-processing takes 2.5 s.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto kLingering = std::chrono::milliseconds(2500);

std::atomic<bool> stubborn = false;
std::atomic<bool> stopRequested = false;
std::atomic<Clock::rep> stopTime = 0;

bool stillRunning()
{
    if (!stubborn)
        return false;
    if (!stopRequested)
        return true;
    return Clock::now().time_since_epoch().count() < stopTime + Clock::duration(kLingering).count();
}

} // namespace

extern "C"
{

__attribute__((visibility("default"))) int ILSCalc_Start(const char* name, const char*, const char*, bool)
{
    stubborn = std::string(name) == "stubborn";
    stopRequested = false;
    return 0;
}

__attribute__((visibility("default"))) int ILSCalc_Stop()
{
    stopTime = Clock::now().time_since_epoch().count();
    stopRequested = true;
    return 1;
}

__attribute__((visibility("default"))) int ILSCalc_GetProgress(int* percent)
{
    const bool running = stillRunning();
    *percent = running ? 50 : 100;
    return running ? 1 : stopRequested ? 4 : 2;
}

__attribute__((visibility("default"))) int ZOZAdiv(const char*)
{
    std::this_thread::sleep_for(kLingering);
    return 0;
}

} // extern "C"
