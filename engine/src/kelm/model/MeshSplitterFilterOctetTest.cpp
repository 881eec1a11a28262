#include "model/MeshSplitterFilterOctet.h"

#include "model/MeshSplitterTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Kelm
{
namespace
{

// The octants a single corner falls in: a triangle of three equal corners at p, in a mesh whose
// vertices span (-4, -4, -4) to (4, 4, 4), so the centre is the origin.
std::vector<int> octantsOf(const Vector& p)
{
    const test::MeshToSplit mesh({{-4, -4, -4}, {4, 4, 4}, p}, {2, 2, 2});
    MeshSplitterFilterOctet filter;
    const auto bins = filter.partition(*mesh.mesh);
    EXPECT_EQ(filter.center, Vector(0, 0, 0));
    EXPECT_EQ(bins.size(), 8u);
    std::vector<int> octants;
    for (int b = 0; b < 8; ++b)
        if (!bins[b].empty())
        {
            EXPECT_EQ(bins[b], (MeshSplitterFilter::Bin{2, 2, 2})) << b;
            octants.push_back(b);
        }
    return octants;
}

TEST(MeshSplitterFilterOctet, CornersFallInTheOctantsOfTheTable)
{
    struct Case
    {
        Vector corner;
        std::vector<int> octants;
    };
    const Case cases[] = {
        {{-1, -1, -1}, {0}},
        {{1, 1, 1}, {7}},
        {{-1, 1, -1}, {2}},
        {{1, -1, 1}, {5}},
        // On the centre plane z = 0: octant 0 wants z below it, so only octant 1 of the two.
        {{-1, -1, 0}, {1}},
        {{-1, 0, -1}, {2}},
        {{1, -1, 0}, {4, 5}},
        {{0, 1, 1}, {3, 7}},
        // The centre itself: every octant but 0.
        {{0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(octantsOf(c.corner), c.octants) << c.corner.toString();
}

TEST(MeshSplitterFilterOctet, ATriangleEntersEachOctantOnceAndAnIncompleteOneIsAnError)
{
    // Centre (0, 0, 0); the first triangle has two corners in octant 7 and one in octant 0, the
    // second lies wholly in octant 7.
    const test::MeshToSplit mesh({{1, 1, 1}, {2, 2, 2}, {-2, -2, -2}, {1, 2, 1}}, {0, 1, 2, 0, 3, 1});
    MeshSplitterFilterOctet filter;
    const auto bins = filter.partition(*mesh.mesh);
    EXPECT_EQ(bins[0], (MeshSplitterFilter::Bin{0, 1, 2}));
    EXPECT_EQ(bins[7], (MeshSplitterFilter::Bin{0, 1, 2, 0, 3, 1}));
    for (int b = 1; b < 7; ++b)
        EXPECT_TRUE(bins[b].empty()) << b;

    mesh.generator().indices.push_back(3);
    EXPECT_THROW(filter.partition(*mesh.mesh), std::out_of_range);
}

} // namespace
} // namespace Kelm
