/*
 * Tests build localizer arrays against a windowless view and check the children by kind and place.
 * newArray captures stdout around construction so the printed count can be checked. layout maps
 * each child to a letter by its model's type, or to 'o' for a hidden child with none of those
 * models, so a whole build reads as one string such as "mmmsssoopl". plateSkin takes the second
 * child from the back, where the plate sits whenever there are elements. The tests cover order and
 * placement, empty and partial lists, recolouring, and repeated rebuilds at a new height.
 */
#include "scene/WOAntennaLoc.h"

#include "model/BoundingBox.h"
#include "model/MGLCylinder.h"
#include "model/MGLLightWave.h"
#include "model/MGLQuad.h"
#include "model/MGLRawQuads.h"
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
using Kelm::WOAntennaLoc;

namespace
{

const std::vector<float> threeLocElements{0, 0, 0, 0, 3, 0, 0, -5, 0};

class LocalizerArrayTest : public ::testing::Test
{
protected:
    // buildArray takes a GLViewVuTovk from the view manager for the line's camera, so each test
    // makes a view first.
    void SetUp() override { view = Kelm::test::newWindowlessVuTovk({}); }

    static std::unique_ptr<WOAntennaLoc> newArray(const std::vector<float>& positions, float height,
                                                  std::string* printed = nullptr)
    {
        // Capturing keeps the "Elements:" line out of the test log and lets a test compare it.
        testing::internal::CaptureStdout();
        std::unique_ptr<WOAntennaLoc> array(WOAntennaLoc::New(positions, height));
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr)
            *printed = out;
        return array;
    }

    // Kinds of the children in order: m mast, s symbol, o hidden line end, p plate, l line.
    static std::string layout(const WOAntennaLoc& array)
    {
        std::string kinds;
        for (const WO* child : array.getChildren())
        {
            const Kelm::Model* m = child->getModel();
            // The model types are tried in turn; the markers are hidden and have none of these
            // models, so they read 'o', and anything else reads '?' and fails the comparison.
            kinds += dynamic_cast<const Kelm::MGLCylinder*>(m)     ? 'm'
                     : dynamic_cast<const Kelm::MGLQuad*>(m)       ? 's'
                     : dynamic_cast<const Kelm::MGLRawQuads*>(m)   ? 'p'
                     : dynamic_cast<const Kelm::MGLLightWave*>(m)  ? 'l'
                     : !child->isVisible                          ? 'o'
                                                                  : '?';
        }
        return kinds;
    }

    static Kelm::ModelMeshSkin& plateSkin(WOAntennaLoc& array)
    {
        // Valid only when the array has elements; with none, this slot holds a marker.
        WO* plate = array.getChildren().at(array.getChildren().size() - 2);
        return plate->getModel()->getModelDataShared()->getMeshes().at(0)->getSkin();
    }

    Kelm::test::VuTovkPtr view;
};

void expectLocColour(const Kelm::kelmColor4f& c, float r, float g, float b, float a)
{
    // Exact comparisons hold because bytes over 256 are exact in binary: 128/256 = 0.5 and 255/256
    // = 0.99609375.
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

} // namespace

TEST_F(LocalizerArrayTest, BuildsMastsSymbolsLineEndsPlateAndLineInOrder)
{
    std::string printed;
    auto array = newArray(threeLocElements, 3, &printed);
    // Nine floats, three elements: the printed figure is the float count.
    EXPECT_EQ(printed.rfind("Elements: 9\n", 0), 0u) << "the float count, not the element count: " << printed;
    EXPECT_EQ(array->elementCount, 3);
    // Three masts, three symbols, two hidden line ends, the plate, then the line.
    EXPECT_EQ(layout(*array), "mmmsssoopl");
    EXPECT_EQ(array->getChildren().at(8)->getLabel(), "Cross");
    EXPECT_EQ(array->getPosition(), Vector(0, 0, 0));
    // Masts at their elements; each symbol 0.1 above its mast's top, at 1.5 + 0.1.
    EXPECT_EQ(array->getChildren().at(1)->getPosition(), Vector(0, 3, 0));
    EXPECT_EQ(array->getChildren().at(4)->getPosition(), Vector(0, 3, 1.6f));
    // The far end is 10 m along +x, at half the height 3.
    EXPECT_EQ(array->farMarker->getPosition(), Vector(10, 0, 1.5f));
    EXPECT_EQ(array->centreMarker->getPosition(), Vector(0, 0, 1.5f));
    // The plate spans the elements' y from -5 to 3 and the masts' height, -1.5 to 1.5.
    EXPECT_EQ(array->getChildren().at(8)->getPosition(), Vector(0, 0, -1.5f));
    const Kelm::BoundingBox& box = array->getModel()->getBoundingBox();
    // Only the elements' y widens the box.
    EXPECT_EQ(box.getMin().y, -5.0f);
    EXPECT_EQ(box.getMax().y, 3.0f);
    // The line, last, keeps its builder's red at half alpha.
    expectLocColour(array->getChildren().at(9)->getModel()->getSkin(0).getAmbient(), 1, 0, 0, 0.5f);

    // A later move carries every child, the line's ends included.
    array->setPosition(Vector(50, 0, 0));
    EXPECT_EQ(array->getChildren().at(1)->getPosition(), Vector(50, 3, 0));
    // The far end moves by the same 50: 10 + 50 = 60.
    EXPECT_EQ(array->farMarker->getPosition(), Vector(60, 0, 1.5f));
    array->farMarker->isVisible = true;
    array->onUpdateWO();
    EXPECT_FALSE(array->farMarker->isVisible || array->centreMarker->isVisible) << "the line's ends never show";
}

TEST_F(LocalizerArrayTest, DegenerateListsBuildNoPlateAndIgnoreAPartialTriple)
{
    // With no floats there are no masts, symbols or plate: only the two markers and the line.
    auto empty = newArray({}, 3);
    EXPECT_EQ(empty->elementCount, 0);
    EXPECT_EQ(layout(*empty), "ool") << "no plate between float limits";
    // With zero elements this paints nothing, because both the mast loop and the plate step are
    // guarded by the count.
    empty->setColor(Kelm::kelmColor4ub(std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}));

    std::string printed;
    // Five floats make one element from the first triple; the trailing 7 and 8 are dropped.
    auto partial = newArray({0, 1, 0, 7, 8}, 3, &printed);
    EXPECT_EQ(printed.rfind("Elements: 5\n", 0), 0u) << printed;
    EXPECT_EQ(partial->elementCount, 1);
    EXPECT_EQ(layout(*partial), "msoopl");
}

// Each byte over 256: (255, 128, 0, 255) gives (0.99609375, 0.5, 0, 0.99609375) on the masts and the
// plate; the symbols and the line keep theirs, and a rebuild brings back the builder's red line.
TEST_F(LocalizerArrayTest, RecoloursMastsAndPlateAndRebuildsAtANewHeight)
{
    auto array = newArray(threeLocElements, 3);
    // The array is moved first, so setMainHeight must work out offsets relative to the array's
    // position.
    array->setPosition(Vector(50, 0, 0));
    array->setColor(Kelm::kelmColor4ub(std::uint8_t{255}, std::uint8_t{128}, std::uint8_t{0}, std::uint8_t{255}));
    for (int i = 0; i < 3; ++i)
    {
        const Kelm::ModelMeshSkin& mast = array->getChildren().at(static_cast<std::size_t>(i))->getModel()->getSkin(0);
        expectLocColour(mast.getAmbient(), 0.99609375f, 0.5f, 0, 0.99609375f);
        expectLocColour(mast.getDiffuse(), 0.99609375f, 0.5f, 0, 0.99609375f);
    }
    expectLocColour(plateSkin(*array).getAmbient(), 0.99609375f, 0.5f, 0, 0.99609375f);
    expectLocColour(plateSkin(*array).getDiffuse(), 0.99609375f, 0.5f, 0, 0.99609375f);
    // (0, 64, 128, 255) gives (0, 0.25, 0.5, 0.99609375), set on the line's ambient only.
    array->setLineColor(Kelm::kelmColor4ub(std::uint8_t{0}, std::uint8_t{64}, std::uint8_t{128}, std::uint8_t{255}));
    expectLocColour(array->getChildren().at(9)->getModel()->getSkin(0).getAmbient(), 0, 0.25f, 0.5f, 0.99609375f);

    // A second pass shows that rebuilding a rebuilt array gives the same layout and places.
    for (int pass = 0; pass < 2; ++pass)
    {
        testing::internal::CaptureStdout();
        // The rebuild may print the shader message, so its output is captured.
        array->setMainHeight(8);
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(layout(*array), "mmmsssoopl");
        EXPECT_EQ(array->getChildren().at(2)->getPosition(), Vector(50, -5, 0)) << "masts keep their places";
        // The symbol sits at 8/2 + 0.1 = 4.1, over the element at y -5.
        EXPECT_EQ(array->getChildren().at(5)->getPosition(), Vector(50, -5, 4.1f));
        // The plate drops by half the new height of 8.
        EXPECT_EQ(array->getChildren().at(8)->getPosition(), Vector(50, 0, -4));
        EXPECT_EQ(array->getPosition(), Vector(50, 0, 0));
        // The rebuilt line is red again, so the earlier setLineColor is gone.
        expectLocColour(array->getChildren().at(9)->getModel()->getSkin(0).getAmbient(), 1, 0, 0, 0.5f);
    }
}
