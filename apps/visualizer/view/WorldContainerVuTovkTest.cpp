/*
 * Checks, through a windowless application view, which objects updateRenderOrder moves to the
 * front and when it sorts at all. Each test fills an Objects fixture, whose sort returns "Full
 * sort!" only when a sort ran. An empty string shows that the flag was clear or that glide-slope
 * mode was on.
 */
#include "scene/WORunway.h"
#include "view/VuTovkTestSupport.h"
#include "view/WorldContainerVuTovk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Kelm::Vector;
using Kelm::WO;
using Kelm::WorldContainerVuTovk;
using Kelm::test::labelled;

namespace
{

// The objects live here; the container only lists them.
struct Objects
{
    WO* add(WO* wo)
    {
        // owned keeps each object alive for the test, and the container receives only the raw
        // pointer.
        owned.emplace_back(wo);
        container.push_back(wo);
        return wo;
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < container.size(); ++i)
            out.push_back(container.at(i)->getLabel());
        return out;
    }
    std::string sort()
    {
        testing::internal::CaptureStdout();
        container.updateRenderOrder(*view->getCamera());
        return testing::internal::GetCapturedStdout();
    }

    // The view is built before the container and destroyed after it. updateRenderOrder reads
    // modelType from the view, and sort passes the view's camera.
    Kelm::test::VuTovkPtr view = Kelm::test::newWindowlessVuTovk({});
    std::vector<std::unique_ptr<WO>> owned;
    // Declared last, so the container is destroyed before owned frees the objects it lists.
    WorldContainerVuTovk container;
};

} // namespace

TEST(WorldContainerVuTovkTest, FullSceneFrontOrder)
{
    Objects o;
    for (const char* label : {"Light", "Sky Box", "Ground", "Editor Ground", "Plane", "Threshold"})
        o.add(labelled(label));
    // The runway is the only typed object here. Its label comes from WORunway, and it lands third,
    // in the runway slot.
    o.add(Kelm::WORunway::New(Vector(375, 10, 0.01f)));
    for (const char* label : {"antenna course", "Ant Clearance", "GS", "VOR", "DME Antenna", "World Grid", "Editor Axes",
                              "Editor Grid", "motion"})
        o.add(labelled(label));
    EXPECT_EQ(o.sort(), "Full sort!\n");
    EXPECT_EQ(o.labels(), (std::vector<std::string>{"Ground", "World Grid", "Runway 09 / 27", "Editor Ground",
                                                    "Editor Grid", "Light", "Sky Box", "Plane", "Threshold",
                                                    "antenna course", "Ant Clearance", "GS", "VOR", "DME Antenna",
                                                    "Editor Axes", "motion"}));
    EXPECT_EQ(o.sort(), "") << "nothing changed since";
    o.add(labelled("ribbon"));
    EXPECT_EQ(o.sort(), "Full sort!\n");
    EXPECT_EQ(o.labels().back(), "ribbon");
    // owned.back() is the ribbon, so this erase succeeds and sets the flag. Repeating it finds
    // nothing and leaves the flag clear.
    o.container.erase(o.owned.back().get());
    EXPECT_EQ(o.sort(), "Full sort!\n") << "a removal also counts";
    o.container.erase(o.owned.back().get());
    EXPECT_EQ(o.sort(), "") << "erasing what is not there changes nothing";
}

// Missing classes leave no hole; a class claimed twice keeps the later in front and the earlier
// among the others; every object stays exactly once.
TEST(WorldContainerVuTovkTest, StablePartitionWithMissingAndRepeatedClasses)
{
    Objects o;
    for (const char* label : {"a", "Editor Grid", "b", "Ground", "c", "Ground", "d"})
        o.add(labelled(label));
    // Editor Grid fills slot 4, and the second Ground (index 5) overwrites slot 0, so the first
    // Ground (index 3) stays behind a and b.
    o.sort();
    EXPECT_EQ(o.labels(), (std::vector<std::string>{"Ground", "Editor Grid", "a", "b", "Ground", "c", "d"}));
    EXPECT_EQ(o.container.at(0), o.owned[5].get()) << "the later ground";
    EXPECT_EQ(o.container.at(4), o.owned[3].get()) << "the earlier keeps its place among the others";

    Objects lab;
    // None of these labels is a front label, so the sort runs and prints but keeps the order.
    for (const char* label : {"iso", "ribbon", "terrain", "marker", "grid"})
        lab.add(labelled(label));
    EXPECT_EQ(lab.sort(), "Full sort!\n");
    EXPECT_EQ(lab.labels(), (std::vector<std::string>{"iso", "ribbon", "terrain", "marker", "grid"}));
}

TEST(WorldContainerVuTovkTest, SmallListsAndGlideSlopeMode)
{
    Objects few;
    for (const char* label : {"a", "b", "World Grid", "Ground"})
        few.add(labelled(label));
    // Four objects are fewer than the five front places, so the sort reports itself yet leaves the
    // order unchanged, and the flag is still cleared.
    EXPECT_EQ(few.sort(), "Full sort!\n");
    EXPECT_EQ(few.labels(), (std::vector<std::string>{"a", "b", "World Grid", "Ground"}))
        << "fewer than five objects keep their order";
    EXPECT_FALSE(few.container.isSortPending());

    Objects gs;
    for (const char* label : {"a", "b", "c", "World Grid", "Ground"})
        gs.add(labelled(label));
    // 5 equals glideSlopeMode, so updateRenderOrder returns before sorting.
    gs.view->modelType = 5;
    EXPECT_EQ(gs.sort(), "");
    EXPECT_EQ(gs.labels().front(), "a");
    EXPECT_TRUE(gs.container.isSortPending()) << "kept for when the model type changes";
    gs.view->modelType = 1;
    EXPECT_EQ(gs.sort(), "Full sort!\n");
    EXPECT_EQ(gs.labels().front(), "Ground");
}
