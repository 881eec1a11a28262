#include "model/ModelDataSharedID.h"

#include <gtest/gtest.h>

#include <map>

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
