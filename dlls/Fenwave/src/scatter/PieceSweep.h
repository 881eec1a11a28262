#pragma once
// Adds the pieces of a scatterer (a plate's facets as each source lights
// them, a wire's segments) to a block of flight points on the run's worker
// threads. Pieces are lit a chunk at a time, then the points are split among
// the threads; every point takes the lit pieces in piece order, so its sums
// are formed exactly as on one thread.
#include "deck/CommandSet.h"
#include "run/WorkerPool.h"
#include "scatter/PointPass.h"
#include "scatter/ScatterGeometry.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace fenwave {

struct SweepOutcome {
    bool finished = true;     // false when the run's stop request ended the sweep
    long long unlit = 0;      // piece slots that add nothing
    long long computed = 0;   // receiver computations made
};

template <class Light>
class PieceSweep {
public:
    PieceSweep(const CommandContext& context, ScatterProgress& progress) : context_(context), progress_(progress) {}

    // Lights `pieces` pieces of `slots` slots each and adds every lit slot to
    // each point of `block`. light(piece, slot, Light&) says whether the slot
    // is lit; apply(const Light&, const FlightPoint&, FieldRecord&) whether it
    // computed the receiver.
    template <class LightFn, class ApplyFn>
    SweepOutcome run(long long pieces, int slots, const PointBlock& block, LightFn&& light, ApplyFn&& apply)
    {
        SweepOutcome outcome;
        const long long perChunk = std::max<long long>(1, kLightsPerChunk / std::max(slots, 1));
        for (long long first = 0; first < pieces; first += perChunk) {
            if (context_.stopRequested()) {
                outcome.finished = false;
                break;
            }
            const int count = static_cast<int>(std::min(perChunk, pieces - first)) * slots;
            outcome.unlit += lightChunk(first, slots, count, light);
            if (!applyChunk(count, block, apply, outcome.computed)) {
                outcome.finished = false;
                break;
            }
        }
        return outcome;
    }

private:
    static constexpr int kLightsPerChunk = 512;

    template <class LightFn>
    long long lightChunk(long long firstPiece, int slots, int count, LightFn& light)
    {
        lights_.resize(static_cast<std::size_t>(count));
        lit_.assign(static_cast<std::size_t>(count), 0);
        std::atomic<long long> unlit{0};
        runSlices(context_.workers, count, 2, [&](int begin, int end) {
            long long dark = 0;
            for (int i = begin; i < end; ++i) {
                const std::size_t at = static_cast<std::size_t>(i);
                lit_[at] = light(firstPiece + i / slots, i % slots, lights_[at]) ? 1 : 0;
                dark += lit_[at] ? 0 : 1;
            }
            unlit += dark;
        });
        return unlit.load();
    }

    template <class ApplyFn>
    bool applyChunk(int count, const PointBlock& block, ApplyFn& apply, long long& computedAll)
    {
        std::atomic<long long> computed{0};
        std::atomic<bool> stopped{false};
        runSlices(context_.workers, static_cast<int>(block.count), 4, [&](int begin, int end) {
            long long made = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
                if (!lit_[i])
                    continue;
                if (context_.stopRequested()) {
                    stopped = true;
                    break;
                }
                for (int p = begin; p < end; ++p)
                    made += apply(lights_[i], block.points[p], block.records[p]) ? 1 : 0;
            }
            progress_.count(made);
            computed += made;
        });
        computedAll += computed.load();
        return !stopped.load();
    }

    const CommandContext& context_;
    ScatterProgress& progress_;
    std::vector<Light> lights_;
    std::vector<char> lit_;
};

} // namespace fenwave
