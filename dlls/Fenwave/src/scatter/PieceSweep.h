#pragma once
// Adds the pieces of a scatterer (a plate's facets as each source lights
// them, a wire's segments) to a block of flight points on the run's worker
// threads. Pieces are lit a chunk at a time and the points are split among
// the threads, both in one job per chunk; every point takes the lit pieces in
// piece order, so its sums are formed exactly as on one thread.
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
    // is lit; apply(const Light&, const PointBlock&, begin, end) adds one lit
    // slot to the points from begin to end and says how many receivers it
    // computed.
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
            if (!sweepChunk(first, slots, count, block, light, apply, outcome)) {
                outcome.finished = false;
                break;
            }
        }
        return outcome;
    }

private:
    static constexpr int kLightsPerChunk = 512;
    // Slices of the chunk's lights for each thread.
    static constexpr int kLightSlicesPerThread = 2;
    // Point slices shrink towards the end of the chunk, so that the threads
    // finish it close together, down to about this many light-point pairs
    // (tens of microseconds of work).
    static constexpr int kPairsPerSmallestSlice = 256;

    // What the threads of one chunk share.
    struct ChunkState {
        std::atomic<int> lightSlicesLeft{0};
        std::atomic<bool> lightFailed{false};
        std::atomic<bool> stopped{false};
        std::atomic<long long> unlit{0};
        std::atomic<long long> computed{0};
    };

    // One job lights the chunk and adds it to the points: its first parts
    // light slices of the chunk, the later ones wait for every light and then
    // add them to slices of the points. False when a stop ended it.
    template <class LightFn, class ApplyFn>
    bool sweepChunk(long long firstPiece, int slots, int count, const PointBlock& block, LightFn& light,
                    ApplyFn& apply, SweepOutcome& outcome)
    {
        lights_.resize(static_cast<std::size_t>(count));
        lit_.assign(static_cast<std::size_t>(count), 0);
        const Slicing lightSlices = slicesFor(context_.workers, count, kLightSlicesPerThread);
        shrinkingSlices(context_.workers, static_cast<int>(block.count), kPairsPerSmallestSlice / std::max(count, 1),
                        pointBounds_);
        const int pointSlices = static_cast<int>(pointBounds_.size()) - 1;
        ChunkState state;
        state.lightSlicesLeft = lightSlices.parts;
        runParts(context_.workers, lightSlices.parts + pointSlices, [&](int part) {
            if (part < lightSlices.parts) {
                lightSlice(firstPiece, slots, lightSlices.begin(part), lightSlices.begin(part + 1), light, state);
                return;
            }
            if (!waitForLights(state))
                return;
            const int slice = part - lightSlices.parts;
            applySlice(count, block, pointBounds_[slice], pointBounds_[slice + 1], apply, state);
        });
        outcome.unlit += state.unlit.load();
        outcome.computed += state.computed.load();
        return !state.stopped.load();
    }

    template <class LightFn>
    void lightSlice(long long firstPiece, int slots, int begin, int end, LightFn& light, ChunkState& state)
    {
        const auto done = [&] {
            if (state.lightSlicesLeft.fetch_sub(1) == 1)
                state.lightSlicesLeft.notify_all();
        };
        long long dark = 0;
        try {
            for (int i = begin; i < end; ++i) {
                const std::size_t at = static_cast<std::size_t>(i);
                lit_[at] = light(firstPiece + i / slots, i % slots, lights_[at]) ? 1 : 0;
                dark += lit_[at] ? 0 : 1;
            }
        } catch (...) {
            state.lightFailed = true;
            done();
            throw;
        }
        state.unlit += dark;
        done();
    }

    // The light slices were all taken before any point slice: each is under
    // way on some thread. False when one of them failed.
    static bool waitForLights(ChunkState& state)
    {
        waitForZero(state.lightSlicesLeft);
        return !state.lightFailed.load();
    }

    template <class ApplyFn>
    void applySlice(int count, const PointBlock& block, int begin, int end, ApplyFn& apply, ChunkState& state)
    {
        long long made = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            if (!lit_[i])
                continue;
            if (context_.stopRequested()) {
                state.stopped = true;
                break;
            }
            made += apply(lights_[i], block, begin, end);
        }
        progress_.count(made);
        state.computed += made;
    }

    const CommandContext& context_;
    ScatterProgress& progress_;
    std::vector<Light> lights_;
    std::vector<char> lit_;
    std::vector<int> pointBounds_;
};

} // namespace fenwave
