#include "scatter/PieceSweep.h"

#include "scatter/ScatterTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace fenwave {
namespace {

using test::ScatterScene;

// A piece's light is its slot number in the sweep, from 1; every seventh slot is dark.
struct Light {
    double value = 0.0;
};

bool lightSlot(long long piece, int slot, int slots, Light& out)
{
    const long long number = piece * slots + slot;
    out.value = static_cast<double>(number + 1);
    return number % 7 != 3;
}

// Each point's first sum takes the lights one after the other in a way whose
// rounding depends on their order: r = r * 1.0000001 + light.
long long addInOrder(const Light& light, const PointBlock& block, int begin, int end)
{
    for (int p = begin; p < end; ++p)
        block.records[p][0] = block.records[p][0] * 1.0000001 + light.value;
    return end - begin;
}

struct Sweep {
    std::vector<FlightPoint> points;
    std::vector<FieldRecord> records;
    SweepOutcome outcome;
};

Sweep sweepPieces(ScatterScene& scene, WorkerPool* pool, long long pieces, int slots, std::size_t pointCount)
{
    Sweep s;
    s.points.assign(pointCount, test::still(0, 0, 0));
    s.records.assign(pointCount, FieldRecord{});
    scene.context().workers = pool;
    ScatterProgress progress(scene.context().progress, 1.0);
    PieceSweep<Light> sweep(scene.context(), progress);
    const PointBlock block{0, s.points.data(), nullptr, s.records.data(), pointCount};
    s.outcome = sweep.run(
        pieces, slots, block, [&](long long piece, int slot, Light& out) { return lightSlot(piece, slot, slots, out); },
        addInOrder);
    return s;
}

// More pieces than one chunk lights (512 slots), with one and with three
// slots a piece: on any pool every point adds every lit slot once, in slot
// order, exactly as the plain loop below does.
TEST(PieceSweepTest, EveryPointTakesTheLitSlotsInOrderOnAnyPool)
{
    ScatterScene scene;
    const struct {
        long long pieces;
        int slots;
    } cases[] = {{1300, 1}, {400, 3}, {5, 3}};
    for (const auto& c : cases) {
        double expected = 0.0;
        long long dark = 0;
        for (long long number = 0; number < c.pieces * c.slots; ++number) {
            if (number % 7 == 3)
                ++dark;
            else
                expected = expected * 1.0000001 + static_cast<double>(number + 1);
        }
        const long long lit = c.pieces * c.slots - dark;
        for (const int threads : {0, 1, 3, 8}) {
            std::unique_ptr<WorkerPool> pool = threads > 0 ? std::make_unique<WorkerPool>(threads) : nullptr;
            const Sweep s = sweepPieces(scene, pool.get(), c.pieces, c.slots, 37);
            EXPECT_TRUE(s.outcome.finished);
            EXPECT_EQ(s.outcome.unlit, dark) << c.pieces << " pieces, " << threads << " threads";
            EXPECT_EQ(s.outcome.computed, lit * 37) << c.pieces << " pieces, " << threads << " threads";
            for (const FieldRecord& record : s.records)
                ASSERT_EQ(record[0], expected) << c.pieces << " pieces, " << threads << " threads";
        }
    }
}

// Without points the sweep still counts the dark slots (a plate's warning
// about sources behind it needs them).
TEST(PieceSweepTest, NoPointsStillCountsTheDarkSlots)
{
    ScatterScene scene;
    WorkerPool pool(4);
    const Sweep s = sweepPieces(scene, &pool, 100, 1, 0);
    EXPECT_TRUE(s.outcome.finished);
    EXPECT_EQ(s.outcome.unlit, 14);   // 3, 10, ..., 94
    EXPECT_EQ(s.outcome.computed, 0);
}

// A light that throws ends the sweep with its exception and leaves no thread
// waiting for it; the pool serves the next sweep.
TEST(PieceSweepTest, LightThatThrowsReachesTheCallerAndThePoolGoesOn)
{
    ScatterScene scene;
    WorkerPool pool(4);
    std::vector<FlightPoint> points(50, test::still(0, 0, 0));
    std::vector<FieldRecord> records(points.size());
    const PointBlock block{0, points.data(), nullptr, records.data(), points.size()};
    scene.context().workers = &pool;
    ScatterProgress progress(scene.context().progress, 1.0);
    PieceSweep<Light> sweep(scene.context(), progress);
    const auto failingLight = [](long long piece, int, Light& out) {
        if (piece == 40)
            throw std::runtime_error("piece 40");
        out.value = 1.0;
        return true;
    };
    EXPECT_THROW(sweep.run(100, 1, block, failingLight, addInOrder), std::runtime_error);

    const Sweep s = sweepPieces(scene, &pool, 20, 1, 50);
    EXPECT_EQ(s.outcome.computed, (20 - 3) * 50);   // dark: 3, 10, 17
}

} // namespace
} // namespace fenwave
