#include "scene/WORunway.h"

#include "gl/Tex.h"
#include "gui/WOFTGLString.h"
#include "model/BoundingBox.h"
#include "model/MGLQuad.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Kelm::Vector;
using Kelm::WO;
using Kelm::WORunway;

namespace
{

// A runway needs the engine started (its road is read at once) and the scene's data folders.
class RunwayTest : public ::testing::Test
{
protected:
    void SetUp() override { view = Kelm::test::newWindowlessVuTovk({}); }

    static std::unique_ptr<WORunway> quietRunway(float length, float width)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<WORunway> runway(WORunway::New(Vector(length, width, 0.01f)));
        (void)testing::internal::GetCapturedStdout();
        return runway;
    }

    static std::vector<WO*> labelChildren(WORunway& runway)
    {
        std::vector<WO*> labels;
        for (WO* child : runway.getChildren())
            if (dynamic_cast<Kelm::WOFTGLString*>(child) != nullptr)
                labels.push_back(child);
        return labels;
    }

    Kelm::test::VuTovkPtr view;
};

bool near(const Vector& a, const Vector& b) { return (a - b).magnitude() < 1e-3f; }

} // namespace

TEST(RunwayNumbersTest, EndNumbersFromHeading)
{
    // Tenths of the heading cut toward zero; the other end 180 degrees on, with C's signed remainder.
    const struct
    {
        float heading;
        const char* plusX;
        const char* minusX;
    } rows[] = {{90, "9", "27"},   {275, "27", "9"}, {355, "35", "17"}, {360, "36", "18"},
                {5, "0", "18"},    {-90, "-9", "9"}, {-200, "-20", "-2"}, {0, "0", "18"}};
    for (const auto& row : rows)
    {
        const auto [a, b] = WORunway::endNumbers(row.heading);
        EXPECT_EQ(a, row.plusX) << row.heading;
        EXPECT_EQ(b, row.minusX) << row.heading;
    }
}

TEST(RunwayNumbersTest, MarkingsAndLabelPositions)
{
    // L = 375, W = 10: 10 m squares whose outer edge is the runway end, 375 / 2 - 10 / 2.
    const auto [plus, minus] = WORunway::thresholdMarkingCentres(375, 10);
    EXPECT_EQ(plus, Vector(182.5f, 0, 0.25f));
    EXPECT_EQ(minus, Vector(-182.5f, 0, 0.25f));
    // Numbers two widths in from each end: 187.5 - 20.
    const auto [label1, label2] = WORunway::newLabelPositions(375, 10);
    EXPECT_EQ(label1, Vector(167.5f, 0, 0.25f));
    EXPECT_EQ(label2, Vector(-167.5f, 0, 0.25f));
    const auto [renumbered1, renumbered2] = WORunway::headingLabelPositions(Vector(375, 10, 0.5f));
    EXPECT_EQ(renumbered1, Vector(167.5f, 0, 2));
    EXPECT_EQ(renumbered2, Vector(-167.5f, 0, 2));
}

// The road of 26.666666 x 10 x 1 is stretched to 375 x 10 x 0.5 and its surface repeats once per
// road length: 375 / 26.666666 = 14.0625 times.
TEST_F(RunwayTest, RoadIsLoadedAtOnceAtTheRunwaySize)
{
    auto runway = quietRunway(375, 10);
    Kelm::ModelDataShared* data = runway->getModel()->getModelDataShared();
    ASSERT_NE(data, nullptr) << "the road's data is there when New returns";
    EXPECT_TRUE(near(data->getBoundingBox().getLengths(), Vector(375, 10, 0.5f)));
    const auto& textures = data->getMeshes().at(0)->getSkin().getTextures();
    ASSERT_FALSE(textures.empty());
    EXPECT_NE(textures.front().getFileName().find("RunwayBase.jpg"), std::string::npos);
    EXPECT_TRUE(textures.front().isUsingScale());
    EXPECT_NEAR(textures.front().getScale().y, 14.0625f, 1e-4f);
}

TEST_F(RunwayTest, NumbersAreTwoLabelChildrenThatFollowTheHeading)
{
    auto runway = quietRunway(375, 10);
    runway->setPosition(Vector(-187.5f, 0, -0.25f));
    // First the threshold markings, 10 m squares of stripes 182.5 m either side of the origin.
    ASSERT_EQ(runway->getChildren().size(), 4u);
    for (const auto& [index, x] : {std::pair{0u, -5.0f}, std::pair{1u, -370.0f}})
    {
        WO* marking = runway->getChildren().at(index);
        const auto* quad = dynamic_cast<const Kelm::MGLQuad*>(marking->getModel());
        ASSERT_NE(quad, nullptr);
        EXPECT_TRUE(near(marking->getPosition(), Vector(x, 0, 0)));
        EXPECT_TRUE(near(quad->getBoundingBox().getLengths(), Vector(10, 10, 0)));
        const Kelm::Tex& stripes = marking->getModel()->getSkin(0).getTextures().at(0);
        EXPECT_NE(stripes.getFileName().find("pianokey.png"), std::string::npos);
        EXPECT_EQ(stripes.getScale().x, 2.0f);
    }
    EXPECT_EQ(runway->getLabel(), "Runway 09 / 27");
    EXPECT_TRUE(runway->depthAlways);
    ASSERT_EQ(labelChildren(*runway).size(), 2u);
    EXPECT_EQ(runway->endLabel1->getText(), "09");
    EXPECT_EQ(runway->endLabel2->getText(), "27");
    EXPECT_EQ(runway->endLabel1->getLabel(), "label1");
    EXPECT_EQ(runway->endLabel2->getLabel(), "label2");
    // 167.5 in from the runway's origin, a quarter metre above it; the runway moved them along.
    EXPECT_TRUE(near(runway->endLabel1->getPosition(), Vector(-20, 0, 0)));
    EXPECT_TRUE(near(runway->endLabel2->getPosition(), Vector(-355, 0, 0)));

    for (const auto& [heading, label, first, second] :
         {std::tuple{90.0f, "Runway 9 / 27", "9", "27"}, std::tuple{-200.0f, "Runway -20 / -2", "-20", "-2"}})
    {
        runway->setRunwayHeading(heading);
        EXPECT_EQ(runway->getLabel(), label);
        ASSERT_EQ(labelChildren(*runway).size(), 2u) << "renumbering replaces the two labels";
        EXPECT_EQ(runway->endLabel1->getText(), first);
        EXPECT_EQ(runway->endLabel2->getText(), second);
        // Renumbered labels stand 2 m above the runway's origin, at -0.25 + 2.
        EXPECT_TRUE(near(runway->endLabel1->getPosition(), Vector(-20, 0, 1.75f)));
        EXPECT_TRUE(near(runway->endLabel2->getPosition(), Vector(-355, 0, 1.75f)));
        EXPECT_TRUE(near(runway->getPosition(), Vector(-187.5f, 0, -0.25f)));
    }
}
