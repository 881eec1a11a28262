#pragma once
// What the deck interpreter hands its commands to. A command whose
// computation the library does not have yet fails with an error line.
#include "deck/Deck.h"
#include "run/Listing.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fenwave {

// What a plate or wire computation needs to raise the run's percentage
// while it works: the percentage reached before it and the scatterer count.
struct ScattererProgress {
    double base = 0.0;
    int scattererCount = 0;
    std::atomic<std::int32_t>* percent = nullptr;
};

class WorkerPool;

// What a command returns when it ended early on the run's stop request.
inline constexpr int kCommandInterrupted = -1;

struct CommandContext {
    Deck& deck;
    Listing& listing;
    std::FILE* fieldFile;
    std::string scratchDirectory;
    std::string code;   // the instruction code as written in the deck
    ScattererProgress progress{};
    WorkerPool* workers = nullptr;   // none: everything on the calling thread
    const std::atomic<bool>* stopRequest = nullptr;

    bool stopRequested() const { return stopRequest != nullptr && stopRequest->load(std::memory_order_relaxed); }
};

class CommandSet {
public:
    virtual ~CommandSet() = default;

    // Clears what every run starts without: element counts, the largest
    // Rayleigh distance and the point stores.
    virtual void beginRun(const std::string& scratchDirectory);
    // Releases the point stores and deletes their scratch files.
    virtual void endRun();
    virtual int captureFlag() const { return 0; }

    // Each returns 0 on success, nonzero after writing its "ERROR!" lines.
    virtual int read_system(CommandContext& context);
    virtual int read_array(CommandContext& context, int array);
    virtual int read_flight_profile(CommandContext& context);
    virtual int read_track(CommandContext& context, const std::string& fileName);
    virtual int read_scatterer(CommandContext& context, int& signCode);
    virtual int computePlate(CommandContext& context, int plateIndex, bool moving);
    virtual int computeWire(CommandContext& context, int wireIndex);
    virtual int total_fields(CommandContext& context);

protected:
    static int notAvailable(CommandContext& context);
};

} // namespace fenwave
