#include "model/ModelDataSharedID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace Kelm;

namespace
{

struct IdentityCase
{
    const char* name;
    ModelDataSharedID a;
    ModelDataSharedID b;
    bool equal;
    bool aFirst;
    bool bFirst;
};

} // namespace

TEST(ModelDataSharedID, EqualityToleratesScaleButTheOrderingDoesNot)
{
    const IdentityCase cases[] = {
        {"same path and scale", {"m/a.obj", Vector(1, 1, 1)}, {"m/a.obj", Vector(1, 1, 1)}, true, false, false},
        // |1.0005^2 + 2 - 3| = 0.001 > 1e-4: the smaller squared length orders first.
        {"scale within 0.001", {"m/a.obj", Vector(1, 1, 1)}, {"m/a.obj", Vector(1.0005f, 1, 1)}, true, true, false},
        {"scale 0.002 apart", {"m/a.obj", Vector(1, 1, 1)}, {"m/a.obj", Vector(1.002f, 1, 1)}, false, true, false},
        // Equal squared lengths (14): component order decides.
        {"same length, other scale", {"m/a.obj", Vector(1, 2, 3)}, {"m/a.obj", Vector(3, 2, 1)}, false, true, false},
        {"path decides first", {"m/a.obj", Vector(9, 9, 9)}, {"m/b.obj", Vector(1, 1, 1)}, false, true, false},
        {"paths differ in case", {"m/A.obj", Vector(1, 1, 1)}, {"m/a.obj", Vector(1, 1, 1)}, false, true, false},
        {"prefix path", {"m/a.obj", Vector(1, 1, 1)}, {"m/a.obj2", Vector(1, 1, 1)}, false, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a < c.b, c.aFirst) << c.name;
        EXPECT_EQ(c.b < c.a, c.bFirst) << c.name;
    }
}

TEST(ModelDataSharedID, CountPlaysNoPartAndIsCopied)
{
    ModelDataSharedID a("x.wrl", Vector(2, 2, 2));
    ModelDataSharedID b = a;
    b.setCount(5);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a.hash(), b.hash());
    const ModelDataSharedID copy = b;
    EXPECT_EQ(copy.getCount(), 5);
}

TEST(ModelDataSharedID, SlightlyDifferentScalesAreTwoKeysOfAnOrderedMap)
{
    std::map<ModelDataSharedID, int> masters;
    masters[{"m/a.obj", Vector(1, 1, 1)}] = 1;
    masters[{"m/a.obj", Vector(1.0005f, 1, 1)}] = 2;
    masters[{"m/a.obj", Vector(1, 1, 1)}] = 3;
    EXPECT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters.begin()->second, 3);
}

TEST(ModelDataSharedID, HashIsFnv1aOfPathAndScaleBits)
{
    // FNV-1a 64 of no bytes is its offset basis; of the four bytes of +0.0f (all zero) it is the
    // basis multiplied by the prime four times. 17*31^4 + 31^3*H("") + (31^2 + 31 + 1)*F(0).
    constexpr std::uint64_t basis = 14695981039346656037ULL;
    constexpr std::uint64_t prime = 1099511628211ULL;
    const std::uint64_t zeroFloat = basis * prime * prime * prime * prime;
    const std::uint64_t expected = 17ULL * 31 * 31 * 31 * 31 + 31ULL * 31 * 31 * basis + (31ULL * 31 + 31 + 1) * zeroFloat;
    EXPECT_EQ(ModelDataSharedID("", Vector(0, 0, 0)).hash(), expected);
    EXPECT_EQ(ModelDataSharedID("", Vector(-0.0f, 0, -0.0f)).hash(), expected);
    EXPECT_NE(ModelDataSharedID("a", Vector(0, 0, 0)).hash(), expected);
    // Equal by == but not bit for bit: the hash may differ, and here it does.
    EXPECT_NE(ModelDataSharedID("a", Vector(1, 1, 1)).hash(), ModelDataSharedID("a", Vector(1.0005f, 1, 1)).hash());
}

// The manager's map needs a strict weak ordering: with one that is not, finding or releasing one key
// can reach another key's master. A scale from an editor's bad runway size (NaN, infinite) must order
// like any other, and so must scales whose squared lengths lie within 1e-4 of each other.
TEST(ModelDataSharedID, TheOrderingIsStrictAndWeakOverEveryScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector> scales = {
        {1, nan, 1}, {1, 0, 1}, {1, 2, 1}, {nan, 1, 1}, {nan, nan, nan}, {inf, 1, 1}, {-inf, 1, 1}, {1, inf, 0},
        {0, 0, 0},
        // Squared lengths 0 (above), 9.025e-5 and 1.4884e-4: each next two lie within 1e-4, the outer two not.
        {-0.0095f, 0, 0}, {-0.0122f, 0, 0},
        // A runway's road as loaded, then after a width of NaN and one of 0.
        {14.0625f, 1, 0.5f}, {18.75f, nan, 0.5f}, {18.75f, 0, 0.5f}};
    std::vector<ModelDataSharedID> ids;
    for (const Vector& s : scales)
        ids.emplace_back("models/road26x10.wrl", s);
    const auto before = [&](std::size_t a, std::size_t b) { return ids[a] < ids[b]; };
    for (std::size_t a = 0; a < ids.size(); ++a)
        for (std::size_t b = 0; b < ids.size(); ++b)
        {
            // Distinct scales are distinct keys, each on one side of the other.
            EXPECT_EQ(before(a, b) + before(b, a), a == b ? 0 : 1) << a << " " << b;
            for (std::size_t c = 0; c < ids.size(); ++c)
            {
                if (before(a, b) && before(b, c))
                {
                    EXPECT_TRUE(before(a, c)) << a << " " << b << " " << c;
                }
            }
        }
    // -0 and +0 compare equal, so they are one scale.
    const ModelDataSharedID negativeZero("models/road26x10.wrl", Vector(-0.0f, 0, 0));
    EXPECT_FALSE(negativeZero < ids[8]);
    EXPECT_FALSE(ids[8] < negativeZero);
}
