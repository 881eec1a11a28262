#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/TexDataShared.h"
#include "gl/kelmColor4f.h"
#include "model/MGLGridLinesRegular2D.h"
#include "model/MGLRawQuads.h"
#include "scene/WO.h"
#include "scene/WOLight.h"
#include "model/ModelMeshSkin.h"
#include "scene/WOLightWave.h"
#include "scene/WorldContainer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

bool isYellow(const test::Rgb& p) { return p[0] > 60 && p[1] > 60 && std::abs(p[0] - p[1]) < 20 && p[2] < 30; }
bool isRed(const test::Rgb& p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; }
bool isWhitish(const test::Rgb& p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
bool notBackground(const test::Rgb& p) { return !test::isBackground(p); }

class ShapesInTheView : public test::ScreenshotView
{
protected:
    ShapesInTheView() : ScreenshotView(256) {}
};

// The camera looks along +y from y = -30 with z up, so the plane y = 0 faces it: x runs right and z
// up. Left of the middle a raw quad from x -8.7 to -3.3 and z -2.2 to 1.9 (edges off the pixel
// boundaries, where a one-pixel line may fall between two pixels); right of it a grid of lines 5 by
// 4 at spacing 1, turned from the XY into the XZ plane, from x 3 to 8 and z -2 to 2; below, a light
// wave from (-8, 0, -6) to (8, 0, -6), 1 wide; above, a light at (0, 0, 5). The first shot is taken
// as the view starts, the second after F6 switched the debug render mode on.
TEST_P(ShapesInTheView, RawQuadOutlinesGridLinesLightMarkerAndLightWave)
{
    Camera& cam = camera();
    cam.setPosition(Vector(0, -30, 0));
    cam.setCameraLookAtPoint(Vector(0, 0, 0));

    ::testing::internal::CaptureStdout();
    WO* quads = WO::New();
    const float corners[] = {-8.7f, 0, -2.2f, -3.3f, 0, -2.2f, -3.3f, 0, 1.9f, -8.7f, 0, 1.9f};
    const std::vector<kelmColor4ub> blue(4, kelmColor4ub(std::uint8_t{0}, 0, 255, 255));
    quads->setModel(MGLRawQuads::New(quads, corners, 1, &blue));
    WO* lines = WO::New();
    const kelmColor4ub white;
    lines->setModel(MGLGridLinesRegular2D::New(lines, 5, 1, 4, 1, &white));
    lines->rotateAboutGlobalX(std::numbers::pi_v<float> / 2);
    lines->setPosition(Vector(3, 0, -2));
    WO* from = WO::New();
    from->setPosition(Vector(-8, 0, -6));
    WO* to = WO::New();
    to->setPosition(Vector(8, 0, -6));
    Camera* camPlace = &cam;
    WOLightWave* wave = WOLightWave::New(from, to, &camPlace, 1, 1, 1, 0, 0);
    WOLight* light = WOLight::New({1.0f, 1, 1, 1}, {1.0f, 1, 1, 1}, {0.0f, 0, 0, 1}, {1.0f, 1, 1, 1});
    light->setPosition(Vector(0, 0, 5));
    const std::string built = ::testing::internal::GetCapturedStdout();
    for (WO* wo : {quads, lines, from, to, static_cast<WO*>(wave), static_cast<WO*>(light)})
        view->getWorldContainer()->push_back(wo);

    // The strip's texture is read on a loading thread: the shots start once it has arrived, the
    // second four frames after F6.
    const auto stripLoaded = [wave] {
        return wave->getModel()->getSkin(0).getTextures().front().getTexDataShared()->isLoaded;
    };
    int firstShot = 0;
    std::vector<test::Screenshot> shots;
    view->onFrame = [&](test::EngineTestView& v) {
        if (firstShot == 0 && stripLoaded())
            firstShot = v.frames + 3;
        if (v.frames > 2000)
            v.kelmShutdownEngine();
        if (firstShot == 0 || (v.frames != firstShot && v.frames != firstShot + 4))
            return;
        if (std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow()))
            shots.push_back(std::move(*shot));
        v.onKeyDown(test::keyDown(SDLK_F6));
        if (v.frames == firstShot + 4)
            v.kelmShutdownEngine();
    };
    const std::string printed = runLoop();
    ASSERT_EQ(shots.size(), 2u) << printed;

    using PixelTest = std::function<bool(const test::Rgb&)>;
    const PixelTest outline = onShaderPath() ? PixelTest(isYellow) : PixelTest(isRed);
    for (const test::Screenshot& shot : shots)
    {
        // The outline on all four edges, the fill inside.
        for (const Vector& edge : {Vector(-8.7f, 0, 0), Vector(-3.3f, 0, 0), Vector(-6, 0, -2.2f), Vector(-6, 0, 1.9f)})
            EXPECT_TRUE(nearPixel(shot, edge, outline)) << edge.toString();
        EXPECT_TRUE(notBackground(pixelAt(shot, Vector(-6, 0, 0))));
        EXPECT_FALSE(outline(pixelAt(shot, Vector(-6, 0, 0))));
        // Grid lines at whole x and z, nothing in the middle of a cell.
        for (const Vector& line : {Vector(3, 0, -1.5f), Vector(5, 0, 0.5f), Vector(8, 0, 1.5f), Vector(4.5f, 0, -2),
                                   Vector(6.5f, 0, 1), Vector(7.5f, 0, 2)})
            EXPECT_TRUE(nearPixel(shot, line, notBackground)) << line.toString();
        EXPECT_TRUE(test::isBackground(pixelAt(shot, Vector(5.5f, 0, 0.5f))));
        // The light wave on the fixed-function path only: its opaque middle is white.
        if (onShaderPath())
            EXPECT_TRUE(test::isBackground(pixelAt(shot, Vector(0, 0, -6))));
        else
            EXPECT_TRUE(isWhitish(pixelAt(shot, Vector(0, 0, -6))));
    }
    // The light's marker only in the debug render mode.
    EXPECT_TRUE(test::isBackground(pixelAt(shots[0], Vector(0, 0, 5))));
    EXPECT_TRUE(isRed(pixelAt(shots[1], Vector(0, 0, 5))));

    EXPECT_FALSE(test::hasGLErrorLines(built + printed)) << built << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, ShapesInTheView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
