/*
 * Tests the grid objects once on each GL path in test::glPaths. Each test builds a grid or
 * grid-lines object through New and checks that it is not frustum culled. It checks the object's
 * model, then deletes the object through its IFace pointer and checks the destructor's printed
 * line.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "model/MGLGridLinesRegular2D.h"
#include "model/ModelDataShared.h"
#include "scene/WOGrid.h"
#include "scene/WOGridLinesRegular2D.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

// The grid's line comes first, once; the model's data may say more after it.
void expectGoodbyeOnce(const std::string& printed)
{
    // rfind starting at position 0 can only match a prefix, so this checks that the output begins
    // with the line.
    EXPECT_EQ(printed.rfind("~WOGrid()\n", 0), 0u) << printed;
    // Searching from position 1 finds any second copy.
    EXPECT_EQ(printed.find("~WOGrid()", 1), std::string::npos) << printed;
}

class GridObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(GridObjectOnGL, AGridBuildsOneMeshIsNeverCulledAndSaysGoodbyeOnce)
{
    const GridPoints points = {{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}};
    std::unique_ptr<IFace> owner(WOGrid::New(points, {0.5, 0.5, 1}, {}));
    auto* grid = dynamic_cast<WOGrid*>(owner.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->useFrustumCulling);
    ASSERT_NE(grid->getModel()->getModelDataShared(), nullptr);
    EXPECT_EQ(grid->getModel()->getModelDataShared()->getMeshes().size(), 1u);
    // One cell: two triangles over points scaled by a half.
    EXPECT_EQ(grid->getModel()->getNumTriangles(), 2u);
    // The far corner (1, 1, 0), halved in x and y.
    EXPECT_EQ(grid->getModel()->getBoundingBox().getMax(), Vector(0.5f, 0.5f, 0));
    expectGoodbyeOnce(test::captured([&] { owner.reset(); }));
}

TEST_P(GridObjectOnGL, GridLinesPassTheirLineWidthToTheModelAndSayGoodbyeOnce)
{
    const kelmColor4ub white(std::uint8_t{255}, 255, 255, 255);
    std::unique_ptr<IFace> owner(WOGridLinesRegular2D::New(10, 1, 6, 2, &white));
    auto* lines = dynamic_cast<WOGridLinesRegular2D*>(owner.get());
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->useFrustumCulling);
    auto* model = dynamic_cast<MGLGridLinesRegular2D*>(lines->getModel());
    ASSERT_NE(model, nullptr);
    // Set through the object, then read back from both the model and the object.
    lines->setGlLineWidth(3);
    EXPECT_EQ(model->getGlLineWidth(), 3.0f);
    EXPECT_EQ(lines->getGlLineWidth(), 3.0f);
    expectGoodbyeOnce(test::captured([&] { owner.reset(); }));
}

// Each test runs once per GL path.
INSTANTIATE_TEST_SUITE_P(GLPaths, GridObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
