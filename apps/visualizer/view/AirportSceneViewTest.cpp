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
#include <memory>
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

using Stage = std::function<void(FramedVuTovk&)>;

constexpr int shotSize = 512;

// Runs the full scene in a window of shotSize pixels on the test's GL path. Once every model has
// arrived, each stage changes the view and five frames later the window is read back, one
// screenshot per stage; the view is left shut down with its last camera.
class AirportSceneView : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    }
    void TearDown() override
    {
        ::testing::internal::CaptureStdout();
        view.reset();
        (void)::testing::internal::GetCapturedStdout();
    }

    void runScene(const std::vector<Stage>& stages)
    {
        const std::vector<std::string> args = test::sceneScreenshotArgs(GetParam(), shotSize);
        ::testing::internal::CaptureStdout();
        view = FramedVuTovk::New(args);
        const std::string startUp = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
        ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));

        int stageStart = -1;
        view->onFrame = [&](FramedVuTovk& v) {
            if (stageStart < 0)
            {
                if (test::allModelsHaveArrived(v))
                {
                    stageStart = v.frames;
                    stages.front()(v);
                }
            }
            else if (v.frames == stageStart + 5)
            {
                const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
                if (!shot)
                {
                    v.kelmShutdownEngine();
                    return;
                }
                shots.push_back(*shot);
                stageStart = v.frames;
                if (shots.size() < stages.size())
                    stages[shots.size()](v);
            }
            if (shots.size() == stages.size() || v.frames > 600)
                v.kelmShutdownEngine();
        };
        ::testing::internal::CaptureStdout();
        (void)view->runMainLoop();
        printed = ::testing::internal::GetCapturedStdout();
        view->onFrame = nullptr;
        ASSERT_EQ(shots.size(), stages.size()) << printed;
        EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
    }

    // The pixel where the view's camera shows p, on the screenshot of that camera.
    test::Rgb at(const test::Screenshot& shot, const Vector& p) const
    {
        const auto [x, y] = test::pixelOf(*view->getCamera(), p, shotSize, shotSize);
        return shot.at(std::clamp(x, 0, shotSize - 1), std::clamp(y, 0, shotSize - 1));
    }
    // The brightest pixel within three of where the view's camera shows p.
    int brightestNear(const test::Screenshot& shot, const Vector& p) const
    {
        const auto [x, y] = test::pixelOf(*view->getCamera(), p, shotSize, shotSize);
        int best = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                best = std::max(best, brightness(shot.at(std::clamp(x + dx, 0, shotSize - 1),
                                                         std::clamp(y + dy, 0, shotSize - 1))));
        return best;
    }

    std::unique_ptr<FramedVuTovk> view;
    std::vector<test::Screenshot> shots;
    std::string printed;
};

// The axes' pure blue, or a thin line's share of it.
bool isOnlyBlue(const test::Rgb& p) { return p[2] >= 90 && p[0] <= 30 && p[1] <= 30; }

// The longest run of pixels of one row within two steps of the colour.
int longestRunOf(const test::Screenshot& shot, const test::Rgb& colour)
{
    int longest = 0;
    for (int y = 0; y < shot.height; ++y)
    {
        int run = 0;
        for (int x = 0; x < shot.width; ++x)
        {
            run = channelDistance(shot.at(x, y), colour) <= 2 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The full scene from the start-up camera at (150, 125, 125), looking down to the ground near
// (-115, 16, 0), once every model has arrived: sky above, grass, the grey runway from -375 to 0
// along x with its bright threshold stripes, the course array's plate standing at (50, 0, 0), the
// menu and the axes at the origin; then once more with the threshold and editor axes hidden, which
// leaves the renderer's own axes.
TEST_P(AirportSceneView, ShowsSkyGroundRunwayMarkingsArraysMenuAndAxes)
{
    const Stage asBuilt = [](FramedVuTovk&) {};
    const Stage objectAxesHidden = [](FramedVuTovk& v) {
        v.thresholdAxes->isVisible = false;
        v.editorAxes->isVisible = false;
    };
    runScene({asBuilt, objectAxesHidden});
    if (HasFatalFailure())
        return;
    const test::Screenshot& shot = shots.front();
    const auto at = [&](const Vector& p) { return this->at(shot, p); };
    const int size = shotSize;
    // The top of the window shows the sky above the horizon, clear of the menu and the axes: each
    // pixel one of the sky picture's own colours (JPEG and filtering move them by a step or two), and
    // none the clear colour, which lies within five steps of the picture's zenith blue.
    const std::vector<test::Rgb> skyTexels = upperSkyTexels();
    ASSERT_FALSE(skyTexels.empty()) << IMG_GetError();
    const test::Rgb clearColour{50, 88, 174};
    // The menu opens at the top left, 8 pixels in.
    for (const auto& [x, y] : {std::pair{30, 3}, std::pair{size / 2, 3}, std::pair{size - 30, 3},
                               std::pair{size - 45, 30}, std::pair{size - 30, 50}})
    {
        const test::Rgb sky = shot.at(x, y);
        SCOPED_TRACE(::testing::Message() << "sky at " << x << ", " << y << ": " << sky[0] << " " << sky[1] << " "
                                          << sky[2]);
        EXPECT_LE(distanceToNearest(sky, skyTexels), 4);
        EXPECT_GT(channelDistance(sky, clearColour), 20);
    }
    // Grass and asphalt under the sun, which shines level from +x. On the fixed-function path its
    // white ambient part lights them whatever way they face, times the skin's white colour: of the
    // grass picture's darker green 120 at least 62 (the global ambient alone would give at most 18),
    // of the asphalt's darkest grey 70 at least 36. The shader path's light block carries the global
    // ambient alone, 0.3 times the skin's ambient 0.4: 0.12 of the pictures, the grass at least 14
    // in green, the asphalt's greys of 70 to 86 from 8 to 11.
    const bool shaderPath = std::string(GetParam()) != "2.1";
    const test::Rgb grass = at(Vector(-100, 40, 0));
    SCOPED_TRACE(::testing::Message() << "grass: " << grass[0] << " " << grass[1] << " " << grass[2]);
    EXPECT_TRUE(grass[1] > grass[0] && grass[1] > grass[2]);
    const test::Rgb asphalt = at(Vector(-100, 2, 0));
    SCOPED_TRACE(::testing::Message() << "runway: " << asphalt[0] << " " << asphalt[1] << " " << asphalt[2]);
    if (shaderPath)
    {
        EXPECT_GE(grass[1], 13);
        EXPECT_LE(grass[1], 31);
        EXPECT_GE(std::min({asphalt[0], asphalt[1], asphalt[2]}), 7);
        EXPECT_LE(std::max({asphalt[0], asphalt[1], asphalt[2]}), 12);
    }
    else
    {
        EXPECT_GE(grass[1], 55);
        EXPECT_LT(std::max({asphalt[0], asphalt[1], asphalt[2]}) - std::min({asphalt[0], asphalt[1], asphalt[2]}),
                  30);
        EXPECT_GE(std::min({asphalt[0], asphalt[1], asphalt[2]}), 32);
    }
    EXPECT_NE(asphalt, grass);
    EXPECT_GT(brightestNear(shot, Vector(-5, 0, 0)), brightness(asphalt) + 90) << "the threshold stripes";
    const test::Rgb plate = at(Vector(50.7f, -0.7f, 0.75f));
    const test::Rgb besidePlate = at(Vector(50.7f, -12, 0));
    EXPECT_NE(plate, besidePlate) << "the course array's plate stands over the grass";

    // The menu's title bar in the GUI library's dark style: (0.16, 0.29, 0.48) in bytes.
    EXPECT_GE(longestRunOf(shot, {41, 74, 122}), 100) << "the menu";
    // The z axis, blue, at 100 m up: the threshold axes, the editor axes and the renderer's axes
    // share it; with the first two hidden the renderer's own remain.
    for (const test::Screenshot& s : shots)
    {
        const auto [x, y] = test::pixelOf(*view->getCamera(), Vector(0, 0, 100), size, size);
        bool blue = false;
        for (int dx = -2; dx <= 2; ++dx)
            blue = blue || isOnlyBlue(s.at(x + dx, y));
        EXPECT_TRUE(blue) << "z axis in screenshot " << (&s - shots.data());
    }
}

// Up close: the runway's "09", one metre wide on the runway's top 20 m in from its +x end, seen from
// 2 m beside and above it, in the text's colour (0.7, 0.7, 0.2); text is drawn on the shader path only.
// Then the course array's course line, from the array's middle 1.5 m up to 10 m out along its +x
// axis (turned by 45 degrees), seen from 12 m to its side: a white strip with three pulses,
// drawn on the fixed-function path only.
TEST_P(AirportSceneView, ShowsRunwayNumbersAndCourseLineUpClose)
{
    const Stage atRunwayNumber = [](FramedVuTovk& v) {
        v.getCamera()->setPosition(Vector(-18, 0, 2.5f));
        v.getCamera()->setCameraLookAtPoint(Vector(-20, 0, 0.25f));
    };
    const Vector lineStart(50, 0, 1.5f);
    const Vector lineDirection = Vector(1, 1, 0).getNormalized();
    const Vector lineMiddle = lineStart + lineDirection * 5;
    const Stage besideCourseLine = [&](FramedVuTovk& v) {
        v.getCamera()->setPosition(lineMiddle + Vector(1, -1, 0).getNormalized() * 12 + Vector(0, 0, 5));
        v.getCamera()->setCameraLookAtPoint(lineMiddle);
    };
    runScene({atRunwayNumber, besideCourseLine});
    if (HasFatalFailure())
        return;
    const bool shaderPath = std::string(GetParam()) != "2.1";

    int textPixels = 0;
    for (const test::Rgb& p : shots[0].pixels)
        textPixels += p[0] >= 100 && p[1] >= 100 && p[2] + 60 <= std::min(p[0], p[1]) ? 1 : 0;
    if (shaderPath)
    {
        EXPECT_GE(textPixels, 200) << "the runway number";
    }

    // Four metres out and beyond, clear of the masts and their symbols; the grass is near 250.
    int brightest = 0;
    for (float along = 4; along <= 10; along += 0.5f)
        brightest = std::max(brightest, brightestNear(shots[1], lineStart + lineDirection * along));
    if (!shaderPath)
    {
        EXPECT_GE(brightest, 600) << "the course line";
    }
}

INSTANTIATE_TEST_SUITE_P(GLPaths, AirportSceneView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
