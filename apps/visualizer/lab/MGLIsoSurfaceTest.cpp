#include "lab/MGLIsoSurface.h"

#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "lab/ImplicitFunctionRaw.h"
#include "lab/Mesh.h"
#include "lab/WOIsoSurface.h"
#include "scene/WOLight.h"
#include "scene/WorldContainer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// Samples every 10 m from 0 to 40 on each axis whose value is z - 20: the level 0 is the plane
// z = 20, inside below it.
ImplicitFunctionRaw* planeAtHeight20()
{
    FieldGrid grid(5, std::vector<std::vector<FieldSample>>(5, std::vector<FieldSample>(5)));
    for (auto& plane : grid)
        for (auto& column : plane)
            for (std::size_t iz = 0; iz < column.size(); ++iz)
                column[iz] = {10.0 * static_cast<double>(iz) - 20, 0, 0, 0};
    const Vector axis(0, 40, 10);
    return new ImplicitFunctionRaw(grid, 0, axis, axis, axis);
}

class IsoSurfaceView : public test::ScreenshotView
{
protected:
    IsoSurfaceView() : ScreenshotView(256) {}
};

// The plane is polygonised between 5 and 35 m on x and y. Its normals point out of the inside, up,
// so its colour from the normal (0, 0, 1) is (0.5 x 255, 0.5 x 255, 255) = (127, 127, 255): seen
// from above, under a white light from above where the path lights it, red and green stay equal
// and well below blue; nothing is drawn beyond its square.
TEST_P(IsoSurfaceView, DrawsTheSurfaceInItsNormalColours)
{
    lookStraightDownFrom(Vector(20, 20, 90));

    WOLight* light = WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {0.0f, 0, 0, 1});
    light->setIsPositional(false);
    light->setPose(Mat4({0.0f, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 100, 1}));
    view->getWorldContainer()->push_back(light);

    WOIsoSurface* surface = nullptr;
    const std::string built =
        test::captured([&] { surface = WOIsoSurface::New(planeAtHeight20(), 5, Vector(5, 5, 5), Vector(35, 35, 35)); });
    EXPECT_EQ(surface->renderOrderClass, 1);
    // 6 x 6 cells of the plane, two triangles each, 4 edge points per cell before welding, 7 x 7 after.
    EXPECT_NE(built.find("vc 144\nic 216\n\nnew vc 49\nnew ic 216\n"), std::string::npos) << built;
    view->getWorldContainer()->push_back(surface);

    std::optional<test::Screenshot> shot;
    view->onFrame = [&](test::EngineTestView& v) {
        if (v.frames == 3)
        {
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
            v.kelmShutdownEngine();
        }
    };
    const std::string printed = runLoop();
    ASSERT_TRUE(shot.has_value()) << printed;

    const auto pixel = [&](const Vector& p) { return pixelAt(*shot, p); };
    for (const Vector& p : {Vector(20, 20, 20), Vector(8, 8, 20), Vector(32, 31, 20)})
    {
        const test::Rgb drawn = pixel(p);
        EXPECT_TRUE(drawn[2] > 150 && drawn[2] >= drawn[0] + 60 && std::abs(drawn[0] - drawn[1]) <= 3)
            << p.x << ", " << p.y << ": " << drawn[0] << " " << drawn[1] << " " << drawn[2];
    }
    for (const Vector& p : {Vector(2, 20, 20), Vector(38, 20, 20), Vector(20, 38, 20)})
        EXPECT_TRUE(test::isBackground(pixel(p))) << p.x << ", " << p.y;
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, IsoSurfaceView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
