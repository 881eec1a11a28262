#include "camera/Camera.h"
#include "core/EngineViewTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "scene/WOAntennaGS.h"
#include "scene/WOAntennaLoc.h"
#include "scene/WOAntennaVOR.h"
#include "view/VuTovkTestSupport.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::FramedVuTovk;

int brightness(const test::Rgb& p) { return p[0] + p[1] + p[2]; }

int channelDistance(const test::Rgb& a, const test::Rgb& b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The upper halves of the sky strip's four side faces (64 pixels each, the horizon at mid height), as
// the image file holds them.
std::vector<test::Rgb> upperSkyTexels()
{
    test::SurfacePtr image(IMG_Load((test::localMultimediaPath() + "images/skyboxes/sky_cloudy3+6.jpg").c_str()));
    std::vector<test::Rgb> texels;
    if (image == nullptr)
        return texels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 4 * 64; ++x)
        {
            const SDL_Color c = test::pixelAt(*image, x, y);
            texels.push_back({c.r, c.g, c.b});
        }
    return texels;
}

int distanceToNearest(const test::Rgb& p, const std::vector<test::Rgb>& colours)
{
    int best = 255;
    for (const test::Rgb& c : colours)
        best = std::min(best, channelDistance(p, c));
    return best;
}

class AirportSceneView : public ::testing::TestWithParam<const char*>
{
};

// The full scene from the start-up camera at (150, 125, 125), looking down to the ground near
// (-115, 16, 0), once every model has arrived: sky above, grass, the grey runway from -375 to 0
// along x with its bright threshold stripes, the course array's plate standing at (50, 0, 0). The
// runway numbers (one metre wide) and the course line (a strip drawn on the fixed-function path
// only) are too small here to be told apart from their surroundings.
TEST_P(AirportSceneView, ShowsSkyGroundRunwayMarkingsAndArrays)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    constexpr int size = 512;
    const std::vector<std::string> args = test::sceneScreenshotArgs(GetParam(), size);
    ::testing::internal::CaptureStdout();
    auto view = FramedVuTovk::New(args);
    const std::string startUp = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
    ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));

    std::optional<test::Screenshot> shot;
    int settledAt = -1;
    view->onFrame = [&](FramedVuTovk& v) {
        bool arrived = true;
        for (std::size_t i = 0; i < v.getWorldContainer()->size(); ++i)
            arrived = arrived && GLViewVuTovk::modelsHaveArrived(*v.getWorldContainer()->at(i));
        if (arrived && settledAt < 0)
            settledAt = v.frames;
        if (settledAt >= 0 && v.frames == settledAt + 5)
            shot = test::screenshotWindow(ManagerWindowing::getWindow());
        if (shot || v.frames > 600)
            v.kelmShutdownEngine();
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    view->onFrame = nullptr;
    ASSERT_TRUE(shot.has_value()) << printed;

    const Camera& cam = *view->getCamera();
    const auto at = [&](const Vector& p) {
        const auto [x, y] = test::pixelOf(cam, p, size, size);
        return shot->at(std::clamp(x, 0, size - 1), std::clamp(y, 0, size - 1));
    };
    const auto brightestNear = [&](const Vector& p) {
        const auto [x, y] = test::pixelOf(cam, p, size, size);
        int best = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                best = std::max(best, brightness(shot->at(x + dx, y + dy)));
        return best;
    };
    // The top of the window shows the sky above the horizon, clear of the menu and the axes: each
    // pixel one of the sky picture's own colours (JPEG and filtering move them by a step or two), and
    // none the clear colour, which lies within five steps of the picture's zenith blue.
    const std::vector<test::Rgb> skyTexels = upperSkyTexels();
    ASSERT_FALSE(skyTexels.empty()) << IMG_GetError();
    const test::Rgb clearColour{50, 88, 174};
    for (const auto& [x, y] : {std::pair{30, 3}, std::pair{size / 2, 3}, std::pair{size - 30, 3},
                               std::pair{30, 50}, std::pair{size - 30, 50}})
    {
        const test::Rgb sky = shot->at(x, y);
        SCOPED_TRACE(::testing::Message() << "sky at " << x << ", " << y << ": " << sky[0] << " " << sky[1] << " "
                                          << sky[2]);
        EXPECT_LE(distanceToNearest(sky, skyTexels), 4);
        EXPECT_GT(channelDistance(sky, clearColour), 20);
    }
    // Lit grass and asphalt: the light's white ambient part plus the global 0.3, times the skin's
    // ambient 0.4 on the shader path (0.52) and times its white colour on the fixed-function path
    // (1), of the grass picture's darker green 120 gives at least 62; a light that reaches them
    // only through the global ambient (0.12) gives at most 18. The asphalt's darkest grey, 70,
    // gives at least 36.
    const test::Rgb grass = at(Vector(-100, 40, 0));
    SCOPED_TRACE(::testing::Message() << "grass: " << grass[0] << " " << grass[1] << " " << grass[2]);
    EXPECT_TRUE(grass[1] > grass[0] && grass[1] > grass[2]);
    EXPECT_GE(grass[1], 55);
    const test::Rgb asphalt = at(Vector(-100, 2, 0));
    SCOPED_TRACE(::testing::Message() << "runway: " << asphalt[0] << " " << asphalt[1] << " " << asphalt[2]);
    EXPECT_LT(std::max({asphalt[0], asphalt[1], asphalt[2]}) - std::min({asphalt[0], asphalt[1], asphalt[2]}), 30);
    EXPECT_GE(std::min({asphalt[0], asphalt[1], asphalt[2]}), 32);
    EXPECT_NE(asphalt, grass);
    EXPECT_GT(brightestNear(Vector(-5, 0, 0)), brightness(asphalt) + 90) << "the threshold stripes";
    const test::Rgb plate = at(Vector(50.7f, -0.7f, 0.75f));
    const test::Rgb besidePlate = at(Vector(50.7f, -12, 0));
    EXPECT_NE(plate, besidePlate) << "the course array's plate stands over the grass";
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(GLPaths, AirportSceneView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
